#include "DiskFileSystem.h"

#include "RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

bool DiskFileSystem::isVisibleFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

std::optional<QByteArray> DiskFileSystem::readAll(const QString& path, qint64 largest) {
    QFile file;
    if (!openRegularFile(file, path))
        return std::nullopt;
    const qint64 size = file.size();
    if (size > largest)
        return std::nullopt;
    // Room for the size the file says and a byte more, to find out whether it ends there;
    // a file that goes on gets more room, up to one byte past the limit.
    constexpr qint64 kSmallestBuffer = 4096;
    QByteArray content(std::min(std::max(size, kSmallestBuffer), largest) + 1, Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        const qint64 got = file.read(content.data() + filled, content.size() - filled);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        filled += got;
        if (filled > largest)
            return std::nullopt;
        if (filled == content.size())
            content.resize(std::min(2 * content.size(), largest + 1));
    }
    content.truncate(filled);
    return content;
}
