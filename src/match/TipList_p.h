#pragma once
// Inside the tip list: one file's content with its index of lines, and a whole content
// split into lines. For TipList.cpp and the tests, which look at the index directly;
// the windows use TipList.h alone. A private header, named _p.h as Qt names its own.

#include "TipList.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

namespace tips {

// One tip file's content, held once: its bytes and a sparse index of line starts.
//
// A line ends at CR LF or at a lone CR; a lone LF stays in the line; a line end at the
// very end adds no empty line; empty lines count; a zero-byte file has no lines.
class TipFile {
public:
    // Indexes the content. Throws std::bad_alloc when the index cannot be held.
    explicit TipFile(QByteArray content);
    qint64 lineCount() const { return lineCount_; }
    // Line 1 to lineCount(), without its line end, as raw bytes.
    QByteArrayView lineBytes(qint64 position) const;
    // The same line as shown: decoded from the system's 8-bit encoding (UTF-8); a UTF-8
    // byte-order mark is dropped only at the very start of the file.
    QString lineText(qint64 position) const;
    // At most the first `longest` characters of lineText(position) (all of them when
    // `longest` is negative), decoding only the bytes they need.
    QString lineText(qint64 position, qsizetype longest) const;
    const QByteArray& content() const { return content_; }

    // Lines between two entries of the index: a lookup scans at most this many line
    // ends forward from the nearest entry. A file of nothing but line ends needs an
    // entry every 256 bytes, 3% of its size.
    static constexpr qint64 kLinesPerCheckpoint = 256;

private:
    qint64 lineStart(qint64 position) const;
    qint64 lineEndFrom(qint64 start) const;
    qint64 afterLineEnd(qint64 carriageReturn) const;

    QByteArray content_;
    // Where the carriage return that ends line 256, 512, 768, ... lies.
    std::vector<qint64> checkpoints_;
    qint64 lineCount_ = 0;
};

// Every line of a content, decoded.
QStringList splitLines(const QByteArray& content);

} // namespace tips
