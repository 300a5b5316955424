/*
 * Tests GetKeyValue, which reads one registry value into a caller's string, in two settings. First
 * it runs against a FakeRegistry that records each open, query and close, with rows that vary the
 * key, the open status, the value type, the data and the size the fake reports. Each reader row
 * then checks the result, the caller's string and the exact arguments of every call. Then it runs
 * against SystemInfoSearch, which answers one key by searching a colon-separated folder list
 * through findProgram. Those tests build temporary folders of executable and plain files and
 * compare the full path that comes back.
 */
#include "about/RegistryReader.h"
#include "fakes/FakeRegistry.h"
#include "platform/services/ProgramSearch.h"
#include "platform/services/SystemInfoSearch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <stdexcept>

#include <sys/stat.h>

namespace {

// kKey and kValue are what the reader rows look up in the fake. kInformationKey is the key that
// the SystemInfoSearch rows expect to be answered.
const std::string kKey = R"(SOFTWARE\Stumpline\Reader)";
const std::string kValue = "PATH";
const std::string kInformationKey = R"(SOFTWARE\Microsoft\Shared Tools\MSINFO)";

// Read means GetKeyValue returns true and Failed means it returns false. Throws means it throws
// std::invalid_argument, so there is no result to compare.
enum class Outcome { Read, Failed, Throws };

// Copies size() bytes rather than stopping at the first zero, so embedded zeros in a row's data
// reach the fake unchanged.
std::string bytes(const QByteArray& data) {
    return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

// Makes an ordinary file, executable or not.
void makeFile(const QString& path, bool executable) {
    // Creates any missing parent folders first, so a nested path such as "a/kinfocenter/x" can be
    // made in one call.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The content only keeps the file from being empty. Whether the file counts as a program is
    // settled by the permission bits set below.
    file.write("#!/bin/sh\n");
    file.close();
    // The owner always gets read and write. Execute is added only for files listed as executables.
    auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable)
        permissions |= QFileDevice::ExeOwner;
    QVERIFY(file.setPermissions(permissions));
}

} // namespace

// Registers Outcome with the meta-type system so that it can be a QTest column.
Q_DECLARE_METATYPE(Outcome)

class TestRegistry : public QObject {
    Q_OBJECT
private slots:
    void reader_data();
    void reader();
    void linuxFindsProgram_data();
    void linuxFindsProgram();
    void linuxIgnoresFoldersThatAreNoFullPath();
    void linuxSkipsFoldersWhoseNamesAreNotUtf8();
    void linuxAnswersOnlyTheInformationPath_data();
    void linuxAnswersOnlyTheInformationPath();
    void linuxPathTooLongForTheReader();
};

