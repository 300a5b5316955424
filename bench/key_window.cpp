// A plain Qt Widgets program that answers a key with a window, as the game's splash
// does: the first window is the splash's size, and Enter hides it and shows a second
// one the money dialog's size. desktop_flood.sh sets the game against it.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {
class First : public QWidget {
protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
            QWidget::keyPressEvent(event);
            return;
        }
        hide();
        second_.setWindowTitle(QStringLiteral("Plain answer"));
        second_.resize(250, 68);
        second_.show();
    }

private:
    QWidget second_;
};
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    First first;
    first.setWindowTitle(QStringLiteral("Plain window"));
    first.resize(512, 343);
    first.show();
    return app.exec();
}
