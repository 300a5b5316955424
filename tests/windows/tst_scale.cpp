// Every window on a scaled screen (QT_SCALE_FACTOR, 2 unless the environment names
// another): its design size times the scale, and every picture drawn from a file with
// enough pixels, laid out at the design's size.

#include "app/Navigator.h"
#include "fakes/Fakes.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Design.h"
#include "platform/forms/Form.h"
#include "platform/forms/PictureButton.h"

#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QTest>

#include <cmath>

using namespace forms;

namespace {
double scale() {
    return qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
}

// The sizes of the pictures as the designs name them: the game's 1x files.
QList<QSize> designPictureSizes() {
    QList<QSize> sizes;
    for (const QString& name : QDir(QStringLiteral(":/pictures")).entryList()) {
        if (!name.contains(QLatin1String("@2x")))
            sizes.append(QImageReader(QStringLiteral(":/pictures/") + name).size());
    }
    return sizes;
}

QSize scaled(QSize size) {
    return (QSizeF(size) * scale()).toSize();
}

// How far apart two pictures of one size are: the mean difference per channel, 0..255.
double difference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            sum += std::abs(qRed(p[column]) - qRed(q[column])) +
                   std::abs(qGreen(p[column]) - qGreen(q[column])) +
                   std::abs(qBlue(p[column]) - qBlue(q[column]));
        }
    }
    return sum / (3.0 * x.width() * x.height());
}

// A file's picture brought to the size it takes on the screen, smoothly.
QImage onScreen(const QString& file, QSize devicePixels) {
    return QImage(file).scaled(devicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString twin(const char* path) {
    QString file = QString::fromLatin1(path);
    return file.insert(file.lastIndexOf(QLatin1Char('.')), QLatin1String("@2x"));
}

constexpr WindowKind kEveryWindow[] = {
    WindowKind::Splash, WindowKind::Money, WindowKind::Main,    WindowKind::MatchType,
    WindowKind::MOpt,   WindowKind::Match, WindowKind::Results, WindowKind::About,
    WindowKind::Egg,    WindowKind::Links, WindowKind::Readme,  WindowKind::WC2k3,
};
} // namespace

class TestScale : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyWindowIsItsDesignTimesTheScale();
    void everyPictureHasThePixelsOfTheScale();
    void backgroundsAreDrawnFromTheBiggerPictures();
    void pointersKeepTheirSizeAndHotSpot();
};

void TestScale::initTestCase() {
    QVERIFY2(scale() > 1, "run with QT_SCALE_FACTOR above 1");
    QCOMPARE(qApp->devicePixelRatio(), scale());
}

// The window system is handed the client area in device pixels.
void TestScale::everyWindowIsItsDesignTimesTheScale() {
    FakeGame game;
    for (WindowKind kind : kEveryWindow) {
        game.nav.Show(kind);
        Form& form = *game.form(kind);
        const FormDesign& design = form.formDesign();
        const QSize designSize(design::pixels(design.clientWidth),
                               design::pixels(design.clientHeight));
        ClientArea* client = form.window()->client();
        QCOMPARE(client->size(), designSize);
        QCOMPARE(client->grab().size(), scaled(designSize));
        game.nav.Hide(kind);
    }
}

