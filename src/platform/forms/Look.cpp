#include "Look.h"

#include <QFont>
#include <QString>

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <iterator>

namespace forms {

namespace look {

namespace {
// Fusion's light colours as Qt draws them when no theme speaks: the colours every design
// of the game was made and checked in. Active and inactive windows look alike.
struct RoleColours {
    QPalette::ColorRole role;
    QRgb normal;
    QRgb disabled;
};

constexpr RoleColours kDesignColours[] = {
    {QPalette::WindowText, 0xff000000, 0xffbebebe},
    {QPalette::Button, 0xffefefef, 0xffefefef},
    {QPalette::Light, 0xffffffff, 0xffffffff},
    {QPalette::Midlight, 0xffcacaca, 0xffcacaca},
    {QPalette::Dark, 0xff9f9f9f, 0xffbebebe},
    {QPalette::Mid, 0xffb8b8b8, 0xffb8b8b8},
    {QPalette::Text, 0xff000000, 0xffbebebe},
    {QPalette::BrightText, 0xffffffff, 0xffffffff},
    {QPalette::ButtonText, 0xff000000, 0xffbebebe},
    {QPalette::Base, 0xffffffff, 0xffefefef},
    {QPalette::Window, 0xffefefef, 0xffefefef},
    {QPalette::Shadow, 0xff767676, 0xffb1b1b1},
    {QPalette::Highlight, 0xff308cc6, 0xff919191},
    {QPalette::HighlightedText, 0xffffffff, 0xffffffff},
    {QPalette::Link, 0xff0000ff, 0xff0000ff},
    {QPalette::LinkVisited, 0xffff00ff, 0xffff00ff},
    {QPalette::AlternateBase, 0xfff7f7f7, 0xfff7f7f7},
    {QPalette::NoRole, 0xff000000, 0xff000000},
    {QPalette::ToolTipBase, 0xffffffdc, 0xffffffdc},
    {QPalette::ToolTipText, 0xff000000, 0xff000000},
    {QPalette::PlaceholderText, 0x80000000, 0x80000000},
};
static_assert(std::size(kDesignColours) == QPalette::NColorRoles, "every role has its colour");

// The light colours, written out role by role for every colour group, so that nothing
// of a desktop theme's palette can show through where a role was left unset.
QPalette designPalette() {
    QPalette palette;
    for (const RoleColours& colours : kDesignColours) {
        palette.setColor(QPalette::Active, colours.role, QColor::fromRgba(colours.normal));
        palette.setColor(QPalette::Inactive, colours.role, QColor::fromRgba(colours.normal));
        palette.setColor(QPalette::Disabled, colours.role, QColor::fromRgba(colours.disabled));
    }
    return palette;
}
// Fusion, with the focus shown as the designs show it. Qt 6.4's QFusionStyle draws
// PE_FrameFocusRect only once the keyboard has moved the focus in a window
// (State_KeyboardFocusChange), and then as a faint rounded frame in the highlight colour
// that a coloured button face swallows: a window opened, or a button clicked, showed no
// focus at all. Here every control with the focus shows it from the start, as a dotted
// rectangle: every other pixel of a one-pixel line, black on a light face and white on a
// dark one. A button's face then carries the dots alone, without Fusion's outline.
class DesignStyle : public QProxyStyle {
public:
    DesignStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameFocusRect) {
            drawDottedFocus(option, painter);
            return;
        }
        if (element == PE_PanelButtonCommand) {
            // Fusion draws a drop-down list's face as a button's: there its highlighted
            // frame is the mark, shown from the start too.
            QStyleOption face(*option);
            if (qobject_cast<const QAbstractButton*>(widget))
                face.state &= ~State_KeyboardFocusChange;
            else if (face.state & State_HasFocus)
                face.state |= State_KeyboardFocusChange;
            QProxyStyle::drawPrimitive(element, &face, painter, widget);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    // A desktop whose theme puts icons on dialog buttons (KDE's, openbox's GTK one) would
    // give the message boxes' OK, Yes and No icons; the designs' buttons are plain.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 0;
        // Fusion opens a drop-down list as a menu over the box, in the menu's grey; the
        // designs' lists drop below the box as a list, in the box's colours (ComboBox).
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    static void drawDottedFocus(const QStyleOption* option, QPainter* painter) {
        const auto* focus = qstyleoption_cast<const QStyleOptionFocusRect*>(option);
        const QColor face = focus && focus->backgroundColor.isValid()
                                ? focus->backgroundColor
                                : option->palette.color(QPalette::Button);
        const QColor dots = face.value() >= 128 ? Qt::black : Qt::white;
        const QRect r = option->rect;
        if (r.width() < 1 || r.height() < 1)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        // Dense4Pattern is a checkerboard anchored to the device, so the dots stay in
        // step round the corners whatever the rectangle's position.
        const QBrush brush(dots, Qt::Dense4Pattern);
        painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), brush);
        painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), brush);
        painter->fillRect(QRect(r.left(), r.top(), 1, r.height()), brush);
        painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), brush);
        painter->restore();
    }
};
} // namespace

void keepDesignLook() {
    // The style first: setting it hands out the theme's palettes for some kinds of
    // widget, which the application palette set next takes back again.
    QApplication::setStyle(new DesignStyle);
    // Every role of every group is set, so a theme changed while the game runs, which
    // fills in only the roles an application leaves unset, finds none to change.
    QApplication::setPalette(designPalette());
}

void installFontSubstitutes() {
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(
        QStringLiteral("Times New Roman"),
        {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono"),
                                                               QStringLiteral("DejaVu Sans Mono")});
    QFont::insertSubstitutions(QStringLiteral("Comic Sans MS"),
                               {QStringLiteral("Comic Neue"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans")});
}

int documentPixelSize(const QString& face, int pixelSize) {
    // "MS Sans Serif" is a bitmap face, narrower at its size than the Arial-shaped stand-in:
    // the readme's separator lines of 143 hyphens fill the 433 pixels of text its box has
    // at 8.5 points (11 pixels), three pixels a hyphen, where Liberation Sans at 11 pixels
    // needs 523 and its document lines of about 96 characters wrap. Measured with
    // QFontMetricsF at 96 dots per inch, Liberation Sans sets the text as wide as the face
    // at 9 of its 11 pixels: 427 for the separator, 4.0 pixels a character of text. (DejaVu
    // Sans is wider still; Liberation Sans Narrow, Arial Narrow's metrics, would keep the
    // height but is not a font the game installs.)
    if (face.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0)
        return std::max(1, (pixelSize * 9 + 5) / 11);
    return pixelSize;
}

} // namespace look

} // namespace forms
