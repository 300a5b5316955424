// The real per-user store, on files of the test's own.

#include "fakes/PipeGuard.h"
#include "match/TipsSetting.h"
#include "platform/RealServices.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void storesUnderOptions();
    void damagedStoresNeverStopTheGame_data();
    void damagedStoresNeverStopTheGame();
    void changesFromOutsideAreSeenAtTheNextRead_data();
    void changesFromOutsideAreSeenAtTheNextRead();
    void storesThatAreNotFilesAreLeftAlone_data();
    void storesThatAreNotFilesAreLeftAlone();
    void aSaveNeverWaitsForTheLock_data();
    void aSaveNeverWaitsForTheLock();
    void aSaveClearsWhatAKilledSaveLeft();
    void settingsLiveInTheUsersOwnHome_data();
    void settingsLiveInTheUsersOwnHome();
};

void TestSettings::storesUnderOptions() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Stumpline.conf");
    {
        QtSettingsStore store(path);
        QCOMPARE(store.GetSetting(tips::kSettingSection, tips::kSettingKey), std::nullopt);
        QCOMPARE(tips::readSetting(store), 1);
        store.SaveSetting(tips::kSettingSection, tips::kSettingKey, "1");
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY2(content.contains("[Options]"), content.constData());
    // A fresh store reads what the last one wrote.
    QtSettingsStore again(path);
    QCOMPARE(again.GetSetting(tips::kSettingSection, tips::kSettingKey), QStringLiteral("1"));
}

void TestSettings::damagedStoresNeverStopTheGame_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("setting");
    QTest::newRow("garbage") << QByteArray("\x00\xff\x13[[[=\n\x01", 9) << 1;
    QTest::newRow("not a number") << QByteArray("[Options]\nShow%20Tips%20at%20Startup=never\n")
                                  << 1;
    QTest::newRow("off") << QByteArray("[Options]\nShow%20Tips%20at%20Startup=0\n") << 0;
    QTest::newRow("off, typed by hand") << QByteArray("[Options]\nShow Tips at Startup = 0\n") << 0;
    QTest::newRow("unwritable") << QByteArray() << 1;
}

void TestSettings::damagedStoresNeverStopTheGame() {
    QFETCH(QByteArray, content);
    QFETCH(int, setting);
    QTemporaryDir dir;
    QString path = dir.filePath("Stumpline.conf");
    if (content.isEmpty()) {
        // A store whose folder is a file can never be created or written.
        QFile blocker(dir.filePath("blocked"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        path = dir.filePath("blocked/Stumpline.conf");
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QtSettingsStore store(path);
    QCOMPARE(tips::readSetting(store), setting);
    store.SaveSetting(tips::kSettingSection, tips::kSettingKey, "1");
    QCOMPARE(tips::readSetting(store), 1);
}

void TestSettings::changesFromOutsideAreSeenAtTheNextRead_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QByteArray>("outside");
    QTest::addColumn<int>("setting");
    QTest::newRow("turned off") << "1" << QByteArray("[Options]\nShow%20Tips%20at%20Startup=0\n")
                                << 0;
    QTest::newRow("turned on") << "0" << QByteArray("[Options]\nShow%20Tips%20at%20Startup=1\n")
                               << 1;
    QTest::newRow("removed") << "0" << QByteArray("[Options]\n") << 1;
}

void TestSettings::changesFromOutsideAreSeenAtTheNextRead() {
    QFETCH(QString, before);
    QFETCH(QByteArray, outside);
    QFETCH(int, setting);
    QTemporaryDir dir;
    const QString path = dir.filePath("Stumpline.conf");
    // One store for the whole run, as the game has.
    QtSettingsStore store(path);
    store.SaveSetting(tips::kSettingSection, tips::kSettingKey, before);
    QCOMPARE(tips::readSetting(store), before.toInt());

    // Another program rewrites the file while the game runs; the same size and a
    // time stamp that differs from the game's own write, as an editor would leave it.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(outside);
    QVERIFY(file.flush());
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                             QFileDevice::FileModificationTime));
    file.close();
    QCOMPARE(tips::readSetting(store), setting);
}

void TestSettings::storesThatAreNotFilesAreLeftAlone_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("folder") << "folder";
}

void TestSettings::storesThatAreNotFilesAreLeftAlone() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("Stumpline.conf");
    if (kind == "fifo")
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QDir(dir.path()).mkdir("Stumpline.conf"));
    // Opening a pipe for reading would wait for a writer that never comes.
    QtSettingsStore store(path);
    QCOMPARE(tips::readSetting(store), 1);
    store.SaveSetting(tips::kSettingSection, tips::kSettingKey, "0");
    QCOMPARE(tips::readSetting(store), 1);
    const QFileInfo after(path);
    QVERIFY(after.exists() && !after.isFile());
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
             QStringList{"Stumpline.conf"});
}