void TestRegistry::reader_data() {
    QTest::addColumn<bool>("keyExists");
    QTest::addColumn<int>("openStatus"); // -1: what the key's existence gives
    QTest::addColumn<bool>("valueExists");
    QTest::addColumn<uint>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("reportedSize"); // -1: the data's own length
    QTest::addColumn<QByteArray>("valueIn");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QByteArray>("valueOut");

    // Short aliases keep each row on one line. The lambdas below fill in the columns that most
    // rows share.
    const auto read = Outcome::Read;
    const auto failed = Outcome::Failed;
    const QByteArray earlier = "earlier";
    // A text row: the key and the value exist, the type is kText, the open status and reported
    // size keep the fake's defaults, and the caller's string starts as "earlier".
    const auto text = [](const char* row, const QByteArray& data, const QByteArray& out,
                         Outcome outcome = Outcome::Read) {
        QTest::newRow(row) << true << -1 << true << uint(registry::kText) << data << -1
                           << QByteArray("earlier") << outcome << out;
    };
    const auto number = [](const char* row, const QByteArray& data, const QByteArray& out) {
        QTest::newRow(row) << true << -1 << true << uint(registry::kNumber) << data << -1
                           << QByteArray("earlier") << Outcome::Read << out;
    };
    // A row for a type that is neither text nor number. The read reports success yet leaves the
    // caller's "earlier" untouched.
    const auto other = [&](const char* row, uint type, const QByteArray& data) {
        QTest::newRow(row) << true << -1 << true << type << data << -1 << earlier << read
                           << earlier;
    };

    // Twelve characters plus one terminator make 13 bytes, and only that trailing zero is dropped.
    text("path of 12 characters and its terminator", QByteArray("C:\\Inf\\a.exe", 13),
         "C:\\Inf\\a.exe");
    text("text without terminator", "abc", "abc");
    text("only a terminator", QByteArray(1, '\0'), "");
    // Only one final zero is treated as the terminator. The 4 bytes "ab\0\0" come back as the 3
    // bytes "ab\0".
    text("only the last of two zeros is dropped", QByteArray("ab\0\0", 4), QByteArray("ab\0", 3));
    text("a zero inside the text stays", QByteArray("ab\0cd\0", 6), QByteArray("ab\0cd", 5));
    text("8-bit bytes as they are", "caf\xe9\xff", "caf\xe9\xff");
    // 1024 is the buffer size the reader offers, as the sizeIn check below confirms. A value
    // filling it exactly is read, and its final zero is dropped to leave 1023 characters.
    text("1024 bytes: 1023 characters and the terminator",
         QByteArray(1023, 'x') + QByteArray(1, '\0'), QByteArray(1023, 'x'));
    text("1024 bytes without any zero", QByteArray(1024, 'y'), QByteArray(1024, 'y'));
    // 1025 bytes do not fit the 1024-byte buffer. The read fails and the caller's string is
    // emptied, not left as "earlier".
    text("1025 bytes are not read", QByteArray(1024, 'z') + QByteArray(1, '\0'), "", failed);
    // A zero-length value makes GetKeyValue throw. The caller's string keeps "earlier".
    text("length 0", QByteArray(), "earlier", Outcome::Throws);

    // Numbers are read little-endian and written in unsigned decimal. For example, 00 01 00 00 is
    // 1 × 256 = 256.
    number("00 01 00 00", QByteArray("\x00\x01\x00\x00", 4), "256");
    number("four zeros", QByteArray(4, '\0'), "0");
    // The bytes 0d 0c 0b 0a read as 0x0a0b0c0d, which is 168496141.
    number("0d 0c 0b 0a", "\x0d\x0c\x0b\x0a", "168496141");
    number("ff ff ff ff, unsigned", "\xff\xff\xff\xff", "4294967295");
    // The top bit set gives 2147483648 and not a negative number, because the value is printed
    // unsigned.
    number("00 00 00 80, unsigned", QByteArray("\x00\x00\x00\x80", 4), "2147483648");
    number("one byte", "\x05", "5");
    // Short data counts as if padded with zeros. So 01 02 03 is 1 + 2×256 + 3×65536 = 197121.
    number("three bytes", "\x01\x02\x03", "197121");
    // Only the first four bytes are read. The trailing 09 09 changes nothing, so the result is 7.
    number("only bytes past the fourth differ", QByteArray("\x07\x00\x00\x00\x09\x09", 6), "7");
    QTest::newRow("number of length 0")
        << true << -1 << true << uint(registry::kNumber) << QByteArray() << -1 << earlier
        << Outcome::Throws << earlier;

    other("expandable text", registry::kExpandableText, QByteArray("%TEMP%\0", 7));
    other("raw bytes", registry::kBinary, "\x01\x02");
    other("multiple texts", registry::kMultipleTexts, QByteArray("a\0b\0\0", 5));
    other("type 0", 0, "x");
    other("64-bit number", 11, QByteArray("\x01\0\0\0\0\0\0\0", 8));
    // Even when the caller's string starts empty, another type still reads as success and leaves
    // it empty.
    QTest::newRow("other type, caller's empty text")
        << true << -1 << true << uint(registry::kBinary) << QByteArray("\x01") << -1 << QByteArray()
        << read << QByteArray();

    // With no key the open fails. No query follows, and the caller's string is emptied.
    QTest::newRow("missing key") << false << -1 << false << 0u << QByteArray() << -1 << earlier
                                 << failed << QByteArray();
    // openStatus makes the open report kAccessDenied although the key exists, so the reader must
    // not query the value.
    QTest::newRow("access denied")
        << true << int(registry::kAccessDenied) << true << uint(registry::kText) << QByteArray("a")
        << -1 << earlier << failed << QByteArray();
    QTest::newRow("missing value")
        << true << -1 << false << 0u << QByteArray() << -1 << earlier << failed << QByteArray();
    // reportedSize makes the fake claim 1025 bytes for a 3-byte value. The reader must fail rather
    // than trust a size larger than its buffer.
    QTest::newRow("adapter claims more than the buffer")
        << true << -1 << true << uint(registry::kText) << QByteArray("abc") << 1025 << earlier
        << failed << QByteArray();
}

