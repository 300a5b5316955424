#include "TipList.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cmath>

namespace tips {

QStringList splitLines(const QByteArray& content) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = content.size();
    while (start < size) {
        qsizetype cr = content.indexOf('\r', start);
        if (cr < 0) {
            lines.append(QString::fromLocal8Bit(content.mid(start)));
            break;
        }
        lines.append(QString::fromLocal8Bit(content.mid(start, cr - start)));
        start = cr + 1;
        if (start < size && content[start] == '\n')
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
    const QByteArray digest = QCryptographicHash::hash(content, QCryptographicHash::Sha256);
    if (!lastLines_ || digest != lastDigest_) {
        lastLines_ = std::make_shared<const QStringList>(tips::splitLines(content));
        lastDigest_ = digest;
    }
    if (lastLines_->isEmpty())
        return;
    size_ += lastLines_->size();
    runs_.push_back({lastLines_, size_});
}

const QString& TipLines::at(qint64 position) const {
    // The run whose end is the first beyond position - 1.
    const auto run = std::upper_bound(runs_.begin(), runs_.end(), position - 1,
                                      [](qint64 index, const Run& r) { return index < r.end; });
    const qint64 runStart = run->end - run->lines->size();
    return run->lines->at(position - 1 - runStart);
}
