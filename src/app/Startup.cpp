#include "Startup.h"

#include "GameVersion.h"
#include "Module1.h"
#include "Navigator.h"
#include "RealServices.h"
#include "platform/forms/Accessibility.h"
#include "platform/forms/Design.h"
#include "platform/forms/Look.h"
#include "platform/services/GameFolder.h"
#include "platform/services/Services.h"

#include <QApplication>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <utility>

#include <malloc.h>

using namespace forms;

namespace {
// The desktop entry the game is installed with: on Wayland the window's app id, which
// the taskbar matches to it for the icon and the name.
constexpr const char* kDesktopFileName = "stumpline";

bool choosesPlatform(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
}

// What the command line asks for besides the game: its usage or its version. Qt's own
// options (-platform and the like) and anything else are left to Qt, as before.
enum class Request { Play, Usage, Version };

Request requestOf(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return Request::Usage;
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0)
            return Request::Version;
    }
    return Request::Play;
}

// The exit status for a command line the game does not understand, as getopt programs
// give it.
constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "Usage: stumpline [--help] [--version]\n"
    "The Wicketvale, a light-hearted cricket simulator for the desktop.\n"
    "Started without options, it opens the game on the desktop.\n"
    "It also takes the options of every Qt program, such as -platform and -display.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show the version and exit\n";

// Qt 6.4's QGuiApplication ends the program with qFatal() (abort, exit status 134)
// when no platform plugin can start. While the application is made, its messages are
// held back; should it fail, the game exits with status 1 after saying why. When the
// platform's plugin was there but could not start, which for the desktop's platforms
// means no display could be opened, the player reads one line of ours instead of
// several about plugins and reinstalling; any other failure (a platform that does not
// exist, say) is passed on in Qt's own words. The messages of a start that worked are
// passed on as they came.
QtMessageHandler previousHandler = nullptr;
QList<std::tuple<QtMsgType, QByteArray, QString>> heldMessages;

// What QGuiApplicationPrivate::createPlatformIntegration (Qt 6.4) logs, at info level in
// qt.qpa.plugin, for a plugin that loaded but could not make its integration.
bool platformFoundButNotStarted() {
    for (const auto& [type, category, message] : std::as_const(heldMessages)) {
        if (category == "qt.qpa.plugin" &&
            message.contains(QLatin1String("even though it was found")))
            return true;
    }
    return false;
}

void holdMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        if (platformFoundButNotStarted()) {
            std::fputs("stumpline: cannot open a display; start the game on a desktop\n", stderr);
        } else {
            for (const auto& [heldType, category, text] : std::as_const(heldMessages)) {
                if (heldType == QtDebugMsg || heldType == QtInfoMsg)
                    continue;
                const QMessageLogContext heldContext(nullptr, 0, nullptr, category.constData());
                std::fputs(qPrintable(qFormatLogMessage(heldType, heldContext, text)), stderr);
                std::fputc('\n', stderr);
            }
            std::fputs(qPrintable(message.trimmed()), stderr);
            std::fputc('\n', stderr);
        }
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    heldMessages.append({type, QByteArray(context.category), message});
}

void passHeldMessagesOn() {
    qInstallMessageHandler(previousHandler);
    for (const auto& [type, category, message] : std::as_const(heldMessages)) {
        const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
        previousHandler(type, context, message);
    }
    heldMessages.clear();
}

// On a Wayland session with XWayland (DISPLAY set) the game runs as an X11 client unless
// the player chose a platform: only there do its windows open where their designs put
// them (Wayland lets no program place its windows) and does the desktop draw their
// frames and titles. Returns whether it decided so.
bool preferXWayland(int argc, char* argv[]) {
    const bool wayland =
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
    if (!wayland || qEnvironmentVariableIsEmpty("DISPLAY") || choosesPlatform(argc, argv))
        return false;
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}
} // namespace

void configureApplication(QApplication&) {
    QApplication::setApplicationName(kApplicationTitle);
    QApplication::setOrganizationName(kApplicationTitle);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
    // Only the main window's exit question ends the game.
    QApplication::setQuitOnLastWindowClosed(false);
    look::keepDesignLook();
    look::installFontSubstitutes();
    accessibility::install();
    QApplication::setFont(design::Font{}.toQFont());
}

int runGame(int& argc, char* argv[], const std::function<void(Navigator&)>& registerWindows,
            const std::function<void(QApplication&)>& beforeStart) {
    // Memory freed at the top of the heap goes back to the system once 64 KiB of it lie
    // there, not only past the allocator's own threshold, which grows with every big
    // picture freed: a closed window's pictures leave the game's resident memory.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024);
    switch (requestOf(argc, argv)) {
    case Request::Usage:
        std::fputs(kUsage, stdout);
        return EXIT_SUCCESS;
    case Request::Version:
        std::printf("stumpline %d.%d.%d\n", STUMPLINE_VERSION_MAJOR, STUMPLINE_VERSION_MINOR,
                    STUMPLINE_VERSION_PATCH);
        return EXIT_SUCCESS;
    case Request::Play:
        break;
    }
    // The tip files and the help page lie beside the executable; a game that cannot tell
    // where that is would look for them in the root folder.
    const QString folder = gamefolder::folder();
    if (folder.isEmpty()) {
        std::fputs("stumpline: cannot find the folder the game was started from\n", stderr);
        return EXIT_FAILURE;
    }
    const bool choseXWayland = preferXWayland(argc, argv);
    previousHandler = qInstallMessageHandler(holdMessages);
    QApplication app(argc, argv);
    passHeldMessagesOn();
    // Whatever Qt leaves of the command line once it has taken its own options (-platform,
    // -display, -style and the rest) is nothing the game knows.
    if (argc > 1) {
        const char* unknown = argv[1];
        std::fprintf(stderr, "stumpline: %s '%s'; 'stumpline --help' shows the usage\n",
                     unknown[0] == '-' ? "unknown option" : "unexpected argument", unknown);
        return kUsageError;
    }
    // Programs the game starts (the browser, the system information program) choose
    // their platform for themselves.
    if (choseXWayland)
        qunsetenv("QT_QPA_PLATFORM");
    if (beforeStart)
        beforeStart(app);
    configureApplication(app);
    Navigator navigator(realServices());
    registerWindows(navigator);
    Module1::Main(navigator);
    return app.exec();
}