void TestRegistry::reader() {
    QFETCH(bool, keyExists);
    QFETCH(int, openStatus);
    QFETCH(bool, valueExists);
    QFETCH(uint, type);
    QFETCH(QByteArray, data);
    QFETCH(int, reportedSize);
    QFETCH(QByteArray, valueIn);
    QFETCH(Outcome, outcome);
    QFETCH(QByteArray, valueOut);

    FakeRegistry fake;
    // operator[] inserts an empty entry for the key, and that alone makes the key exist in the
    // fake.
    if (keyExists)
        fake.keys[{registry::kLocalMachine, kKey}];
    if (valueExists)
        fake.set(registry::kLocalMachine, kKey, kValue, {type, bytes(data)});
    // A negative column leaves the fake's own default, as the comments on the column declarations
    // say.
    if (openStatus >= 0)
        fake.openStatus = openStatus;
    if (reportedSize >= 0)
        fake.reportedSize = static_cast<std::uint32_t>(reportedSize);

    const std::int32_t root = registry::kLocalMachine;
    std::string value = bytes(valueIn);
    bool result = false;
    bool threw = false;
    // Only std::invalid_argument is caught, so any other exception fails the test outright.
    try {
        result = GetKeyValue(fake, root, kKey, kValue, value);
    } catch (const std::invalid_argument&) {
        threw = true;
    }

    QCOMPARE(threw, outcome == Outcome::Throws);
    // The boolean result means something only when nothing was thrown.
    if (!threw)
        QCOMPARE(result, outcome == Outcome::Read);
    QCOMPARE(QByteArray::fromStdString(value), valueOut);

    // Every call makes exactly one open of kKey under kLocalMachine, with these fixed options and
    // access bits and a zero incoming handle.
    QCOMPARE(fake.opens.size(), 1u);
    QCOMPARE(fake.opens[0].root, registry::kLocalMachine);
    QCOMPARE(fake.opens[0].subKey, kKey);
    QCOMPARE(fake.opens[0].options, 0u);
    QCOMPARE(fake.opens[0].samDesired, 0x2003Fu);
    QCOMPARE(fake.opens[0].handleIn, registry::Handle(0));

    // The key counts as opened only if it exists and no failure status was forced on the open.
    const bool opened = keyExists && openStatus < 0;
    if (!opened) {
        QVERIFY(fake.queries.empty());
        // After a failed open no query is made, yet the reader still closes once, passing handle
        // 0.
        QCOMPARE(fake.closes, std::vector<registry::Handle>{0});
        return;
    }
    QCOMPARE(fake.queries.size(), 1u);
    QCOMPARE(fake.queries[0].key, fake.handle);
    QCOMPARE(fake.queries[0].valueName, kValue);
    QVERIFY(fake.queries[0].reservedIsNull);
    // The query offers a 1024-byte buffer that is zero-filled beforehand.
    QCOMPARE(fake.queries[0].sizeIn, 1024u);
    QVERIFY(fake.queries[0].bufferZeroFilled);
    // Closed once, whatever the query gave; even the length-0 error leaks no key.
    QCOMPARE(fake.closes, std::vector<registry::Handle>{fake.handle});
}

