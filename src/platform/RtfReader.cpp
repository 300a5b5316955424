#include "platform/RtfReader.h"

#include <QByteArrayView>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>
#include <vector>

namespace rtf {
namespace {

// Real documents nest a dozen groups at most. Deeper ones still count their braces
// but change no formatting, so a damaged file costs no more memory than this.
constexpr std::size_t kMaxDepth = 1000;
// Parameters are 16 or 32 bits wide in practice; longer digit runs are damage.
constexpr qint64 kMaxParameter = 1'000'000'000;
// Fallback characters after \u; writers use 1, sometimes 2.
constexpr int kMaxFallback = 64;
// 1600 points; larger sizes are damage and would only make huge glyph caches.
constexpr int kMaxHalfPoints = 3200;
// 24 half-points is 12 points, which charFormat turns into 16 pixels. It is also what \fs falls
// back on when it has no parameter or one of zero or less.
constexpr int kDefaultHalfPoints = 24;

// Windows-1252 is Latin-1 but for 0x80..0x9F; its five holes read as U+FFFD.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Only 0x80..0x9F index the table (0x80 gives index 0, U+20AC). Every other byte keeps its own
// value as a code unit, so 0xE9 stays U+00E9.
char16_t fromWindows1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : char16_t{byte};
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
// The -1 for a non-hex character is how hexEscape notices an escape that was cut short.
int hexValue(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Where the characters of the current group go. Skip drops them, and it also drops every control
// word except \bin.
enum class Destination { Text, FontTable, ColourTable, Skip };

// The defaulted == lets character() see that the format changed since the pending text began, and
// flush that text first.
struct Format {
    int font = -1; // -1: the document's default font
    int halfPoints = kDefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int colour = 0; // 0: the default colour
    bool operator==(const Format&) const = default;
};

struct Group {
    Format format;
    Destination destination = Destination::Text;
    int fallbackLength = 1;
};

// Destinations whose text is never shown, even without \* in front.
bool isSkippedDestination(QByteArrayView word) {
    // Matched exactly and case-sensitively against the whole control word, one name after another.
    static const char* const kSkipped[] = {"aftncn",
                                           "aftnsep",
                                           "aftnsepc",
                                           "annotation",
                                           "atnauthor",
                                           "atnid",
                                           "author",
                                           "bkmkend",
                                           "bkmkstart",
                                           "buptim",
                                           "comment",
                                           "creatim",
                                           "datastore",
                                           "docvar",
                                           "doccomm",
                                           "fldinst",
                                           "footer",
                                           "footerf",
                                           "footerl",
                                           "footerr",
                                           "footnote",
                                           "ftncn",
                                           "ftnsep",
                                           "ftnsepc",
                                           "generator",
                                           "header",
                                           "headerf",
                                           "headerl",
                                           "headerr",
                                           "info",
                                           "keywords",
                                           "latentstyles",
                                           "listoverridetable",
                                           "listtable",
                                           "nonshppict",
                                           "objdata",
                                           "object",
                                           "operator",
                                           "pict",
                                           "printim",
                                           "revtbl",
                                           "revtim",
                                           "rsidtbl",
                                           "rxe",
                                           "stylesheet",
                                           "subject",
                                           "tc",
                                           "template",
                                           "themedata",
                                           "title",
                                           "txe",
                                           "userprops",
                                           "xe",
                                           "xmlnstbl",
                                           "filetbl",
                                           "colorschememapping"};
    return std::any_of(std::begin(kSkipped), std::end(kSkipped),
                       [word](const char* name) { return word == QByteArrayView(name); });
}

class Reader {
public:
    // The outermost group pushed here is never popped, because closeGroup keeps at least one, so
    // groups_.back() is always valid.
    Reader(const QByteArray& document, QTextDocument& into) : in_(document), cursor_(&into) {
        groups_.push_back(Group{});
    }

    // The edit block gathers every insertion into one change. The final flush writes any text that
    // no paragraph break followed.
    void run() {
        cursor_.beginEditBlock();
        while (at_ < in_.size()) {
            const char c = in_[at_++];
            switch (c) {
            case '{':
                openGroup();
                break;
            case '}':
                closeGroup();
                break;
            case '\\':
                control();
                break;
            default:
                textByte(static_cast<unsigned char>(c));
            }
        }
        flush();
        cursor_.endEditBlock();
    }

private:
    // While a frozen level that began skipping is still open, everything reads as Skip, whatever
    // the innermost kept group says.
    Destination destination() const {
        return skipFromBeyond_ >= 0 ? Destination::Skip : groups_.back().destination;
    }
    // Past the depth limit the innermost kept group stands for all deeper ones.
    bool frozen() const { return beyond_ > 0; }

    void openGroup() {
        fallbackLeft_ = 0;
        if (groups_.size() < kMaxDepth)
            groups_.push_back(groups_.back());
        else
            ++beyond_;
    }

    // The font entry is committed before the group closes, so an entry written as {\f1 Arial} with
    // no semicolon is still stored. Forced skipping ends when the level that started it closes.
    void closeGroup() {
        fallbackLeft_ = 0;
        if (destination() == Destination::FontTable)
            commitFont();
        if (beyond_ > 0) {
            if (skipFromBeyond_ == beyond_)
                skipFromBeyond_ = -1;
            --beyond_;
        } else if (groups_.size() > 1) {
            groups_.pop_back();
        } // an extra '}' closes nothing
    }

    // Once frozen, a Text request is ignored, and a table request skips everything until that
    // level closes.
    void enterDestination(Destination wanted) {
        if (destination() == Destination::Skip)
            return;
        if (frozen()) {
            // Tables this deep are damage; skipping them is the safe reading.
            if (wanted != Destination::Text && skipFromBeyond_ < 0)
                skipFromBeyond_ = beyond_;
            return;
        }
        groups_.back().destination = wanted;
    }

    // The scratch copy is refreshed from the innermost kept group on every call. So a \b past the
    // limit is gone by the time the next word is read.
    Format& format() {
        // Writes past the depth limit go to a scratch copy and are lost.
        if (frozen()) {
            scratch_ = groups_.back().format;
            return scratch_;
        }
        return groups_.back().format;
    }

    // A character that fallback skipping may swallow.
    bool swallowedAsFallback() {
        if (fallbackLeft_ == 0)
            return false;
        --fallbackLeft_;
        return true;
    }

    // CR and LF in the source are ignored, since only \par and friends make paragraphs. Tab is the
    // one control byte kept as text.
    void textByte(unsigned char byte) {
        // Line ends only lay out the source; other control bytes (NUL among them) are
        // no text.
        if (byte < 0x20 && byte != '\t')
            return;
        character(fromWindows1252(byte));
    }

    void character(char16_t unit) {
        if (swallowedAsFallback())
            return;
        switch (destination()) {
        case Destination::Text:
            if (unit == 0)
                return;
            if (!pending_.isEmpty() && pendingFormat_ != groups_.back().format)
                flush();
            pendingFormat_ = groups_.back().format;
            pending_ += QChar(unit);
            break;
        case Destination::FontTable:
            if (unit == u';')
                commitFont();
            else
                fontName_ += QChar(unit);
            break;
        case Destination::ColourTable:
            if (unit == u';')
                commitColour();
            break;
        case Destination::Skip:
            break;
        }
    }

    // The new block takes the group's character format, so even an empty paragraph is laid out at
    // the current size and font.
    void paragraph() {
        if (swallowedAsFallback() || destination() != Destination::Text)
            return;
        flush();
        cursor_.insertBlock(cursor_.blockFormat(), charFormat(groups_.back().format));
    }

    // Blank names are dropped. A later entry with the same number replaces the earlier one,
    // because QHash::insert overwrites.
    void commitFont() {
        const QString name = fontName_.trimmed();
        fontName_.clear();
        if (!name.isEmpty())
            fonts_.insert(tableFont_, name);
    }

    // Each ';' appends one entry, so an entry's index is its \cf number. An entry without any
    // \red, \green or \blue, such as the usual leading ";", is nullopt and means the default
    // colour.
    void commitColour() {
        colours_.push_back(colourSeen_ ? std::optional<QColor>(QColor(red_, green_, blue_))
                                       : std::nullopt);
        red_ = green_ = blue_ = 0;
        colourSeen_ = false;
    }

    // For "\fs24 Hello" the word is fs, the parameter is 24, and the single space is consumed as
    // the delimiter. A '-' with no digit after it is left in place and read as text.
    void control() {
        if (at_ >= in_.size())
            return; // a lone backslash at the very end
        const char first = in_[at_];
        if (!isLetter(first)) {
            ++at_;
            controlSymbol(first);
            return;
        }
        const qsizetype start = at_;
        while (at_ < in_.size() && isLetter(in_[at_]))
            ++at_;
        const QByteArrayView word = QByteArrayView(in_).sliced(start, at_ - start);

        bool negative = false;
        if (at_ + 1 < in_.size() && in_[at_] == '-' && isDigit(in_[at_ + 1])) {
            negative = true;
            ++at_;
        }
        std::optional<int> parameter;
        if (at_ < in_.size() && isDigit(in_[at_])) {
            qint64 value = 0;
            for (; at_ < in_.size() && isDigit(in_[at_]); ++at_)
                value = std::min(value * 10 + (in_[at_] - '0'), kMaxParameter);
            parameter = static_cast<int>(negative ? -value : value);
        }
        if (at_ < in_.size() && in_[at_] == ' ')
            ++at_;
        controlWord(word, parameter);
    }

    // Unknown symbols show nothing, but they still use up one fallback character.
    void controlSymbol(char symbol) {
        switch (symbol) {
        case '\\':
        case '{':
        case '}':
            character(static_cast<char16_t>(symbol));
            break;
        case '~':
            character(u'\u00A0');
            break;
        case '-':
            character(u'\u00AD');
            break;
        case '_':
            character(u'\u2011');
            break;
        case '\'':
            hexEscape();
            break;
        case '\r':
        case '\n':
            paragraph();
            break;
        // \* marks an optional destination whose text is hidden for the rest of the group, unless
        // the \* itself is eaten as a fallback.
        case '*':
            if (!swallowedAsFallback())
                enterDestination(Destination::Skip);
            break;
        default:
            swallowedAsFallback();
        }
    }

    // For \'e9 the byte 0xE9 becomes é. At the end of input, "\'e" steps past the lone 'e' and
    // shows nothing.
    void hexEscape() {
        const int high = at_ < in_.size() ? hexValue(in_[at_]) : -1;
        const int low = at_ + 1 < in_.size() ? hexValue(in_[at_ + 1]) : -1;
        if (high < 0 || low < 0) {
            // Cut short: drop the escape and read on after what hex digit it had.
            if (high >= 0)
                ++at_;
            swallowedAsFallback();
            return;
        }
        at_ += 2;
        character(fromWindows1252(static_cast<unsigned char>(high * 16 + low)));
    }

    void controlWord(QByteArrayView word, std::optional<int> parameter) {
        // Binary data may hold any byte, braces included, so it is stepped over whole.
        if (word == "bin") {
            at_ += std::min<qsizetype>(std::max(parameter.value_or(0), 0), in_.size() - at_);
            return;
        }
        if (destination() == Destination::Skip)
            return;
        // The character goes in before fallbackLeft_ is set, so it is not swallowed by its own
        // count. The ANSI substitutes that follow it are.
        if (word == "u" && parameter) {
            // 16-bit signed: -1 is U+FFFF.
            const int value = *parameter < 0 ? *parameter + 65536 : *parameter;
            character(value >= 0 && value <= 0xFFFF ? static_cast<char16_t>(value) : u'\uFFFD');
            fallbackLeft_ = groups_.back().fallbackLength;
            return;
        }
        // Any other word that reaches here is used up as one fallback character when a count is
        // outstanding.
        if (swallowedAsFallback())
            return;

        if (word == "fonttbl")
            return enterDestination(Destination::FontTable);
        if (word == "colortbl")
            return enterDestination(Destination::ColourTable);
        if (isSkippedDestination(word))
            return enterDestination(Destination::Skip);

        // Only \f numbers matter in the font table. Words such as \fcharset are ignored, and the
        // name arrives as text.
        if (destination() == Destination::FontTable) {
            if (word == "f")
                tableFont_ = parameter.value_or(0);
            return;
        }
        // Levels are clamped to 0..255. A word that is not a colour leaves colourSeen_ alone, so
        // it does not turn the entry into black.
        if (destination() == Destination::ColourTable) {
            const int level = std::clamp(parameter.value_or(0), 0, 255);
            if (word == "red")
                red_ = level;
            else if (word == "green")
                green_ = level;
            else if (word == "blue")
                blue_ = level;
            else
                return;
            colourSeen_ = true;
            return;
        }

        // Section, page and row breaks all become plain paragraph breaks.
        if (word == "par" || word == "sect" || word == "page" || word == "row")
            return paragraph();
        if (const char16_t unit = special(word))
            return character(unit);

        // A bare \b turns bold on, and \b0 turns it off.
        const bool on = parameter.value_or(1) != 0;
        if (word == "f")
            format().font = parameter.value_or(0);
        else if (const int halfPoints = parameter.value_or(kDefaultHalfPoints); word == "fs")
            format().halfPoints =
                halfPoints > 0 ? std::min(halfPoints, kMaxHalfPoints) : kDefaultHalfPoints;
        else if (word == "b")
            format().bold = on;
        else if (word == "i")
            format().italic = on;
        else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw")
            format().underline = on;
        else if (word == "ulnone")
            format().underline = false;
        else if (word == "cf")
            format().colour = parameter.value_or(0);
        else if (word == "plain")
            format() = Format{};
        else if (word == "uc" && !frozen())
            groups_.back().fallbackLength = std::clamp(parameter.value_or(1), 0, kMaxFallback);
        else if (word == "deff")
            defaultFont_ = parameter.value_or(0);
        // \pard and every other word: paragraph layout and the like are not ours to show.
    }

    // 0 means "not a special word". It never stands for a real character, because character()
    // drops zero.
    static char16_t special(QByteArrayView word) {
        static const std::pair<const char*, char16_t> kSpecials[] = {
            {"line", u'\u2028'},      {"tab", u'\t'},         {"cell", u'\t'},
            {"emdash", u'\u2014'},    {"endash", u'\u2013'},  {"bullet", u'\u2022'},
            {"lquote", u'\u2018'},    {"rquote", u'\u2019'},  {"ldblquote", u'\u201C'},
            {"rdblquote", u'\u201D'}, {"emspace", u'\u2003'}, {"enspace", u'\u2002'}};
        for (const auto& [name, unit] : kSpecials)
            if (word == QByteArrayView(name))
                return unit;
        return 0;
    }

    // Font -1 means \deff's font. A number missing from the table sets no family, which leaves the
    // document's font.
    QTextCharFormat charFormat(const Format& format) const {
        QTextCharFormat out;
        const auto font = fonts_.constFind(format.font < 0 ? defaultFont_ : format.font);
        if (font != fonts_.constEnd())
            out.setFontFamilies(QStringList{*font}); // the substitutes map it
        // The game's fonts are pixel sizes at 96 dots per inch.
        out.setProperty(QTextFormat::FontPixelSize, qRound(format.halfPoints * 96.0 / 144.0));
        out.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
        out.setFontItalic(format.italic);
        out.setFontUnderline(format.underline);
        // Colour 0, an index past the table, or an entry that named no component all leave the
        // foreground unset.
        if (format.colour > 0 && format.colour < colours_.size() && colours_[format.colour])
            out.setForeground(*colours_[format.colour]);
        return out;
    }

    void flush() {
        if (pending_.isEmpty())
            return;
        cursor_.insertText(pending_, charFormat(pendingFormat_));
        pending_.clear();
    }

    const QByteArray& in_;
    qsizetype at_ = 0;
    QTextCursor cursor_;

    std::vector<Group> groups_; // back() is the innermost; front() the outside
    int beyond_ = 0;            // groups open past kMaxDepth
    int skipFromBeyond_ = -1;   // the level past kMaxDepth where skipping began
    Format scratch_;
    int fallbackLeft_ = 0;

    QHash<int, QString> fonts_;
    int defaultFont_ = 0;
    // The font number the current font-table entry is being read for.
    int tableFont_ = 0;
    QString fontName_;

    QList<std::optional<QColor>> colours_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colourSeen_ = false;

    // Text not yet inserted, all of it in pendingFormat_.
    QString pending_;
    Format pendingFormat_;
};

} // namespace

// The document is emptied first. Undo is off while reading, so the insertion is not recorded, and
// the caller's setting is put back afterwards.
void read(const QByteArray& document, QTextDocument& into) {
    into.clear();
    const bool undo = into.isUndoRedoEnabled();
    into.setUndoRedoEnabled(false);
    Reader(document, into).run();
    into.setUndoRedoEnabled(undo);
}

} // namespace rtf
