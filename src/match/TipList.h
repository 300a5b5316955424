#pragma once
// The lines of a tip file and the pick among them.
//
// Every load appends the whole file to the list again, so after k loads an unchanged
// file is in it k times and every line keeps its odds. Loads of identical content
// share one copy of the lines: the list holds runs of shared lines, and another load
// of an unchanged file costs one run, not one more copy of the file.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tips {

// Splits a tip file: a line ends at CR LF or at a lone CR; a lone LF stays in the
// line; a line end at the very end adds no empty line; empty lines count. The text is
// in the system's local 8-bit encoding.
QStringList splitLines(const QByteArray& content);

// floor(r * n + 1) in double precision: 1 to n, and 1 when n is 0.
qint64 pickIndex(float r, qint64 count);

} // namespace tips

class TipLines {
public:
    // Appends the lines of a file's content. Content identical to the last append
    // reuses its lines.
    void appendFile(const QByteArray& content);
    qint64 size() const { return size_; }
    // Position 1 to size().
    const QString& at(qint64 position) const;

private:
    struct Run {
        std::shared_ptr<const QStringList> lines;
        qint64 end; // positions before this run plus its own
    };
    std::vector<Run> runs_;
    qint64 size_ = 0;
    QByteArray lastDigest_;
    std::shared_ptr<const QStringList> lastLines_;
};
