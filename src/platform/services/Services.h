#pragma once
// What the windows need from the outside world. main.cpp fills these with the real
// implementations; the tests fill them with fakes.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

enum class MessageIcon { None, Question, Error, Warning, Information };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Modal: returns when the player has answered. The box stands over the window whose
    // handler asks. An empty title becomes the application title.
    virtual MessageAnswer show(QWidget* asker, const QString& text, const QString& title,
                               MessageIcon icon, MessageButtons buttons) = 0;
};

class Launcher {
public:
    virtual ~Launcher() = default;
    // Hands a web address, a mailto: address or a file path to the system's default
    // handler without waiting for it.
    virtual void LaunchTarget(const QString& target) = 0;
};

// The per-user settings of the game, stored under its application name.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // Nothing when the value has never been stored.
    virtual std::optional<QString> GetSetting(const QString& section, const QString& key) = 0;
    // Best effort: a store that cannot be written keeps the game going.
    virtual void SaveSetting(const QString& section, const QString& key, const QString& value) = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // A file that is there and not hidden: no folder, and no name that hides it (on
    // Unix, one that starts with a dot).
    virtual bool isVisibleFile(const QString& path) = 0;
    // The whole content, or nothing when the file cannot be opened or read, is no regular
    // file, or holds more than `largest` bytes (a file that reads on past the size it
    // reports is given up once it has given more than that). Never waits for a writer.
    // Throws std::bad_alloc when memory runs out while reading.
    virtual std::optional<QByteArray> readAll(const QString& path, qint64 largest) = 0;
};

// Uniform pseudo-random numbers, reseeded from the time of day.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void Randomize() = 0;
    // The next number in [0, 1), single precision.
    virtual float Rnd() = 0;
};

class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // Starts the program at the path as a program, never through a shell, and does not
    // wait for it. False when it cannot be started.
    virtual bool StartProgram(const QString& path) = 0;
};

class Registry;

struct Services {
    MessageBoxes* messages = nullptr;
    Launcher* launcher = nullptr;
    SettingsStore* settings = nullptr;
    FileSystem* files = nullptr;
    RandomSource* random = nullptr;
    Registry* registry = nullptr;
    ProgramStarter* programs = nullptr;
    // The folder that holds the executable, without a trailing separator.
    std::function<QString()> executableFolder;
    // Ends the program at once with the given exit code.
    std::function<void(int)> quit;
};

// The application title: also the title of message boxes that give none.
inline const QString kApplicationTitle = QStringLiteral("Stumpline");
