// The @2x pictures' file beside the game is taken only when it is the one built with
// it: a damaged, truncated or swapped one gives the 1x pictures drawn bigger, never a
// crash or a hang. On a screen scaled by 2 (QT_SCALE_FACTOR), in a process of its own:
// the game opens that file once.

#include "fakes/PipeGuard.h"
#include "platform/forms/Design.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace forms;

namespace {
const QString kBuilt = QStringLiteral(STUMPLINE_LARGE_PICTURES_DIR "/pictures@2x.rcc");

QByteArray builtContent() {
    QFile file(kBuilt);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
} // namespace

class TestLargePictures : public QObject {
    Q_OBJECT
private slots:
    void onlyTheFileBuiltWithTheGameIsTaken_data();
    void onlyTheFileBuiltWithTheGameIsTaken();
    void aPipeInItsPlaceIsNotWaitedFor();
    void aDamagedFileGivesTheSmallPicturesDrawnBigger();
};

void TestLargePictures::onlyTheFileBuiltWithTheGameIsTaken_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("taken");
    QTest::newRow("as built") << "none" << true;
    // The header stays valid: only the tree and the data behind it are wrong.
    QTest::newRow("one byte of the body changed") << "byte" << false;
    QTest::newRow("the body random") << "random" << false;
    QTest::newRow("cut short") << "truncate" << false;
    QTest::newRow("one byte more") << "append" << false;
    QTest::newRow("a folder") << "folder" << false;
    QTest::newRow("missing") << "missing" << false;
}

void TestLargePictures::onlyTheFileBuiltWithTheGameIsTaken() {
    QFETCH(QString, change);
    QFETCH(bool, taken);
    QByteArray content = builtContent();
    QVERIFY(content.size() > 1024);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pictures@2x.rcc"));
    if (change == QLatin1String("byte")) {
        content[content.size() / 2] = char(content[content.size() / 2] ^ 0x55);
    } else if (change == QLatin1String("random")) {
        for (qsizetype i = 64; i < content.size(); ++i)
            content[i] = char(QRandomGenerator::global()->bounded(256));
    } else if (change == QLatin1String("truncate")) {
        content.chop(content.size() / 3);
    } else if (change == QLatin1String("append")) {
        content.append('\0');
    }
    if (change == QLatin1String("folder"))
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("pictures@2x.rcc")));
    else if (change != QLatin1String("missing"))
        QVERIFY(write(path, content));
    const std::optional<QByteArray> read = design::readLargePictures(path);
    QCOMPARE(read.has_value(), taken);
    if (taken)
        QCOMPARE(*read, builtContent());
}

void TestLargePictures::aPipeInItsPlaceIsNotWaitedFor() {
    QTemporaryDir folder;
    const QByteArray pipe = QFile::encodeName(folder.filePath(QStringLiteral("pictures@2x.rcc")));
    QCOMPARE(mkfifo(pipe.constData(), 0600), 0);
    std::optional<QByteArray> read;
    QVERIFY(returnsWithoutAWriter(
        pipe, [&] { read = design::readLargePictures(QFile::decodeName(pipe)); }));
    QVERIFY(!read);
}

// The game starts on a scaled screen with a damaged file beside it (a valid header, a
// tree pointing past its end): it says so once, and every picture is the 1x one, which
// painting draws bigger.
void TestLargePictures::aDamagedFileGivesTheSmallPicturesDrawnBigger() {
    QByteArray content = builtContent();
    QVERIFY(content.size() > 1024);
    // The header's offset of the tree (bytes 8 to 11, big-endian) points at the last
    // bytes of the file, so that reading the tree runs past its end.
    const auto tree = quint32(content.size() - 2);
    for (int i = 0; i < 4; ++i)
        content[8 + i] = char(tree >> (24 - 8 * i));
    QTemporaryDir folder;
    QVERIFY(write(folder.filePath(QStringLiteral("pictures@2x.rcc")), content));
    QVERIFY(qGuiApp->devicePixelRatio() > 1);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("is not the file this game was built")));
    design::registerLargePictures(folder.path());
    const QImage picture = design::loadPictureImage(":/pictures/button_ok.jpg");
    QCOMPARE(picture, QImage(QStringLiteral(":/pictures/button_ok.jpg")));
    QVERIFY(!picture.isNull());
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
    QGuiApplication app(argc, argv);
    TestLargePictures test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_large_pictures.moc"
