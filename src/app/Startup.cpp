#include "Startup.h"

#include "Module1.h"
#include "Navigator.h"
#include "platform/Design.h"
#include "platform/Look.h"
#include "platform/RealServices.h"
#include "platform/Services.h"

#include <QApplication>

#ifdef __GLIBC__
#include <malloc.h>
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
    design::installFontSubstitutes();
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
    const bool choseXWayland = preferXWayland(argc, argv);
    QApplication app(argc, argv);
    // Programs the game starts (the browser, the system information program) choose
    // their platform for themselves.
    if (choseXWayland)
        qunsetenv("QT_QPA_PLATFORM");
    if (beforeStart)
        beforeStart(app);
    configureApplication(app);
    design::registerLargePictures(QCoreApplication::applicationDirPath());
    Navigator navigator(realServices());
    registerWindows(navigator);
    Module1::Main(navigator);
    return app.exec();
}
