#pragma once

#include "Services.h"

#include <QSettings>

#include <memory>
#include <random>

class QtMessageBoxes : public MessageBoxes {
public:
    MessageAnswer show(const QString& text, const QString& title, MessageIcon icon,
                       MessageButtons buttons) override;
};

class DesktopLauncher : public Launcher {
public:
    void LaunchTarget(const QString& target) override;
};

// QSettings in the user's configuration folder, named after the executable.
class QtSettingsStore : public SettingsStore {
public:
    QtSettingsStore();
    // A store kept in the given INI file.
    explicit QtSettingsStore(const QString& iniFile);
    std::optional<QString> GetSetting(const QString& section, const QString& key) override;
    void SaveSetting(const QString& section, const QString& key, const QString& value) override;

private:
    QSettings& store();

    QString iniFile_;
    std::unique_ptr<QSettings> settings_;
};

class DiskFileSystem : public FileSystem {
public:
    // A file bigger than largestFile bytes is refused without being read; by default the
    // limit is what the process could ever hold: the smaller of the physical memory and
    // its address-space limit.
    explicit DiskFileSystem(std::optional<qint64> largestFile = std::nullopt);
    bool isOrdinaryFile(const QString& path) override;
    std::optional<QByteArray> readAll(const QString& path, const QByteArray& known) override;

private:
    std::optional<qint64> largestFile_;
};

class TimeSeededRandom : public RandomSource {
public:
    void Randomize() override;
    float Rnd() override;

private:
    std::mt19937 generator_{0};
};

// Services backed by Qt and the desktop.
Services realServices();
