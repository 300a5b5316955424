#include "Controls.h"

#include "Pictures.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <qdrawutil.h>

#include <algorithm>
#include <vector>

namespace forms {

void ClickTracker::press(const QMouseEvent& event) {
    pressed_ = event.button() == Qt::LeftButton;
}

bool ClickTracker::release(const QMouseEvent& event, const QRect& area) {
    const bool click =
        pressed_ && event.button() == Qt::LeftButton && area.contains(event.position().toPoint());
    pressed_ = false;
    return click;
}

void Label::mousePressEvent(QMouseEvent* event) {
    clicks_.press(*event);
    QLabel::mousePressEvent(event);
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = clicks_.release(*event, rect());
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

// The second press of a double click comes as this event alone. Qt's default handling
// would take it for another press, and its release for a second click: a double click
// is one click, then one double click.
void Label::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

bool Label::answersMouse() const {
    return isSignalConnected(QMetaMethod::fromSignal(&Label::clicked)) ||
           isSignalConnected(QMetaMethod::fromSignal(&Label::doubleClicked));
}

void Label::press() {
    if (isSignalConnected(QMetaMethod::fromSignal(&Label::clicked)))
        emit clicked();
    else
        emit doubleClicked();
}

void Label::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (clickable_ != Clickable::No && plain &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        press();
        return;
    }
    QLabel::keyPressEvent(event);
}

void Label::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // Black dots over a white line, inside any border: seen on every picture and colour.
    QPainter painter(this);
    const QRect mark = contentsRect().adjusted(1, 1, -2, -2);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(mark);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(mark);
}

void GraphicalButton::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

namespace {
// The style keeps each button face it draws in the pixmap cache, under a key that
// includes the palette's identity, and every window made afresh has palettes of its
// own: each result window's score button would leave one more face behind. Buttons
// whose palettes are equal draw through one shared palette, so a face drawn once is
// found again. There are only as many as the game has distinct button colours.
QPalette sharedPalette(const QPalette& palette) {
    static std::vector<QPalette> palettes;
    const auto found = std::find(palettes.begin(), palettes.end(), palette);
    if (found != palettes.end())
        return *found;
    palettes.push_back(palette);
    return palette;
}
} // namespace

void GraphicalButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Being the window's default button changes what screen readers hear, not the face.
    option.features &= ~QStyleOptionButton::DefaultButton;
    option.palette = sharedPalette(option.palette);
    if (faceColour_.isValid()) {
        // Sunk while pressed, as the style's face is.
        const QBrush face(faceColour_);
        qDrawWinButton(&painter, rect(), option.palette, isDown() || isChecked(), &face);
    } else {
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
    }

    const QRect inner = rect().adjusted(2, 2, -2, -2);
    const QPoint shift = isDown() ? QPoint(1, 1) : QPoint(0, 0);
    if (!picture_.isNull()) {
        painter.save();
        painter.setClipRect(inner);
        const QSize size = pictures::pictureSize(picture_);
        const QPoint topLeft = inner.center() - QPoint(size.width() / 2, size.height() / 2);
        painter.drawPixmap(topLeft + QPoint(1, 1) + shift, picture_);
        painter.restore();
    }
    if (!text().isEmpty()) {
        // Long captions wrap onto more lines, as on any command button of the game.
        painter.drawItemText(inner.translated(shift),
                             Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, palette(),
                             isEnabled(), text(), QPalette::ButtonText);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(4, 4, -4, -4);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void GraphicalButton::setFaceColour(const QColor& colour) {
    faceColour_ = colour;
    update();
}

void ComboBox::setBackColor(const QColor& colour) {
    backColor_ = colour;
    update();
}

void ComboBox::showPopup() {
    QAbstractItemView* list = view();
    // The list is the box's: its colours and text colour, with the chosen entry in the
    // selection colours. The rest (the scroll bar, the frame) keeps the window's colours,
    // not the box's face colour.
    QPalette colours = QApplication::palette(list);
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Text}) {
        for (const QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            colours.setColor(group, role, palette().color(group, role));
    }
    list->window()->setPalette(colours);
    list->setPalette(colours);
    // Every entry whole, beside the scroll bar a long list has: wider than the box if need
    // be, never narrower.
    const int entries = list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                        (count() > maxVisibleItems()
                             ? list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list)
                             : 0);
    list->setMinimumWidth(entries);
    QComboBox::showPopup();
}

void ComboBox::paintEvent(QPaintEvent* event) {
    if (!backColor_.isValid()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.fillRect(
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this),
        backColor_);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace forms
