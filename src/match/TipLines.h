#pragma once
// The lines of a tip file and the pick among them.
//
// A line ends at CR LF or at a lone CR; a lone LF stays in the line; a line end at the
// very end adds no empty line; empty lines count; a zero-byte file has no lines.
//
// Every load appends the whole file to the list again, so after k loads an unchanged
// file is in it k times and every line keeps its odds. Each load's lines are a plain
// QStringList; a load whose lines are those of the load before shares that list rather
// than holding another copy of it.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace tips {

// The largest tip file read: 64 KiB. The game's own tip files hold 2 to 3 KB, so this
// leaves room for a list twenty times as long (a thousand pitch reports). Each line is
// held as a QString of its own, which costs up to 28 times the bytes it took in the file
// (a file of one-letter lines), so the lines of a file this big take under 2 MiB at
// most. A bigger file, or one that reads on past this, is no list of tips: the window
// shows its own line.
constexpr qint64 kLargestFile = qint64(64) * 1024;

// Every line of a tip file's content, decoded from the system's 8-bit encoding (UTF-8).
// A UTF-8 byte-order mark is dropped only at the very start of the file; at the start of
// a later line it is text.
QStringList splitLines(const QByteArray& content);

// floor(r * n + 1) in double precision: 1 to n, and 1 when n is 0.
qint64 pickIndex(float r, qint64 count);

} // namespace tips

class TipLines {
public:
    // Appends the lines of a file's content. Throws std::bad_alloc when they cannot be
    // held; then the list is as it was.
    void appendFile(const QByteArray& content);
    qint64 size() const { return size_; }
    // Position 1 to size().
    const QString& at(qint64 position) const;

private:
    struct Load {
        QStringList lines;
        qint64 end; // positions before this load plus its own
    };
    std::vector<Load> loads_;
    qint64 size_ = 0;
};
