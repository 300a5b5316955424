#include "fakes/PipeGuard.h"
#include "match/TipList_p.h"
#include "match/TipsSetting.h"
#include "match/frmResults.h"
#include "platform/services/DiskFileSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include <sys/stat.h>

using namespace forms;

// Allocations through operator new can be made to fail, to see what running out of
// memory leaves behind. The address sanitizer brings an operator new of its own.
#if defined(__SANITIZE_ADDRESS__)
#define TIPS_FAILING_NEW 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TIPS_FAILING_NEW 0
#endif
#endif
#ifndef TIPS_FAILING_NEW
#define TIPS_FAILING_NEW 1
#endif

namespace {
const float kLargestBelowOne = std::nextafter(1.0f, 0.0f);

// A file made of these lines, each ended by the next of `endings` in turn; the last
// one too when endLast.
QByteArray joinLines(const QByteArrayList& lines, const QByteArrayList& endings, bool endLast) {
    QByteArray content;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        content += lines[i];
        if (i + 1 < lines.size() || endLast)
            content += endings[i % endings.size()];
    }
    return content;
}
} // namespace

#if TIPS_FAILING_NEW
// How many more allocations succeed before every one fails; -1: none fails.
static long allocationsBeforeFailure = -1;

void* operator new(std::size_t size) {
    if (allocationsBeforeFailure == 0)
        throw std::bad_alloc();
    if (allocationsBeforeFailure > 0)
        --allocationsBeforeFailure;
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
#endif

class TestTips : public QObject {
    Q_OBJECT
private slots:
    void fileFormat_data();
    void fileFormat();
    void linesAcrossCheckpoints_data();
    void linesAcrossCheckpoints();
    void shownPartOfALongLine_data();
    void shownPartOfALongLine();
    void pickStaysInRange_data();
    void pickStaysInRange();
    void largestRandomNeverPassesTheEnd();
    void repeatedLoadsKeepEveryLineAndItsOdds();
    void rereadingKeepsUnchangedContentOnce_data();
    void rereadingKeepsUnchangedContentOnce();
    void fileTooBigToHoldIsRefused();
    void fileThatReadsPastItsSize_data();
    void fileThatReadsPastItsSize();
    void aPipeInTheFilesPlaceIsNotRead();
    void runningOutOfMemoryLeavesTheListAsItWas();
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
    // A byte-order mark is not text only at the very start of the file.
    QTest::newRow("mark at the start of the file") << QByteArray("\xEF\xBB\xBF"
                                                                 "a\r\nb")
                                                   << QStringList{"a", "b"};
    QTest::newRow("mark alone") << QByteArray("\xEF\xBB\xBF\r\n") << QStringList{""};
    QTest::newRow("mark twice at the start") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                           "a")
                                             << QStringList{QStringLiteral("\uFEFFa")};
    QTest::newRow("mark at the start of a later line")
        << QByteArray("a\r\n\xEF\xBB\xBF"
                      "b")
        << QStringList{"a", QStringLiteral("\uFEFFb")};
    QTest::newRow("mark after a lone CR") << QByteArray("a\r\xEF\xBB\xBF"
                                                        "b\r")
                                          << QStringList{"a", QStringLiteral("\uFEFFb")};
    QTest::newRow("mark after a lone LF") << QByteArray("a\n\xEF\xBB\xBF"
                                                        "b")
                                          << QStringList{QStringLiteral("a\n\uFEFFb")};
}

void TestTips::fileFormat() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, tips);
    QCOMPARE(tips::splitLines(content), tips);
    // The shown start of each line is decoded the same way.
    const tips::TipFile file(content);
    QCOMPARE(file.lineCount(), tips.size());
    for (qint64 position = 1; position <= file.lineCount(); ++position)
        QCOMPARE(file.lineText(position, 2), tips[position - 1].left(2));
}

