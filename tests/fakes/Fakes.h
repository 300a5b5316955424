#pragma once
// Fake services for the window tests: scripted answers, recorded launches.

#include "FakeRegistry.h"
#include "GameWindows.h"
#include "app/Navigator.h"
#include "platform/forms/Accessibility.h"
#include "platform/forms/Design.h"
#include "platform/services/DiskFileSystem.h"
#include "platform/services/RandomSource.h"
#include "platform/services/Services.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

struct ShownMessage {
    QString text;
    QString title;
    MessageIcon icon;
    MessageButtons buttons;
    QString askedBy; // the name of the window the box stands over
};

class FakeMessageBoxes : public MessageBoxes {
public:
    QList<ShownMessage> shown;
    // Answers for Yes/No boxes, in order; a box with no scripted answer gets No.
    QList<MessageAnswer> answers;
    // Runs while the box is "open", to look at the windows at that moment.
    std::function<void(const ShownMessage&)> whileOpen;

    MessageAnswer show(QWidget* asker, const QString& text, const QString& title, MessageIcon icon,
                       MessageButtons buttons) override {
        shown.append({text, title.isEmpty() ? kApplicationTitle : title, icon, buttons,
                      asker ? asker->objectName() : QString()});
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

class FakeSettings : public SettingsStore {
public:
    QMap<QString, QString> values; // "section/key" -> text
    int writes = 0;
    std::optional<QString> GetSetting(const QString& section, const QString& key) override {
        const auto it = values.constFind(section + '/' + key);
        return it == values.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    void SaveSetting(const QString& section, const QString& key, const QString& value) override {
        ++writes;
        values[section + '/' + key] = value;
    }
};

class FakeProgramStarter : public ProgramStarter {
public:
    QStringList started;
    bool starts = true; // false: every start fails, as for a file that is not there
    bool StartProgram(const QString& path) override {
        if (!starts || path.isEmpty())
            return false;
        started.append(path);
        return true;
    }
};

// Scripted numbers first; after them, the game's own generator, never reseeded.
class FakeRandom : public RandomSource {
public:
    QList<float> script;
    int reseeds = 0;
    void Randomize() override { ++reseeds; }
    float Rnd() override {
        if (!script.isEmpty())
            return script.takeFirst();
        return generator_.Rnd();
    }

private:
    TimeSeededRandom generator_;
};

// A control of a loaded window, by name; a test that names a missing one stops.
template <class T> T* child(forms::Form& form, const char* name) {
    auto* found = form.window()->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s in %s", name, form.formDesign().name);
    return found;
}

// A whole game on fake services. Files are real, in a temporary folder that stands
// for the executable's folder.
struct FakeGame {
    FakeMessageBoxes messages;
    FakeLauncher launcher;
    FakeSettings settings;
    FakeRandom random;
    FakeRegistry registry;
    FakeProgramStarter programs;
    DiskFileSystem files;
    QTemporaryDir folder;
    QList<int> quitCodes;
    Navigator nav{services()};

    FakeGame() {
        forms::accessibility::install();
        registerWindows(nav);
    }

    Services services() {
        Services s;
        s.messages = &messages;
        s.launcher = &launcher;
        s.settings = &settings;
        s.files = &files;
        s.random = &random;
        s.registry = &registry;
        s.programs = &programs;
        s.executableFolder = [this] { return folder.path(); };
        s.quit = [this](int code) { quitCodes.append(code); };
        return s;
    }

    // Writes a file beside the "executable".
    void writeFile(const QString& name, const QByteArray& content) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(file.fileName()));
        file.write(content);
    }

    template <class F> F& get() {
        return nav.get<F>();
    }
    forms::Form* form(WindowKind kind) {
        return nav.slot(kind);
    }
    bool shown(WindowKind kind) {
        return form(kind) && form(kind)->isShown();
    }
    bool loaded(WindowKind kind) {
        return form(kind) && form(kind)->isLoaded();
    }
    // Makes a window the active one, as a click on it would, so keys reach it.
    static bool activate(QWidget* window) {
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }
    // Lets deferred deletions of unloaded windows happen.
    static void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};
