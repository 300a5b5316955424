// The settings file's text as the game reads and changes it, against QSettings itself
// reading the same bytes: the tips setting reads as QSettings reads it, and a changed
// text either is refused or holds the new value and reads as QSettings read it before
// in every other key.
//
// Input: the first byte picks the value saved; the rest is the file.

#include "FuzzSupport.h"
#include "platform/IniText.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <cstdint>
#include <string>

namespace {

const QString kKey = QStringLiteral("Options/Show Tips at Startup");

// A key QSettings finds when asked for the setting: its own name, or one that reads the
// same once empty parts between slashes are dropped.
bool isTheSetting(const QString& key) {
    return key.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/')) == kKey;
}

// What QSettings reads from the bytes: the setting, and every other key. Each time from
// a file of a new name, so that its process-wide cache never answers for the file.
struct Reading {
    QVariant setting;
    QVariantMap others;
};

Reading readByQSettings(const QByteArray& text) {
    static const QTemporaryDir folder;
    static quint64 files = 0;
    const QString path = folder.filePath(QStringLiteral("%1.conf").arg(++files));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            fuzz::broken("the test can write its files", {{"path", path.toStdString()}});
    }
    Reading reading;
    {
        const QSettings settings(path, QSettings::IniFormat);
        reading.setting = settings.value(kKey);
        // A key of nothing but slashes cannot be asked for.
        for (const QString& key : settings.allKeys()) {
            if (!isTheSetting(key) && !key.split(QLatin1Char('/'), Qt::SkipEmptyParts).isEmpty())
                reading.others.insert(key, settings.value(key));
        }
    }
    QFile::remove(path);
    return reading;
}

std::string shownBytes(const QByteArray& bytes) {
    return fuzz::shown(QString::fromLatin1(bytes));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static const QString values[] = {QStringLiteral("0"),         QStringLiteral("1"),
                                     QStringLiteral("a;b \"c\""), QStringLiteral(" x "),
                                     QStringLiteral("@y"),        QStringLiteral("\u00e9\t")};
    const QString value = values[data[0] % (sizeof values / sizeof *values)];
    const QByteArray text(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));

    const Reading before = readByQSettings(text);
    // Lists and typed values ("@Size(1 2)") are QSettings' own; the game stores text.
    if (!before.setting.isValid() || before.setting.typeId() == QMetaType::QString) {
        const std::optional<QString> read = ini::value(text, kKey);
        const std::optional<QString> expected =
            before.setting.isValid() ? std::optional<QString>(before.setting.toString())
                                     : std::nullopt;
        if (read != expected)
            fuzz::broken("the setting reads as QSettings reads it",
                         {{"text", shownBytes(text)},
                          {"read", read ? fuzz::shown(*read) : "none"},
                          {"QSettings", expected ? fuzz::shown(*expected) : "none"}});
    }

    const std::optional<QByteArray> changed = ini::withValue(text, kKey, value);
    if (!changed)
        return 0;
    const Reading after = readByQSettings(*changed);
    if (after.setting.toString() != value || after.others != before.others)
        fuzz::broken("a changed text holds the value, and every other key as before",
                     {{"text", shownBytes(text)},
                      {"changed", shownBytes(*changed)},
                      {"value", fuzz::shown(value)},
                      {"QSettings reads", fuzz::shown(after.setting.toString())},
                      {"other keys kept", after.others == before.others ? "yes" : "no"}});
    return 0;
}
