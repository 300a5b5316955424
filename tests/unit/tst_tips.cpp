/*
 * Tests the tip-file code: splitting file bytes into tip lines, the 1-based TipLines list across
 * repeated loads, picking a random line, reading a tip file from disk under a size limit, parsing
 * the tips setting and building the score line. Most tests take QFETCH data rows; the others loop
 * over inputs. A replacement global operator new, counted down by allocationsBeforeFailure, lets
 * one test fail allocations one at a time and check that a failed appendFile leaves the list
 * unchanged. The disk tests work in a QTemporaryDir and use Linux paths such as /proc, /dev/zero
 * and named pipes.
 */
#include "fakes/PipeGuard.h"
#include "match/TipLines.h"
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
// Without the address sanitizer the counting operator new below is compiled in; with it, the
// out-of-memory test is skipped.
#define TIPS_FAILING_NEW 1
#endif

namespace {
// The largest float below 1.0, the highest value a random number in [0, 1) can take, used to check
// that picking never passes the last line.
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
    // Once the count reaches zero every allocation throws until the test sets it back to -1. With
    // a count of 2, two allocations succeed and the third throws.
    if (allocationsBeforeFailure == 0)
        throw std::bad_alloc();
    if (allocationsBeforeFailure > 0)
        --allocationsBeforeFailure;
    // A request of zero bytes still takes one byte, since operator new must return a distinct
    // non-null pointer.
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
// Both delete forms use free, matching the malloc above.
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
    void linesOfLongerFiles_data();
    void linesOfLongerFiles();
    void pickStaysInRange_data();
    void pickStaysInRange();
    void largestRandomNeverPassesTheEnd();
    void repeatedLoadsKeepEveryLineAndItsOdds();
    void fileTooBigToHoldIsRefused_data();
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
    // A lone LF does not end a line, so the whole file is one tip.
    QTest::newRow("LF alone stays in the tip")
        << QByteArray("a\nb\nc\n") << QStringList{"a\nb\nc\n"};
    QTest::newRow("blank line is a tip") << QByteArray("a\r\n\r\nb") << QStringList{"a", "", "b"};
    // A lone CR ends a line, and a final line end adds no empty tip after it.
    QTest::newRow("lone CR ends a line") << QByteArray("a\rb\rc\r") << QStringList{"a", "b", "c"};
    // CR LF counts as one line end, so the LF after it starts the second tip.
    QTest::newRow("CR then LF-led line") << QByteArray("a\r\n\nb") << QStringList{"a", "\nb"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    // Unlike the empty file, a line end alone makes one empty tip.
    QTest::newRow("only a line end") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("two lone CRs") << QByteArray("\r\r") << QStringList{"", ""};
    QTest::newRow("UTF-8 text") << QByteArray("Chepauk \xc3\xa9t\xc3\xa9\r\n")
                                << QStringList{"Chepauk \u00e9t\u00e9"};
    // Each byte that is not valid UTF-8 becomes one U+FFFD.
    QTest::newRow("invalid UTF-8 is replaced")
        << QByteArray("bad \xff\xfe byte\r\n") << QStringList{"bad \ufffd\ufffd byte"};
    QTest::newRow("NUL bytes stay")
        << QByteArray("a\0b\r\n", 5) << QStringList{QString("a") + QChar(0) + "b"};
    // A byte-order mark is not text only at the very start of the file.
    QTest::newRow("mark at the start of the file") << QByteArray("\xEF\xBB\xBF"
                                                                 "a\r\nb")
                                                   << QStringList{"a", "b"};
    QTest::newRow("mark alone") << QByteArray("\xEF\xBB\xBF\r\n") << QStringList{""};
    // Only one mark is dropped; the second stays in the tip as U+FEFF.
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
    // The list a window keeps holds them at positions 1 to n.
    TipLines list;
    list.appendFile(content);
    // The list must hold as many tips as splitLines gives, none for the empty file.
    QCOMPARE(list.size(), tips.size());
    for (qint64 position = 1; position <= list.size(); ++position)
        QCOMPARE(list.at(position), tips[position - 1]);
}

void TestTips::linesOfLongerFiles_data() {
    // Files of many lines, made from a known list rather than by splitting.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArrayList>("lines");
    QByteArrayList mixed;
    for (int i = 0; i < 1000; ++i) {
        // Lengths i * 37 % 150 run from 0 to 149, so empty lines occur (i = 0); i = 3 gives 111
        // bytes of 'd' with an LF at index 55.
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
    // 2,000 CRs end 2,000 empty lines, with no extra tip after the last.
    QTest::newRow("2,000 lone CRs") << QByteArray(2000, '\r') << empty;
    QTest::newRow("2,000 CR LFs") << joinLines(empty, {"\r\n"}, true) << empty;
    const QByteArrayList even(1000, QByteArray(63, 'x'));
    QTest::newRow("1,000 lines of 63 bytes, CR LF") << joinLines(even, {"\r\n"}, true) << even;
    QByteArrayList longLines;
    for (int i = 0; i < 600; ++i)
        longLines << QByteArray(300 + i, char('A' + i % 26));
    QTest::newRow("600 long lines") << joinLines(longLines, {"\r\n"}, false) << longLines;
}

void TestTips::linesOfLongerFiles() {
    QFETCH(QByteArray, content);
    QFETCH(QByteArrayList, lines);
    QStringList expected;
    for (const QByteArray& line : lines)
        expected << QString::fromLatin1(line);
    QCOMPARE(tips::splitLines(content), expected);
}

void TestTips::pickStaysInRange_data() {
    QTest::addColumn<float>("r");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("index");
    // With no lines the expected index is still 1.
    QTest::newRow("no lines") << 0.5f << qint64(0) << qint64(1);
    QTest::newRow("no lines, largest r") << kLargestBelowOne << qint64(0) << qint64(1);
    QTest::newRow("one line, r 0") << 0.0f << qint64(1) << qint64(1);
    QTest::newRow("one line, largest r") << kLargestBelowOne << qint64(1) << qint64(1);
    QTest::newRow("first of three") << 0.0f << qint64(3) << qint64(1);
    QTest::newRow("middle of three") << 0.5f << qint64(3) << qint64(2);
    QTest::newRow("last of three") << kLargestBelowOne << qint64(3) << qint64(3);
    // The expected index is floor(r × count) + 1: 0.5 × 4 = 2 gives 3, and 0.5 × 3 = 1.5 gives 2.
    QTest::newRow("half of four") << 0.5f << qint64(4) << qint64(3);
    // The largest r is 1 − 2^-24, so 10,000,000 lines give 9,999,999.4, which floors to the last
    // line; likewise (1 − 2^-24) × 2^32 = 2^32 − 256, so the next row expects 2^32 − 255.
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
    // Steps by 1 up to 1,000 and then by 997, covering about 1,100 counts up to 100,000.
    for (qint64 count = 1; count <= 100000; count += (count < 1000 ? 1 : 997)) {
        const qint64 index = tips::pickIndex(kLargestBelowOne, count);
        QVERIFY2(index >= 1 && index <= count, qPrintable(QString::number(count)));
    }
}

void TestTips::repeatedLoadsKeepEveryLineAndItsOdds() {
    TipLines list;
    const QByteArray first("one\r\ntwo\r\nthree\r\n");
    list.appendFile(first);
    // Each load reads the file afresh: the same bytes, in a buffer of their own.
    for (int load = 1; load < 1000; ++load)
        list.appendFile(QByteArray(first.constData(), first.size()));
    QCOMPARE(list.size(), 3000);
    // The lines of an unchanged file are held once, however many loads list them.
    QCOMPARE(list.at(2998).constData(), list.at(1).constData());
    QCOMPARE(list.at(3000).constData(), list.at(3).constData());
    QCOMPARE(list.at(1), QStringLiteral("one"));
    QCOMPARE(list.at(2999), QStringLiteral("two"));
    QCOMPARE(list.at(3000), QStringLiteral("three"));

    // An empty file in between adds nothing, and the next load is still its own file.
    list.appendFile(QByteArray());
    list.appendFile(QByteArray());
    QCOMPARE(list.size(), 3000);
    list.appendFile("four\r\n");
    list.appendFile("four\r\n");
    // Two loads of the same one-line file still add two entries, 3,001 and 3,002.
    QCOMPARE(list.size(), 3002);
    QCOMPARE(list.at(3001), QStringLiteral("four"));
    QCOMPARE(list.at(3002), QStringLiteral("four"));
    // Lines that left the file stay in the list.
    QCOMPARE(list.at(1500), QStringLiteral("three"));

    // Changed bytes of the same length are a file of their own; going back to the
    // first content lists its lines once more.
    list.appendFile("ONE\r\nTWO\r\nTHREE\r\n");
    list.appendFile(first);
    // 3,002 plus three lines for each of the two loads gives 3,008.
    QCOMPARE(list.size(), 3008);
    QCOMPARE(list.at(3003), QStringLiteral("ONE"));
    QCOMPARE(list.at(3005), QStringLiteral("THREE"));
    QCOMPARE(list.at(3006), QStringLiteral("one"));
    QCOMPARE(list.at(3008), QStringLiteral("three"));
    QCOMPARE(list.at(3002), QStringLiteral("four"));
}

void TestTips::fileTooBigToHoldIsRefused_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("largest");
    QTest::addColumn<bool>("read");
    // The content is 10 bytes, so the limit includes its own value: 10 is read and 9 refused.
    QTest::newRow("at a limit of 10") << QByteArray("one\r\ntwo\r\n") << qint64(10) << true;
    QTest::newRow("past a limit of 9") << QByteArray("one\r\ntwo\r\n") << qint64(9) << false;
    QTest::newRow("empty") << QByteArray() << tips::kLargestFile << true;
    QByteArray lines;
    // Tips are added until the bytes reach the limit; left() then cuts to exactly kLargestFile,
    // possibly in the middle of a tip.
    for (int i = 0; lines.size() < tips::kLargestFile; ++i)
        lines += "Tip " + QByteArray::number(i) + ": a dry pitch and a quick outfield\r\n";
    QTest::newRow("a tip file at the limit")
        << lines.left(tips::kLargestFile) << tips::kLargestFile << true;
    QTest::newRow("a tip file a byte past the limit")
        << lines.left(tips::kLargestFile) + 'x' << tips::kLargestFile << false;
    QTest::newRow("a tip file ten times the limit")
        << lines.repeated(10) << tips::kLargestFile << false;
}

void TestTips::fileTooBigToHoldIsRefused() {
    QFETCH(QByteArray, content);
    QFETCH(qint64, largest);
    QFETCH(bool, read);
    QTemporaryDir folder;
    QFile file(folder.filePath("MATCH.TXT"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
    file.close();
    // readAll gives the bytes when the file fits within largest and nullopt when it is refused.
    const std::optional<QByteArray> got = DiskFileSystem().readAll(file.fileName(), largest);
    QCOMPARE(got, read ? std::optional<QByteArray>(content) : std::nullopt);
}

// Files that report a size of 0 and give more: a short one is read whole, one that reads
// on without end is refused once it has given more than a tip file may hold; a device
// that does the same is not read at all.
void TestTips::fileThatReadsPastItsSize_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("read");
    QTest::newRow("a short /proc file") << "/proc/self/status" << true;
    // Read in pieces of 8 bytes or it reports an error: refused either way.
    QTest::newRow("a /proc file without end") << "/proc/self/pagemap" << false;
    // Megabytes of kernel symbols.
    QTest::newRow("a /proc file far past the limit") << "/proc/kallsyms" << false;
    QTest::newRow("a device without end") << "/dev/zero" << false;
}

void TestTips::fileThatReadsPastItsSize() {
    QFETCH(QString, target);
    QFETCH(bool, read);
    QTemporaryDir folder;
    const QString link = folder.filePath("MATCH.TXT");
    // A symbolic link named like a tip file points at the target.
    QVERIFY(QFile::link(target, link));
    // The link must report size 0, the case these rows exercise.
    QCOMPARE(QFileInfo(link).size(), 0);
    const std::optional<QByteArray> content = DiskFileSystem().readAll(link, tips::kLargestFile);
    QCOMPARE(content.has_value(), read);
    if (read)
        QVERIFY(content->startsWith("Name:"));
}

// A tip file swapped for a named pipe after the game looked at it: reading it gives
// nothing, at once.
void TestTips::aPipeInTheFilesPlaceIsNotRead() {
    QTemporaryDir folder;
    const QByteArray pipe = QFile::encodeName(folder.filePath("MATCH.TXT"));
    // mkfifo makes a named pipe with owner read and write; 0 means it was created.
    QCOMPARE(mkfifo(pipe.constData(), 0600), 0);
    std::optional<QByteArray> content;
    // Opening a pipe for reading blocks until a writer opens it, and no writer ever does here, so
    // the read runs inside returnsWithoutAWriter, which must report true.
    QVERIFY(returnsWithoutAWriter(pipe, [&] {
        content = DiskFileSystem().readAll(QFile::decodeName(pipe), tips::kLargestFile);
    }));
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
    // The same file again needs one more load that shares its lines; a changed one needs
    // its lines as well.
    for (const QByteArray& next : {before, changed}) {
        // failAt lets that many allocations succeed inside appendFile, starting at 0 so the very
        // first allocation fails.
        long failAt = 0;
        for (;; ++failAt) {
            // Each round starts from a fresh list holding the two lines of before.
            TipLines list;
            list.appendFile(before);
            allocationsBeforeFailure = failAt;
            bool failed = false;
            try {
                list.appendFile(next);
            } catch (const std::bad_alloc&) {
                failed = true;
            }
            // The counter is reset before any QCOMPARE runs, so only appendFile sees failing
            // allocations.
            allocationsBeforeFailure = -1;
            if (!failed) {
                // The first failAt that lets appendFile finish ends the search; the list then
                // holds both loads: 4 entries for before again, 1,002 for changed.
                QCOMPARE(list.size(), 2 + tips::splitLines(next).size());
                break;
            }
            // After any failed load the list must keep exactly its first two lines.
            QCOMPARE(list.size(), 2);
            QCOMPARE(list.at(2), QStringLiteral("two"));
            QVERIFY(failAt < 100);
        }
        QVERIFY2(failAt > 0, "no allocation was made to fail");
    }
#endif
}

void TestTips::settingNumber_data() {
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<int>("number");
    // A missing setting, and text that is not a decimal number, give 1.
    QTest::newRow("missing") << std::optional<QString>() << 1;
    QTest::newRow("0") << std::optional<QString>("0") << 0;
    QTest::newRow("1") << std::optional<QString>("1") << 1;
    QTest::newRow("7") << std::optional<QString>("7") << 7;
    // Stored text is rounded half to even: 0.5 gives 0, 1.5 and 2.5 give 2.
    QTest::newRow("0.4 rounds to 0") << std::optional<QString>("0.4") << 0;
    QTest::newRow("0.5 rounds to even 0") << std::optional<QString>("0.5") << 0;
    QTest::newRow("1.5 rounds to even 2") << std::optional<QString>("1.5") << 2;
    QTest::newRow("2.5 rounds to even 2") << std::optional<QString>("2.5") << 2;
    // -0.5 rounds to zero, so it counts as off like 0.
    QTest::newRow("-0.5 is off") << std::optional<QString>("-0.5") << 0;
    QTest::newRow("-0.6") << std::optional<QString>("-0.6") << -1;
    QTest::newRow("spaces") << std::optional<QString>(" 0 ") << 0;
    // Exponents are read, and values beyond int are clamped: 1e30 gives the int maximum.
    QTest::newRow("exponent") << std::optional<QString>("1e3") << 1000;
    QTest::newRow("huge") << std::optional<QString>("1e30") << std::numeric_limits<int>::max();
    // Values too small for a double give 0, with either sign.
    QTest::newRow("too small for a double") << std::optional<QString>("1e-400") << 0;
    QTest::newRow("too small, negative") << std::optional<QString>("-2.5e-999") << 0;
    QTest::newRow("too big for a double")
        << std::optional<QString>("1e400") << std::numeric_limits<int>::max();
    QTest::newRow("too big, negative")
        << std::optional<QString>("-1e400") << std::numeric_limits<int>::min();
    // A minus sign in both the number and its exponent gets the same results as '-'.
    QTest::newRow("too small, with a minus sign")
        << std::optional<QString>(QString::fromUtf8("\xe2\x88\x92"
                                                    "1e\xe2\x88\x92"
                                                    "400"))
        << 0;
    QTest::newRow("too big, with a minus sign")
        << std::optional<QString>(QString::fromUtf8("\xe2\x88\x92"
                                                    "1e400"))
        << std::numeric_limits<int>::min();
    // Hexadecimal, words, empty text and nan are not read as numbers and give the default 1.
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
    // The expected line has two spaces before With.
    QTest::newRow("123 for 5") << 123 << 5 << "India made 123  With 5 out.";
    QTest::newRow("70 for 0") << 70 << 0 << "India made 70  With 0 out.";
    QTest::newRow("339 for 9") << 339 << 9 << "India made 339  With 9 out.";
}

void TestTips::scoreLine() {
    QFETCH(int, runs);
    QFETCH(int, wickets);
    QFETCH(QString, line);
    // The :: prefix calls the free function, since the test slot of the same name would otherwise
    // hide it.
    QCOMPARE(::scoreLine(runs, wickets), line);
    // The length check pins the 27 characters, both spaces included.
    if (runs == 123)
        QCOMPARE(::scoreLine(runs, wickets).size(), 27);
}

// QTEST_APPLESS_MAIN runs the tests without creating an application object; the moc include
// compiles the meta-object code for the Q_OBJECT class in this file.
QTEST_APPLESS_MAIN(TestTips)
#include "tst_tips.moc"
