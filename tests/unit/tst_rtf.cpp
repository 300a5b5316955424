/*
 * Tests rtf::read, which turns RTF bytes into a QTextDocument. Each row gives the text expected
 * and, for some rows, the character format at one position. document() and wordProcessorDocument()
 * wrap a body in a header with font, colour and list tables, so each row writes only the markup it
 * tests. textOf flattens the result with paragraphs as '\n'. tablesStaySmall bounds, through
 * rtf::tableBytes, the memory the reader's tables hold. badInput feeds malformed, deeply nested
 * and oversized input and checks which text survives.
 */
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfReader_p.h"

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
    // An invalid colour means no foreground property is expected at all. A valid one means the
    // brush must have exactly that colour.
    QColor colour = {};
    QString family = QStringLiteral("Arial");
    // 12 points at 4/3 pixels per point is 16 pixels.
    int pixels = 16;
};

// A document as our readme starts: Arial default, a second font, red and navy.
QByteArray document(const QByteArray& body) {
    // The colour table begins with an empty entry, so \cf1 is red, \cf2 navy and \cf0 the default
    // colour. The body is placed before the final closing brace.
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720"
           "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern\\fcharset0 Courier New;}}"
           "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
           "\\deflang1033\\pard\\plain " +
           body + "}";
}

// Paragraphs as '\n'; line breaks, no-break spaces and the like as they are.
QString textOf(const QTextDocument& doc) {
    // toRawText keeps characters such as U+2028 and no-break spaces as they are. Only paragraph
    // separators are turned into '\n'.
    return doc.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

} // namespace

// Registers Look with the meta-type system so it can be a QTest column.
Q_DECLARE_METATYPE(Look)

class TestRtf : public QObject {
    Q_OBJECT
private slots:
    void features_data();
    void features();
    void wordProcessorText_data();
    void wordProcessorText();
    void characterLooks_data();
    void characterLooks();
    void tablesStaySmall_data();
    void tablesStaySmall();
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
    // Index 1 is the 'b' of "bold", inside the bold group.
    QTest::newRow("group sets bold")
        << document("a{\\b bold}c") << "aboldc" << 1 << Look{.bold = true};
    // Index 5 is the 'c' after the group has closed, so bold is off again.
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
    // \fs20 is 10 points, 13.33 pixels, stored as 13.
    QTest::newRow("font and size") << document("\\f1\\fs20 mono") << "mono" << 0
                                   << Look{.family = "Courier New", .pixels = 13};
    QTest::newRow("half points round to pixels")
        << document("\\fs17 x") << "x" << 0 << Look{.pixels = 11};
    QTest::newRow("plain resets everything")
        << document("\\b\\i\\ul\\f1\\fs40\\cf1 x\\plain y") << "xy" << 1 << Look{};
    // Font entries may stand without braces, each ended by ';'. \f3 then picks the second entry.
    QTest::newRow("font table without groups")
        << QByteArray("{\\rtf1\\deff0{\\fonttbl\\f0\\fnil Arial;\\f3\\fnil Verdana;}\\f3 v}") << "v"
        << 0 << Look{.family = "Verdana"};

