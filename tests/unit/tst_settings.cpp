// The real per-user store, on files of the test's own.

#include "fakes/PipeGuard.h"
#include "match/TipsSetting.h"
#include "platform/services/SettingsStore.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
QString settingKey() {
    return tips::kSettingSection + QLatin1Char('/') + tips::kSettingKey;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size();
}

mode_t modeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// What QSettings itself reads from these bytes: a copy under a name it has never read,
// so that its process-wide cache cannot answer instead of the file. Keys that read as
// the setting's once empty parts are dropped stand for it alone.
QVariantMap readByQSettings(const QByteArray& content) {
    static int copies = 0;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copy%1.conf").arg(++copies));
    QVariantMap values;
    if (!write(path, content))
        return values;
    const QSettings settings(path, QSettings::IniFormat);
    // The setting first, as the game asks for it: a listing reads every section, and
    // the setting may then be found where asking for it alone does not look.
    const QVariant setting = settings.value(settingKey());
    for (const QString& key : settings.allKeys()) {
        if (key.split('/', Qt::SkipEmptyParts).join('/') != settingKey())
            values.insert(key, settings.value(key));
    }
    if (setting.isValid())
        values.insert(settingKey(), setting);
    return values;
}
} // namespace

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
    void aSaveKeepsWhatThePlayerMade_data();
    void aSaveKeepsWhatThePlayerMade();
    void aFileThePlayerCannotWriteIsLeftAlone_data();
    void aFileThePlayerCannotWriteIsLeftAlone();
    void thePlayersFilesBesideItStay();
    void backToBackSavesAreAllKept_data();
    void backToBackSavesAreAllKept();
    void aPipeSwappedInNeverBlocks();
    void theFileIsWhatQSettingsWrites_data();
    void theFileIsWhatQSettingsWrites();
    void aPlayersOwnFileReadsTheSame_data();
    void aPlayersOwnFileReadsTheSame();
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
    QTest::newRow("a file without end") << "endless";
}

void TestSettings::storesThatAreNotFilesAreLeftAlone() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("Stumpline.conf");
    if (kind == "fifo")
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == "endless")
        QVERIFY(QFile::link(QStringLiteral("/proc/self/pagemap"), path));
    else
        QVERIFY(QDir(dir.path()).mkdir("Stumpline.conf"));
    // Opening a pipe for reading would wait for a writer that never comes; a /proc file
    // that reports no size would read on for hundreds of gigabytes.
    QtSettingsStore store(path);
    QCOMPARE(tips::readSetting(store), 1);
    store.SaveSetting(tips::kSettingSection, tips::kSettingKey, "0");
    QCOMPARE(tips::readSetting(store), 1);
    const QFileInfo after(path);
    if (kind == "endless")
        QCOMPARE(after.symLinkTarget(), QStringLiteral("/proc/self/pagemap"));
    else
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

// What an earlier version of the game left when killed between writing its copy and
// renaming it is cleared by the next save, by the names it used; the player's own files
// beside it stay. A random name may be the player's as well as a copy's, and stays.
void TestSettings::aSaveClearsWhatAKilledSaveLeft() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Stumpline.conf");
    const QStringList strays = {"Stumpline.conf.new", "Stumpline.conf.new.lock"};
    const QStringList kept = {"Stumpline.conf.backup", "Stumpline.conf.a1", "Other.conf.aB3xQz",
                              "Stumpline.conf.aB3xQz", "Stumpline.conf.new.Zq81Lm"};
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

// A save changes the setting and nothing the player made of the file: a link (a
// dotfiles folder) stays a link and its target gets the value, a link to nothing gets
// its target made, and the file keeps its permissions and its other settings.
void TestSettings::aSaveKeepsWhatThePlayerMade_data() {
    QTest::addColumn<QString>("link");  // what the settings path links to; empty: none
    QTest::addColumn<bool>("existing"); // whether the file (the link's target) is there
    QTest::addColumn<int>("mode");
    QTest::newRow("a link") << "dotfiles/Stumpline.conf" << true << 0644;
    QTest::newRow("a link through a link") << "chain" << true << 0644;
    QTest::newRow("a link by its full path") << "ABSOLUTE" << true << 0644;
    QTest::newRow("a link to a file not made yet") << "dotfiles/Stumpline.conf" << false << 0;
    QTest::newRow("mode 600") << "" << true << 0600;
    QTest::newRow("mode 640") << "" << true << 0640;
    QTest::newRow("mode 600, through a link") << "dotfiles/Stumpline.conf" << true << 0600;
}

