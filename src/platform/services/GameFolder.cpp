#include "GameFolder.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace gamefolder {
namespace {
constexpr char kHeldPrefix[] = "/proc/self/fd/";

QByteArray readLink(const char* path) {
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    for (;;) {
        const ssize_t length = ::readlink(path, target.data(), size_t(target.size()));
        if (length < 0)
            return {};
        if (length < target.size()) {
            target.truncate(length);
            return target;
        }
        target.resize(target.size() * 2);
    }
}
} // namespace

Executable locate() {
    const QByteArray path = readLink("/proc/self/exe");
    const qsizetype slash = path.lastIndexOf('/');
    if (!path.startsWith('/') || slash < 0)
        return {};
    // The executable in the root folder: its folder is "/" itself, never an empty name.
    return {slash == 0 ? QByteArray("/") : path.left(slash), path.mid(slash + 1)};
}

QString openablePath(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    if (QByteArrayView(bytes).isValidUtf8())
        return QFile::decodeName(bytes);
    // Kept open until the game ends; the game's children do not inherit it.
    const int held = ::open(bytes.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (held < 0)
        return {};
    return QString::fromLatin1(kHeldPrefix) + QString::number(held);
}

QString folder() {
    static const QString found = openablePath(locate().folder);
    return found;
}

QString executableName() {
    static const QString name = QFileInfo(QFile::decodeName(locate().fileName)).completeBaseName();
    return name;
}

QString forAnotherProgram(const QString& path) {
    if (!path.startsWith(QLatin1String(kHeldPrefix)))
        return path;
    // /proc/self names whoever reads it, so the path means nothing to another program:
    // it gets the folder's real bytes, which a file URL carries whatever they are.
    const QByteArray local = QFile::encodeName(path);
    const qsizetype slash = local.indexOf('/', qsizetype(sizeof kHeldPrefix) - 1);
    const QByteArray held = slash < 0 ? local : local.left(slash);
    char* real = ::realpath(held.constData(), nullptr);
    if (!real)
        return path;
    const QByteArray bytes = QByteArray(real) + (slash < 0 ? QByteArray() : local.mid(slash));
    std::free(real);
    return QString::fromLatin1("file://" + bytes.toPercentEncoding("/"));
}

} // namespace gamefolder