void TestTips::linesAcrossCheckpoints_data() {
    // The lines of a file that spans several entries of the index and many 64-byte
    // blocks, made from a known list rather than by splitting.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArrayList>("lines");
    QByteArrayList mixed;
    for (int i = 0; i < 1000; ++i) {
        QByteArray line(i * 37 % 150, char('a' + i % 26));
        // A lone LF inside a line, never first: after a lone CR it would make a CR LF.
        if (i % 7 == 3 && line.size() >= 2)
            line[line.size() / 2] = '\n';
        mixed << line;
    }
    QTest::newRow("1,000 lines, CR LF and lone CR")
        << joinLines(mixed, {"\r\n", "\r", "\r\n"}, true) << mixed;
    QTest::newRow("1,000 lines, no line end at the end")
        << joinLines(mixed, {"\r", "\r\n"}, false) << mixed;
    const QByteArrayList empty(2000, QByteArray());
    QTest::newRow("2,000 lone CRs") << QByteArray(2000, '\r') << empty;
    QTest::newRow("2,000 CR LFs") << joinLines(empty, {"\r\n"}, true) << empty;
    // 63 bytes and a CR LF: the pair falls across the edge of a block now and then.
    const QByteArrayList straddling(1000, QByteArray(63, 'x'));
    QTest::newRow("CR LF across block edges")
        << joinLines(straddling, {"\r\n"}, true) << straddling;
    // The 256th line end in the last block, which is shorter than the others, looked for
    // from that block's end (10 of 10) and from its start (5 of 20); line 257 is found
    // from it.
    QByteArrayList lastBlockFromEnd(257, QByteArray());
    lastBlockFromEnd.first() = "xxxxxxxxxx";
    lastBlockFromEnd.last() = "ab";
    QTest::newRow("checkpoint in a short last block, from its end")
        << joinLines(lastBlockFromEnd, {"\r"}, false) << lastBlockFromEnd;
    QByteArrayList lastBlockFromStart(272, QByteArray());
    lastBlockFromStart.first() = "xxxxx";
    lastBlockFromStart.last() = "end";
    QTest::newRow("checkpoint in a short last block, from its start")
        << joinLines(lastBlockFromStart, {"\r"}, false) << lastBlockFromStart;
    QByteArrayList longLines;
    for (int i = 0; i < 600; ++i)
        longLines << QByteArray(300 + i, char('A' + i % 26));
    QTest::newRow("600 long lines") << joinLines(longLines, {"\r\n"}, false) << longLines;
}

void TestTips::linesAcrossCheckpoints() {
    QFETCH(QByteArray, content);
    QFETCH(QByteArrayList, lines);
    const tips::TipFile file(content);
    QCOMPARE(file.lineCount(), lines.size());
    // Backwards, so no lookup can lean on the one before it.
    QByteArrayList found;
    for (qint64 position = file.lineCount(); position >= 1; --position)
        found.prepend(file.lineBytes(position).toByteArray());
    QCOMPARE(found, lines);
}

void TestTips::shownPartOfALongLine_data() {
    // Only the start of a long line is decoded for the label: it must read exactly as
    // the start of the whole line would.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qsizetype>("longest");
    const QByteArray ascii(20000, 'x');
    const QByteArray twoBytes = QString(20000, QChar(0xE9)).toUtf8();
    const QByteArray threeBytes = QString(20000, QChar(0x20AC)).toUtf8();
    const QByteArray fourBytes = QString::fromUcs4(U"\U0001F3CF").repeated(20000).toUtf8();
    QByteArray invalid;
    for (int i = 0; i < 20000; ++i)
        invalid += i % 3 ? QByteArray("\xE2\x82") : QByteArray("\xF0\x9F\x8F");
    QTest::newRow("ASCII") << ascii << qint64(1) << qsizetype(4000);
    QTest::newRow("two-byte characters") << twoBytes << qint64(1) << qsizetype(4000);
    QTest::newRow("three-byte characters") << threeBytes << qint64(1) << qsizetype(4000);
    QTest::newRow("three-byte characters after one byte")
        << "x" + threeBytes << qint64(1) << qsizetype(4000);
    QTest::newRow("four-byte characters, odd length") << fourBytes << qint64(1) << qsizetype(3999);
    QTest::newRow("cut sequences only") << invalid << qint64(1) << qsizetype(4000);
    QTest::newRow("mark at the start of the file")
        << "\xEF\xBB\xBF" + threeBytes << qint64(1) << qsizetype(4000);
    QTest::newRow("mark at the start of line 2")
        << "a\r\xEF\xBB\xBF" + threeBytes << qint64(2) << qsizetype(4000);
    QTest::newRow("line end soon after the limit")
        << ascii.left(4010) + "\r\n" + ascii << qint64(1) << qsizetype(4000);
    QTest::newRow("line shorter than the limit")
        << twoBytes.left(3000) + "\r" + ascii << qint64(1) << qsizetype(4000);
    QTest::newRow("nothing") << ascii << qint64(1) << qsizetype(0);
}