void TestSettings::aSaveKeepsWhatThePlayerMade() {
    QFETCH(QString, link);
    QFETCH(bool, existing);
    QFETCH(int, mode);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("dotfiles"));
    const QString path = dir.filePath("Stumpline.conf");
    const QString target = link.isEmpty() ? path : dir.filePath("dotfiles/Stumpline.conf");
    if (link == "chain") {
        QVERIFY(QFile::link("Stumpline.conf", dir.filePath("dotfiles/current")));
        QVERIFY(QFile::link("dotfiles/current", path));
    } else if (link == "ABSOLUTE") {
        QVERIFY(QFile::link(target, path));
    } else if (!link.isEmpty()) {
        // A relative link, as a dotfiles manager makes it.
        QCOMPARE(
            ::symlink(QFile::encodeName(link).constData(), QFile::encodeName(path).constData()), 0);
    }
    const QByteArray other = "[Sound]\nvolume=7\n\n";
    if (existing) {
        QVERIFY(write(target, other + "[Options]\nShow%20Tips%20at%20Startup=1\n"));
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(mode)), 0);
    }
    const QStringList namesBefore =
        QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

    QtSettingsStore store(path);
    store.SaveSetting(tips::kSettingSection, tips::kSettingKey, "0");

    QCOMPARE(tips::readSetting(store), 0);
    QCOMPARE(QFileInfo(path).isSymLink(), !link.isEmpty());
    if (!link.isEmpty())
        QCOMPARE(QFileInfo(path).canonicalFilePath(), QFileInfo(target).canonicalFilePath());
    // As QSettings writes it: the sections in the order of their names.
    QCOMPARE(contentOf(target),
             QByteArray("[Options]\nShow%20Tips%20at%20Startup=0\n") +
                 (existing ? QByteArray("\n[Sound]\nvolume=7\n") : QByteArray()));
    if (existing)
        QCOMPARE(modeOf(target), mode_t(mode));
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             namesBefore);
    QCOMPARE(QDir(dir.filePath("dotfiles")).entryList(QDir::Files | QDir::Hidden).size(),
             link.isEmpty()    ? 0
             : link == "chain" ? 2
                               : 1);
}

// A file the player cannot write (read only, the game run by its owner) is not replaced:
// the save is dropped with a warning. Root may write anything, so as root the save runs
// in a child as another user who owns the folder, as a player would.
void TestSettings::aFileThePlayerCannotWriteIsLeftAlone_data() {
    QTest::addColumn<bool>("throughALink");
    QTest::newRow("read only") << false;
    QTest::newRow("read only, through a link") << true;
}

void TestSettings::aFileThePlayerCannotWriteIsLeftAlone() {
    QFETCH(bool, throughALink);
    QTemporaryDir dir;
    const QString path = dir.filePath("Stumpline.conf");
    const QString target = throughALink ? dir.filePath("mine.conf") : path;
    const QByteArray content = "[Options]\nShow%20Tips%20at%20Startup=1\n";
    QVERIFY(write(target, content));
    if (throughALink)
        QVERIFY(QFile::link("mine.conf", path));
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0444), 0);
    const uid_t player = ::geteuid() == 0 ? 65534 : ::geteuid();
    const gid_t group = ::geteuid() == 0 ? 65534 : ::getegid();
    if (::geteuid() == 0) {
        for (const QString& name : {dir.path(), target})
            QCOMPARE(::chown(QFile::encodeName(name).constData(), player, group), 0);
    }

    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(player) != 0))
            ::_exit(10);
        // The file must be within the player's reach, or the test proves nothing.
        if (::access(QFile::encodeName(target).constData(), R_OK) != 0)
            ::_exit(12);
        static bool warned = false;
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
            warned = warned || type == QtWarningMsg;
        });
        QtSettingsStore store(path);
        store.SaveSetting(tips::kSettingSection, tips::kSettingKey, "0");
        ::_exit(warned ? 0 : 11);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    if (WEXITSTATUS(status) == 12)
        QSKIP("the folder for temporary files is out of another user's reach");
    QCOMPARE(WEXITSTATUS(status), 0); // 11: saved, or dropped without a warning
    QCOMPARE(contentOf(target), content);
    QCOMPARE(modeOf(target), mode_t(0444));
    QCOMPARE(QFileInfo(path).isSymLink(), throughALink);
    QStringList expected = {"Stumpline.conf"};
    if (throughALink)
        expected += "mine.conf";
    expected.sort();
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDir::Name),
             expected);
}

