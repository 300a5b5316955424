/*
 * Checks judgeMoney and compareText with data-driven QTest rows. The verdict rows expect plain
 * text order against "98" and "99": text sorting below "98" is refused, text from "98" up to and
 * including "99" gets no reaction, and text above "99" is accepted. The order rows expect a
 * case-sensitive comparison of 16-bit code units with no locale rules, checked in both directions.
 */
#include "app/TextOrder.h"

#include <QTest>

// Registers MoneyVerdict with the meta-type system, which QTest::addColumn and QFETCH need for a
// column of that type.
Q_DECLARE_METATYPE(MoneyVerdict)

class TestTextOrder : public QObject {
    Q_OBJECT
private slots:
    void verdict_data();
    void verdict();
    void order_data();
    void order();
};

void TestTextOrder::verdict_data() {
    QTest::addColumn<QString>("offered");
    QTest::addColumn<MoneyVerdict>("expected");
    const auto good = MoneyVerdict::Accepted;
    const auto wrong = MoneyVerdict::Refused;
    const auto none = MoneyVerdict::NoReaction;

    QTest::newRow("design text b100") << "b100" << good;
    QTest::newRow("Good") << "Good" << good;
    QTest::newRow("capital letter") << "Z" << good;
    QTest::newRow("990") << "990" << good;
    QTest::newRow("99.5") << "99.5" << good;
    QTest::newRow("999") << "999" << good;
    // Text order at work: "100" differs from "99" at its first character and '1' sorts below '9',
    // so it is refused although its number is larger.
    QTest::newRow("100") << "100" << wrong;
    QTest::newRow("150") << "150" << wrong;
    QTest::newRow("1000") << "1000" << wrong;
    QTest::newRow("50") << "50" << wrong;
    QTest::newRow("9") << "9" << wrong;
    QTest::newRow("empty") << "" << wrong;
    QTest::newRow("leading space") << " 100" << wrong;
    QTest::newRow("dollar") << "$100" << wrong;
    // "98" itself and anything sorting after it up to "99" get no reaction; "99 " already sorts
    // above "99" and is accepted, as the last row shows.
    QTest::newRow("98") << "98" << none;
    QTest::newRow("99") << "99" << none;
    QTest::newRow("980") << "980" << none;
    QTest::newRow("98.5") << "98.5" << none;

    // Odd input still gets exactly the verdict of the text order.
    QTest::newRow("100,000 digits") << QString(100000, u'1') << wrong;
    QTest::newRow("100,000 letters") << QString(100000, u'a') << good;
    QTest::newRow("98 then 100,000 digits") << ("98" + QString(100000, u'7')) << none;
    QTest::newRow("Devanagari") << QString::fromUtf8("\u092C\u0967\u0966\u0966") << good;
    QTest::newRow("emoji") << QString::fromUtf8("\U0001F4B0") << good;
    QTest::newRow("tab") << "\t500" << wrong;
    QTest::newRow("99 and a space") << "99 " << good;
}

void TestTextOrder::verdict() {
    QFETCH(QString, offered);
    QFETCH(MoneyVerdict, expected);
    QCOMPARE(judgeMoney(offered), expected);
}

void TestTextOrder::order_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<int>("sign");

    QTest::newRow("equal") << "abc"
                           << "abc" << 0;
    QTest::newRow("prefix is smaller") << "98"
                                       << "985" << -1;
    QTest::newRow("first difference decides") << "1000"
                                              << "99" << -1;
    QTest::newRow("case-sensitive: capitals first") << "Zebra"
                                                    << "apple" << -1;
    QTest::newRow("no locale folding") << QString::fromUtf8("\u00E9") << "f" << 1;
    // 16-bit code units: a surrogate (0xD83D) sorts below U+FF10 even though the
    // character it starts lies above it.
    QTest::newRow("code units, not code points")
        << QString::fromUtf8("\U0001F4B0") << QString::fromUtf8("\uFF10") << -1;
    QTest::newRow("empty is smallest") << ""
                                       << " " << -1;
}

void TestTextOrder::order() {
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(int, sign);
    const int result = compareText(left, right);
    // Only the sign of compareText is checked, folded to -1, 0 or 1, so any negative or positive
    // size passes.
    QCOMPARE((result > 0) - (result < 0), sign);
    // Swapping the arguments must flip the sign, so each row also checks the reverse order.
    QCOMPARE(-((compareText(right, left) > 0) - (compareText(right, left) < 0)), sign);
}

QTEST_APPLESS_MAIN(TestTextOrder)
#include "tst_textorder.moc"