void TestTips::shownPartOfALongLine() {
    QFETCH(QByteArray, content);
    QFETCH(qint64, position);
    QFETCH(qsizetype, longest);
    const tips::TipFile file(content);
    QCOMPARE(file.lineText(position, longest), file.lineText(position).left(longest));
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
    list.appendFile(first);
    const char* held = list.lastContent().constData();
    // Each load reads the file afresh: the same bytes, in a buffer of their own.
    for (int load = 1; load < 1000; ++load)
        list.appendFile(QByteArray(first.constData(), first.size()));
    QCOMPARE(list.size(), 3000);
    QCOMPARE(list.lastContent().constData(), held);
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

    // Changed bytes of the same length are a file of their own; going back to the
    // first content lists its lines once more.
    list.appendFile("ONE\r\nTWO\r\nTHREE\r\n");
    list.appendFile(first);
    QCOMPARE(list.size(), 3008);
    QCOMPARE(list.at(3003), QStringLiteral("ONE"));
    QCOMPARE(list.at(3005), QStringLiteral("THREE"));
    QCOMPARE(list.at(3006), QStringLiteral("one"));
    QCOMPARE(list.at(3008), QStringLiteral("three"));
    QCOMPARE(list.at(3002), QStringLiteral("four"));
    QCOMPARE(list.at(3000, 2), QStringLiteral("th"));
}

void TestTips::rereadingKeepsUnchangedContentOnce_data() {
    QTest::addColumn<QByteArray>("held");
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<bool>("shared");
    // Larger than one piece of the comparison, so a difference can lie past the first.
    QByteArray big;
    for (int i = 0; big.size() < 600 * 1024; ++i)
        big += "Tip " + QByteArray::number(i) + ": a dry pitch and a quick outfield\r\n";
    const auto changedAt = [&big](qsizetype at) {
        QByteArray changed = big;
        changed[at] = '#';
        return changed;
    };
    QTest::newRow("unchanged") << big << big << true;
    QTest::newRow("small and unchanged") << QByteArray("a\rb") << QByteArray("a\rb") << true;
    QTest::newRow("first byte changed") << big << changedAt(0) << false;
    QTest::newRow("changed past the first piece") << big << changedAt(300 * 1024) << false;
    QTest::newRow("last byte changed") << big << changedAt(big.size() - 1) << false;
    QTest::newRow("grown") << big << big + "one more\r\n" << false;
    QTest::newRow("shrunk") << big << big.chopped(1) << false;
    QTest::newRow("nothing held yet") << QByteArray() << big << false;
    QTest::newRow("emptied") << big << QByteArray() << false;
}

