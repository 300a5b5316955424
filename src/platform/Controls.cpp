/*
 * Implements the small controls. A label uses a click tracker to turn a press and a release into
 * clicked, and it also reports double clicks. A push button is painted by hand with a centred
 * picture and a wrapping caption. A combo box can have its edit field filled with a flat colour.
 */
#include "Controls.h"

#include "Design.h"

#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>

void ClickTracker::press(const QMouseEvent& event) {
    // Only a left press arms the tracker; a press of any other button disarms it.
    pressed_ = event.button() == Qt::LeftButton;
}

bool ClickTracker::release(const QMouseEvent& event, const QRect& area) {
    // Example: a left press, a drag off the widget and a release outside give no click, and the
    // tracker is disarmed either way.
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

void Label::mouseDoubleClickEvent(QMouseEvent* event) {
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

void GraphicalButton::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void GraphicalButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    const QRect inner = rect().adjusted(2, 2, -2, -2);
    // Worked through: a 60 by 20 picture on an inner rect centred at (50, 20) has its top-left at
    // (20, 10). It is drawn at (21, 11), or at (22, 12) while the button is held down.
    const QPoint shift = isDown() ? QPoint(1, 1) : QPoint(0, 0);
    if (!picture_.isNull()) {
        painter.save();
        painter.setClipRect(inner);
        const QSize size = design::pictureSize(picture_);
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
        // The focus rectangle is inset 4 pixels, inside the 2-pixel margin used for the picture
        // and text.
        focus.rect = rect().adjusted(4, 4, -4, -4);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void ComboBox::setBackColor(const QColor& colour) {
    backColor_ = colour;
    update();
}

void ComboBox::paintEvent(QPaintEvent* event) {
    // A default-constructed colour is invalid, so until setBackColor is called the combo box
    // paints exactly as QComboBox does.
    if (!backColor_.isValid()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // The order matters: the frame comes first, then the flat fill over the edit field, then the
    // label last so its text is not covered.
    painter.fillRect(
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this),
        backColor_);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
