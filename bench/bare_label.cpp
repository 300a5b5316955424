// The yardstick for the tour's memory: a bare Qt Widgets window showing one label, left
// on the screen for a moment after it is first shown, then closed.

#include <QApplication>
#include <QLabel>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("The Wicketvale"));
    label.resize(320, 120);
    label.show();
    QTimer::singleShot(500, &app, &QApplication::quit);
    return app.exec();
}
