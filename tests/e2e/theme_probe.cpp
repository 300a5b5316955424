// What a plain Qt program gets from the desktop it runs on: its style and its palette.
// The theme scenarios run it first, to be sure the desktop's theme is really in effect;
// with --palette it prints every colour of the palette, one "group role #aarrggbb" a line,
// the form the window tests read desktop palettes in.

#include <QApplication>
#include <QMetaEnum>
#include <QPalette>
#include <QStyle>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QPalette palette = QApplication::palette();
    QTextStream out(stdout);
    if (app.arguments().contains(QStringLiteral("--palette"))) {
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
