#pragma once
// The game's pictures: read from its resources with as many pixels as the screen shows,
// shared while in use, let go with the windows that show them.

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>

class QLabel;
class QWidget;

namespace forms {

namespace pictures {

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
// The file a picture is read from at the screen's ratio: the design's own at 1, its
// NAME@2x twin above that when there is one.
QString pictureFile(const char* path, qreal ratio);

// A picture decoded straight to the size it is shown at, for pictures stretched into a
// box much smaller than themselves: the full-size picture is never held.
QPixmap loadPictureAtSize(const char* path, QSize size, qreal devicePixelRatio);

// The pictures of a hidden window's controls are let go and read again when it shows,
// so that windows kept loaded off screen cost little more than their controls.
void releasePictures(QWidget* window);
// Marks the label's picture as one of those, read again from `path` at its own size or
// stretched into the label.
enum class PictureFit { OwnSize, Stretch };
void rememberPicture(QLabel* label, const char* path, PictureFit fit = PictureFit::OwnSize);
// The picture decoded to the size of the label's contents, at the screen's ratio.
QPixmap loadPictureInto(const QLabel* label, const char* path);
void restorePictures(QWidget* window);

// The game's pointing-hand mouse pointer and the spot of it that points.
inline constexpr const char* kHandPointer = ":/pictures/pointer_hand.png";
inline constexpr QPoint kHandPointerHotSpot{10, 1};
QCursor handCursor();

} // namespace pictures

} // namespace forms
