#include "platform/RtfReader.h"

#include <QColor>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// What one character should look like; the defaults are the document's default font
// (Arial) at 12 points with nothing else set.
struct Look {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor colour = {};
    QString family = QStringLiteral("Arial");
    int pixels = 16;
};

// A document as our readme starts: Arial default, a second font, red and navy.
QByteArray document(const QByteArray& body) {
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720"
           "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern\\fcharset0 Courier New;}}"
           "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
           "\\deflang1033\\pard\\plain " +
           body + "}";
}

// Paragraphs as '\n'; line breaks, no-break spaces and the like as they are.
QString textOf(const QTextDocument& doc) {
    return doc.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

} // namespace

Q_DECLARE_METATYPE(Look)

class TestRtf : public QObject {
    Q_OBJECT
private slots:
    void features_data();
    void features();
    void badInput_data();
    void badInput();
};

void TestRtf::features_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at"); // the character whose look is checked
    QTest::addColumn<Look>("look");

    const QColor red(255, 0, 0), navy(0, 0, 128);

    QTest::newRow("plain text") << document("Hello, world") << "Hello, world" << 0 << Look{};
    QTest::newRow("group sets bold")
        << document("a{\\b bold}c") << "aboldc" << 1 << Look{.bold = true};
    QTest::newRow("group end restores bold") << document("a{\\b bold}c") << "aboldc" << 5 << Look{};
    QTest::newRow("b0 ends bold") << document("\\b on\\b0 off") << "onoff" << 2 << Look{};
    QTest::newRow("italic") << document("{\\i it}") << "it" << 1 << Look{.italic = true};
    QTest::newRow("underline") << document("\\ul u\\ulnone n") << "un" << 0
                               << Look{.underline = true};
    QTest::newRow("ulnone ends underline") << document("\\ul u\\ulnone n") << "un" << 1 << Look{};
    QTest::newRow("ul0 ends underline") << document("\\ul u\\ul0 n") << "un" << 1 << Look{};
    QTest::newRow("colour from the table")
        << document("\\cf1 red\\cf2 navy\\cf0 auto") << "rednavyauto" << 3 << Look{.colour = navy};
    QTest::newRow("cf0 is the default colour")
        << document("\\cf1 red\\cf0 auto") << "redauto" << 3 << Look{};
    QTest::newRow("first table colour") << document("\\cf1 r") << "r" << 0 << Look{.colour = red};
    QTest::newRow("font and size") << document("\\f1\\fs20 mono") << "mono" << 0
                                   << Look{.family = "Courier New", .pixels = 13};
    QTest::newRow("half points round to pixels")
        << document("\\fs17 x") << "x" << 0 << Look{.pixels = 11};
    QTest::newRow("plain resets everything")
        << document("\\b\\i\\ul\\f1\\fs40\\cf1 x\\plain y") << "xy" << 1 << Look{};
    QTest::newRow("font table without groups")
        << QByteArray("{\\rtf1\\deff0{\\fonttbl\\f0\\fnil Arial;\\f3\\fnil Verdana;}\\f3 v}") << "v"
        << 0 << Look{.family = "Verdana"};

    QTest::newRow("hex escape in 1252") << document("caf\\'e9") << u"caf\u00e9"_qs << 3 << Look{};
    QTest::newRow("hex escape 0x80 is the euro")
        << document("\\'80 \\'93q\\'94") << u"\u20ac \u201cq\u201d"_qs << 0 << Look{};
    QTest::newRow("raw 1252 bytes")
        << document("\x93q\x94\xe9") << u"\u201cq\u201d\u00e9"_qs << 0 << Look{};
    QTest::newRow("unicode with one fallback")
        << document("\\uc1\\u8364?x") << u"\u20acx"_qs << 0 << Look{};
    QTest::newRow("unicode without fallback")
        << document("\\uc0\\u8364 x") << u"\u20acx"_qs << 0 << Look{};
    QTest::newRow("fallback of escapes")
        << document("\\uc2\\u8364\\'80\\'80x") << u"\u20acx"_qs << 0 << Look{};
    QTest::newRow("uc ends with its group")
        << document("{\\uc2\\u8364 ab}\\u8364 ab") << u"\u20ac\u20acb"_qs << 0 << Look{};
    QTest::newRow("negative unicode is above 32767")
        << document("\\u-10179?\\u-8704?") << u"\U0001F600"_qs << 0 << Look{};
    QTest::newRow("par and line") << document("one\\par two\\line three\\tab four")
                                  << u"one\ntwo\u2028three\tfour"_qs << 0 << Look{};
    QTest::newRow("source line ends are no text") << document("a\r\nb\n") << "ab" << 0 << Look{};
    QTest::newRow("one space delimits a control word")
        << document("\\b  x") << " x" << 1 << Look{.bold = true};
    QTest::newRow("control symbols") << document("a\\\\b\\{c\\}d\\~e\\-f\\_g\\|h\\:i")
                                     << u"a\\b{c}d\u00a0e\u00adf\u2011ghi"_qs << 0 << Look{};
    QTest::newRow("starred destination skipped")
        << document("a{\\*\\generator Writer 1.0;}b{\\*\\unheard {nested} text}c") << "abc" << 2
        << Look{};
    QTest::newRow("unknown destination skipped")
        << document("a{\\info{\\title T}{\\author A}}b") << "ab" << 1 << Look{};
    QTest::newRow("stylesheet skipped")
        << document("{\\stylesheet{\\s0 Normal;}{\\s1\\b Heading;}}text") << "text" << 0 << Look{};
    QTest::newRow("binary picture data skipped")
        << document("a{\\pict\\bin3 }{x}b") << "ab" << 1 << Look{};
}