void TestRegistry::linuxFindsProgram_data() {
    QTest::addColumn<QStringList>("executables"); // relative to a temporary folder
    QTest::addColumn<QStringList>("otherFiles");  // not executable
    QTest::addColumn<QStringList>("folders");     // PATH, relative to the same folder
    QTest::addColumn<QString>("expected");        // relative, or empty for none

    QTest::newRow("in the second folder")
        << QStringList{"b/hardinfo"} << QStringList{} << QStringList{"a", "b"} << "b/hardinfo";
    // The order of the program list decides before the order of folders. A program later in the
    // list that is found only in a later folder still beats an earlier one in the first folder.
    QTest::newRow("first of the list wins over an earlier folder")
        << QStringList{"a/cpu-x", "b/kinfocenter"} << QStringList{} << QStringList{"a", "b"}
        << "b/kinfocenter";
    QTest::newRow("earlier folder wins for the same program")
        << QStringList{"a/hardinfo", "b/hardinfo"} << QStringList{} << QStringList{"a", "b"}
        << "a/hardinfo";
    QTest::newRow("last of the list")
        << QStringList{"a/cpu-x"} << QStringList{"a/other"} << QStringList{"a"} << "a/cpu-x";
    QTest::newRow("not executable is passed over")
        << QStringList{"b/hardinfo"} << QStringList{"a/kinfocenter"} << QStringList{"a", "b"}
        << "b/hardinfo";
    // A folder that carries a program's name is not an executable file, so the search goes on to
    // the next folder.
    QTest::newRow("a folder with the program's name is passed over")
        << QStringList{"a/kinfocenter/x", "b/cpu-x"} << QStringList{} << QStringList{"a", "b"}
        << "b/cpu-x";
    QTest::newRow("folder with a trailing slash")
        << QStringList{"a/hardinfo"} << QStringList{} << QStringList{"a/"} << "a/hardinfo";
    // The folder name is used byte for byte, with no shell in between. Quotes, blanks and shell
    // characters come back in the answer unchanged.
    QTest::newRow("blanks, quotes and shell characters verbatim")
        << QStringList{R"(it's a "dir"; $(touch x) & `y` | z*/kinfocenter)"} << QStringList{}
        << QStringList{R"(it's a "dir"; $(touch x) & `y` | z*)"}
        << R"(it's a "dir"; $(touch x) & `y` | z*/kinfocenter)";
    QTest::newRow("none installed")
        << QStringList{"a/htop"} << QStringList{"b/hardinfo"} << QStringList{"a", "b"} << "";
    // No folders join to an empty search path, so nothing is found and the result is false.
    QTest::newRow("empty PATH") << QStringList{"a/hardinfo"} << QStringList{} << QStringList{}
                                << "";
}

void TestRegistry::linuxFindsProgram() {
    QFETCH(QStringList, executables);
    QFETCH(QStringList, otherFiles);
    QFETCH(QStringList, folders);
    QFETCH(QString, expected);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (const QString& file : executables)
        makeFile(root.filePath(file), true);
    for (const QString& file : otherFiles)
        makeFile(root.filePath(file), false);
    QStringList searchPath;
    for (const QString& folder : folders)
        searchPath << root.path() + '/' + folder;

    // Folders are joined with ':' in the order given, which is the order the search tries them.
    SystemInfoSearch adapter(searchPath.join(':').toStdString());
    std::string path = "earlier";
    // This is the one key and value pair that the adapter answers. The result is the full path of
    // the program it found.
    const bool found = GetKeyValue(adapter, registry::kLocalMachine, kInformationKey, "PATH", path);
    QCOMPARE(found, !expected.isEmpty());
    QCOMPARE(QString::fromStdString(path),
             expected.isEmpty() ? QString() : root.path() + '/' + expected);
    // Every key opened is closed again.
    QCOMPARE(adapter.RegCloseKey(1), registry::kBadHandle);
}

void TestRegistry::linuxIgnoresFoldersThatAreNoFullPath() {
    // An empty or relative PATH entry names the current folder: what it finds there is
    // no full path, so it is not taken.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    makeFile(root.filePath("kinfocenter"), true);
    makeFile(root.filePath("bin/kinfocenter"), true);
    // The current folder is restored before the comparison, so a failing comparison cannot leave
    // later tests running in the temporary folder.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root.path()));
    // The list holds two empty entries, ".", "bin" and "./bin". Each one names the current folder
    // or a folder relative to it, and the current folder does contain both programs.
    const std::string found = findProgram("::.:bin:./bin", {"kinfocenter"});
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(QString::fromStdString(found), QString());
}

