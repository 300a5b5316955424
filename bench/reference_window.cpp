// The yardstick: the least a Qt Widgets program does to put a window the size of the
// splash picture on the screen.

#include "FirstPaintProbe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    bench::FirstPaintProbe probe(
        [](const QWidget& widget) { return widget.window()->objectName() == u"reference"; });
    app.installEventFilter(&probe);

    QWidget window;
    window.setObjectName(QStringLiteral("reference"));
    window.resize(512, 343);
    window.show();
    return app.exec();
}
