#pragma once
// Window designs are written as data in twips, RGB and point sizes; these helpers
// turn them into Qt widgets with exactly those values.

#include "Controls.h"
#include "Pictures.h"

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
class QLineEdit;
class QComboBox;
class QCheckBox;

namespace forms {

class Label;
class GraphicalButton;
class PictureButton;
class RichTextBox;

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
    enum class Kind { None, Fixed, ButtonFace, ButtonText, ButtonShadow };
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

struct Font {
    const char* face = "MS Sans Serif";
    double points = 8.25;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QFont toQFont() const;
};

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
    bool tabStop = false;  // takes the focus in tab order
    bool autoSize = false; // exactly as big as its caption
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
    bool stretch = false; // the picture fills the box, whatever its own size
    bool border = false;  // a single-line border; the picture starts inside it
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

// A horizontal line from left to right at top, `thickness` pixels thick.
struct LineDesign {
    const char* name;
    int left = 0, top = 0, right = 0; // twips
    int thickness = 1;                // pixels
    Colour colour{};
};

// A rich text box showing a document kept with the design.
struct RichTextBoxDesign {
    const char* name;
    Twips rect;
    const char* document; // a resource path
    const char* accessibleName = "";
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
QWidget* makeLine(QWidget* parent, const LineDesign& d);
RichTextBox* makeRichTextBox(QWidget* parent, const RichTextBoxDesign& d);

} // namespace design

} // namespace forms
