#include "Look.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <iterator>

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
} // namespace

void keepDesignLook() {
    // The style first: setting it hands out the theme's palettes for some kinds of
    // widget, which the application palette set next takes back again.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Every role of every group is set, so a theme changed while the game runs, which
    // fills in only the roles an application leaves unset, finds none to change.
    QApplication::setPalette(designPalette());
}

} // namespace look
