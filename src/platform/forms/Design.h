#pragma once
// Window designs are written as data in twips, RGB and point sizes; these helpers
// turn them into Qt widgets with exactly those values.

#include "Controls.h"

#include <QByteArray>
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <Qt>

#include <optional>

class QWidget;
class QLabel;
class Label;
class GraphicalButton;
class QLineEdit;
class QComboBox;
class QCheckBox;
class PictureButton;

namespace design {

// 15 twips make one logical pixel at 96 dots per inch.
constexpr int kTwipsPerPixel = 15;
constexpr int pixels(int twips) {
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

struct Twips {
    int left = 0, top = 0, width = 0, height = 0;
    QRect toPixels() const {
        return QRect(pixels(left), pixels(top), pixels(width), pixels(height));
    }
};

struct Rgb {
    int red = 0, green = 0, blue = 0;
};

// A colour as a design states it: a fixed RGB value or one of the system colours.
struct Colour {
    enum class Kind { None, Fixed, ButtonFace, ButtonText, ButtonShadow, WindowBackground };
    Kind kind = Kind::None;
    Rgb rgb{};
    constexpr bool isSet() const { return kind != Kind::None; }
    QColor toQColor() const;
};
constexpr Colour rgb(int r, int g, int b) {
    return {Colour::Kind::Fixed, {r, g, b}};
}
constexpr Colour kButtonFace{Colour::Kind::ButtonFace, {}};
constexpr Colour kButtonText{Colour::Kind::ButtonText, {}};
constexpr Colour kButtonShadow{Colour::Kind::ButtonShadow, {}};
constexpr Colour kWindowBackground{Colour::Kind::WindowBackground, {}};

struct Font {
    const char* face = "MS Sans Serif";
    double points = 8.25;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QFont toQFont() const;
};

// A picture of the game, from its resources, with as many pixels as the screen shows:
// the file itself on an unscaled screen, its twin NAME@2x with twice the pixels on a
// scaled one (drawn down to the screen's own ratio, such as 1.5). Either way it takes
// the design's size on the window: lay it out by pictureSize(), never by size().
QPixmap loadPicture(const char* path);
QImage loadPictureImage(const char* path);
QSize pictureSize(const QPixmap& picture);
QSize pictureSize(const QImage& picture);

// A mouse pointer made of a picture; the hot spot is in the design's pixels.
QCursor pointerCursor(const char* path, QPoint hotSpot);
// Makes the @2x pictures, kept in a resource file of their own in the given folder,
// available beside the 1x ones built into the game, from the moment a scaled screen
// first needs them. Without the file, every screen gets the 1x pictures.
void registerLargePictures(const QString& folder);
// The content of the @2x pictures' file when it is the one the game was built with: an
// ordinary file of the size and SHA-256 built in. Anything else (damaged, truncated,
// a named pipe, a folder) gives nothing, and every screen gets the 1x pictures.
std::optional<QByteArray> readLargePictures(const QString& file);

// A picture decoded straight to the size it is shown at, for pictures stretched into a
// box much smaller than themselves: the full-size picture is never held.
QPixmap loadPictureAtSize(const char* path, QSize size, qreal devicePixelRatio);

// The pictures of a hidden window's controls are let go and read again when it shows,
// so that windows kept loaded off screen cost little more than their controls.
void releasePictures(QWidget* window);
void restorePictures(QWidget* window);

// The game's pointing-hand mouse pointer and the spot of it that points.
inline constexpr const char* kHandPointer = ":/pictures/pointer_hand.png";
inline constexpr QPoint kHandPointerHotSpot{10, 1};
QCursor handCursor();

// Registers free, metric-compatible stand-ins for the faces the designs name.
void installFontSubstitutes();

enum class Frame {
    None,        // no border, no title bar
    FixedSingle, // fixed size, title bar
    FixedDialog, // fixed size dialog frame
    Sizable,     // resizable, close and minimize buttons
    FixedTool,   // small caption, close box, fixed size, no taskbar entry
    SizableTool, // small caption, close box, resizable, no taskbar entry
};

enum class StartPosition { Default, CenterScreen, Manual };

struct LabelDesign {
    const char* name;
    const char* text;
    Twips rect;
    Font font{};
    Colour foreColor = kButtonText;
    Colour backColor = kButtonFace;
    bool transparent = false;
    bool wordWrap = true;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    Clickable clickable = Clickable::No;
    bool tabStop = false; // takes the focus in tab order
};

struct ButtonDesign {
    const char* name;
    const char* text;
    Twips rect;
    Font font{};
    Colour backColor = kButtonFace;
    const char* picture = nullptr; // graphical style: picture centred and clipped
    bool visible = true;
    const char* accessibleName = ""; // for a button that shows only a picture
};

struct TextBoxDesign {
    const char* name;
    const char* text;
    Twips rect;
    Font font{};
};

struct ComboDesign {
    const char* name;
    Twips rect; // the height is set by the font
    Font font{};
    Colour backColor{};
    const char* accessibleName = ""; // for a list without a label of its own
};

struct ImageDesign {
    const char* name;
    const char* picture;
    Twips rect;
    const char* accessibleName = ""; // what the picture shows, for screen readers
    bool tabStop = false;
};

struct PictureBoxDesign {
    const char* name;
    const char* picture; // may be none: then a plain area for other controls
    Twips rect;
    bool sunkenBorder = true; // a 3D border two pixels wide
    bool autoSize = false;    // shrinks or grows to the picture plus its border
    Colour backColor = kButtonFace;
    bool tabStop = false; // takes the focus in tab order, like any control with a tab index
    const char* accessibleName = "";
    Clickable clickable = Clickable::No;
};

struct CheckBoxDesign {
    const char* name;
    const char* text;
    Twips rect;
    bool visible = true;
};

struct PictureButtonDesign {
    const char* name;
    const char* picture;
    Twips rect;
    Colour backColor = kButtonFace;
    Colour maskColor = rgb(255, 255, 255);
    bool useMask = true;
    const char* accessibleName = "";
};

Label* makeLabel(QWidget* parent, const LabelDesign& d);
GraphicalButton* makeButton(QWidget* parent, const ButtonDesign& d);
QLineEdit* makeTextBox(QWidget* parent, const TextBoxDesign& d);
QComboBox* makeComboBox(QWidget* parent, const ComboDesign& d);
QLabel* makeImage(QWidget* parent, const ImageDesign& d);
QLabel* makePictureBox(QWidget* parent, const PictureBoxDesign& d);
QCheckBox* makeCheckBox(QWidget* parent, const CheckBoxDesign& d);
PictureButton* makePictureButton(QWidget* parent, const PictureButtonDesign& d);

// An X11 client of a Wayland compositor. Some of them (weston) take utility windows for
// popups, placed by their own rules and never given the keyboard, and place a window
// that asks to keep its client area where it stands by their own rules too.
bool onXWayland();

// Window flags for a frame style.
Qt::WindowFlags frameFlags(Frame frame);

} // namespace design
