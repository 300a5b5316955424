#pragma once
// The lines of a tip file and the pick among them.
//
// Every load appends the whole file to the list again, so after k loads an unchanged
// file is in it k times and every line keeps its odds. A file's content is held once,
// as its bytes and a sparse index of where its lines start; a line is decoded only
// when it is shown. Another load of an unchanged file adds one run that points at the
// content already held, not another copy of it.

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace tips {

class TipFile; // one file's content and its index: TipList_p.h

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
