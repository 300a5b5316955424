// The yardstick: the least a Qt Widgets program does to put a window the size of the
// splash picture on the screen. Given a picture file, it also shows that picture with
// one line of text over it: the least any splash screen with a caption costs, which
// tells how much of the game's time is simply the price of drawing text at all.

#include "FirstPaintProbe.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    bench::FirstPaintProbe probe(
        [](const QWidget& widget) { return widget.window()->objectName() == u"reference"; });
    app.installEventFilter(&probe);

    QWidget window;
    window.setObjectName(QStringLiteral("reference"));
    window.resize(512, 343);
    if (argc > 1) {
        auto* picture = new QLabel(&window);
        picture->setPixmap(QPixmap(QString::fromLocal8Bit(argv[1])));
        picture->resize(window.size());
        auto* caption = new QLabel(QStringLiteral("The Wicketvale"), &window);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(24);
        caption->setFont(font);
        caption->move(72, 56);
    }
    window.show();
    return app.exec();
}
