// A tip file's lines and the pick among them. A line ends at CR LF or at a lone CR; a
// lone LF stays in its line; a line end at the very end adds no empty line; empty
// lines count; a zero-byte file has no lines. So no line holds a CR. A line reads as
// UTF-8, with a byte-order mark dropped only at the very start of the file. The lines
// are checked against a split made a byte at a time. A second load of the same
// file lists every line once more. pickIndex(r, n) stays in 1..n for every r in [0, 1)
// and n >= 1.
//
// Input: the file's content, then (taken from the end by FuzzedDataProvider) the bits of
// the float r and the count n for a pick.

#include "FuzzSupport.h"
#include "match/TipLines.h"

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

// UTF-8 with every byte-order mark kept as text: a character in front stops the decoder
// from taking one as a mark.
QString decodedKeepingMarks(QByteArrayView bytes) {
    return QString::fromUtf8(QByteArray("x").append(bytes)).mid(1);
}

// The lines as raw bytes, found a byte at a time: everything up to a CR, which ends the
// line with an LF right after it.
QByteArrayList linesByHand(const QByteArray& content) {
    QByteArrayList lines;
    QByteArray line;
    for (qsizetype at = 0; at < content.size(); ++at) {
        if (content[at] != '\r') {
            line += content[at];
            continue;
        }
        lines << line;
        line.clear();
        if (at + 1 < content.size() && content[at + 1] == '\n')
            ++at;
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

void checkLines(const QByteArray& content) {
    const QByteArrayList bytes = linesByHand(content);
    const QStringList split = tips::splitLines(content);
    if (split.size() != bytes.size())
        fuzz::broken("one line per line end, plus the bytes after the last",
                     {{"content", bytesShown(content)},
                      {"splitLines", std::to_string(split.size())},
                      {"counted", std::to_string(bytes.size())}});

    TipLines list;
    list.appendFile(content);
    list.appendFile(QByteArray(content.constData(), content.size()));
    if (list.size() != 2 * split.size())
        fuzz::broken("two loads list every line twice",
                     {{"content", bytesShown(content)}, {"size", std::to_string(list.size())}});

    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto brokenHere = [&](const char* promise, const QString& found,
                                    const QString& expected) {
            fuzz::broken(promise, {{"content", bytesShown(content)},
                                   {"line", std::to_string(i + 1)},
                                   {"found", fuzz::shown(found)},
                                   {"expected", fuzz::shown(expected)}});
        };
        const bool dropsMark = i == 0 && content.startsWith(kByteOrderMark);
        const QString expected = decodedKeepingMarks(
            dropsMark ? QByteArrayView(bytes[i]).sliced(kByteOrderMark.size()) : bytes[i]);
        if (split[i] != expected)
            brokenHere("a line reads as UTF-8, a byte-order mark dropped only at the start",
                       split[i], expected);
        if (split[i].contains(QLatin1Char('\r')))
            brokenHere("no line holds a CR", split[i], expected);
        for (const qint64 position : {qint64(i) + 1, qint64(i) + 1 + split.size()}) {
            if (list.at(position) != split[i])
                brokenHere("the list holds each load's lines in order", list.at(position),
                           split[i]);
        }
    }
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

    checkLines(content);
    checkPick(r, anyCount);
    checkPick(r, tips::splitLines(content).size());
    checkPick(kLargestBelowOne, anyCount);
    return 0;
}