// Only what the game made is ever removed: files of the player's named after the
// settings file, a named pipe among them, stay as they are.
void TestSettings::thePlayersFilesBesideItStay() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Stumpline.conf");
    const QStringList files = {"Stumpline.conf.241213", "Stumpline.conf.Backup",
                               "Stumpline.conf.BACKUP", "Stumpline.conf.bak001",
                               "Stumpline.conf.old123", "Stumpline.conf.save01",
                               "Stumpline.conf.Ab3xyZ", "Stumpline.conf.lock.Zq81Lm"};
    for (const QString& name : files)
        QVERIFY(write(dir.filePath(name), "[Options]\nmine=" + name.toUtf8() + '\n'));
    const QString pipe = dir.filePath("Stumpline.conf.F1F0X9");
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QVERIFY(write(path, "[Options]\nShow%20Tips%20at%20Startup=1\n"));

    QtSettingsStore store(path);
    QVERIFY(returnsWithoutAWriter(QFile::encodeName(pipe), [&] {
        store.SaveSetting(tips::kSettingSection, tips::kSettingKey, "0");
        store.SaveSetting(tips::kSettingSection, tips::kSettingKey, "1");
    }));
    QCOMPARE(tips::readSetting(store), 1);
    for (const QString& name : files)
        QCOMPARE(contentOf(dir.filePath(name)), "[Options]\nmine=" + name.toUtf8() + '\n');
    QStringList expected = files + QStringList{"Stumpline.conf", "Stumpline.conf.F1F0X9"};
    expected.sort();
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDir::Name),
             expected);
    struct stat status {};
    QCOMPARE(::lstat(QFile::encodeName(pipe).constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
}

// Each save starts from the file as it is: saves one after another in one process, of
// two settings in turn, all count, on an ordinary disk and on tmpfs, where one game
// saves many times within one tick of the file clock.
void TestSettings::backToBackSavesAreAllKept_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("saves");
    // Each save on a disk waits for the disk (QSaveFile syncs the file): fewer there.
    QTest::newRow("the temporary folder") << QDir::tempPath() << 200;
    QTest::newRow("tmpfs") << "/dev/shm" << 2000;
}

void TestSettings::backToBackSavesAreAllKept() {
    QFETCH(QString, folder);
    QFETCH(int, saves);
    if (!QFileInfo(folder).isDir() || !QFileInfo(folder).isWritable())
        QSKIP("no such folder to write in");
    QTemporaryDir dir(folder + QStringLiteral("/tst_settings-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Stumpline.conf");
    QtSettingsStore store(path);
    int lost = 0;
    for (int i = 0; i < saves; ++i) {
        const QString value = QString::number(i);
        if (i % 2 == 0)
            store.SaveSetting(tips::kSettingSection, tips::kSettingKey, value);
        else
            store.SaveSetting("Match", "Overs", value);
        const QString last = QString::number(i - 1);
        const auto ours = store.GetSetting(tips::kSettingSection, tips::kSettingKey);
        const auto overs = store.GetSetting("Match", "Overs");
        const bool kept = i % 2 == 0 ? ours == value && (i == 0 || overs == last)
                                     : overs == value && ours == last;
        lost += kept ? 0 : 1;
    }
    QCOMPARE(lost, 0);
    const QVariantMap values = readByQSettings(contentOf(path));
    QCOMPARE(values.value(settingKey()).toString(), QString::number(saves - 2));
    QCOMPARE(values.value("Match/Overs").toString(), QString::number(saves - 1));
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"Stumpline.conf"});
}

