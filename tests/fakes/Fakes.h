#pragma once
// Fake services for the window tests: scripted answers, recorded launches.

#include "app/Navigator.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

struct ShownMessage {
    QString text;
    QString title;
    MessageIcon icon;
    MessageButtons buttons;
};

class FakeMessageBoxes : public MessageBoxes {
public:
    QList<ShownMessage> shown;
    // Answers for Yes/No boxes, in order; a box with no scripted answer gets No.
    QList<MessageAnswer> answers;
    // Runs while the box is "open", to look at the windows at that moment.
    std::function<void(const ShownMessage&)> whileOpen;

    MessageAnswer show(const QString& text, const QString& title, MessageIcon icon,
                       MessageButtons buttons) override
    {
        shown.append({text, title.isEmpty() ? kApplicationTitle : title, icon, buttons});
        if (whileOpen)
            whileOpen(shown.last());
        if (buttons == MessageButtons::Ok)
            return MessageAnswer::Ok;
        return answers.isEmpty() ? MessageAnswer::No : answers.takeFirst();
    }
};

class FakeLauncher : public Launcher {
public:
    QStringList targets;
    void LaunchTarget(const QString& target) override { targets.append(target); }
};

// A whole game on fake services.
struct FakeGame {
    FakeMessageBoxes messages;
    FakeLauncher launcher;
    QTemporaryDir folder;
    QList<int> quitCodes;
    Navigator nav{services()};

    FakeGame() { registerWindows(nav); }

    Services services()
    {
        Services s;
        s.messages = &messages;
        s.launcher = &launcher;
        s.executableFolder = [this] { return folder.path(); };
        s.quit = [this](int code) { quitCodes.append(code); };
        return s;
    }

    template <class F> F& get() { return nav.get<F>(); }
    Form* form(WindowKind kind) { return nav.slot(kind); }
    bool shown(WindowKind kind) { return form(kind) && form(kind)->isShown(); }
    bool loaded(WindowKind kind) { return form(kind) && form(kind)->isLoaded(); }
    // Makes a window the active one, as a click on it would, so keys reach it.
    static bool activate(QWidget* window)
    {
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }
    // Lets deferred deletions of unloaded windows happen.
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};
