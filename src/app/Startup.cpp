#include "Startup.h"

#include "Module1.h"
#include "Navigator.h"
#include "platform/Design.h"
#include "platform/RealServices.h"
#include "platform/Services.h"

#include <QApplication>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void configureApplication(QApplication&) {
    QApplication::setApplicationName(kApplicationTitle);
    QApplication::setOrganizationName(kApplicationTitle);
    // Only the main window's exit question ends the game.
    QApplication::setQuitOnLastWindowClosed(false);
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
    QApplication app(argc, argv);
    if (beforeStart)
        beforeStart(app);
    configureApplication(app);
    design::registerLargePictures(QCoreApplication::applicationDirPath());
    Navigator navigator(realServices());
    registerWindows(navigator);
    Module1::Main(navigator);
    return app.exec();
}