// A named pipe put in the settings file's place, at any moment, even between a look at
// the file and its opening, never blocks a read or a save. Another thread swaps a pipe
// and a file in and out of the place while the game reads and saves.
void TestSettings::aPipeSwappedInNeverBlocks() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Stumpline.conf");
    const QByteArray pipe = QFile::encodeName(dir.filePath("pipe"));
    const QByteArray file = QFile::encodeName(dir.filePath("file"));
    const QByteArray swap = QFile::encodeName(dir.filePath("swap"));
    const QByteArray place = QFile::encodeName(path);
    QCOMPARE(mkfifo(pipe.constData(), 0600), 0);
    QVERIFY(write(dir.filePath("file"), "[Options]\nShow%20Tips%20at%20Startup=0\n"));
    std::atomic<bool> stop = false;
    std::thread swapper([&] {
        for (int i = 0; !stop; ++i) {
            // The pipe keeps its own name, so the guard can still open its writer end.
            ::unlink(swap.constData());
            if (::link(i % 2 ? file.constData() : pipe.constData(), swap.constData()) == 0)
                ::rename(swap.constData(), place.constData());
        }
    });
    QtSettingsStore store(path);
    // A save that finds the pipe in the file's place is dropped with a warning, as it
    // should be; those warnings are expected here.
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (!message.contains(QStringLiteral("not a file the game can read")))
                previous(type, context, message);
        });
    QElapsedTimer clock;
    clock.start();
    const bool returned = returnsWithoutAWriter(pipe, [&] {
        for (int i = 0; i < 3000 && clock.elapsed() < 10000; ++i) {
            store.GetSetting(tips::kSettingSection, tips::kSettingKey);
            if (clock.elapsed() < 10000)
                store.SaveSetting(tips::kSettingSection, tips::kSettingKey, QString::number(i % 2));
        }
    });
    stop = true;
    swapper.join();
    qInstallMessageHandler(previous);
    QVERIFY(returned);
    struct stat status {};
    QCOMPARE(::lstat(pipe.constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
}

// The file written is the one QSettings writes for the same setting, byte for byte,
// whether new or QSettings' own, and what is read is what QSettings reads.
void TestSettings::theFileIsWhatQSettingsWrites_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("on") << "1";
    QTest::newRow("off") << "0";
    QTest::newRow("empty") << "";
    QTest::newRow("words") << "a few words";
    QTest::newRow("spaces at the ends") << " both ";
    QTest::newRow("separators") << "a;b,c=d";
    QTest::newRow("quotes and backslashes") << "say \"\\hi\\\"";
    QTest::newRow("at sign") << "@Variant(x)";
    QTest::newRow("accents") << QString::fromUtf8("Ch\xc3\xa2teau \xe2\x82\xac");
    QTest::newRow("beyond the basic plane") << QString::fromUtf8("bat \xf0\x9f\x8f\x8f");
    QTest::newRow("control characters") << QString("tab\there\nline\r\x01"
                                                   "9\x07");
    QTest::newRow("NUL before a digit") << QString::fromUtf16(u"a\u00001b", 4);
    QTest::newRow("written as a string") << "@String(x)";
}

void TestSettings::theFileIsWhatQSettingsWrites() {
    QFETCH(QString, value);
    const QByteArray others = "[General]\ntop=1\n\n[Match]\nOvers=20\nground=\"Lord, s\"\n\n"
                              "[Options]\nA%20first=x\nShow%20Tips%20at%20Startup=1\nzz=2\n\n"
                              "[Zeta]\nlist=a, b\n";
    // Files QSettings wrote: none, one with the setting, and ones where the setting or
    // its section is new and goes before, between or after what is there.
    const QList<QByteArray> starts = {QByteArray(),
                                      others,
                                      "[Match]\nOvers=20\n",
                                      "[Zeta]\nb=1\n",
                                      "[General]\ntop=1\n\n[Alpha]\na=1\n\n[Zeta]\nb=1\n",
                                      "[Options]\nA=1\nzz=2\n",
                                      "[Options]\nA=1\n\n[Zeta]\nb=1\n",
                                      "[Options]\nzz=2\n"};
    for (const QByteArray& start : starts) {
        QTemporaryDir dir;
        const QString ours = dir.filePath("ours.conf");
        const QString theirs = dir.filePath("theirs.conf");
        if (!start.isEmpty()) {
            QVERIFY(write(ours, start));
            QVERIFY(write(theirs, start));
        }
        QtSettingsStore store(ours);
        store.SaveSetting(tips::kSettingSection, tips::kSettingKey, value);
        {
            QSettings settings(theirs, QSettings::IniFormat);
            settings.setValue(settingKey(), value);
        }
        QVERIFY2(contentOf(ours) == contentOf(theirs),
                 ("from " + start.toPercentEncoding() + ": " + contentOf(ours).toPercentEncoding() +
                  " written, not " + contentOf(theirs).toPercentEncoding())
                     .constData());
        QCOMPARE(store.GetSetting(tips::kSettingSection, tips::kSettingKey), value);
        QCOMPARE(readByQSettings(contentOf(ours)).value(settingKey()).toString(), value);
    }
}

