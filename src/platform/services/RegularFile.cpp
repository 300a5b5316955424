/*
 * Opens a path into a QFile only when the descriptor it opened is a regular file.
 */
#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool openRegularFile(QFile& file, const QString& path) {
    constexpr QIODevice::OpenMode kMode = QIODevice::ReadOnly | QIODevice::Unbuffered;
    const int handle =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return false;
    struct stat status {};
    // The descriptor is checked rather than the path, then O_NONBLOCK is cleared so reads wait;
    // until QFile takes the handle, any failure closes it here.
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode) ||
        ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK) != 0 ||
        !file.open(handle, kMode, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return false;
    }
    return true;
}
