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

#ifdef __GLIBC__
#include <malloc.h>

using namespace forms;
#endif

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

constexpr const char* kUsage =
    "Usage: stumpline [--help] [--version]\n"
    "The Wicketvale, a light-hearted cricket simulator for the desktop.\n"
    "Started without options, it opens the game on the desktop.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show the version and exit\n";

// Qt 6.4's QGuiApplication ends the program with qFatal() (abort, exit status 134)
// when no platform plugin can start, which is what a missing or unreachable display
// comes to, after several lines about plugins and reinstalling. While the application
// is made, its messages are held back; should it fail, the player reads one line
// instead and the game exits with status 1. The messages of a start that worked are
// passed on as they came.
QtMessageHandler previousHandler = nullptr;
QList<std::tuple<QtMsgType, QByteArray, QString>> heldMessages;

void holdMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fputs("stumpline: cannot open a display; start the game on a desktop\n", stderr);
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
#ifdef __GLIBC__
    // Memory freed at the top of the heap goes back to the system once 64 KiB of it lie
    // there, not only past the allocator's own threshold, which grows with every big
    // picture freed: a closed window's pictures leave the game's resident memory.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024);
#endif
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