// A file the player wrote by hand, or another program did, reads as it did after a
// save, but for the setting saved; what QSettings reads is the judge.
void TestSettings::aPlayersOwnFileReadsTheSame_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("comments") << QByteArray("; kept by hand\n[Options]\n; tips\n"
                                            "Show Tips at Startup = 1 ; on\nother=2\n");
    QTest::newRow("typed by hand, no section yet") << QByteArray("[Match]\novers = 20\n");
    QTest::newRow("no line break at the end") << QByteArray("[Options]\nother=2");
    QTest::newRow("the key twice") << QByteArray("[Options]\nShow%20Tips%20at%20Startup=1\n"
                                                 "[Match]\na=1\n[Options]\n"
                                                 "Show%20Tips%20at%20Startup=1\n");
    QTest::newRow("section twice") << QByteArray("[Options]\na=1\n\n[Match]\nb=2\n\n[Options]\n"
                                                 "c=3\n\n[Zeta]\nd=4\n");
    QTest::newRow("Windows line ends") << QByteArray("[Options]\r\na=1\r\n"
                                                     "Show%20Tips%20at%20Startup=1\r\n");
    QTest::newRow("a quoted value over lines")
        << QByteArray("[Options]\nnote=\"one\n[Zeta]\ntwo\"\nShow%20Tips%20at%20Startup=1\n");
    QTest::newRow("a value continued") << QByteArray("[Options]\nnote=one \\\n two\n"
                                                     "Show%20Tips%20at%20Startup=1\n");
    QTest::newRow("general sections")
        << QByteArray("top=0\n[general]\nmid=1\n[%General]\n"
                      "low=2\n[Options]\nShow%20Tips%20at%20Startup=1\n");
    QTest::newRow("escaped section and key")
        << QByteArray("[%4Fptions]\nShow%20Tips at%20Startup=1\nsub\\key=3\n");
    QTest::newRow("key in a sub-key of the general section")
        << QByteArray("Options\\Show%20Tips%20at%20Startup=1\n[Sound]\nvolume=7\n");
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf[Options]\n"
                                                   "Show%20Tips%20at%20Startup=1\n");
    QTest::newRow("byte order mark, the section new") << QByteArray("\xef\xbb\xbf[Zeta]\nb=1\n");
    QTest::newRow("comment before a later key") << QByteArray("[Options]\na=1\n; about z\nz=2\n");
    QTest::newRow("escapes beside spaces")
        << QByteArray("[Options]\nShow%20Tips%20at%20Startup=a \\= \\t \\x41 \\101\\  \n"
                      "b=x \\\n");
    QTest::newRow("garbage") << QByteArray("\x00\xff\x13[[[=\n\x01", 9);
    QTest::newRow("values of other types")
        << QByteArray("[Sound]\nsize=@Size(3 4)\nlist=a, \"b,c\", d\nempty=@Invalid()\n"
                      "at=@@home\n");
}

void TestSettings::aPlayersOwnFileReadsTheSame() {
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath("Stumpline.conf");
    QVERIFY(write(path, content));
    QtSettingsStore store(path);
    const QVariantMap before = readByQSettings(content);
    const QVariant old = before.value(settingKey());
    QCOMPARE(store.GetSetting(tips::kSettingSection, tips::kSettingKey),
             old.isValid() ? std::optional<QString>(old.toString()) : std::nullopt);

    store.SaveSetting(tips::kSettingSection, tips::kSettingKey, "0");
    const QByteArray written = contentOf(path);
    QVariantMap after = readByQSettings(written);
    QCOMPARE(after.take(settingKey()).toString(), QStringLiteral("0"));
    QVariantMap expected = before;
    expected.remove(settingKey());
    QCOMPARE(after, expected);
    QCOMPARE(store.GetSetting(tips::kSettingSection, tips::kSettingKey), QStringLiteral("0"));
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
