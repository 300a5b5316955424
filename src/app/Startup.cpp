#include "Startup.h"

#include "Module1.h"
#include "Navigator.h"
#include "platform/Design.h"
#include "platform/RealServices.h"
#include "platform/Services.h"

#include <QApplication>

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
