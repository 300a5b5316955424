// The readme the viewer shows, read the way the viewer reads it.
#include "platform/richtext/RtfReader.h"

#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

// initTestCase reads and parses the readme once into the shared fields. Every later slot checks
// those fields, so each depends on initTestCase having run and passed.
class TestReadme : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void header();
    void lines();
    void questions();
    void oneLook();

private:
    // raw_ keeps the file's bytes so the markup itself can be checked. doc_ and lines_ hold what
    // the reader makes of those bytes.
    QByteArray raw_;
    QTextDocument doc_;
    QStringList lines_; // one per paragraph mark
};

void TestReadme::initTestCase() {
    QFile file(QStringLiteral(STUMPLINE_README_RTF));
    // If the open fails, the message names the file, whose path comes from the
    // STUMPLINE_README_RTF macro.
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    raw_ = file.readAll();
    // Parsed with rtf::read, so lines_ holds the text the reader produces and not the raw markup.
    rtf::read(raw_, doc_);
    for (QTextBlock block = doc_.begin(); block.isValid(); block = block.next())
        lines_ << block.text();
    // The last paragraph mark leaves an empty block behind it.
    QVERIFY(!lines_.isEmpty());
    // takeLast both checks the trailing empty block and removes it. That leaves exactly one line
    // per paragraph mark, 79 in all.
    QCOMPARE(lines_.takeLast(), QString());
}

void TestReadme::header() {
    // The whole header is compared byte for byte. It makes f2 the body font at \fs17, which
    // oneLook then expects on every run.
    QVERIFY(raw_.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720"
                            "{\\fonttbl{\\f0\\fswiss MS Sans Serif;}"
                            "{\\f1\\froman\\fcharset2 Symbol;}"
                            "{\\f2\\fswiss MS Sans Serif;}}\n"
                            "{\\colortbl\\red0\\green0\\blue0;}\n"
                            "\\deflang1033\\pard\\plain\\f2\\fs17 "));
    // Counts "\par" only where a newline follows directly. The 79 found must match the 79 lines
    // that lines() expects.
    QCOMPARE(raw_.count("\\par\n"), 79);
}

void TestReadme::lines() {
    QCOMPARE(lines_.size(), 79);
    QCOMPARE(lines_.first(), QStringLiteral("The Wicketvale"));
    // A separator is exactly 143 hyphens, and ten such lines are expected.
    QCOMPARE(lines_.count(QString(143, u'-')), 10);
    for (int i = 2; i <= 4; ++i) // the author lines
        QVERIFY2(lines_[i].startsWith(u' '), qPrintable(lines_[i]));
    QCOMPARE(lines_[4], QStringLiteral(" Revised: 13/6/2000"));
    // The contents entry has a full stop, the section heading none.
    QCOMPARE(lines_.indexOf(QStringLiteral("3. The Interface.")), 9);
    // indexOf gives -1 when a line is absent. So "> 9" proves both that the heading exists and
    // that it comes after the contents entry.
    QVERIFY(lines_.indexOf(QStringLiteral("3. The Interface")) > 9);
    QCOMPARE(lines_.last(), QStringLiteral("*The End*"));
}

void TestReadme::questions() {
    const QStringList questions = {
        QStringLiteral("Q. When I start the program, I get an error that a file is not found."),
        QStringLiteral("Q. What do I do when the Computer asks me for money?"),
        QStringLiteral("Q. The Game poses some problems on Windows NT 4.0."),
        QStringLiteral("Q. Is the game Windows 2000 complicant?"),
        QStringLiteral("Q. What are the cheats/hints for the game."),
        QStringLiteral("Q. How can I use the Links?"),
        QStringLiteral("Q. My Computer has some problems."),
        QStringLiteral("Q. How to uninstall the game?"),
    };
    // Gathers every line starting "Q. " in order. An extra, missing or reordered question
    // therefore fails the comparison.
    QStringList asked;
    for (const QString& line : lines_)
        if (line.startsWith(QStringLiteral("Q. ")))
            asked << line;
    QCOMPARE(asked, questions);

    for (const QString& question : questions) {
        const qsizetype at = lines_.indexOf(question);
        // value() returns an empty string past the end. A question on the last line thus fails the
        // check instead of indexing out of range.
        QVERIFY2(lines_.value(at + 1).startsWith(QStringLiteral("Ans. ")), qPrintable(question));
    }
    QCOMPARE(lines_[lines_.indexOf(questions[3]) + 1], QStringLiteral("Ans. Yes."));
    // The cheats answer gives the About box's deals code.
    QVERIFY(lines_[lines_.indexOf(questions[4]) + 1].contains(QStringLiteral("Gimblexa")));
}

void TestReadme::oneLook() {
    // Every run of text, separators included, has the one style: f2 at 8.5 points.
    int runs = 0;
    for (QTextBlock block = doc_.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it, ++runs) {
            const QTextCharFormat format = it.fragment().charFormat();
            const QString where = it.fragment().text().left(40);
            QVERIFY2(format.fontFamilies().toStringList() ==
                         QStringList{QStringLiteral("MS Sans Serif")},
                     qPrintable(where));
            // \fs17 is 8.5 points. At 4/3 pixels per point that is 11.33, which is stored as 11
            // pixels.
            QVERIFY2(format.intProperty(QTextFormat::FontPixelSize) == 11, qPrintable(where));
            QVERIFY2(format.fontWeight() == QFont::Normal, qPrintable(where));
            QVERIFY2(!format.fontItalic() && !format.fontUnderline(), qPrintable(where));
            // No foreground brush means text in the default colour. No run may carry a colour of
            // its own.
            QVERIFY2(!format.hasProperty(QTextFormat::ForegroundBrush), qPrintable(where));
        }
    }
    // This is only a lower bound: a line can split into several fragments, while an empty block
    // has none.
    QVERIFY(runs >= 79 - 1); // every non-empty line
}

QTEST_MAIN(TestReadme)
#include "tst_readme.moc"