    QTest::newRow("hex escape in 1252") << document("caf\\'e9") << u"caf\u00e9"_qs << 3 << Look{};
    // In code page 1252, byte 0x80 is the euro sign and 0x93 and 0x94 are curly quotes. The row
    // checks these map correctly.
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
    // Carriage returns and line feeds in the source are not text.
    QTest::newRow("source line ends are no text") << document("a\r\nb\n") << "ab" << 0 << Look{};
    // The first space ends the control word and is dropped. The second space is text, so index 1
    // is the bold 'x'.
    QTest::newRow("one space delimits a control word")
        << document("\\b  x") << " x" << 1 << Look{.bold = true};
    // As the expected text shows, \~ gives a no-break space, \- a soft hyphen and \_ a
    // non-breaking hyphen. \| and \: give nothing.
    QTest::newRow("control symbols") << document("a\\\\b\\{c\\}d\\~e\\-f\\_g\\|h\\:i")
                                     << u"a\\b{c}d\u00a0e\u00adf\u2011ghi"_qs << 0 << Look{};
    // A group starting with \* and an unknown word is skipped whole, nested groups included.
    QTest::newRow("starred destination skipped")
        << document("a{\\*\\generator Writer 1.0;}b{\\*\\unheard {nested} text}c") << "abc" << 2
        << Look{};
    QTest::newRow("unknown destination skipped")
        << document("a{\\info{\\title T}{\\author A}}b") << "ab" << 1 << Look{};
    QTest::newRow("stylesheet skipped")
        << document("{\\stylesheet{\\s0 Normal;}{\\s1\\b Heading;}}text") << "text" << 0 << Look{};
    // The three bytes "}{x" after \bin3 and its delimiting space are read as data, not as braces
    // or text. The next brace then closes the picture group.
    QTest::newRow("binary picture data skipped")
        << document("a{\\pict\\bin3 }{x}b") << "ab" << 1 << Look{};
    // Each ';' ends an entry, so the 1000 empty entries fill indexes 0 to 999 and the red one is
    // entry 1000.
    QTest::newRow("colour after many empty entries")
        << QByteArray("{\\rtf1\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl") + QByteArray(1000, ';') +
               "\\red255;}\\cf1000 r}"
        << "r" << 0 << Look{.colour = red};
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
    // Having no foreground property at all is how the default colour appears.
    QCOMPARE(format.hasProperty(QTextFormat::ForegroundBrush), look.colour.isValid());
    if (look.colour.isValid())
        QCOMPARE(format.foreground().color(), look.colour);
    QCOMPARE(format.fontFamilies().toStringList(), QStringList{look.family});
    QCOMPARE(format.intProperty(QTextFormat::FontPixelSize), look.pixels);
}

// A document with the fonts word processors write: a Cyrillic, a Greek, a Central
// European and a Japanese face, the two symbol fonts, and one with no character set.
QByteArray wordProcessorDocument(const QByteArray& body, const QByteArray& codePage = "1252") {
    // The default code page is 1252, and \f7 has no character set, so it follows the document's
    // code page. In the list tables, ls1 gives decimal numbers with "1.a)" at level 2, ls2 gives
    // bullets from the two symbol fonts, and ls3 gives roman numbers starting at 3. Each
    // \levelfollow value decides what comes after the number, as the expected texts show.
    return "{\\rtf1\\ansi\\ansicpg" + codePage +
           "\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
           "{\\f1\\fswiss\\fcharset204 Arial Cyr;}{\\f2\\froman\\fcharset161 Times Greek;}"
           "{\\f3\\fswiss\\fcharset238 Arial CE;}{\\f4\\fnil\\fcharset128 MS Mincho;}"
           "{\\f5\\froman\\fcharset2 Symbol;}{\\f6\\fnil\\fcharset2 Wingdings;}"
           "{\\f7\\fswiss Tahoma;}}"
           "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
           "{\\*\\listtable"
           "{\\list\\listtemplateid1"
           "{\\listlevel\\levelnfc0\\levelstartat1\\levelfollow0{\\leveltext\\'02\\'00.;}"
           "{\\levelnumbers\\'01;}}"
           "{\\listlevel\\levelnfc4\\levelstartat1\\levelfollow1{\\leveltext\\'04\\'00.\\'01);}"
           "{\\levelnumbers\\'01\\'03;}}\\listid10}"
           "{\\list{\\listlevel\\levelnfc23\\levelfollow0{\\leveltext\\'01\\u-3913 ?;}\\f5}"
           "{\\listlevel\\levelnfc23\\levelfollow2{\\leveltext\\'01\\'a7;}\\f6}\\listid20}"
           "{\\list{\\listlevel\\levelnfc1\\levelstartat3{\\leveltext\\'02\\'00.;}}\\listid30}}"
           "{\\*\\listoverridetable{\\listoverride\\listid10\\listoverridecount0\\ls1}"
           "{\\listoverride\\listid20\\ls2}{\\listoverride\\listid30\\ls3}}"
           "\\pard\\plain " +
           body + "}";
}

