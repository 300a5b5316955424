// A tip file's lines and the pick among them. A line ends at CR LF or at a lone CR; a
// lone LF stays in its line; a line end at the very end adds no empty line; empty
// lines count; a zero-byte file has no lines. So no line holds a CR, and the lines with
// the ends they had give back the file byte for byte. A line reads as UTF-8, with a
// byte-order mark dropped only at the very start of the file. pickIndex(r, n) stays in
// 1..n for every r in [0, 1) and n >= 1.
//
// Input: the file's content, then (taken from the end by FuzzedDataProvider) the bits of
// the float r and the count n for a pick.

#include "FuzzSupport.h"
#include "match/TipList_p.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

std::string bytesShown(QByteArrayView bytes) {
    return fuzz::shown(QString::fromLatin1(bytes.data(), bytes.size()));
}

// Counted on its own: one line per CR, and one more for bytes after the last line end.
qint64 linesCounted(const QByteArray& content) {
    const qint64 size = content.size();
    const bool endsWithLineEnd =
        size > 0 && (content.back() == '\r' ||
                     (content.back() == '\n' && size >= 2 && content[size - 2] == '\r'));
    return content.count('\r') + (size > 0 && !endsWithLineEnd ? 1 : 0);
}

// UTF-8 with every byte-order mark kept as text: a character in front stops the decoder
// from taking one as a mark.
QString decodedKeepingMarks(QByteArrayView bytes) {
    return QString::fromUtf8(QByteArray("x").append(bytes)).mid(1);
}

// Where the file also reads just the start of a line (at most `longest` characters, all
// of them when negative), that start is the start of the whole line's text.
template <typename File>
void checkLineStarts(const QByteArray& content, const File& file, qint64 position,
                     const QString& text) {
    if constexpr (requires { file.lineText(position, qsizetype{0}); }) {
        // Cut short, in the middle and one before the end: each line is looked up again
        // from its checkpoint, so not more.
        for (const qsizetype longest : {qsizetype{1}, text.size() / 2, text.size() - 1}) {
            const QString start = file.lineText(position, longest);
            const QString expected = longest < 0 ? text : text.left(longest);
            if (start != expected)
                fuzz::broken("the start of a line is the start of its text",
                             {{"content", bytesShown(content)},
                              {"line", std::to_string(position)},
                              {"longest", std::to_string(longest)},
                              {"start", fuzz::shown(start)},
                              {"expected", fuzz::shown(expected)}});
        }
    }
}

void checkLines(const QByteArray& content, const tips::TipFile& file) {
    if (file.content() != content)
        fuzz::broken("the file keeps its content", {{"content", bytesShown(content)}});
    const qint64 count = file.lineCount();
    if (count != linesCounted(content))
        fuzz::broken("lineCount counts one line per line end, plus the bytes after the last",
                     {{"content", bytesShown(content)},
                      {"lineCount", std::to_string(count)},
                      {"counted", std::to_string(linesCounted(content))}});

    const QStringList split = tips::splitLines(content);
    if (split.size() != count)
        fuzz::broken("splitLines gives lineCount lines",
                     {{"content", bytesShown(content)},
                      {"lineCount", std::to_string(count)},
                      {"splitLines", std::to_string(split.size())}});

    // Walks the content along the lines: each line's bytes, then the end it had.
    qint64 at = 0;
    for (qint64 position = 1; position <= count; ++position) {
        const QByteArrayView bytes = file.lineBytes(position);
        const auto brokenHere = [&](const char* promise) {
            fuzz::broken(promise, {{"content", bytesShown(content)},
                                   {"line", std::to_string(position)},
                                   {"lineBytes", bytesShown(bytes)}});
        };
        if (bytes.contains('\r'))
            brokenHere("no line holds a CR");
        if (!QByteArrayView(content).sliced(at).startsWith(bytes))
            brokenHere("the lines follow one another through the file");
        at += bytes.size();
        if (position < count && at >= content.size())
            brokenHere("a line that is not the last has a line end after it");
        if (at < content.size()) {
            if (content[at] != '\r')
                brokenHere("a line ends at a CR");
            ++at;
            if (at < content.size() && content[at] == '\n')
                ++at;
        }

        const QString text = file.lineText(position);
        const bool dropsMark = position == 1 && content.startsWith(kByteOrderMark);
        const QString expected =
            decodedKeepingMarks(dropsMark ? bytes.sliced(kByteOrderMark.size()) : bytes);
        if (text != expected)
            fuzz::broken("a line reads as UTF-8, a byte-order mark dropped only at the start",
                         {{"content", bytesShown(content)},
                          {"line", std::to_string(position)},
                          {"lineText", fuzz::shown(text)},
                          {"expected", fuzz::shown(expected)}});
        if (split[position - 1] != text)
            fuzz::broken("splitLines agrees with lineText",
                         {{"content", bytesShown(content)},
                          {"line", std::to_string(position)},
                          {"lineText", fuzz::shown(text)},
                          {"splitLines", fuzz::shown(split[position - 1])}});

        // A line is read in pieces only when it is longer than a few bytes per character
        // asked for; the first line may also start with the mark to drop.
        if (position == 1 || bytes.size() >= 16)
            checkLineStarts(content, file, position, text);
    }
    if (at != content.size())
        fuzz::broken("the lines and their ends make up the whole file",
                     {{"content", bytesShown(content)}, {"bytes covered", std::to_string(at)}});
}

void checkPick(float r, qint64 count) {
    const qint64 picked = tips::pickIndex(r, count);
    const qint64 last = count == 0 ? 1 : count;
    if (picked < 1 || picked > last) {
        char shownR[32];
        std::snprintf(shownR, sizeof shownR, "%.9g", static_cast<double>(r));
        fuzz::broken(
            "pickIndex stays within 1..n (1 when n is 0)",
            {{"r", shownR}, {"n", std::to_string(count)}, {"pickIndex", std::to_string(picked)}});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // Any bits at all, then into [0, 1): NaN and what lies below 0 become 0, what lies
    // at or above 1 the largest float below it.
    float r = std::bit_cast<float>(input.ConsumeIntegral<uint32_t>());
    static const float kLargestBelowOne = std::nextafter(1.0f, 0.0f);
    if (!(r >= 0.0f))
        r = 0.0f;
    if (r >= 1.0f)
        r = kLargestBelowOne;
    const qint64 anyCount =
        static_cast<qint64>(input.ConsumeIntegral<uint64_t>() & std::numeric_limits<qint64>::max());
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    const QByteArray content(bytes.data(), static_cast<qsizetype>(bytes.size()));

    const tips::TipFile file(content);
    checkLines(content, file);
    checkPick(r, anyCount);
    checkPick(r, file.lineCount());
    checkPick(kLargestBelowOne, anyCount);
    return 0;
}