void TestTips::rereadingKeepsUnchangedContentOnce() {
    QFETCH(QByteArray, held);
    QFETCH(QByteArray, onDisk);
    QFETCH(bool, shared);
    QTemporaryDir folder;
    QFile file(folder.filePath("MATCH.TXT"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(onDisk), onDisk.size());
    file.close();

    DiskFileSystem files;
    const std::optional<QByteArray> content = files.readAll(file.fileName(), held);
    QVERIFY(content);
    QCOMPARE(*content, onDisk);
    // The bytes held already are handed back, never a second copy of them.
    QCOMPARE(content->constData() == held.constData(), shared);
}

void TestTips::fileTooBigToHoldIsRefused() {
    QTemporaryDir folder;
    QFile file(folder.filePath("MATCH.TXT"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("one\r\ntwo\r\n");
    file.close();
    QCOMPARE(DiskFileSystem(std::nullopt).readAll(file.fileName(), {}), "one\r\ntwo\r\n");
    QCOMPARE(DiskFileSystem(10).readAll(file.fileName(), {}), "one\r\ntwo\r\n");
    QCOMPARE(DiskFileSystem(9).readAll(file.fileName(), {}), std::nullopt);
}

// Files that report a size of 0 and give more: a short one is read whole, one that reads
// on without end is refused once it is far past its size.
void TestTips::fileThatReadsPastItsSize_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("read");
    QTest::newRow("a short /proc file") << "/proc/self/status" << true;
    QTest::newRow("a /proc file without end") << "/proc/self/pagemap" << false;
}

void TestTips::fileThatReadsPastItsSize() {
    QFETCH(QString, target);
    QFETCH(bool, read);
    QTemporaryDir folder;
    const QString link = folder.filePath("MATCH.TXT");
    QVERIFY(QFile::link(target, link));
    QCOMPARE(QFileInfo(link).size(), 0);
    const std::optional<QByteArray> content = DiskFileSystem().readAll(link, {});
    QCOMPARE(content.has_value(), read);
    if (read)
        QVERIFY(content->startsWith("Name:"));
}

// A tip file swapped for a named pipe after the game looked at it: reading it gives
// nothing, at once.
void TestTips::aPipeInTheFilesPlaceIsNotRead() {
    QTemporaryDir folder;
    const QByteArray pipe = QFile::encodeName(folder.filePath("MATCH.TXT"));
    QCOMPARE(mkfifo(pipe.constData(), 0600), 0);
    std::optional<QByteArray> content;
    QVERIFY(returnsWithoutAWriter(
        pipe, [&] { content = DiskFileSystem().readAll(QFile::decodeName(pipe), {}); }));
    QCOMPARE(content, std::nullopt);
}

void TestTips::runningOutOfMemoryLeavesTheListAsItWas() {
#if !TIPS_FAILING_NEW
    QSKIP("the address sanitizer brings an operator new of its own");
#else
    const QByteArray before("one\r\ntwo\r\n");
    QByteArray changed;
    for (int i = 0; i < 1000; ++i)
        changed += "line " + QByteArray::number(i) + "\r\n";
    // The same file again needs one more run; a changed one needs its index as well.
    for (const QByteArray& next : {before, changed}) {
        long failAt = 0;
        for (;; ++failAt) {
            TipLines list;
            list.appendFile(before);
            allocationsBeforeFailure = failAt;
            bool failed = false;
            try {
                list.appendFile(next);
            } catch (const std::bad_alloc&) {
                failed = true;
            }
            allocationsBeforeFailure = -1;
            if (!failed) {
                QCOMPARE(list.size(), 2 + tips::TipFile(next).lineCount());
                break;
            }
            QCOMPARE(list.size(), 2);
            QCOMPARE(list.at(2), QStringLiteral("two"));
            QCOMPARE(list.lastContent(), before);
            QVERIFY(failAt < 100);
        }
        QVERIFY2(failAt > 0, "no allocation was made to fail");
    }
#endif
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
    QTest::newRow("too small for a double") << std::optional<QString>("1e-400") << 0;
    QTest::newRow("too small, negative") << std::optional<QString>("-2.5e-999") << 0;
    QTest::newRow("too big for a double")
        << std::optional<QString>("1e400") << std::numeric_limits<int>::max();
    QTest::newRow("too big, negative")
        << std::optional<QString>("-1e400") << std::numeric_limits<int>::min();
    QTest::newRow("too small, with a minus sign")
        << std::optional<QString>(QString::fromUtf8("\xe2\x88\x92"
                                                    "1e\xe2\x88\x92"
                                                    "400"))
        << 0;
    QTest::newRow("too big, with a minus sign")
        << std::optional<QString>(QString::fromUtf8("\xe2\x88\x92"
                                                    "1e400"))
        << std::numeric_limits<int>::min();
    QTest::newRow("hexadecimal is not a number") << std::optional<QString>("0x0") << 1;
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
