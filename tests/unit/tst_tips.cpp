#include "match/TipList.h"
#include "match/TipsSetting.h"
#include "match/frmResults.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {
const float kLargestBelowOne = std::nextafter(1.0f, 0.0f);
}

class TestTips : public QObject {
    Q_OBJECT
private slots:
    void fileFormat_data();
    void fileFormat();
    void pickStaysInRange_data();
    void pickStaysInRange();
    void largestRandomNeverPassesTheEnd();
    void repeatedLoadsKeepEveryLineAndItsOdds();
    void settingNumber_data();
    void settingNumber();
    void scoreLine_data();
    void scoreLine();
};

void TestTips::fileFormat_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("tips");
    QTest::newRow("three lines, CR LF")
        << QByteArray("a\r\nb\r\nc\r\n") << QStringList{"a", "b", "c"};
    QTest::newRow("no final line end") << QByteArray("a\r\nb\r\nc") << QStringList{"a", "b", "c"};
    QTest::newRow("LF alone stays in the tip")
        << QByteArray("a\nb\nc\n") << QStringList{"a\nb\nc\n"};
    QTest::newRow("blank line is a tip") << QByteArray("a\r\n\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("lone CR ends a line") << QByteArray("a\rb\rc\r") << QStringList{"a", "b", "c"};
    QTest::newRow("CR then LF-led line") << QByteArray("a\r\n\nb") << QStringList{"a", "\nb"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("only a line end") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("two lone CRs") << QByteArray("\r\r") << QStringList{"", ""};
    QTest::newRow("UTF-8 text") << QByteArray("Chepauk \xc3\xa9t\xc3\xa9\r\n")
                                << QStringList{"Chepauk \u00e9t\u00e9"};
    QTest::newRow("invalid UTF-8 is replaced")
        << QByteArray("bad \xff\xfe byte\r\n") << QStringList{"bad \ufffd\ufffd byte"};
    QTest::newRow("NUL bytes stay")
        << QByteArray("a\0b\r\n", 5) << QStringList{QString("a") + QChar(0) + "b"};
}

void TestTips::fileFormat() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, tips);
    QCOMPARE(tips::splitLines(content), tips);
}

void TestTips::pickStaysInRange_data() {
    QTest::addColumn<float>("r");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("index");
    QTest::newRow("no lines") << 0.5f << qint64(0) << qint64(1);
    QTest::newRow("no lines, largest r") << kLargestBelowOne << qint64(0) << qint64(1);
    QTest::newRow("one line, r 0") << 0.0f << qint64(1) << qint64(1);
    QTest::newRow("one line, largest r") << kLargestBelowOne << qint64(1) << qint64(1);
    QTest::newRow("first of three") << 0.0f << qint64(3) << qint64(1);
    QTest::newRow("middle of three") << 0.5f << qint64(3) << qint64(2);
    QTest::newRow("last of three") << kLargestBelowOne << qint64(3) << qint64(3);
    QTest::newRow("half of four") << 0.5f << qint64(4) << qint64(3);
    QTest::newRow("ten million lines") << kLargestBelowOne << qint64(10000000) << qint64(10000000);
    // Past 32 bits: a long run with a huge file must not wrap around.
    QTest::newRow("beyond 2^31") << kLargestBelowOne << (qint64(1) << 32)
                                 << (qint64(1) << 32) - 256 + 1;
}

void TestTips::pickStaysInRange() {
    QFETCH(float, r);
    QFETCH(qint64, count);
    QFETCH(qint64, index);
    QCOMPARE(tips::pickIndex(r, count), index);
}

void TestTips::largestRandomNeverPassesTheEnd() {
    for (qint64 count = 1; count <= 100000; count += (count < 1000 ? 1 : 997)) {
        const qint64 index = tips::pickIndex(kLargestBelowOne, count);
        QVERIFY2(index >= 1 && index <= count, qPrintable(QString::number(count)));
    }
}

void TestTips::repeatedLoadsKeepEveryLineAndItsOdds() {
    TipLines list;
    const QByteArray first("one\r\ntwo\r\nthree\r\n");
    for (int load = 0; load < 1000; ++load)
        list.appendFile(first);
    QCOMPARE(list.size(), 3000);
    QCOMPARE(list.at(1), QStringLiteral("one"));
    QCOMPARE(list.at(2999), QStringLiteral("two"));
    QCOMPARE(list.at(3000), QStringLiteral("three"));

    // An empty file in between adds nothing, and the next load is still its own file.
    list.appendFile(QByteArray());
    list.appendFile(QByteArray());
    QCOMPARE(list.size(), 3000);
    list.appendFile("four\r\n");
    list.appendFile("four\r\n");
    QCOMPARE(list.size(), 3002);
    QCOMPARE(list.at(3001), QStringLiteral("four"));
    QCOMPARE(list.at(3002), QStringLiteral("four"));
    // Lines that left the file stay in the list.
    QCOMPARE(list.at(1500), QStringLiteral("three"));
}

void TestTips::settingNumber_data() {
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<int>("number");
    QTest::newRow("missing") << std::optional<QString>() << 1;
    QTest::newRow("0") << std::optional<QString>("0") << 0;
    QTest::newRow("1") << std::optional<QString>("1") << 1;
    QTest::newRow("7") << std::optional<QString>("7") << 7;
    QTest::newRow("0.4 rounds to 0") << std::optional<QString>("0.4") << 0;
    QTest::newRow("0.5 rounds to even 0") << std::optional<QString>("0.5") << 0;
    QTest::newRow("1.5 rounds to even 2") << std::optional<QString>("1.5") << 2;
    QTest::newRow("2.5 rounds to even 2") << std::optional<QString>("2.5") << 2;
    QTest::newRow("-0.5 is off") << std::optional<QString>("-0.5") << 0;
    QTest::newRow("-0.6") << std::optional<QString>("-0.6") << -1;
    QTest::newRow("spaces") << std::optional<QString>(" 0 ") << 0;
    QTest::newRow("exponent") << std::optional<QString>("1e3") << 1000;
    QTest::newRow("huge") << std::optional<QString>("1e30") << std::numeric_limits<int>::max();
    QTest::newRow("not a number") << std::optional<QString>("off") << 1;
    QTest::newRow("empty text") << std::optional<QString>("") << 1;
    QTest::newRow("nan") << std::optional<QString>("nan") << 1;
}

void TestTips::settingNumber() {
    QFETCH(std::optional<QString>, stored);
    QFETCH(int, number);
    QCOMPARE(tips::settingNumber(stored), number);
}

void TestTips::scoreLine_data() {
    QTest::addColumn<int>("runs");
    QTest::addColumn<int>("wickets");
    QTest::addColumn<QString>("line");
    QTest::newRow("123 for 5") << 123 << 5 << "India made 123  With 5 out.";
    QTest::newRow("70 for 0") << 70 << 0 << "India made 70  With 0 out.";
    QTest::newRow("339 for 9") << 339 << 9 << "India made 339  With 9 out.";
}

void TestTips::scoreLine() {
    QFETCH(int, runs);
    QFETCH(int, wickets);
    QFETCH(QString, line);
    QCOMPARE(::scoreLine(runs, wickets), line);
    if (runs == 123)
        QCOMPARE(::scoreLine(runs, wickets).size(), 27);
}

QTEST_APPLESS_MAIN(TestTips)
#include "tst_tips.moc"
