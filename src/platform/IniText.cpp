#include "IniText.h"

#include <QStringDecoder>
#include <QStringList>

#include <vector>

// What is read here is what QSettings (QConfFileSettingsPrivate in Qt 6.4) reads: its
// line breaking, its section names and its key and value escapes, so that a file keeps
// reading as QSettings read it. What is written is what QSettings writes for a string.

namespace ini {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// One logical line: where it starts and ends, and its first '=' outside quotes. A value
// may go on over several lines in quotes or after a backslash; ';' outside quotes ends
// the line, and starts a comment that runs to the line's end. (readIniLine)
struct Line {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype equals = -1;
};

bool nextLine(const QByteArray& data, qsizetype& pos, Line& line) {
    const qsizetype size = data.size();
    bool inQuotes = false;
    line.equals = -1;
    line.start = pos;
    while (line.start < size && isSpace(data.at(line.start)))
        ++line.start;
    qsizetype i = line.start;
    while (i < size) {
        const char c = data.at(i++);
        if (c == '=') {
            if (!inQuotes && line.equals == -1)
                line.equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == line.start + 1) {
                ++line.start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char escaped = data.at(i++);
                if (i < size) {
                    const char after = data.at(i);
                    if ((escaped == '\n' && after == '\r') || (escaped == '\r' && after == '\n'))
                        ++i;
                }
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';') {
            if (i == line.start + 1) {
                while (i < size && data.at(i) != '\n' && data.at(i) != '\r')
                    ++i;
                while (i < size && isSpace(data.at(i)))
                    ++i;
                line.start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    pos = i;
    line.end = i;
    return line.end > line.start;
}

// A section's or a key's name: %XX and %UXXXX escapes, '\' for '/', and any other byte
// as a Latin-1 character. (iniUnescapedKey)
QString unescapedKey(QByteArrayView key) {
    QString result;
    qsizetype i = 0;
    while (i < key.size()) {
        const char c = key.at(i);
        if (c == '\\') {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c != '%' || i == key.size() - 1) {
            result += QLatin1Char(c);
            ++i;
            continue;
        }
        qsizetype first = i + 1;
        qsizetype digits = 2;
        if (key.at(first) == 'U') {
            ++first;
            digits = 4;
        }
        bool ok = first + digits <= key.size();
        const int code = ok ? key.sliced(first, digits).toByteArray().toInt(&ok, 16) : 0;
        if (!ok) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
    return result;
}

const char kHexDigits[] = "0123456789ABCDEF";
const char kByteOrderMark[] = "\xef\xbb\xbf";

// (iniEscapedKey)
QByteArray escapedKey(const QString& key) {
    QByteArray result;
    for (const QChar qc : key) {
        uint c = qc.unicode();
        if (c == '/') {
            result += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '_' || c == '-' || c == '.') {
            result += char(c);
        } else if (c <= 0xFF) {
            result += '%';
            result += kHexDigits[c / 16];
            result += kHexDigits[c % 16];
        } else {
            result += "%U";
            char code[4];
            for (int k = 3; k >= 0; --k, c >>= 4)
                code[k] = kHexDigits[c % 16];
            result += QByteArrayView(code, 4);
        }
    }
    return result;
}

bool isHexDigit(uint c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A string value: in "@String()" when it holds a NUL, else with a leading '@' doubled;
// C escapes, UTF-8 for the rest, and quotes around a value with ';', ',' or '=' or with
// a space at either end. (variantToString and iniEscapedString)
QByteArray escapedValue(const QString& value) {
    const QString text = value.contains(QChar::Null) ? QStringLiteral("@String(") + value + u')'
                         : value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value
                                                              : value;
    QByteArray result;
    bool quoted = false;
    bool escapeNextIfDigit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const uint c = text.at(i).unicode();
        if (c == ';' || c == ',' || c == '=')
            quoted = true;
        if (escapeNextIfDigit && isHexDigit(c)) {
            result += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (c) {
        case '\0':
            result += "\\0";
            escapeNextIfDigit = true;
            break;
        case '\a':
            result += "\\a";
            break;
        case '\b':
            result += "\\b";
            break;
        case '\f':
            result += "\\f";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\r':
            result += "\\r";
            break;
        case '\t':
            result += "\\t";
            break;
        case '\v':
            result += "\\v";
            break;
        case '"':
        case '\\':
            result += '\\';
            result += char(c);
            break;
        default:
            if (c <= 0x1F) {
                result += "\\x" + QByteArray::number(c, 16);
                escapeNextIfDigit = true;
            } else if (text.at(i).isHighSurrogate() && i + 1 < text.size()) {
                result += text.sliced(i, 2).toUtf8();
                ++i;
            } else {
                result += QString(text.at(i)).toUtf8();
            }
        }
    }
    if (quoted || (!result.isEmpty() && (result.front() == ' ' || result.back() == ' '))) {
        result.prepend('"');
        result += '"';
    }
    return result;
}

// Spaces and tabs at the end, but none a backslash escape gave.
void chopTrailingSpaces(QString& text, qsizetype limit) {
    while (text.size() > limit &&
           (text.back() == QLatin1Char(' ') || text.back() == QLatin1Char('\t')))
        text.chop(1);
}

// The text of a value: quotes, C escapes (octal and hex included, a backslash before a
// line break joins the lines), and ',' outside quotes between the items of a list.
// Bytes are UTF-8. (iniUnescapedStringList)
QStringList unescapedValue(QByteArrayView text, bool& isList) {
    static const char escapes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                      {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                      {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    QStringList items;
    QString current;
    bool inQuotes = false;
    bool currentQuoted = false;
    qsizetype chopLimit = 0;
    isList = false;
    // One decoder for the whole value, fed a piece at a time between escapes, quotes
    // and commas, as QSettings feeds it: a sequence cut short goes on in the next piece,
    // and one cut short at the end is dropped.
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    const auto skipSpaces = [&](qsizetype& i) {
        while (i < text.size() && (text.at(i) == ' ' || text.at(i) == '\t'))
            ++i;
    };
    qsizetype i = 0;
    skipSpaces(i);
    while (i < text.size()) {
        const char c = text.at(i);
        if (c == '\\') {
            // What a backslash gives is never chopped, nor what came before it.
            chopLimit = current.size();
            ++i;
            if (i >= text.size())
                break;
            const char e = text.at(i++);
            bool known = false;
            for (const auto& pair : escapes) {
                if (e == pair[0]) {
                    current += QLatin1Char(pair[1]);
                    known = true;
                    break;
                }
            }
            if (known) {
                // nothing more to read
            } else if (e == 'x' || (e >= '0' && e <= '7')) {
                const bool hex = e == 'x';
                if (!hex || (i < text.size() && isHexDigit(uchar(text.at(i))))) {
                    uint code = hex ? 0 : uint(e - '0');
                    while (i < text.size()) {
                        const char d = text.at(i);
                        if (hex && isHexDigit(uchar(d)))
                            code = (code << 4) + uint(QByteArray(1, d).toUInt(nullptr, 16));
                        else if (!hex && d >= '0' && d <= '7')
                            code = (code << 3) + uint(d - '0');
                        else
                            break;
                        ++i;
                    }
                    current += QChar(char16_t(code));
                }
            } else if (e == '\n' || e == '\r') {
                if (i < text.size()) {
                    const char next = text.at(i);
                    if ((next == '\n' || next == '\r') && next != e)
                        ++i;
                }
            }
            chopLimit = current.size();
            continue;
        }
        if (c == '"') {
            ++i;
            currentQuoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipSpaces(i);
            continue;
        }
        if (c == ',' && !inQuotes) {
            if (!currentQuoted)
                chopTrailingSpaces(current, chopLimit);
            isList = true;
            items += current;
            current.clear();
            chopLimit = 0;
            currentQuoted = false;
            ++i;
            skipSpaces(i);
            continue;
        }
        qsizetype j = i + 1;
        while (j < text.size() && text.at(j) != '\\' && text.at(j) != '"' && text.at(j) != ',')
            ++j;
        current += fromUtf8(text.sliced(i, j - i));
        i = j;
    }
    if (!currentQuoted)
        chopTrailingSpaces(current, chopLimit);
    items += current;
    return items;
}

// A key line of the text, with the whole key it sets.
struct Entry {
    Line line;
    QString key;
    qsizetype section; // the heading it is under; -1: none
    QString group;     // that heading's group
};

// A section heading: its group ("" for the general one, else the name and '/') and
// where its body starts and ends.
struct Section {
    QString group;
    qsizetype headingStart = 0;
    qsizetype headingEnd = 0; // end of the heading's line
    qsizetype lastEntryEnd = -1;
};

struct Parsed {
    std::vector<Entry> entries;
    std::vector<Section> sections;
};

Parsed parse(const QByteArray& data) {
    Parsed parsed;
    qsizetype pos = data.startsWith(kByteOrderMark) ? 3 : 0;
    QString group; // the general section until a heading
    Line line;
    while (nextLine(data, pos, line)) {
        if (data.at(line.start) == '[') {
            const qsizetype close = data.indexOf(']', line.start);
            const qsizetype nameEnd = close == -1 || close >= line.end ? line.end : close;
            const QByteArray name = data.mid(line.start + 1, nameEnd - line.start - 1).trimmed();
            if (name.compare("general", Qt::CaseInsensitive) == 0)
                group.clear();
            else if (name.compare("%general", Qt::CaseInsensitive) == 0)
                group = QLatin1StringView(name.mid(1)) + QLatin1Char('/');
            else
                group = unescapedKey(name) + QLatin1Char('/');
            parsed.sections.push_back({group, line.start, line.end});
            continue;
        }
        if (line.equals == -1)
            continue;
        const QByteArray key = data.mid(line.start, line.equals - line.start).trimmed();
        parsed.entries.push_back(
            {line, group + unescapedKey(key), qsizetype(parsed.sections.size()) - 1, group});
        if (!parsed.sections.empty())
            parsed.sections.back().lastEntryEnd = line.end;
    }
    return parsed;
}

// The key as QSettings keeps it: no empty parts between slashes.
QString normalisedKey(const QString& key) {
    return key.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

// A byte order mark at the start stays first.
qsizetype startOfPhysicalLine(const QByteArray& data, qsizetype pos) {
    const qsizetype first = data.startsWith(kByteOrderMark) ? 3 : 0;
    while (pos > first && data.at(pos - 1) != '\n' && data.at(pos - 1) != '\r')
        --pos;
    return pos;
}

qsizetype endOfPhysicalLine(const QByteArray& data, qsizetype pos) {
    while (pos < data.size() && data.at(pos) != '\n' && data.at(pos) != '\r')
        ++pos;
    return pos;
}

// The group QSettings reads a key from when asked for it: the general one for a key
// without '/', else the greatest group in the text, in the order of names, that is not
// after the key, when the key starts with it; none when there is no such group.
// (QConfFileSettingsPrivate::ensureSectionParsed, Qt 6.4)
std::optional<QString> groupReadFor(const Parsed& parsed, const QString& key) {
    if (!key.contains(QLatin1Char('/')))
        return QString();
    std::optional<QString> greatest;
    for (const Section& section : parsed.sections) {
        if (!section.group.isEmpty() && section.group <= key &&
            (!greatest || section.group > *greatest))
            greatest = section.group;
    }
    if (greatest && key.startsWith(*greatest))
        return greatest;
    return std::nullopt;
}

std::optional<QString> valueIn(const QByteArray& text, const Parsed& parsed,
                               const QString& wanted) {
    const std::optional<QString> group = groupReadFor(parsed, wanted);
    if (!group)
        return std::nullopt;
    // The last line for a key is the one QSettings keeps.
    for (auto entry = parsed.entries.rbegin(); entry != parsed.entries.rend(); ++entry) {
        if (entry->key != wanted || entry->group != *group)
            continue;
        const qsizetype from = entry->line.equals + 1;
        bool isList = false;
        const QStringList items =
            unescapedValue(QByteArrayView(text).sliced(from, entry->line.end - from), isList);
        if (isList)
            return items.join(QStringLiteral(", "));
        const QString& item = items.front();
        if (item == QStringLiteral("@Invalid()"))
            return std::nullopt;
        if (item.startsWith(QStringLiteral("@String(")) && item.endsWith(QLatin1Char(')')))
            return item.sliced(8, item.size() - 9);
        return item.startsWith(QStringLiteral("@@")) ? item.mid(1) : item;
    }
    return std::nullopt;
}
} // namespace

std::optional<QString> value(const QByteArray& text, const QString& key) {
    return valueIn(text, parse(text), normalisedKey(key));
}

namespace {
// Each key line's key and value text, in order: those of `key` in `ours`, the others
// in `others`.
void entryTexts(const QByteArray& text, const QString& key, QList<QByteArray>& ours,
                QList<std::pair<QString, QByteArray>>& others) {
    for (const Entry& entry : parse(text).entries) {
        qsizetype from = entry.line.equals + 1;
        while (from < entry.line.end && (text.at(from) == ' ' || text.at(from) == '\t'))
            ++from;
        const QByteArray value = text.mid(from, entry.line.end - from);
        if (entry.key == key)
            ours += value;
        else
            others.push_back({entry.key, value});
    }
}

QByteArray withLine(const QByteArray& text, const QString& wanted, const QByteArray& escaped) {
    const Parsed parsed = parse(text);
    QByteArray result = text;

    // QSettings puts a key in the section named by its first part, and writes sections
    // and the keys in each in the order of their names. A new line goes where QSettings
    // would put it, so that a file QSettings wrote stays what it would write.
    const qsizetype slash = wanted.indexOf(QLatin1Char('/'));
    const QString sectionName = slash == -1 ? QString() : wanted.left(slash);
    const QString group = slash == -1 ? QString() : sectionName + QLatin1Char('/');
    const QString name = wanted.mid(group.size());
    for (const Entry& entry : parsed.entries) {
        if (entry.key == wanted && entry.group == group)
            return result;
    }
    const QByteArray line = escapedKey(name) + '=' + escaped;
    for (qsizetype index = qsizetype(parsed.sections.size()) - 1; index >= 0; --index) {
        const Section& section = parsed.sections[size_t(index)];
        if (section.group != group)
            continue;
        for (const Entry& entry : parsed.entries) {
            if (entry.section == index && entry.key.mid(group.size()) > name)
                return result.insert(startOfPhysicalLine(text, entry.line.start), line + '\n');
        }
        const qsizetype at = endOfPhysicalLine(
            text, section.lastEntryEnd == -1 ? section.headingEnd : section.lastEntryEnd);
        return result.insert(at, '\n' + line + (at == text.size() ? "\n" : ""));
    }

    QByteArray heading = escapedKey(sectionName);
    if (heading.isEmpty())
        heading = "General";
    else if (heading.compare("general", Qt::CaseInsensitive) == 0)
        heading = "%General";
    heading = '[' + heading + "]\n" + line + '\n';
    for (const Section& section : parsed.sections) {
        if (section.group.chopped(section.group.isEmpty() ? 0 : 1) > sectionName)
            return result.insert(startOfPhysicalLine(text, section.headingStart), heading + '\n');
    }
    if (!result.isEmpty()) {
        if (!result.endsWith('\n') && !result.endsWith('\r'))
            result += '\n';
        result += '\n';
    }
    return result + heading;
}

QByteArray changed(const QByteArray& text, const QString& wanted, const QByteArray& escaped) {
    // A line in the key's own section first, when there is none; then every line that
    // sets the key gets the new value, its name, spacing and any comment after it kept.
    // (Changed from the last, so that the places found stay valid.)
    const QByteArray withOwnLine = withLine(text, wanted, escaped);
    const Parsed parsed = parse(withOwnLine);
    QByteArray result = withOwnLine;
    for (auto entry = parsed.entries.rbegin(); entry != parsed.entries.rend(); ++entry) {
        if (entry->key != wanted)
            continue;
        qsizetype from = entry->line.equals + 1;
        while (from < entry->line.end &&
               (withOwnLine.at(from) == ' ' || withOwnLine.at(from) == '\t'))
            ++from;
        result.replace(from, entry->line.end - from, escaped);
    }
    return result;
}
} // namespace

std::optional<QByteArray> withValue(const QByteArray& text, const QString& key,
                                    const QString& value) {
    const QString wanted = normalisedKey(key);
    const QByteArray escaped = escapedValue(value);
    const QByteArray result = changed(text, wanted, escaped);
    // A text that ends in an open quote or a backslash would take the new line into
    // its last value, and a section named like [Options\A] hides the setting's own
    // from QSettings. The change stands only when it reads as meant: the key
    // with the value, every other line as before.
    QList<QByteArray> oursBefore, oursAfter;
    QList<std::pair<QString, QByteArray>> othersBefore, othersAfter;
    entryTexts(text, wanted, oursBefore, othersBefore);
    entryTexts(result, wanted, oursAfter, othersAfter);
    if (othersAfter != othersBefore || oursAfter.count(escaped) != oursAfter.size() ||
        valueIn(result, parse(result), wanted) != value)
        return std::nullopt;
    return result;
}

} // namespace ini
