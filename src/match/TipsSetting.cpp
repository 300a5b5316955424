#include "TipsSetting.h"

#include "platform/Services.h"

#include <cfenv>
#include <climits>
#include <cmath>

namespace tips {

int settingNumber(const std::optional<QString>& stored) {
    if (!stored)
        return 1;
    bool isNumber = false;
    const double value = stored->trimmed().toDouble(&isNumber);
    if (!isNumber || std::isnan(value))
        return 1;
    // nearbyint rounds halves to even in the default rounding mode.
    const double whole = std::nearbyint(value);
    if (whole >= INT_MAX)
        return INT_MAX;
    if (whole <= INT_MIN)
        return INT_MIN;
    return static_cast<int>(whole);
}

int readSetting(SettingsStore& store) {
    return settingNumber(store.GetSetting(kSettingSection, kSettingKey));
}

} // namespace tips