void TestRegistry::linuxSkipsFoldersWhoseNamesAreNotUtf8() {
    // A folder named with a byte that is not UTF-8, and beside it the folder its name
    // turns into once read as text, the bad byte become U+FFFD. Neither the program in
    // the first (it could not be started by its name) nor the one in the second (which
    // is not on PATH) may be the answer; a proper name after them is.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const std::string base = root.path().toStdString();
    // Raw bytes are appended to a std::string so the name reaches mkdir exactly, with no text
    // conversion.
    const std::string bad = base + "/tools\xff";
    const std::string lossy = base + "/tools\xEF\xBF\xBD";
    // The third folder's name is valid UTF-8 with multi-byte characters, so it must be accepted.
    for (const std::string& folder : {bad, lossy, base + "/t\xC3\xA9l\xC3\xA9"}) {
        QVERIFY(::mkdir(folder.c_str(), 0755) == 0);
        const std::string program = folder + "/hardinfo";
        // Written through the bytes of its name: QFile would take the lossy one.
        FILE* out = std::fopen(program.c_str(), "w");
        QVERIFY(out);
        std::fputs("#!/bin/sh\n", out);
        std::fclose(out);
        QVERIFY(::chmod(program.c_str(), 0755) == 0);
    }
    // Only the bad folder is searched, so nothing is found even though it holds an executable.
    QCOMPARE(findProgram(bad, {"hardinfo"}), std::string());
    // A valid folder placed after the bad one is still searched and gives the answer.
    QCOMPARE(findProgram(bad + ":" + base + "/t\xC3\xA9l\xC3\xA9", {"hardinfo"}),
             base + "/t\xC3\xA9l\xC3\xA9/hardinfo");
    // Cut off in the middle of a character, or an overlong form of '/': not UTF-8 either.
    for (const char* odd : {"/x\xC3", "/x\xC0\xAF", "/x\xED\xA0\x80"})
        QCOMPARE(findProgram(base + odd, {"hardinfo"}), std::string());
}

void TestRegistry::linuxAnswersOnlyTheInformationPath_data() {
    QTest::addColumn<int>("root");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("answered");

    const int localMachine = registry::kLocalMachine;
    QTest::newRow("the information path")
        << localMachine << QString::fromStdString(kInformationKey) << "PATH" << true;
    // Key and value names are matched without regard to letter case.
    QTest::newRow("names in other letter case")
        << localMachine << R"(software\microsoft\shared tools\msinfo)"
        << "Path" << true;
    QTest::newRow("the tools location key")
        << localMachine << R"(SOFTWARE\Microsoft\Shared Tools Location)"
        << "MSINFO" << false;
    QTest::newRow("another value")
        << localMachine << QString::fromStdString(kInformationKey) << "PATH2" << false;
    // Any root other than kLocalMachine gets no answer, even for the right key and value.
    QTest::newRow("another root") << int(0x80000001u) << QString::fromStdString(kInformationKey)
                                  << "PATH" << false;
    // A key below the information key does not match. Only the exact key is answered.
    QTest::newRow("a key below it")
        << localMachine << QString::fromStdString(kInformationKey + R"(\More)") << "PATH" << false;
}

void TestRegistry::linuxAnswersOnlyTheInformationPath() {
    QFETCH(int, root);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, answered);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    makeFile(folder.filePath("hardinfo"), true);
    // The search path is that single folder, so an answer can only be the program made there.
    SystemInfoSearch adapter(folder.path().toStdString());
    std::string path = "earlier";
    const std::int32_t keyRoot = root;
    QCOMPARE(GetKeyValue(adapter, keyRoot, key.toStdString(), value.toStdString(), path), answered);
    // When the call is refused, the caller's string is emptied rather than left as "earlier".
    QCOMPARE(QString::fromStdString(path), answered ? folder.filePath("hardinfo") : QString());
}

void TestRegistry::linuxPathTooLongForTheReader() {
    // A path that does not fit the reader's buffer is refused like any value that long.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QString folder = root.path();
    // Adds 200-character folder names until the path passes 1100 characters. The program's full
    // path then cannot fit the reader's 1024-byte buffer.
    while (folder.size() < 1100)
        folder += '/' + QString(200, u'd');
    makeFile(folder + "/cpu-x", true);
    SystemInfoSearch adapter(folder.toStdString());
    std::string path = "earlier";
    QVERIFY(!GetKeyValue(adapter, registry::kLocalMachine, kInformationKey, "PATH", path));
    QCOMPARE(path, std::string());
    // findProgram alone has no such limit and still finds the program. The refusal comes only from
    // GetKeyValue.
    QCOMPARE(findProgram(folder.toStdString(), SystemInfoSearch::kSystemInformationPrograms),
             (folder + "/cpu-x").toStdString());
}

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
