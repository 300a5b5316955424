#pragma once
// The settings file's text, read and changed the way QSettings' INI format reads and
// writes it, without going through QSettings: that reads a file only by its name and
// keeps what it read in a cache for the whole process.

#include <QByteArray>
#include <QString>

#include <optional>

namespace ini {

// The value QSettings would read for `key` ("Section/Name") from `text`; nullopt when the
// text holds no such key. A value QSettings would read as a list or as a typed value
// (an "@" form) comes back as its text.
std::optional<QString> value(const QByteArray& text, const QString& key);

// `text` with `key` ("Section/Name") set to `value`, and every other byte as it was:
// the player's comments, order and spelling stay. A line that sets the key is changed
// where it is; a missing key or section is added where QSettings would write it, in the
// order of the names. A new line is written as QSettings writes it.
// Nullopt when the text cannot take the change and still read as before (it ends in an
// open quote, say).
std::optional<QByteArray> withValue(const QByteArray& text, const QString& key,
                                    const QString& value);

} // namespace ini
