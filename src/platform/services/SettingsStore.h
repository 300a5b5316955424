#pragma once

#include "Services.h"

#include <QString>

#include <functional>
#include <optional>

// An INI file in the user's configuration folder, named after the executable, in the
// format QSettings reads and writes. Every read and write opens the file afresh, so a
// change made from outside while the game runs is seen at the next read. A save keeps
// what the player made: a link stays a link, the file keeps its permissions, and its
// other settings stay. A path that holds something other than an ordinary
// file (a folder, a pipe, a device) is neither read nor written.
class QtSettingsStore : public SettingsStore {
public:
    // The user's own store: ~/.config/<name>/<name>.conf.
    QtSettingsStore();
    // A store kept in the given INI file; an empty name keeps nothing.
    explicit QtSettingsStore(const QString& iniFile);
    std::optional<QString> GetSetting(const QString& section, const QString& key) override;
    void SaveSetting(const QString& section, const QString& key, const QString& value) override;
    // Where the settings live; empty when the user has no home folder to keep them in.
    QString fileName();

private:
    std::optional<QString> iniFile_;
};

// The user's configuration folder: $XDG_CONFIG_HOME, else .config in $HOME, else in
// the home folder of the password database. Only absolute paths count; empty when
// there is none. passwordHome is asked only when needed.
QString userConfigFolder(const QString& xdgConfigHome, const QString& home,
                         const std::function<QString()>& passwordHome);
