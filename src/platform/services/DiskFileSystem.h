#pragma once

#include "Services.h"

#include <optional>

class DiskFileSystem : public FileSystem {
public:
    // The largest file read when no other limit is given: 256 MiB. A tip file holds a
    // few kilobytes; a bigger one than this is no list of tips, and holding it, twice
    // over while a changed file is read again, would take much of a small machine's
    // memory.
    static constexpr qint64 kLargestFile = qint64(256) * 1024 * 1024;

    // A file bigger than largestFile bytes (kLargestFile when none is given) is refused
    // without being read. So is a file that reads on well past the size it reports (a
    // /proc file reports 0), once it has.
    explicit DiskFileSystem(std::optional<qint64> largestFile = std::nullopt);
    bool isVisibleFile(const QString& path) override;
    std::optional<QByteArray> readAll(const QString& path, const QByteArray& known) override;

private:
    qint64 largestFile_;
};
