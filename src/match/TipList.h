#pragma once
// The lines of a tip file and the pick among them.
//
// Every load appends the whole file to the list again, so after k loads an unchanged
// file is in it k times and every line keeps its odds. A file's content is held once,
// as its bytes and a sparse index of where its lines start; a line is decoded only
// when it is shown. Another load of an unchanged file adds one run that points at the
// content already held, not another copy of it.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>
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

// Every line of a content, decoded (for small files and tests).
QStringList splitLines(const QByteArray& content);

// floor(r * n + 1) in double precision: 1 to n, and 1 when n is 0.
qint64 pickIndex(float r, qint64 count);

} // namespace tips

class TipLines {
public:
    // Appends the lines of a file's content. Content identical to the last file appended
    // reuses what is held already. Throws std::bad_alloc when the content or its index
    // cannot be held; then the list is as it was.
    void appendFile(QByteArray content);
    qint64 size() const { return size_; }
    // Position 1 to size().
    QString at(qint64 position) const;
    // At most the first `longest` characters of that line.
    QString at(qint64 position, qsizetype longest) const;
    // The content of the last non-empty file appended, for telling whether a reload
    // still holds the same bytes.
    const QByteArray& lastContent() const;

private:
    struct Run {
        std::shared_ptr<const tips::TipFile> file;
        qint64 end; // positions before this run plus its own
    };
    const Run& runOf(qint64 position) const;

    std::vector<Run> runs_;
    qint64 size_ = 0;
    std::shared_ptr<const tips::TipFile> last_;
};