// Each picture of each window: from the @2x file at the screen's ratio, so its pixels
// are the scale times a design size, and laid out at that design size.
void TestScale::everyPictureHasThePixelsOfTheScale() {
    const QList<QSize> designSizes = designPictureSizes();
    FakeGame game;
    // A picture stretched into its box is laid out at the box's size.
    const QStringList kStretched = {QStringLiteral("frmEgg.Image9"),
                                    QStringLiteral("frmEgg.Image10")};
    auto check = [&](const QSizeF& logical, const QSize& pixels, qreal ratio, const QString& what,
                     QSize box = {}) {
        QVERIFY2(qFuzzyCompare(ratio, scale()),
                 qPrintable(QStringLiteral("%1 has a pixel ratio of %2").arg(what).arg(ratio)));
        QVERIFY2(designSizes.contains(logical.toSize()) || logical.toSize() == box,
                 qPrintable(QStringLiteral("%1 is laid out at %2x%3, no picture's design size")
                                .arg(what)
                                .arg(logical.width())
                                .arg(logical.height())));
        QCOMPARE(pixels, scaled(logical.toSize()));
    };
    int pictures = 0;
    for (WindowKind kind : kEveryWindow) {
        game.nav.Show(kind);
        FormWindow* window = game.form(kind)->window();
        const QString name = window->objectName();
        for (QLabel* label : window->findChildren<QLabel*>()) {
            const QPixmap pixmap = label->pixmap();
            if (pixmap.isNull())
                continue;
            check(pixmap.deviceIndependentSize(), pixmap.size(), pixmap.devicePixelRatio(),
                  name + '.' + label->objectName(),
                  kStretched.contains(name + '.' + label->objectName())
                      ? label->contentsRect().size()
                      : QSize());
            ++pictures;
        }
        for (PictureButton* button : window->findChildren<PictureButton*>()) {
            const QPixmap face = button->face();
            check(face.deviceIndependentSize(), face.size(), face.devicePixelRatio(),
                  name + '.' + button->objectName());
            ++pictures;
        }
        for (GraphicalButton* button : window->findChildren<GraphicalButton*>()) {
            const QPixmap picture = button->picture();
            if (picture.isNull())
                continue;
            check(picture.deviceIndependentSize(), picture.size(), picture.devicePixelRatio(),
                  name + '.' + button->objectName());
            ++pictures;
        }
        if (game.form(kind)->formDesign().icon) {
            // The window icon: Qt picks NAME@2x for it.
            const QList<QSize> sizes = window->windowIcon().availableSizes();
            QVERIFY2(sizes.contains(QSize(64, 64)), qPrintable(name));
        }
        game.nav.Hide(kind);
    }
    // Every picture-bearing control of the twelve windows was looked at: ten in the
    // gallery, four on the main window, two on the opponent, the links and the World Cup
    // pages, the pitch report and the result, the About box's OK and hidden icon, and the
    // buttons of the money dialog, the options and the readme.
    QCOMPARE(pictures, 29);
}

// What the screen shows of a window's background is the @2x picture, pixel for pixel at
// 2 and smoothly drawn down at 1.5; the 1x picture blown up looks clearly different.
void TestScale::backgroundsAreDrawnFromTheBiggerPictures() {
    FakeGame game;
    int backgrounds = 0;
    for (WindowKind kind : kEveryWindow) {
        const char* picture = game.form(kind)->formDesign().picture;
        if (!picture)
            continue;
        game.nav.Show(kind);
        ClientArea* client = game.form(kind)->window()->client();
        // The background alone, without the controls in front of it.
        const QList<QWidget*> controls = client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* control : controls)
            control->hide();
        const QSize logical = QImageReader(QString::fromLatin1(picture)).size();
        const QImage shown = client->grab(QRect(QPoint(0, 0), logical))
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), scaled(logical));
        const double fromTwin = difference(shown, onScreen(twin(picture), shown.size()));
        const double fromDesignSize =
            difference(shown, onScreen(QString::fromLatin1(picture), shown.size()));
        QVERIFY2(fromTwin < 1.5 && fromTwin * 3 < fromDesignSize,
                 qPrintable(QStringLiteral("%1: %2 from the @2x picture, %3 from the 1x one")
                                .arg(QString::fromLatin1(picture))
                                .arg(fromTwin)
                                .arg(fromDesignSize)));
        for (QWidget* control : controls)
            control->show();
        game.nav.Hide(kind);
        ++backgrounds;
    }
    // Splash, main window, opponent (the flag), options, pitch report, result, links.
    QCOMPARE(backgrounds, 7);
}

// The hand keeps its design size on the screen and points with the same spot.
void TestScale::pointersKeepTheirSizeAndHotSpot() {
    FakeGame game;
    game.nav.Show(WindowKind::Splash);
    game.nav.Show(WindowKind::About);
    const QCursor pointers[] = {
        game.form(WindowKind::Splash)->window()->cursor(),
        child<QLabel>(*game.form(WindowKind::About), "lblD2")->cursor(),
    };
    for (const QCursor& pointer : pointers) {
        QCOMPARE(pointer.shape(), Qt::BitmapCursor);
        QCOMPARE(pointer.pixmap().devicePixelRatio(), scale());
        QCOMPARE(pointer.pixmap().deviceIndependentSize().toSize(), QSize(32, 32));
        // In the picture's own pixels, where the window system looks for it.
        QCOMPARE(pointer.hotSpot(), (QPointF(pictures::kHandPointerHotSpot) * scale()).toPoint());
    }
}

int main(int argc, char** argv) {
    // Read once, when the application starts: it must be set before.
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scale.moc"
