#pragma once

#include "Services.h"

#include <optional>

class DiskFileSystem : public FileSystem {
public:
    bool isVisibleFile(const QString& path) override;
    // Reads through openRegularFile (RegularFile.h), so a named pipe or a device in the
    // file's place is refused at once, and at most largest + 1 bytes: a file that says it
    // is bigger is refused without being read, and one that reads on past what it says
    // (a /proc file says 0) is given up there.
    std::optional<QByteArray> readAll(const QString& path, qint64 largest) override;
};
