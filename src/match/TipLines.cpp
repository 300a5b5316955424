#include "TipLines.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr char kLineEnd = '\r';
constexpr char kLineFeed = '\n';
constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");
} // namespace

namespace tips {

QStringList splitLines(const QByteArray& content) {
    // Each line is decoded on its own, so a byte-order mark at its start is text: only
    // the one at the start of the file is dropped, below.
    QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::ConvertInitialBom |
                                                         QStringConverter::Flag::Stateless);
    const char* data = content.constData();
    const qsizetype size = content.size();
    QStringList lines;
    lines.reserve(content.count(kLineEnd) + 1);
    qsizetype start = 0;
    while (start < size) {
        const void* found = std::memchr(data + start, kLineEnd, static_cast<size_t>(size - start));
        const qsizetype end = found ? static_cast<const char*>(found) - data : size;
        // The mark holds no CR, so it lies whole within the first line.
        const qsizetype from =
            start == 0 && content.startsWith(kByteOrderMark) ? kByteOrderMark.size() : start;
        lines.append(end == from ? QString()
                                 : decoder.decode(QByteArrayView(data + from, end - from)));
        start = end + 1;
        if (start < size && data[start] == kLineFeed)
            ++start;
    }
    return lines;
}

qint64 pickIndex(float r, qint64 count) {
    return static_cast<qint64>(
        std::floor(static_cast<double>(r) * static_cast<double>(count) + 1.0));
}

} // namespace tips

void TipLines::appendFile(const QByteArray& content) {
    QStringList lines = tips::splitLines(content);
    if (lines.isEmpty())
        return;
    // The same file read again: its lines are held already.
    if (!loads_.empty() && loads_.back().lines == lines)
        lines = loads_.back().lines;
    const qint64 count = lines.size();
    // Nothing has changed until here, so running out of memory leaves the list whole.
    loads_.push_back({std::move(lines), size_ + count});
    size_ += count;
}

const QString& TipLines::at(qint64 position) const {
    // The load whose end is the first beyond position - 1.
    const auto load = std::upper_bound(loads_.begin(), loads_.end(), position - 1,
                                       [](qint64 index, const Load& l) { return index < l.end; });
    return load->lines.at(position - 1 - (load->end - load->lines.size()));
}
