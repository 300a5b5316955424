#include "DiskFileSystem.h"

#include "RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace {
// An unchanged file is compared with what is held a piece at a time, small enough to
// stay in the cache between the read and the compare.
constexpr qint64 kComparePiece = 256 * 1024;

// A buffer of many megabytes filled through small pages costs a page fault every 4 KiB,
// which takes longer than the read itself; huge pages, where the system offers them,
// take one in 2 MiB.
QByteArray contentBuffer(qint64 size) {
    QByteArray buffer(size, Qt::Uninitialized);
    constexpr qint64 kWorthIt = 8 * 1024 * 1024;
    if (size >= kWorthIt) {
        const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
        const std::uintptr_t first = (start + page - 1) & ~(page - 1);
        const std::uintptr_t last = (start + static_cast<std::uintptr_t>(size)) & ~(page - 1);
        if (last > first)
            madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
    return buffer;
}

// How much more than its size said a file may give: enough for a line or two added while
// it is read. A file that gives more is no tip file: a /proc or /sys file reports a size
// of 0 and may read on without end (/proc/self/pagemap, hundreds of gigabytes).
constexpr qint64 kGrowthWhileRead = 1024 * 1024;

// Fills content from `filled` on to the end of the file. The file may have shrunk or
// grown since its size was taken: the content ends where the file does, and no further
// than `largest` bytes, past which the file is not read at all.
bool readRest(QFile& file, QByteArray& content, qint64 filled, qint64 largest) {
    while (filled < content.size()) {
        const qint64 got = file.read(content.data() + filled, content.size() - filled);
        if (got < 0)
            return false;
        if (got == 0) {
            content.truncate(filled);
            return true;
        }
        filled += got;
    }
    char more[64 * 1024];
    for (;;) {
        const qint64 got = file.read(more, sizeof more);
        if (got < 0 || content.size() + got > largest)
            return false;
        if (got == 0)
            return true;
        content.append(more, got);
    }
}
} // namespace

DiskFileSystem::DiskFileSystem(std::optional<qint64> largestFile)
    : largestFile_(largestFile.value_or(kLargestFile)) {}

bool DiskFileSystem::isVisibleFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

std::optional<QByteArray> DiskFileSystem::readAll(const QString& path, const QByteArray& known) {
    QFile file;
    if (!openRegularFile(file, path))
        return std::nullopt;
    const qint64 size = file.size();
    if (size > largestFile_)
        return std::nullopt;

    QByteArray content;
    qint64 filled = 0;
    if (!known.isEmpty() && size == known.size()) {
        // Probably the file held already: compare it piece by piece and keep a copy only
        // from the first difference on.
        QByteArray piece(std::min(size, kComparePiece), Qt::Uninitialized);
        for (;;) {
            const qint64 got = file.read(piece.data(), piece.size());
            if (got < 0)
                return std::nullopt;
            if (got == 0 && filled == size)
                return known;
            if (got == 0 || filled + got > size ||
                std::memcmp(piece.constData(), known.constData() + filled, size_t(got)) != 0) {
                content = contentBuffer(std::max(size, filled + got));
                std::memcpy(content.data(), known.constData(), size_t(filled));
                std::memcpy(content.data() + filled, piece.constData(), size_t(got));
                filled += got;
                break;
            }
            filled += got;
        }
    } else {
        content = contentBuffer(size);
    }
    if (!readRest(file, content, filled, std::min(largestFile_, size + kGrowthWhileRead)))
        return std::nullopt;
    return content;
}
