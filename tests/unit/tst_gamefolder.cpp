#include "platform/services/GameFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include <sys/stat.h>

class TestGameFolder : public QObject {
    Q_OBJECT
private slots:
    void theRunningExecutable();
    void folderNames_data();
    void folderNames();
};

void TestGameFolder::theRunningExecutable() {
    // This test runs from a folder with a UTF-8 name, where Qt's answer is right.
    QCOMPARE(gamefolder::folder(), QCoreApplication::applicationDirPath());
    QCOMPARE(gamefolder::executableName(), QStringLiteral("tst_gamefolder"));
}

// A folder is opened by its bytes, whatever they are; files in it are read through the
// path given, and another program is handed a path or URL that names the same file.
void TestGameFolder::folderNames_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("forAnotherProgram"); // after the temporary folder
    QTest::newRow("ASCII") << QByteArray("game") << true << QByteArray("/game/help.htm");
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9") << true
                           << QByteArray("/caf\xc3\xa9/help.htm");
    QTest::newRow("Latin-1") << QByteArray("caf\xe9") << true << QByteArray("/caf%E9/help.htm");
    QTest::newRow("Latin-1 with blanks and a percent")
        << QByteArray("a b%\xff") << true << QByteArray("/a%20b%25%FF/help.htm");
    QTest::newRow("Latin-1, missing") << QByteArray("gone\xe9") << false << QByteArray();
}

void TestGameFolder::folderNames() {
    QFETCH(QByteArray, name);
    QFETCH(bool, exists);
    QFETCH(QByteArray, forAnotherProgram);
    QTemporaryDir top;
    const QByteArray topBytes = QFile::encodeName(QDir(top.path()).canonicalPath());
    const QByteArray bytes = topBytes + '/' + name;
    if (exists) {
        QCOMPARE(::mkdir(bytes.constData(), 0700), 0);
        // Written through the bytes, read back through the path the game uses.
        FILE* raw = std::fopen((bytes + "/MATCH.TXT").constData(), "w");
        QVERIFY(raw);
        std::fputs("tip\r\n", raw);
        std::fclose(raw);
    }

    const QString path = gamefolder::openablePath(bytes);
    QCOMPARE(path.isEmpty(), !exists);
    if (!exists)
        return;
    QFile tips(path + QStringLiteral("/MATCH.TXT"));
    QVERIFY(tips.open(QIODevice::ReadOnly));
    QCOMPARE(tips.readAll(), QByteArray("tip\r\n"));

    const QString handed = gamefolder::forAnotherProgram(path + QStringLiteral("/help.htm"));
    if (forAnotherProgram.contains('%'))
        QCOMPARE(handed, QString::fromLatin1("file://" + topBytes + forAnotherProgram));
    else
        QCOMPARE(QFile::encodeName(handed), topBytes + forAnotherProgram);
}

QTEST_GUILESS_MAIN(TestGameFolder)
#include "tst_gamefolder.moc"