// The lock a save takes, as a killed game, another program or a hostile one may leave
// it. A save never waits on it: one that cannot have it is dropped, and the file is as
// it was. A lock left by a game killed long ago is cleared.
void TestSettings::aSaveNeverWaitsForTheLock_data() {
    QTest::addColumn<QString>("lock");
    QTest::addColumn<bool>("saved");
    QTest::newRow("none") << "none" << true;
    QTest::newRow("a named pipe") << "fifo" << false;
    QTest::newRow("a folder") << "folder" << false;
    QTest::newRow("empty, just made") << "empty" << false;
    QTest::newRow("garbled, just made") << "garbled" << false;
    QTest::newRow("held by a game still running") << "held" << false;
    QTest::newRow("garbled, from long ago") << "stale" << true;
}

void TestSettings::aSaveNeverWaitsForTheLock() {
    QFETCH(QString, lock);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    const QString path = dir.filePath("Stumpline.conf");
    const QString lockPath = path + ".lock";
    QtSettingsStore store(path);
    store.SaveSetting(tips::kSettingSection, tips::kSettingKey, "1");
    QCOMPARE(tips::readSetting(store), 1);
    const QByteArray before = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    QLockFile holder(lockPath);
    if (lock == "fifo") {
        QCOMPARE(mkfifo(QFile::encodeName(lockPath).constData(), 0600), 0);
    } else if (lock == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("Stumpline.conf.lock"));
    } else if (lock == "held") {
        QVERIFY(holder.tryLock(0));
    } else if (lock != "none") {
        QFile file(lockPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (lock != "empty")
            file.write("\x01\x02 not a lock\n");
        QVERIFY(file.flush());
        if (lock == "stale")
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
    }
    QVERIFY(returnsWithoutAWriter(QFile::encodeName(lockPath), [&] {
        store.SaveSetting(tips::kSettingSection, tips::kSettingKey, "0");
    }));
    QCOMPARE(tips::readSetting(store), saved ? 0 : 1);
    if (!saved) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
    // Whatever is in the lock's place is left as it is, but a lock the save took.
    const QFileInfo after(lockPath);
    QCOMPARE(after.exists(), lock != "none" && lock != "stale");
}

// What a save killed between writing its copy and renaming it leaves is cleared by the
// next save; the player's own files beside it stay.
void TestSettings::aSaveClearsWhatAKilledSaveLeft() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Stumpline.conf");
    const QStringList strays = {"Stumpline.conf.aB3xQz", "Stumpline.conf.new",
                                "Stumpline.conf.new.Zq81Lm", "Stumpline.conf.new.lock"};
    const QStringList kept = {"Stumpline.conf.backup", "Stumpline.conf.a1", "Other.conf.aB3xQz"};
    for (const QString& name : strays + kept) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Options]\n");
    }
    QtSettingsStore store(path);
    store.SaveSetting(tips::kSettingSection, tips::kSettingKey, "0");
    QCOMPARE(tips::readSetting(store), 0);
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QStringList expected = kept + QStringList{"Stumpline.conf"};
    expected.sort();
    QCOMPARE(left, expected);
}

void TestSettings::settingsLiveInTheUsersOwnHome_data() {
    QTest::addColumn<QString>("xdgConfigHome");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("passwordHome");
    QTest::addColumn<QString>("folder");
    QTest::newRow("the usual") << ""
                               << "/home/ann"
                               << "/home/other"
                               << "/home/ann/.config";
    QTest::newRow("XDG_CONFIG_HOME first") << "/cfg/ann/"
                                           << "/home/ann"
                                           << ""
                                           << "/cfg/ann";
    QTest::newRow("relative XDG_CONFIG_HOME ignored") << "cfg"
                                                      << "/home/ann"
                                                      << ""
                                                      << "/home/ann/.config";
    QTest::newRow("HOME unset") << ""
                                << ""
                                << "/root"
                                << "/root/.config";
    QTest::newRow("relative HOME") << ""
                                   << "ann"
                                   << "/home/ann"
                                   << "/home/ann/.config";
    QTest::newRow("no home anywhere") << ""
                                      << ""
                                      << ""
                                      << "";
    QTest::newRow("relative home everywhere") << ""
                                              << ""
                                              << "home"
                                              << "";
}

void TestSettings::settingsLiveInTheUsersOwnHome() {
    QFETCH(QString, xdgConfigHome);
    QFETCH(QString, home);
    QFETCH(QString, passwordHome);
    QFETCH(QString, folder);
    QCOMPARE(userConfigFolder(xdgConfigHome, home, [&] { return passwordHome; }), folder);
}

QTEST_APPLESS_MAIN(TestSettings)
#include "tst_settings.moc"
