#include "TipsSetting.h"

#include "platform/services/Services.h"

#include <cerrno>
#include <cfenv>
#include <climits>
#include <cmath>
#include <locale.h>
#include <stdlib.h>

namespace tips {

namespace {
// Qt refuses numbers beyond the range of a double, such as 1e-400 or 1e400. They are
// still numbers: the tiny ones round to 0 and the huge ones are clamped.
bool outOfRangeNumber(const QString& text, double& value) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    // Qt also takes the minus sign U+2212; the C library knows only the hyphen.
    QString plain = text;
    plain.replace(QChar(0x2212), QLatin1Char('-'));
    const QByteArray latin = plain.toLatin1();
    if (!cLocale || latin.isEmpty() || plain.size() != latin.size() || latin.contains('x') ||
        latin.contains('X'))
        return false;
    char* end = nullptr;
    errno = 0;
    const double parsed = strtod_l(latin.constData(), &end, cLocale);
    if (end != latin.constData() + latin.size() || errno != ERANGE)
        return false;
    value = parsed;
    return true;
}
} // namespace

int settingNumber(const std::optional<QString>& stored) {
    if (!stored)
        return 1;
    const QString text = stored->trimmed();
    bool isNumber = false;
    double value = text.toDouble(&isNumber);
    if (!isNumber)
        isNumber = outOfRangeNumber(text, value);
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
