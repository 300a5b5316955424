#pragma once

#include "Services.h"

#include <optional>

class DiskFileSystem : public FileSystem {
public:
    // A file bigger than largestFile bytes is refused without being read; by default the
    // limit is what the process could ever hold: the smaller of the physical memory and
    // its address-space limit. So is a file that reads on well past the size it reports
    // (a /proc file reports 0), once it has.
    explicit DiskFileSystem(std::optional<qint64> largestFile = std::nullopt);
    bool isOrdinaryFile(const QString& path) override;
    std::optional<QByteArray> readAll(const QString& path, const QByteArray& known) override;

private:
    std::optional<qint64> largestFile_;
};
