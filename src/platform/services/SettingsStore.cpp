#include "SettingsStore.h"

#include "DiskFileSystem.h"
#include "GameFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>

#include <vector>

#include <pwd.h>
#include <unistd.h>

QString userConfigFolder(const QString& xdgConfigHome, const QString& home,
                         const std::function<QString()>& passwordHome) {
    const auto absolute = [](const QString& path) { return QDir::isAbsolutePath(path); };
    if (absolute(xdgConfigHome))
        return QDir::cleanPath(xdgConfigHome);
    // Without HOME, Qt would fall back on the root folder and write to /.config.
    QString userHome = absolute(home) ? home : passwordHome();
    if (!absolute(userHome))
        return {};
    return QDir::cleanPath(userHome + QStringLiteral("/.config"));
}

namespace {
QString homeFromPasswordDatabase() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir)
        return {};
    return QFile::decodeName(found->pw_dir);
}

// A settings file may be missing (nothing stored yet) or an ordinary file. Anything
// else, such as a named pipe that would block the game in open(), is left alone.
bool usableSettingsFile(const QString& path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return !info.exists() || info.isFile();
}
} // namespace

QtSettingsStore::QtSettingsStore() = default;

QtSettingsStore::QtSettingsStore(const QString& iniFile) : iniFile_(iniFile) {}

QString QtSettingsStore::fileName() {
    if (!iniFile_) {
        // The application name is the executable's name without its extension.
        const QString name = gamefolder::executableName();
        const QString folder =
            userConfigFolder(qEnvironmentVariable("XDG_CONFIG_HOME"), qEnvironmentVariable("HOME"),
                             homeFromPasswordDatabase);
        iniFile_ = folder.isEmpty() || name.isEmpty()
                       ? QString()
                       : folder + QLatin1Char('/') + name + QLatin1Char('/') + name +
                             QStringLiteral(".conf");
    }
    return *iniFile_;
}

namespace {
// A settings file holds a line or two; one bigger than this, or one that reads on past it
// (a link to a /proc file, say), is no settings file and is neither read to its end nor
// written.
constexpr qint64 kLargestSettingsFile = 1024 * 1024;

// The settings file's text: empty when there is none yet (or only a link to a file not
// made yet), nullopt when something else is in its place or it cannot be read. It is
// read as the tip files are, opened only as a regular file and checked as opened, so that
// a pipe put in its place since anyone looked cannot block the game.
std::optional<QByteArray> readSettingsFile(const QString& path) {
    if (!QFileInfo::exists(path))
        return QByteArray();
    return DiskFileSystem().readAll(path, kLargestSettingsFile);
}

// Qt 6.4's QSettings reads and writes its INI format only in a file it opens by its name,
// which would block on a pipe swapped in for the settings file, and keeps what it read
// for the whole process under that name, so back-to-back saves would start from a stale
// copy. The text read above goes to QSettings in files of its own, in a new private
// folder for each use: read afresh every time, their locks always free.
class PrivateSettings {
public:
    // Settings read from `text`, as QSettings reads them, malformed lines and all.
    explicit PrivateSettings(const QByteArray& text) {
        QFile copy(path(QStringLiteral("read.conf")));
        valid_ =
            folder_.isValid() && copy.open(QIODevice::WriteOnly) && copy.write(text) == text.size();
    }
    bool isValid() const { return valid_; }

    QVariant value(const QString& key) const {
        return QSettings(path(QStringLiteral("read.conf")), QSettings::IniFormat).value(key);
    }

    // The text QSettings writes for these settings with `key` set to `value`; nullopt
    // when it reports an error.
    std::optional<QByteArray> withValue(const QString& key, const QString& value) const {
        const QString written = path(QStringLiteral("written.conf"));
        {
            const QSettings current(path(QStringLiteral("read.conf")), QSettings::IniFormat);
            QSettings next(written, QSettings::IniFormat);
            for (const QString& name : current.allKeys())
                next.setValue(name, current.value(name));
            next.setValue(key, value);
            next.sync();
            if (next.status() != QSettings::NoError)
                return std::nullopt;
        }
        QFile file(written);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

private:
    QString path(const QString& name) const { return folder_.filePath(name); }

    QTemporaryDir folder_;
    bool valid_ = false;
};
} // namespace

// Each read takes the file as it is on disk, through a copy QSettings reads afresh.
std::optional<QString> QtSettingsStore::GetSetting(const QString& section, const QString& key) {
    const QString path = fileName();
    if (!usableSettingsFile(path))
        return std::nullopt;
    const std::optional<QByteArray> text = readSettingsFile(path);
    if (!text)
        return std::nullopt;
    const PrivateSettings settings(*text);
    const QVariant value =
        settings.isValid() ? settings.value(section + QLatin1Char('/') + key) : QVariant();
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

// Saving is best effort and never makes the player wait. QSettings would take the
// file's lock (Stumpline.conf.lock) and wait for it without end: on a lock that is a
// pipe or a folder for good, on an empty or garbled one (a game killed as it saved
// leaves one) for half a minute. Here the lock is tried once, and a save that cannot
// have it is dropped.
//
// Holding it, the save reads the file as it is now, has QSettings write its settings
// with the new one into a file of its own, and writes that text over the file through
// QSaveFile, which Qt 6.4 writes to the target of a link, gives the old file's
// permissions, refuses when the file is not writable, and builds in an unnamed file
// (O_TMPFILE) that it names only for the rename into place. The file is never torn,
// and nothing is left beside it to clear.
void QtSettingsStore::SaveSetting(const QString& section, const QString& key,
                                  const QString& value) {
    const QString path = fileName();
    if (!usableSettingsFile(path))
        return;
    const QFileInfo file(path);
    if (!QDir().mkpath(file.absolutePath()))
        return;
    const QString lockPath = path + QStringLiteral(".lock");
    // Only an ordinary file can be a lock, and not through a link: reading anything
    // else could block.
    if (!usableSettingsFile(lockPath) || QFileInfo(lockPath).isSymLink())
        return;
    QLockFile lock(lockPath);
    if (!lock.tryLock(0))
        return;

    // What an earlier version of the game left when it was killed as it saved: its copy
    // and that copy's lock, under these names. No other save runs while the lock is held.
    QFile::remove(path + QStringLiteral(".new"));
    QFile::remove(path + QStringLiteral(".new.lock"));

    const std::optional<QByteArray> before = readSettingsFile(path);
    if (!before) {
        qWarning("%s is not a file the game can read: the setting is not saved", qPrintable(path));
        return;
    }
    const PrivateSettings settings(*before);
    const std::optional<QByteArray> after =
        settings.isValid() ? settings.withValue(section + QLatin1Char('/') + key, value)
                           : std::nullopt;
    if (!after) {
        qWarning("The setting is not saved in %s: its text could not be changed", qPrintable(path));
        return;
    }
    if (*after == *before)
        return;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(*after) != after->size() || !out.commit())
        qWarning("The setting is not saved in %s: %s", qPrintable(path),
                 qPrintable(out.errorString()));
}
