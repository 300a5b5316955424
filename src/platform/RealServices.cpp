#include "RealServices.h"

#include "GameFolder.h"
#include "LinuxRegistry.h"
#include "OrdinaryFile.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTime>
#include <QUrl>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include <pwd.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// The window manager draws the title between the frame's icon and its buttons and cuts
// it short, or leaves it out, when the box is narrower than that: a short verdict
// such as "Good!" would lose its title "Money". Title fonts vary, so allow a quarter
// more than the title takes in the bold application font.
constexpr int kTitleBarExtras = 112; // the frame's icon, three buttons and padding

void keepTitleReadable(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle());
    const int width = titleWidth + titleWidth / 4 + kTitleBarExtras;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}
} // namespace

MessageAnswer QtMessageBoxes::show(const QString& text, const QString& title, MessageIcon icon,
                                   MessageButtons buttons) {
    static const QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Question,
                                              QMessageBox::Critical, QMessageBox::Warning,
                                              QMessageBox::Information};
    const auto standard =
        buttons == MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
    QMessageBox box(icons[static_cast<int>(icon)], title.isEmpty() ? kApplicationTitle : title,
                    text, standard, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    keepTitleReadable(box);
    // Screen readers show the icon as a picture: it says what kind of message this is.
    static const char* const iconNames[] = {"", "Question", "Error", "Warning", "Information"};
    if (auto* iconLabel = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")))
        iconLabel->setAccessibleName(QString::fromLatin1(iconNames[static_cast<int>(icon)]));
    if (buttons == MessageButtons::YesNo)
        box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    default:
        return MessageAnswer::No;
    }
}

void DesktopLauncher::LaunchTarget(const QString& target) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The target goes to xdg-open as one argument: no shell ever sees it, so an '&'
    // or a quote in an address reaches the browser whole. xdg-open itself is looked for
    // as the system information program is, in the absolute folders of PATH only: a
    // bare name would let an xdg-open in the current folder run.
    const char* searchPath = std::getenv("PATH");
    const std::string xdgOpen =
        LinuxRegistry::findProgram(searchPath ? searchPath : "", {"xdg-open"});
    if (xdgOpen.empty()) {
        qWarning("xdg-open is not on PATH: cannot open %s", qPrintable(target));
        return;
    }
    QProcess::startDetached(QFile::decodeName(xdgOpen.c_str()),
                            {gamefolder::forAnotherProgram(target)});
#else
    const QUrl url = target.contains(QStringLiteral("://")) ||
                             target.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive)
                         ? QUrl(target)
                         : QUrl::fromLocalFile(target);
    QDesktopServices::openUrl(url);
#endif
}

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
// read as the tip files are, opened as an ordinary file and checked as opened, so that
// a pipe put in its place since anyone looked cannot block the game.
std::optional<QByteArray> readSettingsFile(const QString& path) {
    if (!QFileInfo::exists(path))
        return QByteArray();
    return DiskFileSystem(kLargestSettingsFile).readAll(path, {});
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

namespace {
// An unchanged file is compared with what is held a piece at a time, small enough to
// stay in the cache between the read and the compare.
constexpr qint64 kComparePiece = 256 * 1024;

// What the process could ever hold: a file bigger than this would only end in a failed
// allocation or in a machine that swaps until it is killed.
qint64 largestHoldable() {
    qint64 largest = std::numeric_limits<qint64>::max();
#if defined(Q_OS_UNIX)
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        largest = qint64(pages) * pageSize;
    rlimit addressSpace{};
    if (getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY)
        largest = std::min<qint64>(largest, qint64(addressSpace.rlim_cur));
#endif
    return largest;
}

// A buffer of many megabytes filled through small pages costs a page fault every 4 KiB,
// which takes longer than the read itself; huge pages, where the system offers them,
// take one in 2 MiB.
QByteArray contentBuffer(qint64 size) {
    QByteArray buffer(size, Qt::Uninitialized);
#if defined(MADV_HUGEPAGE)
    constexpr qint64 kWorthIt = 8 * 1024 * 1024;
    if (size >= kWorthIt) {
        const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
        const std::uintptr_t first = (start + page - 1) & ~(page - 1);
        const std::uintptr_t last = (start + static_cast<std::uintptr_t>(size)) & ~(page - 1);
        if (last > first)
            madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#endif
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

DiskFileSystem::DiskFileSystem(std::optional<qint64> largestFile) : largestFile_(largestFile) {}

bool DiskFileSystem::isOrdinaryFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

std::optional<QByteArray> DiskFileSystem::readAll(const QString& path, const QByteArray& known) {
    QFile file;
    if (!openOrdinaryFile(file, path, QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    const qint64 size = file.size();
    const qint64 largest = largestFile_.value_or(largestHoldable());
    if (size > largest)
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
    if (!readRest(file, content, filled, std::min(largest, size + kGrowthWhileRead)))
        return std::nullopt;
    return content;
}

bool DetachedProgramStarter::StartProgram(const QString& path) {
    // The path is the program itself, blanks, quotes and all: no shell reads it.
    return !path.isEmpty() && QProcess::startDetached(path, {});
}

void TimeSeededRandom::Randomize() {
    // Seconds since midnight, as a single-precision number.
    const float seconds = QTime::currentTime().msecsSinceStartOfDay() / 1000.0f;
    generator_.seed(std::bit_cast<std::uint32_t>(seconds));
}

float TimeSeededRandom::Rnd() {
    // 24 random bits scaled into [0, 1): every value is exact in a float and 1 is
    // never reached.
    return static_cast<float>(generator_() >> 8) * (1.0f / 16777216.0f);
}

Services realServices() {
    static QtMessageBoxes messages;
    static DesktopLauncher launcher;
    static QtSettingsStore settings;
    static DiskFileSystem files;
    static TimeSeededRandom random;
    static DetachedProgramStarter programs;
#if defined(Q_OS_UNIX)
    static LinuxRegistry registry = LinuxRegistry::fromEnvironment();
#endif
    Services services;
    services.messages = &messages;
    services.launcher = &launcher;
    services.settings = &settings;
    services.files = &files;
    services.random = &random;
    services.programs = &programs;
#if defined(Q_OS_UNIX)
    services.registry = &registry;
#endif
    services.executableFolder = [] { return gamefolder::folder(); };
    services.quit = [](int code) { QCoreApplication::exit(code); };
    return services;
}
