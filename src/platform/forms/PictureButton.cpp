/*
 * Implements a push button whose face is a picture drawn centred on a back colour, with pixels
 * close to the mask colour turned transparent so the back colour shows through. Setting the
 * picture, the mask colour or whether to mask rebuilds the cached face once; changing the back
 * colour only repaints, since the face holds no back colour. Painting fills the back colour, draws
 * the face, then a bevel and a focus frame. Enter and Return are ignored so the window handles
 * them.
 */
#include "PictureButton.h"

#include "Pictures.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace forms {

namespace {
// Pictures are JPEGs: the mask colour survives compression only approximately,
// so anything within this distance of it per channel counts as the mask colour.
constexpr int kMaskTolerance = 40;

// Some desktop themes make Enter press the focused button too. On the game's windows
// Enter belongs to the window: its default button, or nothing once that is disabled.
bool isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Alpha is not compared. Example with white as the mask: a pixel of (230, 240, 255) differs by 25,
// 15 and 0, all within 40, so it is masked.
bool nearColour(QRgb pixel, const QColor& colour) {
    return std::abs(qRed(pixel) - colour.red()) <= kMaskTolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= kMaskTolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= kMaskTolerance;
}
} // namespace

PictureButton::PictureButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Read once from the palette's Button role; a later palette change does not update it.
    backColor_ = palette().color(QPalette::Button);
}

void PictureButton::setPicture(const QImage& picture) {
    picture_ = picture;
    rebuildFace();
}

void PictureButton::setBackColor(const QColor& colour) {
    backColor_ = colour;
    update();
}

void PictureButton::setMaskColor(const QColor& colour) {
    maskColor_ = colour;
    rebuildFace();
}

void PictureButton::setUseMask(bool useMask) {
    useMask_ = useMask;
    rebuildFace();
}

void PictureButton::rebuildFace() {
    if (picture_.isNull()) {
        face_ = QPixmap();
    } else if (!useMask_) {
        face_ = QPixmap::fromImage(picture_);
    } else {
        // Converted to 32-bit ARGB so each scan line can be walked as QRgb words and can hold full
        // transparency.
        QImage image = picture_.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (nearColour(line[x], maskColor_))
                    line[x] = qRgba(0, 0, 0, 0);
            }
        }
        // The ratio is set on the converted image so the face keeps the picture's design size when
        // drawn.
        image.setDevicePixelRatio(picture_.devicePixelRatio());
        face_ = QPixmap::fromImage(image);
    }
    update();
}

QSize PictureButton::sizeHint() const {
    // Four pixels of margin on each side: a 64x32 picture asks for 72x40. Without a picture it
    // asks for 75x23.
    return picture_.isNull() ? QSize(75, 23) : pictures::pictureSize(picture_) + QSize(8, 8);
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, backColor_);

    const bool pressed = isDown();
    const QPoint shift = pressed ? QPoint(1, 1) : QPoint(0, 0);
    if (!face_.isNull()) {
        const QSize size = pictures::pictureSize(face_);
        // For a 72x40 button and a 64x32 face the corner is (4, 4), or (5, 5) while pressed. A
        // face larger than the button gets a negative corner and is clipped.
        const QPoint topLeft((r.width() - size.width()) / 2, (r.height() - size.height()) / 2);
        painter.drawPixmap(topLeft + shift, face_);
    }

    // A thin bevel: raised at rest, sunken while pressed.
    const QColor light = backColor_.lighter(160);
    const QColor dark = backColor_.darker(200);
    painter.setPen(pressed ? dark : light);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(pressed ? light : dark);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());

    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // Inset 3 pixels so the focus frame sits inside the bevel lines.
        option.rect = r.adjusted(3, 3, -3, -3);
        option.backgroundColor = backColor_;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void PictureButton::keyPressEvent(QKeyEvent* event) {
    if (isEnter(event))
        event->ignore(); // on to the window
    else
        QAbstractButton::keyPressEvent(event);
}

void PictureButton::keyReleaseEvent(QKeyEvent* event) {
    if (isEnter(event))
        event->ignore();
    else
        QAbstractButton::keyReleaseEvent(event);
}

} // namespace forms