void TestRtf::wordProcessorText_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // Fields and starred destinations we read.
    QTest::newRow("starred field result")
        << wordProcessorDocument(
               "See {\\field{\\*\\fldinst HYPERLINK \"http://x/\"}{\\*\\fldrslt link}} here.")
        << "See link here.";
    QTest::newRow("field result with formatting")
        << wordProcessorDocument("{\\field{\\*\\fldinst{ PAGE }}{\\*\\fldrslt{\\b 12}}}") << "12";
    QTest::newRow("unknown starred destination in a field")
        << wordProcessorDocument("{\\field{\\*\\fldinst X}{\\*\\fldrslt a{\\*\\x hid}b}}") << "ab";

    // Code pages: the font's character set first, else the document's code page.
    QTest::newRow("Cyrillic font") << wordProcessorDocument("\\f1 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2")
                                   << u"\u041f\u0440\u0438\u0432\u0435\u0442"_qs;
    // \f7 declares no character set, so the document's \ansicpg1251 decides how its escapes
    // decode.
    QTest::newRow("document code page")
        << wordProcessorDocument("\\f7 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2", "1251")
        << u"\u041f\u0440\u0438\u0432\u0435\u0442"_qs;
    QTest::newRow("font character set beats the code page")
        << wordProcessorDocument("\\f0 caf\\'e9", "1251") << u"caf\u00e9"_qs;
    QTest::newRow("Greek font") << wordProcessorDocument("\\f2 \\'c3\\'e5\\'e9\\'e1")
                                << u"\u0393\u03b5\u03b9\u03b1"_qs;
    QTest::newRow("Central European font")
        << wordProcessorDocument("\\f3 \\'a3\\'f3d\\'9f") << u"\u0141\u00f3d\u017a"_qs;
    // In this double-byte code page, a lead byte and its trail byte make one character, whether
    // written as escapes or raw.
    QTest::newRow("Shift-JIS lead and trail bytes")
        << wordProcessorDocument("\\f4 \\'93\\'fa\\'96\\'7b\\'82\\'a0a")
        << u"\u65e5\u672c\u3042a"_qs;
    QTest::newRow("raw Shift-JIS bytes")
        << wordProcessorDocument("\\f4 \x82\xa0\x82\xa2!") << u"\u3042\u3044!"_qs;
    QTest::newRow("Shift-JIS fallback after unicode")
        << wordProcessorDocument("\\f4\\uc2\\u26085\\'93\\'fax") << u"\u65e5x"_qs;
    // \mac and \pc choose other character sets. The same escape values give different characters
    // than they would in 1252.
    QTest::newRow("mac") << QByteArray("{\\rtf1\\mac caf\\'8e \\'d2q\\'d3}")
                         << u"caf\u00e9 \u201cq\u201d"_qs;
    QTest::newRow("pc") << QByteArray("{\\rtf1\\pc caf\\'82 \\'b3}") << u"caf\u00e9 \u2502"_qs;

    QTest::newRow("hidden text") << wordProcessorDocument("a{\\v HIDDEN}b") << "ab";
    // \v hides text, escaped characters included, until \v0 ends it.
    QTest::newRow("v0 ends hidden text")
        << wordProcessorDocument("a\\v x\\v0 b\\v\\'e9\\v0 c") << "abc";
    QTest::newRow("plain ends hidden text") << wordProcessorDocument("\\v x\\plain y") << "y";

    // Symbol fonts draw pictures and Greek letters in place of Latin-1.
    QTest::newRow("Wingdings bullets")
        << wordProcessorDocument("{\\f6 \\'a7\\'d8\\'fc\\'6c\\'6e\\'71\\'a8 l}")
        << u"\u25aa\u27a2\u2714\u25cf\u25a0\u2751\u25fb \u25cf"_qs;
    // In the symbol font, Latin letters become Greek and \'b7 becomes a bullet.
    QTest::newRow("Symbol bullet and Greek") << wordProcessorDocument("{\\f5 \\'b7 abgw W}")
                                             << u"\u2022 \u03b1\u03b2\u03b3\u03c9 \u03a9"_qs;
    // -3913 plus 65536 is 0xF0B7, a private-use code point. In the symbol font it becomes the same
    // bullet that \'b7 gives.
    QTest::newRow("Symbol as unicode private use")
        << wordProcessorDocument("{\\f5\\u-3913 ?}x") << u"\u2022x"_qs;
    // \pntext holds the visible old-style bullet, and the starred \pn group is skipped.
    QTest::newRow("old-style bullet in a symbol font")
        << wordProcessorDocument("{\\pntext\\f5\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}item")
        << u"\u2022\titem"_qs;

    // Numbers from the list table when the paragraph does not write its own.
    QTest::newRow("decimal list") << wordProcessorDocument("\\ls1 one\\par two\\par\\pard after")
                                  << "1.\tone\n2.\ttwo\nafter";
    // A \listtext group that is empty, or holds only a tab, is replaced by the generated number.
    QTest::newRow("empty list text")
        << wordProcessorDocument("{\\listtext\\pard\\plain }\\pard\\ls1 one\\par"
                                 "{\\listtext\\tab}two\\par")
        << "1.\tone\n2.\ttwo\n";
    // A \listtext with content is kept as written, and no number is generated for that paragraph.
    QTest::newRow("written list text is kept")
        << wordProcessorDocument("{\\listtext 7.\\tab}\\ls1 one\\par") << "7.\tone\n";
    // Entering level 2 starts it at 'a'. Going back to level 1 continues at 2, and a later level 2
    // restarts at 'a'.
    QTest::newRow("nested level restarts")
        << wordProcessorDocument("\\ls1 a\\par\\ilvl1 b\\par c\\par\\ilvl0 d\\par\\ilvl1 e")
        << "1.\ta\n1.a) b\n1.b) c\n2.\td\n2.a) e";
    QTest::newRow("bullets from symbol fonts")
        << wordProcessorDocument("\\ls2 a\\par\\ilvl1 b") << u"\u2022\ta\n\u25aab"_qs;
    QTest::newRow("roman numbers with a start")
        << wordProcessorDocument("\\ls3 a\\par b") << "III.\ta\nIV.\tb";
    // A list paragraph with no text still gets its number and the tab after it.
    QTest::newRow("empty list paragraph is numbered")
        << wordProcessorDocument("\\ls1\\par x") << "1.\t\n2.\tx";

    // Each \chftn in the body takes the next footnote number. Footnote bodies are dropped, their
    // own \chftn marks included.
    QTest::newRow("footnote marks")
        << wordProcessorDocument("text{\\super\\chftn}{\\footnote{\\super\\chftn} one}more"
                                 "{\\super\\chftn}{\\footnote \\chftn two}.")
        << "text1more2.";
    // \ftnstart sets the number of the first footnote.
    QTest::newRow("footnote numbers start")
        << wordProcessorDocument("\\ftnstart5 a\\chftn") << "a5";

    // Only the \result of an object is shown. Its class and data groups are not.
    QTest::newRow("object result")
        << wordProcessorDocument("a{\\object\\objemb{\\*\\objclass Excel}{\\*\\objdata 0102}"
                                 "{\\result {\\rtlch b}}}c")
        << "abc";
    QTest::newRow("object without result")
        << wordProcessorDocument("a{\\object{\\objdata 01}}c") << "ac";

    // A \pn group is skipped even without \*.
    QTest::newRow("unstarred pn") << wordProcessorDocument("a{\\pn\\pnlvlbody\\pndec{\\pntxta .}}b")
                                  << "ab";
    QTest::newRow("pntext is the visible number")
        << wordProcessorDocument("{\\pntext 1.\\tab}{\\pn\\pndec{\\pntxta .}}first") << "1.\tfirst";

    // \nestcell becomes a tab, \qmspace U+2005 and \column a line separator.
    QTest::newRow("separators") << wordProcessorDocument("a\\nestcell b\\qmspace c\\column d")
                                << u"a\tb\u2005c\u2028d"_qs;

    // \page and \sect end paragraphs, while \column and \softline become line separators.
    QTest::newRow("breaks") << wordProcessorDocument("a\\page b\\sect c\\column d\\softline e")
                            << u"a\nb\nc\u2028d\u2028e"_qs;
    QTest::newRow("zero-width and direction marks")
        << wordProcessorDocument("a\\zwj b\\zwnj c\\ltrmark d\\rtlmark e\\zwbo f\\zwnbo g")
        << u"a\u200db\u200cc\u200ed\u200fe\u200bf\ufeffg"_qs;

    // Tracked changes read as accepted: deletions go, insertions stay.
    QTest::newRow("tracked deletion") << wordProcessorDocument("a{\\deleted DELETED}b") << "ab";
    QTest::newRow("deleted0 ends a deletion")
        << wordProcessorDocument("a\\deleted\\revauthdel1 x\\deleted0 b") << "ab";
    // Inside a deletion, \v0 does not bring text back, so "y" is dropped as well.
    QTest::newRow("v0 does not show a deletion")
        << wordProcessorDocument("{\\deleted\\v x\\v0 y}z") << "z";
    QTest::newRow("tracked insertion")
        << wordProcessorDocument("a{\\revised\\revauth1 new}b") << "anewb";
    // A paragraph mark inside a deletion is dropped too, which joins "one" and "two".
    QTest::newRow("deleted paragraph mark joins paragraphs")
        << wordProcessorDocument("one{\\deleted  gone\\par }two\\par three") << "onetwo\nthree";
    QTest::newRow("deleted footnote mark")
        << wordProcessorDocument("a{\\deleted\\super\\chftn}b") << "ab";

    // Tables word processors write without \* that hold no text of the document.
    QTest::newRow("page styles")
        << wordProcessorDocument("{\\pgdsctbl{\\pgdsc0\\pgdscuse195\\pgwsxn11906\\pghsxn16838"
                                 "\\marglsxn1134\\margrsxn1134\\margtsxn1134\\margbsxn1134"
                                 "\\pgdscnxt0 Default;}}a")
        << "a";
    // Each name gives a row titled "unstarred <name>". Its group, nested group included, is
    // skipped.
    for (const char* name : {"fchars", "lchars", "mmathPr", "nextfile", "pnseclvl"})
        QTest::addRow("unstarred %s", name)
            << wordProcessorDocument("a{\\" + QByteArray(name) + " x{y}}b") << "ab";

    QTest::newRow("unicode copy of upr")
        << wordProcessorDocument("{\\upr{\\'3f\\'3f}{\\*\\ud{\\u1055?\\u1088?}}}!")
        << u"\u041f\u0440!"_qs;
    // Same as the row above, but with no inner braces around the byte version.
    QTest::newRow("upr without groups")
        << wordProcessorDocument("{\\upr ansi{\\*\\ud uni}}") << "uni";
}

