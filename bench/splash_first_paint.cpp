// The game started the way main.cpp starts it, with a probe that reports when the
// splash window first paints.

#include "FirstPaintProbe.h"

#include "GameWindows.h"
#include "app/Startup.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    bench::FirstPaintProbe probe(
        [](const QWidget& widget) { return widget.window()->objectName() == u"frmSplash"; });
    return runGame(argc, argv, registerWindows,
                   [&probe](QApplication& app) { app.installEventFilter(&probe); });
}
