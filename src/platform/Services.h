#pragma once
// What the windows need from the outside world. main.cpp fills these with the real
// implementations; the tests fill them with fakes.

#include <QString>

#include <functional>

enum class MessageIcon { None, Question, Error, Warning, Information };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Modal: returns when the player has answered. An empty title becomes the
    // application title.
    virtual MessageAnswer show(const QString& text, const QString& title, MessageIcon icon,
                               MessageButtons buttons) = 0;
};

class Launcher {
public:
    virtual ~Launcher() = default;
    // Hands a web address, a mailto: address or a file path to the system's default
    // handler without waiting for it.
    virtual void LaunchTarget(const QString& target) = 0;
};

struct Services {
    MessageBoxes* messages = nullptr;
    Launcher* launcher = nullptr;
    // The folder that holds the executable, without a trailing separator.
    std::function<QString()> executableFolder;
    // Ends the program at once with the given exit code.
    std::function<void(int)> quit;
};

// The application title: also the title of message boxes that give none.
inline const QString kApplicationTitle = QStringLiteral("Stumpline");
