#pragma once
// The game's pictures: read from its resources with as many pixels as the screen shows,
// shared while in use, let go with the windows that show them.

#include <QByteArray>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace forms {

namespace design {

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

} // namespace design

} // namespace forms
