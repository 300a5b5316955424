#pragma once
// "Show Tips at Startup": whether the conditions and result windows open at all.

#include <QString>

#include <optional>

class SettingsStore;

namespace tips {

inline const QString kSettingSection = QStringLiteral("Options");
inline const QString kSettingKey = QStringLiteral("Show Tips at Startup");

// The stored text as a whole number, rounded to the nearest with halves to even.
// Missing counts as 1, and so does text that is not a number at all.
int settingNumber(const std::optional<QString>& stored);

// Reads the setting; 0 means off.
int readSetting(SettingsStore& store);

} // namespace tips
