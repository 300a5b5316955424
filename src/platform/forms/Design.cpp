#include "Design.h"

#include "Controls.h"
#include "PictureButton.h"
#include "platform/services/RegularFile.h"

#include "LargePicturesDigest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QResource>

#include <map>
#include <string>

namespace design {

QColor Colour::toQColor() const {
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
    case Kind::WindowBackground:
        return palette.color(QPalette::Base);
    case Kind::None:
        break;
    }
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

void installFontSubstitutes() {
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(
        QStringLiteral("Times New Roman"),
        {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono"),
                                                               QStringLiteral("DejaVu Sans Mono")});
    QFont::insertSubstitutions(QStringLiteral("Comic Sans MS"),
                               {QStringLiteral("Comic Neue"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans")});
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
    return parent ? rect.translated(parent->contentsRect().topLeft()) : rect;
}

void place(QWidget* widget, const char* name, const Twips& rect) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(inParent(widget, rect.toPixels()));
}

} // namespace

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

// The @2x pictures' file, opened the first time a scaled screen needs it: on an
// unscaled one it is never touched at all.
QString& largePicturesFile() {
    static QString file;
    return file;
}

// Opened once: the content is read into memory and checked first, so that a file that
// is damaged, or rewritten or cut short beside the running game, never reaches the
// resource system, which would trust it and read it where it lies.
void openLargePictures() {
    static bool tried = false;
    static QByteArray held;
    if (tried || largePicturesFile().isEmpty())
        return;
    tried = true;
    std::optional<QByteArray> content = readLargePictures(largePicturesFile());
    if (!content) {
        qWarning("%s is not the file this game was built with: the 1x pictures are drawn "
                 "bigger",
                 qPrintable(largePicturesFile()));
        return;
    }
    held = std::move(*content);
    if (!QResource::registerResource(reinterpret_cast<const uchar*>(held.constData())))
        held.clear();
}

qreal screenRatio() {
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

// The file to read: the design's own at a ratio of 1, its @2x twin above that (Qt's
// rule, the one window icons follow). An @2x file is read with a device pixel ratio
// of 2, so it keeps the design's logical size.
QString pictureFile(const char* path, qreal ratio) {
    if (ratio > 1)
        openLargePictures();
    return qt_findAtNxFile(QString::fromLatin1(path), ratio);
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

std::optional<QByteArray> readLargePictures(const QString& file) {
    QFile opened;
    if (!openRegularFile(opened, file) || opened.size() != kLargePicturesSize)
        return std::nullopt;
    QByteArray content = opened.read(kLargePicturesSize + 1);
    if (content.size() != kLargePicturesSize)
        return std::nullopt;
    const QByteArray expected(reinterpret_cast<const char*>(kLargePicturesSha256),
                              sizeof kLargePicturesSha256);
    if (QCryptographicHash::hash(content, QCryptographicHash::Sha256) != expected)
        return std::nullopt;
    return content;
}

void registerLargePictures(const QString& folder) {
    largePicturesFile() = folder + QStringLiteral("/pictures@2x.rcc");
    if (screenRatio() > 1)
        openLargePictures();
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

void rememberPicture(QLabel* label, const char* path) {
    label->setProperty(kPictureProperty, QByteArray(path));
}
} // namespace

void releasePictures(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->property(kPictureProperty).isValid())
            label->setPixmap(QPixmap());
    }
}

void restorePictures(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        const QVariant path = label->property(kPictureProperty);
        if (path.isValid() && label->pixmap().isNull())
            label->setPixmap(loadPicture(path.toByteArray().constData()));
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

Label* makeLabel(QWidget* parent, const LabelDesign& d) {
    auto* label = new Label(QString::fromUtf8(d.text), parent);
    place(label, d.name, d.rect);
    label->setFont(d.font.toQFont());
    label->setWordWrap(d.wordWrap);
    label->setAlignment(d.alignment);
    label->setTextFormat(Qt::PlainText);
    setColours(label, d.foreColor, d.transparent ? Colour{} : d.backColor);
    label->setAutoFillBackground(!d.transparent);
    label->setClickable(d.clickable);
    if (d.tabStop)
        label->setFocusPolicy(Qt::StrongFocus);
    return label;
}

GraphicalButton* makeButton(QWidget* parent, const ButtonDesign& d) {
    auto* button = new GraphicalButton(QString::fromUtf8(d.text), parent);
    place(button, d.name, d.rect);
    button->setFont(d.font.toQFont());
    // A focused command button takes Enter itself, as players expect.
    button->setAutoDefault(true);
    if (d.backColor.isSet()) {
        setColours(button, {}, d.backColor);
        button->setAutoFillBackground(true);
    }
    // A button given a colour of its own is a graphical one: its face is flat in it.
    if (d.backColor.kind == Colour::Kind::Fixed)
        button->setFaceColour(d.backColor.toQColor());
    if (d.picture)
        button->setPicture(loadPicture(d.picture));
    if (*d.accessibleName)
        button->setAccessibleName(QString::fromUtf8(d.accessibleName));
    button->setVisible(d.visible);
    return button;
}

QLineEdit* makeTextBox(QWidget* parent, const TextBoxDesign& d) {
    auto* edit = new TextBox(QString::fromUtf8(d.text), parent);
    place(edit, d.name, d.rect);
    edit->setFont(d.font.toQFont());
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
    combo->setGeometry(r.x(), r.y(), r.width(), combo->sizeHint().height());
    if (d.backColor.isSet()) {
        setColours(combo, {}, d.backColor);
        combo->setBackColor(d.backColor.toQColor());
    }
    return combo;
}

QLabel* makeImage(QWidget* parent, const ImageDesign& d) {
    // A Label, so that it shows the focus when it takes it.
    auto* image = new Label(parent);
    place(image, d.name, d.rect);
    if (d.picture) {
        image->setPixmap(loadPicture(d.picture));
        rememberPicture(image, d.picture);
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
        border = box->frameWidth();
    }
    if (d.picture) {
        const QPixmap face = loadPicture(d.picture);
        box->setPixmap(face);
        rememberPicture(box, d.picture);
        if (d.autoSize)
            box->resize(pictureSize(face) + QSize(2 * border, 2 * border));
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
    button->setPicture(loadPictureImage(d.picture));
    button->setBackColor(d.backColor.toQColor());
    button->setMaskColor(d.maskColor.toQColor());
    button->setUseMask(d.useMask);
    button->setAccessibleName(QString::fromUtf8(d.accessibleName));
    return button;
}

bool onXWayland() {
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

Qt::WindowFlags frameFlags(Frame frame) {
    // There a tool window is a dialog window, with the same fixed frame and close box,
    // which every compositor places where asked and lets the player type into.
    const Qt::WindowFlags tool = onXWayland() ? Qt::Dialog : Qt::Tool;
    switch (frame) {
    case Frame::None:
        return Qt::Window | Qt::FramelessWindowHint;
    case Frame::FixedSingle:
        // Title bar, system menu and close box; neither minimize nor maximize, which Qt
        // would otherwise add to a plain window.
        return Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
               Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    case Frame::FixedDialog:
        return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
               Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    case Frame::Sizable:
        return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    case Frame::FixedTool:
        return tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
               Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    case Frame::SizableTool:
        return tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    }
    return Qt::Window;
}

} // namespace design
