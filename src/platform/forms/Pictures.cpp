#include "Pictures.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>

#include <map>
#include <string>

namespace forms {

namespace pictures {

namespace {
// Pictures in use, each decoded once and shared by every control that shows it. An
// entry that no control holds any more is let go at the next load, so a closed window's
// pictures leave memory with it (QPixmap's own loading would keep every picture it has
// read in the application-wide pixmap cache).
template <class Picture> class SharedPictures {
public:
    template <class Load> Picture get(const std::string& key, Load load) {
        for (auto it = pictures_.begin(); it != pictures_.end();)
            it = it->second.isDetached() ? pictures_.erase(it) : std::next(it);
        auto [it, added] = pictures_.try_emplace(key);
        if (added)
            it->second = load();
        return it->second;
    }

private:
    // Keyed by the design's own path text and the screen's ratio.
    std::map<std::string, Picture, std::less<>> pictures_;
};

std::string sharingKey(const char* path, qreal ratio) {
    return std::string(path) + '@' + std::to_string(ratio);
}

// A picture held for showing. Photographs without transparency are kept at three bytes
// a pixel, as they were stored, rather than widened to four for faster drawing: they
// are drawn seldom and held for as long as their window lives.
QPixmap forShowing(QImage image) {
    if (!image.hasAlphaChannel() && image.depth() == 32)
        image.convertTo(QImage::Format_RGB888);
    return QPixmap::fromImage(std::move(image), Qt::NoFormatConversion);
}

qreal screenRatio() {
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

// A picture with more pixels than the screen wants (the @2x one at 1.5) is drawn down
// once, smoothly, to the screen's ratio: painting then copies it pixel for pixel
// rather than dropping every fourth row and column.
QImage toRatio(const QImage& image, qreal ratio) {
    if (image.isNull() || image.devicePixelRatio() <= ratio)
        return image;
    // In true colour: a palette picture (the icon, the flag) has no smooth scaling.
    const QImage full = image.convertToFormat(
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    QImage scaled = full.scaled((image.deviceIndependentSize() * ratio).toSize(),
                                Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

QImage readAtRatio(const char* path, qreal ratio) {
    return toRatio(QImage(pictureFile(path, ratio)), ratio);
}
} // namespace

QPixmap loadPicture(const char* path) {
    static SharedPictures<QPixmap> pictures;
    const qreal ratio = screenRatio();
    return pictures.get(sharingKey(path, ratio),
                        [&] { return forShowing(readAtRatio(path, ratio)); });
}

QImage loadPictureImage(const char* path) {
    static SharedPictures<QImage> images;
    const qreal ratio = screenRatio();
    return images.get(sharingKey(path, ratio), [&] { return readAtRatio(path, ratio); });
}

// Qt's rule for an @Nx twin (qt_findAtNxFile in QIcon, Qt 6.4), for the one twin the
// game has: above a ratio of 1 the @2x file is read when it exists. Qt reads a file whose
// name ends in @2x with a device pixel ratio of 2 (QImageReader), so it keeps the
// design's logical size.
QString pictureFile(const char* path, qreal ratio) {
    QString file = QString::fromLatin1(path);
    if (ratio <= 1)
        return file;
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    QString twin = file;
    twin.insert(dot < 0 ? twin.size() : dot, QLatin1String("@2x"));
    return QFile::exists(twin) ? twin : file;
}

QPixmap loadPictureAtSize(const char* path, QSize size, qreal devicePixelRatio) {
    QImageReader reader(pictureFile(path, devicePixelRatio));
    reader.setScaledSize(size * devicePixelRatio);
    QImage image = reader.read();
    image.setDevicePixelRatio(devicePixelRatio);
    return forShowing(std::move(image));
}

namespace {
// Where a control's picture comes from, kept on the control so it can be read again.
constexpr const char* kPictureProperty = "designPicture";
constexpr const char* kStretchProperty = "designPictureStretched";
} // namespace

void rememberPicture(QLabel* label, const char* path, PictureFit fit) {
    label->setProperty(kPictureProperty, QByteArray(path));
    label->setProperty(kStretchProperty, fit == PictureFit::Stretch);
}

QPixmap loadPictureInto(const QLabel* label, const char* path) {
    return loadPictureAtSize(path, label->contentsRect().size(), screenRatio());
}

void releasePictures(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->property(kPictureProperty).isValid())
            label->setPixmap(QPixmap());
    }
}

void restorePictures(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        const QVariant path = label->property(kPictureProperty);
        if (!path.isValid() || !label->pixmap().isNull())
            continue;
        const QByteArray file = path.toByteArray();
        label->setPixmap(label->property(kStretchProperty).toBool()
                             ? loadPictureInto(label, file.constData())
                             : loadPicture(file.constData()));
    }
}

QSize pictureSize(const QPixmap& picture) {
    return picture.deviceIndependentSize().toSize();
}

QSize pictureSize(const QImage& picture) {
    return picture.deviceIndependentSize().toSize();
}

QCursor pointerCursor(const char* path, QPoint hotSpot) {
    const QPixmap picture = loadPicture(path);
    // The window system takes the hot spot in the picture's own pixels.
    const QPoint spot = (QPointF(hotSpot) * picture.devicePixelRatio()).toPoint();
    return QCursor(picture, spot.x(), spot.y());
}

QCursor handCursor() {
    return pointerCursor(kHandPointer, kHandPointerHotSpot);
}

} // namespace pictures

} // namespace forms
