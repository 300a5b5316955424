#include "RtfReader.h"

#include "CodePages_p.h"
#include "RtfLists_p.h"
#include "SymbolFonts_p.h"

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
#include <utility>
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
constexpr int kDefaultHalfPoints = 24;
// Real documents have a few hundred fonts at most; more are damage and are not kept, so
// the tables stay small whatever the file says.
constexpr qsizetype kMaxFonts = 4096;
constexpr qsizetype kMaxColours = 65536;
// A property of our own that only tells formats apart (see charFormat).
constexpr int kFamilyHash = QTextFormat::UserProperty;

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
int hexValue(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Hold: text is dropped, but a copy inside it meant for readers like us (an object's
// result, the Unicode copy of \upr) is shown.
enum class Destination {
    Text,
    FontTable,
    ColourTable,
    ListTable,
    ListOverrides,
    LevelText,
    Hold,
    Skip
};

enum class Position { Normal, Super, Sub };

struct Format {
    int font = -1; // -1: the document's default font
    int halfPoints = kDefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    QTextCharFormat::UnderlineStyle underline = QTextCharFormat::NoUnderline;
    bool strike = false;
    bool hidden = false;
    bool deleted = false; // a tracked deletion: gone once changes are accepted
    Position position = Position::Normal;
    QFont::Capitalization caps = QFont::MixedCase;
    int colour = 0;     // 0: the default colour
    int highlight = 0;  // 0: none
    int background = 0; // 0: none
    bool operator==(const Format&) const = default;
};

struct Group {
    Format format;
    Destination destination = Destination::Text;
    int fallbackLength = 1;
    // Paragraph properties: the list the paragraph belongs to (0: none) and its level.
    int list = 0;
    int level = 0;
    bool numberText = false; // the paragraph's own number (\listtext, \pntext)
};

struct Font {
    QString name;
    int charset = -1;
    int codePage = 0;
};

// Destinations whose text is never shown, even without \* in front.
bool isSkippedDestination(QByteArrayView word) {
    static const char* const kSkipped[] = {
        "aftncn",       "aftnsep",  "aftnsepc",   "annotation",
        "atnauthor",    "atnid",    "author",     "bkmkend",
        "bkmkstart",    "buptim",   "comment",    "creatim",
        "datastore",    "docvar",   "doccomm",    "fldinst",
        "footer",       "footerf",  "footerl",    "footerr",
        "footnote",     "ftncn",    "ftnsep",     "ftnsepc",
        "generator",    "header",   "headerf",    "headerl",
        "headerr",      "info",     "keywords",   "latentstyles",
        "levelnumbers", "listname", "nonshppict", "objdata",
        "operator",     "pict",     "pn",         "printim",
        "revtbl",       "revtim",   "rsidtbl",    "rxe",
        "stylesheet",   "subject",  "tc",         "template",
        "themedata",    "title",    "txe",        "userprops",
        "xe",           "xmlnstbl", "filetbl",    "colorschememapping",
        "pgdsctbl",     "fchars",   "lchars",     "mmathPr",
        "nextfile",     "pnseclvl"};
    return std::any_of(std::begin(kSkipped), std::end(kSkipped),
                       [word](const char* name) { return word == QByteArrayView(name); });
}

// Starred destinations we read; every other one after \* is skipped.
bool isReadStarred(QByteArrayView word) {
    return word == "fldrslt" || word == "ud" || word == "listtable" ||
           word == "listoverridetable" || word == "fonttbl" || word == "colortbl";
}

std::optional<QTextCharFormat::UnderlineStyle> underlineStyle(QByteArrayView word) {
    using S = QTextCharFormat::UnderlineStyle;
    static const std::pair<const char*, S> kStyles[] = {{"ul", S::SingleUnderline},
                                                        {"ulw", S::SingleUnderline},
                                                        {"uldb", S::SingleUnderline},
                                                        {"ulth", S::SingleUnderline},
                                                        {"uld", S::DotLine},
                                                        {"ulthd", S::DotLine},
                                                        {"uldash", S::DashUnderline},
                                                        {"ulldash", S::DashUnderline},
                                                        {"ulthdash", S::DashUnderline},
                                                        {"ulthldash", S::DashUnderline},
                                                        {"uldashd", S::DashDotLine},
                                                        {"ulthdashd", S::DashDotLine},
                                                        {"uldashdd", S::DashDotDotLine},
                                                        {"ulthdashdd", S::DashDotDotLine},
                                                        {"ulwave", S::WaveUnderline},
                                                        {"ulhwave", S::WaveUnderline},
                                                        {"ululdbwave", S::WaveUnderline},
                                                        {"ulnone", S::NoUnderline}};
    for (const auto& [name, style] : kStyles)
        if (word == QByteArrayView(name))
            return style;
    return std::nullopt;
}

class Reader {
public:
    Reader(const QByteArray& document, QTextDocument& into) : in_(document), cursor_(&into) {
        groups_.push_back(Group{});
    }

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
        if (!numberText_.isEmpty())
            startParagraph();
        flush();
        cursor_.endEditBlock();
    }

    // What the tables hold, in bytes; they only grow while reading.
    qsizetype tableBytes() const {
        qsizetype bytes = static_cast<qsizetype>(colours_.capacity() * sizeof(Colour));
        bytes += lists_.bytes();
        bytes += fonts_.capacity() * static_cast<qsizetype>(sizeof(int) + sizeof(Font));
        for (const Font& font : fonts_)
            bytes += font.name.capacity() * 2;
        return bytes + fontName_.capacity() * 2;
    }

private:
    struct Colour {
        int index;
        QRgb rgb;
    };

    Destination destination() const {
        return skipFromBeyond_ >= 0 ? Destination::Skip : groups_.back().destination;
    }
    // Past the depth limit the innermost kept group stands for all deeper ones.
    bool frozen() const { return beyond_ > 0; }

    void openGroup() {
        settleStar();
        fallbackLeft_ = 0;
        lead_ = -1;
        if (groups_.size() < kMaxDepth)
            groups_.push_back(groups_.back());
        else
            ++beyond_;
    }

    void closeGroup() {
        starred_ = false;
        fallbackLeft_ = 0;
        lead_ = -1;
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

    // \* skips the destination it starts unless it is one we read; anything but a
    // control word after it starts an unknown one.
    void settleStar() {
        if (!starred_)
            return;
        starred_ = false;
        enterDestination(Destination::Skip);
    }

    Format& format() {
        // Writes past the depth limit go to a scratch copy and are lost.
        if (frozen()) {
            scratch_ = groups_.back().format;
            return scratch_;
        }
        return groups_.back().format;
    }
    Group& group() {
        if (frozen()) {
            scratchGroup_ = groups_.back();
            return scratchGroup_;
        }
        return groups_.back();
    }

    // A character that fallback skipping may swallow.
    bool swallowedAsFallback() {
        if (fallbackLeft_ == 0)
            return false;
        --fallbackLeft_;
        return true;
    }

    const Font* fontOf(int font) const {
        const auto it = fonts_.constFind(font < 0 ? defaultFont_ : font);
        return it == fonts_.constEnd() ? nullptr : &*it;
    }

    static SymbolSet symbolSet(const Font* font) {
        return font ? symbolSetOf(font->name, font->charset) : SymbolSet::None;
    }

    int codePageOf(const Font* font) const {
        if (font && font->codePage > 0)
            return font->codePage;
        if (font && font->charset >= 0)
            if (const int codePage = codePageOfCharset(font->charset))
                return codePage;
        return documentCodePage_;
    }

    // The code page of the bytes being read: the font table's entry while it is read.
    int codePageHere() const {
        if (destination() == Destination::FontTable) {
            Font entry;
            entry.charset = tableCharset_;
            entry.codePage = tableCodePage_;
            return codePageOf(&entry);
        }
        return codePageOf(fontOf(groups_.back().format.font));
    }

    void textByte(unsigned char byte) {
        // Line ends only lay out the source; other control bytes (NUL among them) are
        // no text.
        if (byte < 0x20 && byte != '\t')
            return;
        encodedByte(byte);
    }

    // A byte of text in the current font's character set.
    void encodedByte(unsigned char byte) {
        settleStar();
        if (swallowedAsFallback()) {
            lead_ = -1;
            return;
        }
        switch (destination()) {
        case Destination::Text:
            if (const SymbolSet set = symbolSet(fontOf(groups_.back().format.font));
                set != SymbolSet::None)
                return put(fromSymbolFont(set, byte));
            break;
        case Destination::FontTable:
        case Destination::ColourTable:
            break;
        case Destination::LevelText:
            return lists_.levelTextByte(byte);
        default:
            return;
        }
        const int codePage = codePageHere();
        if (lead_ >= 0) {
            const auto lead = static_cast<unsigned char>(lead_);
            lead_ = -1;
            return put(codePages_.decode(codePage, lead, byte));
        }
        if (isLeadByte(codePage, byte)) {
            lead_ = byte;
            return;
        }
        put(codePages_.decode(codePage, byte));
    }

    void character(char16_t unit) {
        settleStar();
        lead_ = -1;
        if (swallowedAsFallback())
            return;
        put(unit);
    }

    void put(char16_t unit) {
        switch (destination()) {
        case Destination::Text: {
            const Group& here = groups_.back();
            if (unit == 0 || !shown(here.format))
                return;
            if (here.numberText && !paragraphStarted_) {
                if (numberText_.isEmpty())
                    numberTextFormat_ = here.format;
                numberText_ += QChar(unit);
                return;
            }
            startParagraph();
            append(QString(QChar(unit)), here.format);
            break;
        }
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
        case Destination::LevelText:
            lists_.levelText(unit);
            break;
        default:
            break;
        }
    }

    void append(const QString& text, const Format& format) {
        if (!pending_.isEmpty() && pendingFormat_ != format)
            flush();
        pendingFormat_ = format;
        pending_ += text;
        written_ += text.size();
    }

    // Text made up by the reader (list numbers, footnote marks) fits in what was read so
    // far, so no input makes more text than it has bytes.
    void appendMadeUp(const QString& text, const Format& format) {
        if (text.isEmpty() || written_ + text.size() > at_)
            return;
        append(text, format);
    }

    // The first text of a paragraph: its number goes first. A number the writer wrote
    // itself is kept; a list paragraph without one is numbered from the list table.
    void startParagraph() {
        if (paragraphStarted_)
            return;
        paragraphStarted_ = true;
        const QString written = std::exchange(numberText_, QString());
        const bool wroteNumber =
            std::any_of(written.begin(), written.end(), [](QChar c) { return !c.isSpace(); });
        if (wroteNumber || groups_.back().list <= 0) {
            if (!written.isEmpty())
                append(written, numberTextFormat_);
            return;
        }
        appendMadeUp(numberFor(groups_.back().list, groups_.back().level), groups_.back().format);
    }

    void paragraph() {
        settleStar();
        if (swallowedAsFallback() || destination() != Destination::Text)
            return;
        // A deleted paragraph mark joins its paragraph to the next.
        if (groups_.back().format.deleted)
            return;
        if (!paragraphStarted_ && (groups_.back().list > 0 || !numberText_.isEmpty()))
            startParagraph();
        flush();
        cursor_.insertBlock(cursor_.blockFormat(), charFormat(groups_.back().format));
        ++written_;
        paragraphStarted_ = false;
        numberText_.clear();
    }

    void commitFont() {
        const QString name = fontName_.trimmed();
        fontName_.clear();
        if (name.isEmpty() || (fonts_.size() >= kMaxFonts && !fonts_.contains(tableFont_)))
            return;
        fonts_.insert(tableFont_, Font{name, tableCharset_, tableCodePage_});
        tableCharset_ = -1;
        tableCodePage_ = 0;
    }

    void commitColour() {
        // Only set entries are kept: a table of empty ones costs nothing.
        if (colourSeen_ && colourCount_ < kMaxColours)
            colours_.push_back(Colour{static_cast<int>(colourCount_), qRgb(red_, green_, blue_)});
        colourCount_ = std::min(colourCount_ + 1, kMaxColours);
        red_ = green_ = blue_ = 0;
        colourSeen_ = false;
    }

    std::optional<QRgb> colour(int index) const {
        const auto it = std::lower_bound(
            colours_.begin(), colours_.end(), index,
            [](const Colour& colour, int wanted) { return colour.index < wanted; });
        if (it == colours_.end() || it->index != index)
            return std::nullopt;
        return it->rgb;
    }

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

    void controlSymbol(char symbol) {
        if (symbol == '\'')
            return hexEscape();
        lead_ = -1;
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
        case '\r':
        case '\n':
            paragraph();
            break;
        case '*':
            if (!swallowedAsFallback())
                starred_ = true;
            break;
        default:
            settleStar();
            swallowedAsFallback();
        }
    }

    void hexEscape() {
        const int high = at_ < in_.size() ? hexValue(in_[at_]) : -1;
        const int low = at_ + 1 < in_.size() ? hexValue(in_[at_ + 1]) : -1;
        if (high < 0 || low < 0) {
            // Cut short: drop the escape and read on after what hex digit it had.
            if (high >= 0)
                ++at_;
            lead_ = -1;
            settleStar();
            swallowedAsFallback();
            return;
        }
        at_ += 2;
        encodedByte(static_cast<unsigned char>(high * 16 + low));
    }

    void controlWord(QByteArrayView word, std::optional<int> parameter) {
        // Binary data may hold any byte, braces included, so it is stepped over whole.
        if (word == "bin") {
            at_ += std::min<qsizetype>(std::max(parameter.value_or(0), 0), in_.size() - at_);
            return;
        }
        lead_ = -1;
        if (destination() == Destination::Skip)
            return;
        if (starred_) {
            starred_ = false;
            if (!isReadStarred(word))
                return enterDestination(Destination::Skip);
        }
        if (word == "u" && parameter) {
            // 16-bit signed: -1 is U+FFFF.
            const int value = *parameter < 0 ? *parameter + 65536 : *parameter;
            char16_t unit =
                value >= 0 && value <= 0xFFFF ? static_cast<char16_t>(value) : u'\uFFFD';
            // Symbol fonts' characters as Unicode: the font's byte above U+F000.
            if (unit >= 0xF020 && unit <= 0xF0FF && destination() == Destination::Text)
                if (const SymbolSet set = symbolSet(fontOf(groups_.back().format.font));
                    set != SymbolSet::None)
                    unit = fromSymbolFont(set, static_cast<unsigned char>(unit & 0xFF));
            character(unit);
            fallbackLeft_ = groups_.back().fallbackLength;
            return;
        }
        if (swallowedAsFallback())
            return;

        if (word == "fonttbl")
            return enterDestination(Destination::FontTable);
        if (word == "colortbl")
            return enterDestination(Destination::ColourTable);
        if (word == "listtable")
            return enterDestination(Destination::ListTable);
        if (word == "listoverridetable")
            return enterDestination(Destination::ListOverrides);
        if (word == "object" || word == "upr")
            return enterDestination(Destination::Hold);
        if (word == "result" || word == "ud") {
            if (destination() == Destination::Hold)
                enterDestination(Destination::Text);
            return;
        }
        if (isSkippedDestination(word))
            return enterDestination(Destination::Skip);

        switch (destination()) {
        case Destination::FontTable:
            return fontTableWord(word, parameter);
        case Destination::ColourTable:
            return colourTableWord(word, parameter);
        case Destination::ListTable:
            return follow(lists_.listTableWord(word, parameter));
        case Destination::ListOverrides:
            return follow(lists_.overrideWord(word, parameter));
        case Destination::LevelText:
            return;
        default:
            break;
        }

        if (word == "par" || word == "sect" || word == "page" || word == "row")
            return paragraph();
        if (const char16_t unit = special(word))
            return character(unit);
        if (word == "chftn")
            return footnoteMark();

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
        else if (const auto style = underlineStyle(word))
            format().underline = on ? *style : QTextCharFormat::NoUnderline;
        else if (word == "strike" || word == "striked")
            format().strike = on;
        else if (word == "v")
            format().hidden = on;
        else if (word == "deleted")
            format().deleted = on;
        else if (word == "super")
            format().position = on ? Position::Super : Position::Normal;
        else if (word == "sub")
            format().position = on ? Position::Sub : Position::Normal;
        else if (word == "nosupersub")
            format().position = Position::Normal;
        else if (word == "up" || word == "dn")
            format().position = parameter.value_or(6) <= 0 ? Position::Normal
                                : word == "up"             ? Position::Super
                                                           : Position::Sub;
        else if (word == "caps")
            format().caps = on ? QFont::AllUppercase : QFont::MixedCase;
        else if (word == "scaps")
            format().caps = on ? QFont::SmallCaps : QFont::MixedCase;
        else if (word == "cf")
            format().colour = parameter.value_or(0);
        else if (word == "highlight")
            format().highlight = parameter.value_or(0);
        else if (word == "cb" || word == "chcbpat")
            format().background = parameter.value_or(0);
        else if (word == "plain")
            format() = Format{};
        else if (word == "uc" && !frozen())
            groups_.back().fallbackLength = std::clamp(parameter.value_or(1), 0, kMaxFallback);
        else if (word == "deff")
            defaultFont_ = parameter.value_or(0);
        else if (word == "ansicpg" && parameter.value_or(0) > 0)
            documentCodePage_ = *parameter;
        else if (word == "mac")
            documentCodePage_ = 10000;
        else if (word == "pc")
            documentCodePage_ = 437;
        else if (word == "pca")
            documentCodePage_ = 850;
        else if (word == "ls")
            group().list = parameter.value_or(0);
        else if (word == "ilvl")
            group().level = std::clamp(parameter.value_or(0), 0, kLevels - 1);
        else if (word == "pard")
            group().list = group().level = 0;
        else if (word == "listtext" || word == "pntext")
            group().numberText = true;
        else if (word == "ftnstart")
            footnoteStart_ = parameter.value_or(1);
        // Other words: paragraph layout and the like are not ours to show.
    }

    void fontTableWord(QByteArrayView word, std::optional<int> parameter) {
        if (word == "f") {
            tableFont_ = parameter.value_or(0);
            tableCharset_ = -1;
            tableCodePage_ = 0;
        } else if (word == "fcharset") {
            tableCharset_ = parameter.value_or(0);
        } else if (word == "cpg") {
            tableCodePage_ = parameter.value_or(0);
        }
    }

    void colourTableWord(QByteArrayView word, std::optional<int> parameter) {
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
    }

    QString numberFor(int ls, int levelIndex) {
        return lists_.numberFor(
            ls, levelIndex,
            [this](int font) {
                const Font* entry = fontOf(font);
                return ListTable::TextFont{symbolSet(entry), codePageOf(entry)};
            },
            codePages_);
    }

    void follow(ListTable::Next next) {
        if (next == ListTable::Next::SkipGroup)
            enterDestination(Destination::Skip);
        else if (next == ListTable::Next::LevelText)
            enterDestination(Destination::LevelText);
    }

    void footnoteMark() {
        if (destination() != Destination::Text || !shown(groups_.back().format))
            return;
        startParagraph();
        appendMadeUp(QString::number(qint64{footnoteStart_} + footnotes_++), groups_.back().format);
    }

    static char16_t special(QByteArrayView word) {
        static const std::pair<const char*, char16_t> kSpecials[] = {
            {"line", u'\u2028'},      {"tab", u'\t'},         {"cell", u'\t'},
            {"nestcell", u'\t'},      {"column", u'\u2028'},  {"qmspace", u'\u2005'},
            {"emdash", u'\u2014'},    {"endash", u'\u2013'},  {"bullet", u'\u2022'},
            {"lquote", u'\u2018'},    {"rquote", u'\u2019'},  {"ldblquote", u'\u201C'},
            {"rdblquote", u'\u201D'}, {"emspace", u'\u2003'}, {"enspace", u'\u2002'},
            {"softline", u'\u2028'},  {"zwj", u'\u200D'},     {"zwnj", u'\u200C'},
            {"ltrmark", u'\u200E'},   {"rtlmark", u'\u200F'}, {"zwbo", u'\u200B'},
            {"zwnbo", u'\uFEFF'}};
        for (const auto& [name, unit] : kSpecials)
            if (word == QByteArrayView(name))
                return unit;
        return 0;
    }

    static bool shown(const Format& format) { return !format.hidden && !format.deleted; }

    QTextCharFormat charFormat(const Format& format) const {
        QTextCharFormat out;
        if (const Font* font = fontOf(format.font); font && !font->name.isEmpty()) {
            out.setFontFamilies(QStringList{font->name}); // the substitutes map it
            // Qt 6.4's QTextFormat hashes every string list alike, so formats that differ
            // only by their families share one hash, and QTextFormatCollection compares
            // each new run with all of them: reading grew with the fonts in use. The
            // family again as a plain string gives each its own hash.
            out.setProperty(kFamilyHash, font->name);
        }
        // The game's fonts are pixel sizes at 96 dots per inch.
        out.setProperty(QTextFormat::FontPixelSize, qRound(format.halfPoints * 96.0 / 144.0));
        out.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
        out.setFontItalic(format.italic);
        out.setUnderlineStyle(format.underline);
        if (format.colour > 0)
            if (const auto rgb = colour(format.colour))
                out.setForeground(QColor(*rgb));
        if (format.strike)
            out.setFontStrikeOut(true);
        if (format.position != Position::Normal)
            out.setVerticalAlignment(format.position == Position::Super
                                         ? QTextCharFormat::AlignSuperScript
                                         : QTextCharFormat::AlignSubScript);
        if (format.caps != QFont::MixedCase)
            out.setFontCapitalization(format.caps);
        // A highlight shows over the character's shading.
        std::optional<QRgb> background;
        if (format.highlight > 0)
            background = colour(format.highlight);
        if (!background && format.background > 0)
            background = colour(format.background);
        if (background)
            out.setBackground(QColor(*background));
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
    Group scratchGroup_;
    int fallbackLeft_ = 0;
    bool starred_ = false;
    int lead_ = -1; // the first byte of a double-byte character

    int documentCodePage_ = kWindows1252;
    CodePages codePages_;

    QHash<int, Font> fonts_;
    int defaultFont_ = 0;
    int tableFont_ = 0;
    int tableCharset_ = -1;
    int tableCodePage_ = 0;
    QString fontName_;

    std::vector<Colour> colours_; // the set entries, by index
    qsizetype colourCount_ = 0;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colourSeen_ = false;

    ListTable lists_;

    int footnoteStart_ = 1;
    qint64 footnotes_ = 0;

    bool paragraphStarted_ = false;
    QString numberText_; // the paragraph's own number, shown before its text
    Format numberTextFormat_;

    QString pending_;
    Format pendingFormat_;
    qsizetype written_ = 0; // characters in the document so far
};

} // namespace

void read(const QByteArray& document, QTextDocument& into) {
    into.clear();
    const bool undo = into.isUndoRedoEnabled();
    into.setUndoRedoEnabled(false);
    Reader(document, into).run();
    into.setUndoRedoEnabled(undo);
}

qsizetype tableBytes(const QByteArray& document) {
    QTextDocument scratch;
    scratch.setUndoRedoEnabled(false);
    Reader reader(document, scratch);
    reader.run();
    return reader.tableBytes();
}

} // namespace rtf
