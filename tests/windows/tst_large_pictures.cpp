// The @2x pictures, built into the game beside the 1x ones: which file a picture is read
// from at each screen ratio, and on a screen scaled by 2 (QT_SCALE_FACTOR, in a process
// of its own) the picture the game holds is the @2x one at the design's size.

#include "platform/forms/Design.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QTest>

using namespace forms;

class TestLargePictures : public QObject {
    Q_OBJECT
private slots:
    void theFileReadAtEachRatio_data();
    void theFileReadAtEachRatio();
    void everyPictureHasItsTwinBuiltIn();
    void aScaledScreenHoldsTheTwinAtTheDesignSize_data();
    void aScaledScreenHoldsTheTwinAtTheDesignSize();
};

void TestLargePictures::theFileReadAtEachRatio_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("read");
    const QString ok = QStringLiteral(":/pictures/button_ok.jpg");
    const QString okTwin = QStringLiteral(":/pictures/button_ok@2x.jpg");
    // An unscaled screen never looks at the twin.
    QTest::newRow("1") << ok << 1.0 << ok;
    QTest::newRow("below 1") << ok << 0.5 << ok;
    // Any scaled screen takes it, and draws it down when its ratio is less than 2.
    QTest::newRow("1.25") << ok << 1.25 << okTwin;
    QTest::newRow("1.5") << ok << 1.5 << okTwin;
    QTest::newRow("2") << ok << 2.0 << okTwin;
    QTest::newRow("3") << ok << 3.0 << okTwin;
    QTest::newRow("a palette picture")
        << ":/pictures/flag_india.gif" << 2.0 << ":/pictures/flag_india@2x.gif";
    QTest::newRow("the pointer") << ":/pictures/pointer_hand.png" << 2.0
                                 << ":/pictures/pointer_hand@2x.png";
    // Without a twin the picture itself is read, whatever the ratio.
    QTest::newRow("no twin") << ":/documents/readme.rtf" << 2.0 << ":/documents/readme.rtf";
    QTest::newRow("no twin, no dot") << ":/pictures/button_ok" << 2.0 << ":/pictures/button_ok";
}

void TestLargePictures::theFileReadAtEachRatio() {
    QFETCH(QString, path);
    QFETCH(qreal, ratio);
    QFETCH(QString, read);
    QCOMPARE(pictures::pictureFile(path.toLatin1().constData(), ratio), read);
}

// Each picture of the game comes with a twin of twice its pixels, under the same name
// with @2x, in the game's own resources.
void TestLargePictures::everyPictureHasItsTwinBuiltIn() {
    const QStringList names = QDir(QStringLiteral(":/pictures")).entryList();
    int pictures = 0;
    for (const QString& name : names) {
        if (name.contains(QLatin1String("@2x")))
            continue;
        QString twin = name;
        twin.insert(twin.lastIndexOf(QLatin1Char('.')), QLatin1String("@2x"));
        QVERIFY2(names.contains(twin), qPrintable(name + QStringLiteral(" has no @2x twin")));
        const QSize size = QImageReader(QStringLiteral(":/pictures/") + name).size();
        QCOMPARE(QImageReader(QStringLiteral(":/pictures/") + twin).size(), size * 2);
        ++pictures;
    }
    QVERIFY(pictures > 0);
    QCOMPARE(names.size(), 2 * pictures);
}

void TestLargePictures::aScaledScreenHoldsTheTwinAtTheDesignSize_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("photograph") << ":/pictures/button_ok.jpg";
    QTest::newRow("palette picture") << ":/pictures/flag_india.gif";
    QTest::newRow("with transparency") << ":/pictures/pointer_hand.png";
}

// At a ratio of exactly 2 the twin's own pixels are held, unchanged, and laid out at
// the 1x picture's size.
void TestLargePictures::aScaledScreenHoldsTheTwinAtTheDesignSize() {
    QFETCH(QString, path);
    QCOMPARE(qGuiApp->devicePixelRatio(), 2.0);
    QString twin = path;
    twin.insert(twin.lastIndexOf(QLatin1Char('.')), QLatin1String("@2x"));
    const QByteArray name = path.toLatin1();
    const QImage held = pictures::loadPictureImage(name.constData());
    QCOMPARE(held, QImage(twin));
    QCOMPARE(held.devicePixelRatio(), 2.0);
    QCOMPARE(pictures::pictureSize(held), QImageReader(path).size());
    const QPixmap shown = pictures::loadPicture(name.constData());
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    QCOMPARE(pictures::pictureSize(shown), QImageReader(path).size());
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
    QGuiApplication app(argc, argv);
    TestLargePictures test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_large_pictures.moc"
