// What a plain Qt program gets from the desktop it runs on: its style and its palette.
// The theme scenarios run it first, to be sure the desktop's theme is really in effect;
// with --palette it prints every colour of the palette, one "group role #aarrggbb" a line,
// the form the window tests read desktop palettes in. With --wait SECONDS it first keeps a
// window open until the desktop's palette changes, at most that long: it prints
// "listening" once its window is up, so the theme is changed only when it can hear it.

#include <QApplication>
#include <QLabel>
#include <QMetaEnum>
#include <QPalette>
#include <QStyle>
#include <QTextStream>
#include <QTimer>

// Ends the program once the palette differs from the one it had when the window came
// up, read after the events the change came with.
class QuitOnPaletteChange : public QObject {
public:
    void listen() {
        first_ = QApplication::palette();
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ApplicationPaletteChange && QApplication::palette() != first_)
            QTimer::singleShot(0, qApp, &QApplication::quit);
        return false;
    }

private:
    QPalette first_;
};

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (const qsizetype wait = arguments.indexOf(QStringLiteral("--wait")); wait > 0) {
        QLabel window(QStringLiteral("theme probe"));
        window.show();
        QuitOnPaletteChange quit;
        QTimer::singleShot(0, &app, [&] {
            quit.listen();
            QTextStream(stdout) << "listening" << Qt::endl;
        });
        QTimer::singleShot(arguments.value(wait + 1).toInt() * 1000, &app, &QApplication::quit);
        app.exec();
    }
    const QPalette palette = QApplication::palette();
    QTextStream out(stdout);
    if (arguments.contains(QStringLiteral("--palette"))) {
        const QMetaEnum groups = QMetaEnum::fromType<QPalette::ColorGroup>();
        const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
        for (int group = 0; group < QPalette::NColorGroups; ++group) {
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                out << groups.valueToKey(group) << ' ' << roles.valueToKey(role) << ' '
                    << palette.color(QPalette::ColorGroup(group), QPalette::ColorRole(role))
                           .name(QColor::HexArgb)
                    << '\n';
            }
        }
        return 0;
    }
    out << "style " << app.style()->name() << '\n';
    out << "platform " << QGuiApplication::platformName() << '\n';
    out << "window lightness " << palette.color(QPalette::Window).lightness() << '\n';
    return 0;
}