void TestRtf::features() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(int, at);
    QFETCH(Look, look);

    QTextDocument doc;
    rtf::read(rtf, doc);
    QCOMPARE(textOf(doc), text);

    QTextCursor cursor(&doc);
    cursor.setPosition(at + 1); // the format of the character before the cursor
    const QTextCharFormat format = cursor.charFormat();
    QCOMPARE(format.fontWeight() == QFont::Bold, look.bold);
    QCOMPARE(format.fontItalic(), look.italic);
    QCOMPARE(format.fontUnderline(), look.underline);
    QCOMPARE(format.hasProperty(QTextFormat::ForegroundBrush), look.colour.isValid());
    if (look.colour.isValid())
        QCOMPARE(format.foreground().color(), look.colour);
    QCOMPARE(format.fontFamilies().toStringList(), QStringList{look.family});
    QCOMPARE(format.intProperty(QTextFormat::FontPixelSize), look.pixels);
}

void TestRtf::badInput_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    const QByteArray open(100000, '{'), close(100000, '}');
    QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 a}}}b}") << "ab";
    QTest::newRow("missing closing braces") << QByteArray("{\\rtf1 {\\b a{\\i b") << "ab";
    QTest::newRow("100,000 nested groups") << open + "deep" + close + "after"
                                           << "deepafter";
    QTest::newRow("skipped destination past the depth limit")
        << open + "{\\*\\x hidden}{\\info hidden}shown" + close << "shown";
    QTest::newRow("fonts past the depth limit")
        << open + "{\\fonttbl{\\f0 Hidden;}}shown" + close << "shown";
    QTest::newRow("never-closed groups") << open + "text"
                                         << "text";
    QTest::newRow("truncated hex escape at the end") << QByteArray("ab\\'") << "ab";
    QTest::newRow("hex escape with one digit at the end") << QByteArray("ab\\'4") << "ab";
    QTest::newRow("hex escape with bad digits") << QByteArray("a\\'zzb") << "azzb";
    QTest::newRow("lone backslash at the end") << QByteArray("ab\\") << "ab";
    QTest::newRow("huge numbers")
        << QByteArray("\\fs99999999999999999999 a\\b-99999999999999999999 b\\uc99999999999 c")
        << "abc";
    QTest::newRow("huge unicode") << QByteArray("\\u99999999999999999?x") << u"\ufffdx"_qs;
    QTest::newRow("negative unicode")
        << QByteArray("\\u-3?x\\u-99999999999?y") << u"\ufffdx\ufffdy"_qs;
    QTest::newRow("colour and font out of range")
        << QByteArray("{\\colortbl;\\red1;}\\cf99999 a\\cf-5 b\\f-7 c\\fs-4 d") << "abcd";
    QTest::newRow("NUL bytes") << QByteArray("a\0b\\'00c\\u0?d", 14) << "abcd";
    QTest::newRow("binary data longer than the file")
        << QByteArray("a{\\pict\\bin999999999999 xyz") << "a";
    QTest::newRow("negative binary length") << QByteArray("a\\bin-5 b") << "ab";
    QTest::newRow("very long control word") << "\\" + QByteArray(10000, 'x') + " a"
                                            << "a";
}

void TestRtf::badInput() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);

    QTextDocument doc;
    rtf::read(rtf, doc);
    QCOMPARE(textOf(doc), text);
}

QTEST_MAIN(TestRtf)
#include "tst_rtf.moc"