void TestRtf::wordProcessorText() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);

    QTextDocument doc;
    rtf::read(rtf, doc);
    QCOMPARE(textOf(doc), text);
}

void TestRtf::characterLooks_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("at");
    QTest::addColumn<bool>("strike");
    QTest::addColumn<int>("alignment"); // QTextCharFormat::VerticalAlignment
    QTest::addColumn<int>("underline"); // QTextCharFormat::UnderlineStyle
    QTest::addColumn<int>("caps");      // QFont::Capitalization
    QTest::addColumn<QColor>("background");

    using F = QTextCharFormat;
    const QColor none, red(255, 0, 0), navy(0, 0, 128);
    // Returns the QTestData so that each caller streams the remaining five columns after the text
    // and position.
    const auto row = [](const char* name, const QByteArray& body, int at) -> QTestData& {
        return QTest::newRow(name) << document(body) << at;
    };
    row("strike", "a\\strike b\\strike0 c", 1) << true << 0 << 0 << 0 << none;
    row("strike0 ends it", "a\\strike b\\strike0 c", 2) << false << 0 << 0 << 0 << none;
    // \striked1 is shown as ordinary strike-out.
    row("double strike", "\\striked1 a", 0) << true << 0 << 0 << 0 << none;
    row("super", "x\\super 2\\nosupersub y", 1)
        << false << int(F::AlignSuperScript) << 0 << 0 << none;
    row("nosupersub", "x\\super 2\\nosupersub y", 2) << false << 0 << 0 << 0 << none;
    row("sub", "H{\\sub 2}O", 1) << false << int(F::AlignSubScript) << 0 << 0 << none;
    row("up", "\\up6 a", 0) << false << int(F::AlignSuperScript) << 0 << 0 << none;
    row("dn", "\\dn4 a", 0) << false << int(F::AlignSubScript) << 0 << 0 << none;
    row("up0", "\\up6\\up0 a", 0) << false << 0 << 0 << 0 << none;
    row("caps", "\\caps a", 0) << false << 0 << 0 << int(QFont::AllUppercase) << none;
    row("small caps", "\\scaps a", 0) << false << 0 << 0 << int(QFont::SmallCaps) << none;
    // \highlight, \cb and \chcbpat index the colour table: 1 is red and 2 is navy.
    row("highlight", "\\highlight1 a", 0) << false << 0 << 0 << 0 << red;
    row("cb", "\\cb2 a", 0) << false << 0 << 0 << 0 << navy;
    row("chcbpat", "\\chcbpat2 a", 0) << false << 0 << 0 << 0 << navy;
    // When both are set, \highlight takes precedence over \cb.
    row("highlight over cb", "\\cb2\\highlight1 a", 0) << false << 0 << 0 << 0 << red;
    row("highlight0", "\\highlight1 a\\highlight0 b", 1) << false << 0 << 0 << 0 << none;
    row("dashed", "\\uldash a", 0) << false << 0 << int(F::DashUnderline) << 0 << none;
    row("dotted", "\\uld a", 0) << false << 0 << int(F::DotLine) << 0 << none;
    row("dash dot", "\\uldashd a", 0) << false << 0 << int(F::DashDotLine) << 0 << none;
    row("dash dot dot", "\\uldashdd a", 0) << false << 0 << int(F::DashDotDotLine) << 0 << none;
    row("wave", "\\ulwave a", 0) << false << 0 << int(F::WaveUnderline) << 0 << none;
    // Thick, double and word underlines are all shown as a single underline.
    row("thick", "\\ulth a", 0) << false << 0 << int(F::SingleUnderline) << 0 << none;
    row("double", "\\uldb a", 0) << false << 0 << int(F::SingleUnderline) << 0 << none;
    row("words", "\\ulw a", 0) << false << 0 << int(F::SingleUnderline) << 0 << none;
    row("ulnone ends a style", "\\ulwave a\\ulnone b", 1) << false << 0 << 0 << 0 << none;
    row("plain ends them all", "\\strike\\super\\caps\\highlight1\\ulwave a\\plain b", 1)
        << false << 0 << 0 << 0 << none;
}

