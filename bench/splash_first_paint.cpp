// The game started the way main.cpp starts it, with a probe that reports when the
// splash window first paints.

#include "FirstPaintProbe.h"

#include "app/Module1.h"
#include "app/Navigator.h"
#include "app/Startup.h"
#include "platform/RealServices.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    bench::FirstPaintProbe probe(
        [](const QWidget& widget) { return widget.window()->objectName() == u"frmSplash"; });
    app.installEventFilter(&probe);

    configureApplication(app);
    Navigator navigator(realServices());
    registerWindows(navigator);
    Module1::Main(navigator);
    return app.exec();
}
