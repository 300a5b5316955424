#include "Startup.h"

#include "platform/Design.h"
#include "platform/Services.h"

#include <QApplication>
#include <QIcon>

void configureApplication(QApplication&) {
    QApplication::setApplicationName(kApplicationTitle);
    QApplication::setOrganizationName(kApplicationTitle);
    // Only the main window's exit question ends the game.
    QApplication::setQuitOnLastWindowClosed(false);
    design::installFontSubstitutes();
    QApplication::setFont(design::Font{}.toQFont());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/app_icon.png")));
}