void TestRtf::characterLooks() {
    QFETCH(QByteArray, rtf);
    QFETCH(int, at);
    QFETCH(bool, strike);
    QFETCH(int, alignment);
    QFETCH(int, underline);
    QFETCH(int, caps);
    QFETCH(QColor, background);

    QTextDocument doc;
    rtf::read(rtf, doc);
    QTextCursor cursor(&doc);
    cursor.setPosition(at + 1);
    const QTextCharFormat format = cursor.charFormat();
    QCOMPARE(format.fontStrikeOut(), strike);
    QCOMPARE(int(format.verticalAlignment()), alignment);
    QCOMPARE(int(format.underlineStyle()), underline);
    QCOMPARE(int(format.fontCapitalization()), caps);
    // An invalid colour in the row means no background property may be set.
    QCOMPARE(format.hasProperty(QTextFormat::BackgroundBrush), background.isValid());
    if (background.isValid())
        QCOMPARE(format.background().color(), background);
}

void TestRtf::tablesStaySmall_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<qsizetype>("most"); // bytes

    // Replaces '#' with the loop index, so each font or list gets its own number.
    const auto repeated = [](const QByteArray& entry, int times) {
        QByteArray out;
        for (int i = 0; i < times; ++i)
            out += QByteArray(entry).replace("#", QByteArray::number(i));
        return out;
    };
    // One million empty colour entries must hold no more than 1024 bytes, so empty entries may
    // cost nothing each.
    const QByteArray empty = "{\\rtf1{\\colortbl " + QByteArray(1'000'000, ';') + "}x}";
    QTest::newRow("empty colours cost nothing") << empty << qsizetype(1024);
    const QByteArray colours = "{\\rtf1{\\colortbl " + repeated("\\red1;", 200'000) + "}x}";
    // 200,000 real colours may hold at most twice the input size.
    QTest::newRow("colours") << colours << 2 * colours.size();
    const QByteArray fonts = "{\\rtf1{\\fonttbl" + repeated("{\\f# a;}", 100'000) + "}x}";
    QTest::newRow("fonts") << fonts << fonts.size();
    const QByteArray lists =
        "{\\rtf1{\\*\\listtable" + repeated("{\\list{\\listlevel}\\listid#}", 50'000) + "}x}";
    QTest::newRow("lists") << lists << lists.size();
}

void TestRtf::tablesStaySmall() {
    QFETCH(QByteArray, rtf);
    QFETCH(qsizetype, most);

    // tableBytes reports the bytes that the reader's tables hold for the given input.
    const qsizetype held = rtf::tableBytes(rtf);
    QVERIFY2(held <= most, qPrintable(QStringLiteral("%1 bytes held").arg(held)));
}

void TestRtf::badInput_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // 100,000 braces each way give nesting far beyond any depth the reader tracks.
    const QByteArray open(100000, '{'), close(100000, '}');
    QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 a}}}b}") << "ab";
    QTest::newRow("missing closing braces") << QByteArray("{\\rtf1 {\\b a{\\i b") << "ab";
    QTest::newRow("100,000 nested groups") << open + "deep" + close + "after"
                                           << "deepafter";
    // Past the depth limit, destinations are still skipped and not shown as text.
    QTest::newRow("skipped destination past the depth limit")
        << open + "{\\*\\x hidden}{\\info hidden}shown" + close << "shown";
    QTest::newRow("fonts past the depth limit")
        << open + "{\\fonttbl{\\f0 Hidden;}}shown" + close << "shown";
    // Groups that are never closed still let their text through.
    QTest::newRow("never-closed groups") << open + "text"
                                         << "text";
    QTest::newRow("truncated hex escape at the end") << QByteArray("ab\\'") << "ab";
    QTest::newRow("hex escape with one digit at the end") << QByteArray("ab\\'4") << "ab";
    // An escape with bad digits is dropped, and "zz" remains as text.
    QTest::newRow("hex escape with bad digits") << QByteArray("a\\'zzb") << "azzb";
    QTest::newRow("lone backslash at the end") << QByteArray("ab\\") << "ab";
    // Numbers too large for any integer type must not stop the rest of the text from being read.
    QTest::newRow("huge numbers")
        << QByteArray("\\fs99999999999999999999 a\\b-99999999999999999999 b\\uc99999999999 c")
        << "abc";
    QTest::newRow("huge unicode") << QByteArray("\\u99999999999999999?x") << u"\ufffdx"_qs;
    QTest::newRow("negative unicode")
        << QByteArray("\\u-3?x\\u-99999999999?y") << u"\ufffdx\ufffdy"_qs;
    QTest::newRow("colour and font out of range")
        << QByteArray("{\\colortbl;\\red1;}\\cf99999 a\\cf-5 b\\f-7 c\\fs-4 d") << "abcd";
    QTest::newRow("NUL bytes") << QByteArray("a\0b\\'00c\\u0?d", 14) << "abcd";
    // A \bin length past the end of the input consumes the rest of it, so only 'a' remains.
    QTest::newRow("binary data longer than the file")
        << QByteArray("a{\\pict\\bin999999999999 xyz") << "a";
    // A negative \bin length reads no data, so 'b' is kept.
    QTest::newRow("negative binary length") << QByteArray("a\\bin-5 b") << "ab";
    QTest::newRow("very long control word") << "\\" + QByteArray(10000, 'x') + " a"
                                            << "a";
    QTest::newRow("lead byte at the end") << QByteArray("{\\rtf1\\ansicpg932 a\\'82") << "a";
    // A lead byte followed by a brace, or by nothing, forms no character. The group's text is
    // still read.
    QTest::newRow("lead byte before a group")
        << QByteArray("{\\rtf1\\ansicpg932 \\'82{b}\x82") << "b";
    // An unknown code page falls back so that \'e9 still reads as é.
    QTest::newRow("unknown code page")
        << QByteArray("{\\rtf1\\ansicpg99999 caf\\'e9}") << u"caf\u00e9"_qs;
    // An EBCDIC code page is no code page of an RTF document, whose markup is ASCII: a
    // byte above 0x7F that it reads as '{' or a letter is no such thing.
    QTest::newRow("EBCDIC code page")
        << QByteArray("{\\rtf1\\ansicpg933 a\xc0\\'c1b}") << u"a\ufffd\ufffdb"_qs;
    // Counting starts at 999999999 and passes one billion without going wrong: 999999999,
    // 1000000000, 1000000001.
    QTest::newRow("large list numbers")
        << QByteArray("{\\*\\listtable{\\list{\\listlevel\\levelstartat999999999"
                      "{\\leveltext\\'02\\'00\\\\;}}\\listid1}}"
                      "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\ls1 \\par\\par\\par")
        << "999999999\t\n1000000000\t\n1000000001\t\n";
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
