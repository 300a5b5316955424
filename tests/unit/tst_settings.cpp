// The real per-user store, on files of the test's own.

#include "match/TipsSetting.h"
#include "platform/RealServices.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void storesUnderOptions();
    void damagedStoresNeverStopTheGame_data();
    void damagedStoresNeverStopTheGame();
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

QTEST_APPLESS_MAIN(TestSettings)
#include "tst_settings.moc"
