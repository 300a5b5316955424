/*
 * Turns the game's static control designs into Qt widgets. Each make function creates the widget
 * under its parent, names and places it, then applies the design's font, colours, picture and
 * accessible name. Colours resolve through Colour::toQColor, either a fixed RGB or a role of the
 * application palette. setColours writes a set fore colour into the three text roles and a set
 * back colour into the three background roles, and leaves unset roles as they were. Positions go
 * from twips to pixels and are shifted by the parent's contentsRect, so a framed parent's border
 * is skipped.
 */
#include "Design.h"

#include "Controls.h"
#include "PictureButton.h"
#include "RichTextBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include <map>
#include <string>

namespace forms {

namespace design {

QColor Colour::toQColor() const {
    // The application palette is read at every call, so the system colour kinds follow whatever
    // palette is current at that moment.
    const QPalette palette = QApplication::palette();
    switch (kind) {
    case Kind::Fixed:
        return QColor(rgb.red, rgb.green, rgb.blue);
    case Kind::ButtonFace:
        return palette.color(QPalette::Button);
    case Kind::ButtonText:
        return palette.color(QPalette::ButtonText);
    case Kind::ButtonShadow:
        return palette.color(QPalette::Dark);
    case Kind::None:
        break;
    }
    // Kind::None ends here with an invalid QColor.
    return {};
}

QFont Font::toQFont() const {
    QFont font(QString::fromLatin1(face));
    // Point sizes are meant at 96 dots per inch; pixel sizes keep every design the
    // same size whatever the X server reports, and Qt scales them on dense screens.
    font.setPixelSize(qRound(points * 96.0 / 72.0));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

namespace {
void setColours(QWidget* widget, const Colour& fore, const Colour& back) {
    QPalette palette = widget->palette();
    if (fore.isSet()) {
        palette.setColor(QPalette::WindowText, fore.toQColor());
        palette.setColor(QPalette::Text, fore.toQColor());
        palette.setColor(QPalette::ButtonText, fore.toQColor());
    }
    if (back.isSet()) {
        palette.setColor(QPalette::Window, back.toQColor());
        palette.setColor(QPalette::Button, back.toQColor());
        palette.setColor(QPalette::Base, back.toQColor());
    }
    widget->setPalette(palette);
}

// Positions are in the parent's client area: inside a picture box's border, not on it.
QRect inParent(const QWidget* widget, const QRect& rect) {
    const QWidget* parent = widget->parentWidget();
    // A parent with a 2-pixel frame moves a child designed at (0,0) to (2,2); a widget without a
    // parent keeps the design rectangle.
    return parent ? rect.translated(parent->contentsRect().topLeft()) : rect;
}

void place(QWidget* widget, const char* name, const Twips& rect) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(inParent(widget, rect.toPixels()));
}

} // namespace

Label* makeLabel(QWidget* parent, const LabelDesign& d) {
    auto* label = new Label(QString::fromUtf8(d.text), parent);
    place(label, d.name, d.rect);
    label->setFont(d.font.toQFont());
    label->setWordWrap(d.wordWrap);
    label->setAlignment(d.alignment);
    label->setTextFormat(Qt::PlainText);
    // A transparent label gets an empty Colour in place of its back colour and no background fill,
    // so the parent shows through; only the fore colour is applied.
    setColours(label, d.foreColor, d.transparent ? Colour{} : d.backColor);
    label->setAutoFillBackground(!d.transparent);
    label->setClickable(d.clickable);
    if (d.tabStop)
        label->setFocusPolicy(Qt::StrongFocus);
    // adjustSize runs last, after the font, wrapping and text format are set, so the size fits the
    // text as it will be drawn.
    if (d.autoSize)
        label->adjustSize();
    return label;
}

GraphicalButton* makeButton(QWidget* parent, const ButtonDesign& d) {
    auto* button = new GraphicalButton(QString::fromUtf8(d.text), parent);
    place(button, d.name, d.rect);
    button->setFont(d.font.toQFont());
    // A focused command button takes Enter itself, as players expect.
    button->setAutoDefault(true);
    // Any set back colour goes into the palette, but only a Fixed kind also gives a flat face. A
    // system colour kind keeps the style's bevel, drawn with that palette.
    if (d.backColor.isSet()) {
        setColours(button, {}, d.backColor);
        button->setAutoFillBackground(true);
    }
    // A button given a colour of its own is a graphical one: its face is flat in it.
    if (d.backColor.kind == Colour::Kind::Fixed)
        button->setFaceColour(d.backColor.toQColor());
    if (d.picture)
        button->setPicture(pictures::loadPicture(d.picture));
    // Only a non-empty accessible name is set; the pointer must not be null, since its first
    // character is read.
    if (*d.accessibleName)
        button->setAccessibleName(QString::fromUtf8(d.accessibleName));
    button->setVisible(d.visible);
    return button;
}

QLineEdit* makeTextBox(QWidget* parent, const TextBoxDesign& d) {
    auto* edit = new TextBox(QString::fromUtf8(d.text), parent);
    place(edit, d.name, d.rect);
    edit->setFont(d.font.toQFont());
    // Places no limit on what the player types.
    edit->setMaxLength(std::numeric_limits<int>::max());
    return edit;
}

QComboBox* makeComboBox(QWidget* parent, const ComboDesign& d) {
    auto* combo = new ComboBox(parent);
    combo->setObjectName(QString::fromLatin1(d.name));
    combo->setFont(d.font.toQFont());
    combo->setEditable(false);
    if (*d.accessibleName)
        combo->setAccessibleName(QString::fromUtf8(d.accessibleName));
    const QRect r = inParent(combo, d.rect.toPixels());
    // Only x, y and width come from the design; the height is the box's own size hint, so the
    // design height is ignored.
    combo->setGeometry(r.x(), r.y(), r.width(), combo->sizeHint().height());
    if (d.backColor.isSet()) {
        setColours(combo, {}, d.backColor);
        // The palette supplies the dropped list's Base colour in ComboBox::showPopup, and the
        // plain colour is what ComboBox::paintEvent fills the edit field with.
        combo->setBackColor(d.backColor.toQColor());
    }
    return combo;
}

QLabel* makeImage(QWidget* parent, const ImageDesign& d) {
    // A Label, so that it shows the focus when it takes it.
    auto* image = new Label(parent);
    place(image, d.name, d.rect);
    if (d.border) {
        image->setFrameStyle(QFrame::Box | QFrame::Plain);
        image->setLineWidth(1);
    }
    if (d.picture && d.stretch) {
        // Stretched into a box far smaller than itself: decoded straight to the box's
        // size, so the full picture and a scaled copy of it are never both held.
        image->setPixmap(pictures::loadPictureInto(image, d.picture));
        pictures::rememberPicture(image, d.picture, pictures::PictureFit::Stretch);
    } else if (d.picture) {
        image->setPixmap(pictures::loadPicture(d.picture));
        pictures::rememberPicture(image, d.picture);
    }
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image->setAccessibleName(QString::fromUtf8(d.accessibleName));
    if (d.tabStop)
        image->setFocusPolicy(Qt::StrongFocus);
    return image;
}

QLabel* makePictureBox(QWidget* parent, const PictureBoxDesign& d) {
    // A Label, so a window may answer clicks on the picture.
    auto* box = new Label(parent);
    place(box, d.name, d.rect);
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setColours(box, {}, d.backColor);
    box->setAutoFillBackground(true);
    if (d.tabStop)
        box->setFocusPolicy(Qt::StrongFocus);
    box->setClickable(d.clickable);
    if (*d.accessibleName)
        box->setAccessibleName(QString::fromUtf8(d.accessibleName));
    int border = 0;
    if (d.sunkenBorder) {
        box->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        // The frame width is read only after the frame style is set. Autosize adds it on both
        // sides: a 100 by 50 picture with a 2-pixel frame gives 104 by 54.
        border = box->frameWidth();
    }
    if (d.picture) {
        const QPixmap face = pictures::loadPicture(d.picture);
        box->setPixmap(face);
        pictures::rememberPicture(box, d.picture);
        if (d.autoSize)
            box->resize(pictures::pictureSize(face) + QSize(2 * border, 2 * border));
    }
    return box;
}

QCheckBox* makeCheckBox(QWidget* parent, const CheckBoxDesign& d) {
    auto* box = new QCheckBox(QString::fromUtf8(d.text), parent);
    place(box, d.name, d.rect);
    box->setVisible(d.visible);
    return box;
}

PictureButton* makePictureButton(QWidget* parent, const PictureButtonDesign& d) {
    auto* button = new PictureButton(parent);
    place(button, d.name, d.rect);
    button->setPicture(pictures::loadPictureImage(d.picture));
    button->setBackColor(d.backColor.toQColor());
    button->setMaskColor(d.maskColor.toQColor());
    button->setUseMask(d.useMask);
    button->setAccessibleName(QString::fromUtf8(d.accessibleName));
    return button;
}

QWidget* makeLine(QWidget* parent, const LineDesign& d) {
    auto* line = new QWidget(parent);
    line->setObjectName(QString::fromLatin1(d.name));
    // Geometry comes from the end points: the width is right minus left in pixels, and the height
    // is the thickness as given, unconverted. Unlike place, this does not shift the line by the
    // parent's contents rectangle.
    line->setGeometry(pixels(d.left), pixels(d.top), pixels(d.right) - pixels(d.left), d.thickness);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, d.colour.toQColor());
    line->setPalette(palette);
    line->setAutoFillBackground(true);
    return line;
}

RichTextBox* makeRichTextBox(QWidget* parent, const RichTextBoxDesign& d) {
    auto* box = new RichTextBox(parent);
    place(box, d.name, d.rect);
    box->setAccessibleName(QString::fromUtf8(d.accessibleName));
    box->loadDocument(QString::fromLatin1(d.document));
    return box;
}

} // namespace design

} // namespace forms
