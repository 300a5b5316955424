// What a plain Qt program gets from the desktop it runs on: its style and its palette.
// The theme scenarios run it first, to be sure the desktop's theme is really in effect;
// with --palette it prints every colour of the palette, one "group role #aarrggbb" a line,
// the form the window tests read desktop palettes in. With --wait SECONDS it first runs
// that long with a window open, so a theme changed meanwhile reaches it.

#include <QApplication>
#include <QMetaEnum>
#include <QPalette>
#include <QStyle>
#include <QLabel>
#include <QTextStream>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (const qsizetype wait = arguments.indexOf(QStringLiteral("--wait")); wait > 0) {
        QLabel window(QStringLiteral("theme probe"));
        window.show();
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
