#include "TipList.h"
#include "TipList_p.h"

#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr char kLineEnd = '\r';
constexpr char kLineFeed = '\n';
// The index is built a block of 64 bytes at a time.
constexpr qint64 kBlockBytes = 64;
constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");

// How many carriage returns a block of kBlockBytes holds. A plain count over a fixed
// number of bytes, with no branch and a one-byte total, which the compiler turns into
// compares of 16 bytes at once: a file of nothing but line ends has one in every byte,
// and looking at them one by one would take longer than reading the file.
qint64 lineEndsInBlock(const char* block) {
    static_assert(kBlockBytes < 256, "the count fits in a byte");
    unsigned char count = 0;
    for (qint64 i = 0; i < kBlockBytes; ++i)
        count += block[i] == kLineEnd;
    return count;
}

// Where the n-th carriage return (from 1) of a block of `length` bytes lies, when the
// block holds `found` of them, at least n. Looked for from whichever end is nearer: in a
// file of nothing but line ends the one wanted is mostly the block's last byte.
qint64 nthLineEnd(const char* block, qint64 length, qint64 found, qint64 n) {
    if (n <= found / 2) {
        for (qint64 at = 0;; ++at) {
            if (block[at] == kLineEnd && --n == 0)
                return at;
        }
    }
    for (qint64 at = length - 1, fromEnd = found - n + 1;; --at) {
        if (block[at] == kLineEnd && --fromEnd == 0)
            return at;
    }
}

QString decode(QByteArrayView bytes) {
    // Each line is decoded on its own, so a byte-order mark at its start is text: only
    // the one at the start of the file is dropped, and that by the caller.
    QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::ConvertInitialBom |
                                                         QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

bool sameBytes(const QByteArray& a, const QByteArray& b) {
    // A reload of an unchanged file hands back the very bytes held: no need to compare.
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

} // namespace

namespace tips {

TipFile::TipFile(QByteArray content) : content_(std::move(content)) {
    static_assert(kLinesPerCheckpoint >= kBlockBytes, "one checkpoint per block at most");
    const char* data = content_.constData();
    const qint64 size = content_.size();
    // Reserved for the most line ends the content can hold, so the index is never copied
    // while it grows; the pages it does not fill are never touched.
    checkpoints_.reserve(static_cast<size_t>(size / kLinesPerCheckpoint + 1));

    qint64 lineEnds = 0;
    qint64 untilCheckpoint = kLinesPerCheckpoint;
    for (qint64 at = 0; at < size; at += kBlockBytes) {
        const qint64 length = std::min(kBlockBytes, size - at);
        const qint64 found = length == kBlockBytes ? lineEndsInBlock(data + at)
                                                   : std::count(data + at, data + size, kLineEnd);
        lineEnds += found;
        if (found < untilCheckpoint) {
            untilCheckpoint -= found;
            continue;
        }
        checkpoints_.push_back(at + nthLineEnd(data + at, length, found, untilCheckpoint));
        untilCheckpoint += kLinesPerCheckpoint - found;
    }
    // Bytes after the last line end make one more line.
    const bool endsAtLineEnd = content_.endsWith(kLineEnd) || content_.endsWith("\r\n");
    lineCount_ = lineEnds + (size > 0 && !endsAtLineEnd ? 1 : 0);
    if (checkpoints_.capacity() > 2 * checkpoints_.size() + 64)
        checkpoints_.shrink_to_fit();
}

qint64 TipFile::afterLineEnd(qint64 carriageReturn) const {
    const qint64 next = carriageReturn + 1;
    return next < content_.size() && content_.at(next) == kLineFeed ? next + 1 : next;
}

qint64 TipFile::lineEndFrom(qint64 start) const {
    const char* data = content_.constData();
    const void* found =
        std::memchr(data + start, kLineEnd, static_cast<size_t>(content_.size() - start));
    return found ? static_cast<const char*>(found) - data : content_.size();
}

qint64 TipFile::lineStart(qint64 position) const {
    Q_ASSERT(position >= 1 && position <= lineCount_);
    const qint64 group = (position - 1) / kLinesPerCheckpoint;
    qint64 start = group == 0 ? 0 : afterLineEnd(checkpoints_[static_cast<size_t>(group - 1)]);
    for (qint64 skip = (position - 1) % kLinesPerCheckpoint; skip > 0; --skip)
        start = afterLineEnd(lineEndFrom(start));
    return start;
}

QByteArrayView TipFile::lineBytes(qint64 position) const {
    const qint64 start = lineStart(position);
    return QByteArrayView(content_.constData() + start, lineEndFrom(start) - start);
}

QString TipFile::lineText(qint64 position) const {
    return lineText(position, -1);
}

QString TipFile::lineText(qint64 position, qsizetype longest) const {
    qint64 start = lineStart(position);
    if (position == 1 && content_.startsWith(kByteOrderMark))
        start = kByteOrderMark.size();
    const char* data = content_.constData() + start;
    const qint64 left = content_.size() - start;
    if (longest < 0)
        return decode(QByteArrayView(data, lineEndFrom(start) - start));
    // UTF-8 never takes more than three bytes for each character it decodes into, and
    // neither do the replacements for bytes that are not UTF-8. So this many bytes give
    // at least `longest` characters ahead of a character cut off at the end, and a long
    // line is neither searched to its end nor decoded whole.
    const qint64 piece = std::min(left, 3 * (qint64(longest) + 2));
    const void* lineEnd = std::memchr(data, kLineEnd, static_cast<size_t>(piece));
    QString text =
        decode(QByteArrayView(data, lineEnd ? static_cast<const char*>(lineEnd) - data : piece));
    text.truncate(longest);
    return text;
}

QStringList splitLines(const QByteArray& content) {
    const TipFile file(content);
    QStringList lines;
    lines.reserve(file.lineCount());
    for (qint64 position = 1; position <= file.lineCount(); ++position)
        lines.append(file.lineText(position));
    return lines;
}

qint64 pickIndex(float r, qint64 count) {
    return static_cast<qint64>(
        std::floor(static_cast<double>(r) * static_cast<double>(count) + 1.0));
}

} // namespace tips

void TipLines::appendFile(QByteArray content) {
    // No lines; a reload is still compared with the file before.
    if (content.isEmpty())
        return;
    std::shared_ptr<const tips::TipFile> file = last_;
    if (!file || !sameBytes(file->content(), content))
        file = std::make_shared<const tips::TipFile>(std::move(content));
    // Nothing has changed until here, so running out of memory leaves the list whole.
    runs_.push_back({file, size_ + file->lineCount()});
    size_ += file->lineCount();
    last_ = std::move(file);
}

const TipLines::Run& TipLines::runOf(qint64 position) const {
    // The run whose end is the first beyond position - 1.
    return *std::upper_bound(runs_.begin(), runs_.end(), position - 1,
                             [](qint64 index, const Run& r) { return index < r.end; });
}

QString TipLines::at(qint64 position) const {
    return at(position, -1);
}

QString TipLines::at(qint64 position, qsizetype longest) const {
    const Run& run = runOf(position);
    return run.file->lineText(position - (run.end - run.file->lineCount()), longest);
}

const QByteArray& TipLines::lastContent() const {
    static const QByteArray none;
    return last_ ? last_->content() : none;
}
