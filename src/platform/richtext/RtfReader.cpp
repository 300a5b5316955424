/*
 * Reads an RTF document into a QTextDocument. Reader sits on the Tokenizer base and answers its
 * calls: readWord handles control words by destination, textByte decodes bytes through the font's
 * code page or symbol table, and put routes each character to the text, the font or colour table,
 * or a list level's text. Document text gathers in a pending run that is inserted when its format
 * changes or a paragraph ends. Each paragraph's first text is preceded by its number: the writer's
 * own \listtext, or one made from the list table. read clears the target and runs a Reader, while
 * tableBytes reads into a scratch document to measure the tables.
 */
#include "RtfReader.h"
#include "RtfReader_p.h"

#include "CodePages_p.h"
#include "RtfLists_p.h"
#include "RtfTokens_p.h"
#include "SymbolFonts_p.h"

#include <QByteArrayView>
#include <QColor>
#include <QFont>
#include <QHash>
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

// 1600 points; larger sizes are damage and would only make huge glyph caches.
constexpr int kMaxHalfPoints = 3200;
// Real documents have a few hundred fonts at most; more are damage and are not kept, so
// the tables stay small whatever the file says.
constexpr qsizetype kMaxFonts = 4096;
// Colour table positions stop counting here, so no entry with a higher index is stored.
constexpr qsizetype kMaxColours = 65536;
// A property of our own that only tells formats apart (see charFormat).
constexpr int kFamilyHash = QTextFormat::UserProperty;

// A font table entry. charset -1 and codePage 0 mean the entry gave no \fcharset or \cpg, so
// codePageOf falls back past them.
struct Font {
    QString name;
    int charset = -1;
    int codePage = 0;
};

// Several RTF underline kinds share the nearest Qt style; double and thick lines, for example,
// become a single line. A word not in the table gives nullopt, so readWord goes on to its other
// words.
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

// Turns the tokens into the document: the text with its character formats, the font,
// colour and list tables, list numbers and footnote marks.
class Reader final : private Tokenizer {
public:
    Reader(const QByteArray& document, QTextDocument& into) : Tokenizer(document), cursor_(&into) {}

    // One edit block for the whole load. A \listtext number with no text after it is still written
    // by starting a paragraph, and the last pending run is flushed before the block ends.
    void run() {
        cursor_.beginEditBlock();
        tokenize();
        if (!numberText_.isEmpty())
            startParagraph();
        flush();
        cursor_.endEditBlock();
    }

    // What the tables hold, in bytes; they only grow while reading.
    qsizetype tableBytes() const {
        // Counts capacities, not sizes. A QHash entry is counted as its key and value only, and
        // string characters as two bytes.
        qsizetype bytes = static_cast<qsizetype>(colours_.capacity() * sizeof(Colour));
        bytes += lists_.bytes();
        bytes += fonts_.capacity() * static_cast<qsizetype>(sizeof(int) + sizeof(Font));
        for (const Font& font : fonts_)
            bytes += font.name.capacity() * 2;
        return bytes + fontName_.capacity() * 2;
    }

private:
    // index is the colour table position. Entries are pushed in rising position, so colours_ stays
    // sorted for colour's binary search.
    struct Colour {
        int index;
        QRgb rgb;
    };

    // A negative font number means the \deff default. The pointer is into fonts_ and is valid
    // until the hash changes.
    const Font* fontOf(int font) const {
        const auto it = fonts_.constFind(font < 0 ? defaultFont_ : font);
        return it == fonts_.constEnd() ? nullptr : &*it;
    }

    static SymbolSet symbolSet(const Font* font) {
        return font ? symbolSetOf(font->name, font->charset) : SymbolSet::None;
    }

    // \cpg wins, then the charset's code page, then the document's. Charset 204 without \cpg gives
    // 1251, while charset 2 maps to 0 and leaves the document's code page.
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
        // Font names are written in their own entry's code page, and that entry is not in fonts_
        // yet, so a temporary Font built from the pending charset and \cpg is asked.
        if (destination() == Destination::FontTable) {
            Font entry;
            entry.charset = tableCharset_;
            entry.codePage = tableCodePage_;
            return codePageOf(&entry);
        }
        return codePageOf(fontOf(innermost().format.font));
    }

    void textByte(unsigned char byte) override {
        // In text, a symbol font takes the byte whole. Level text bytes are kept raw for
        // numberFor, the font and colour tables decode like text, and any other destination drops
        // the byte.
        switch (destination()) {
        case Destination::Text:
            if (const SymbolSet set = symbolSet(fontOf(innermost().format.font));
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
        // A held lead byte joins this byte into one character. In code page 936, 0xB0 is held, and
        // a following 0xA1 is decoded with it as one pair.
        if (const int lead = takeLeadByte(); lead >= 0)
            return put(codePages_.decode(codePage, static_cast<unsigned char>(lead), byte));
        if (isLeadByte(codePage, byte))
            return holdLeadByte(byte);
        put(codePages_.decode(codePage, byte));
    }

    // Symbol fonts' characters as Unicode: the font's byte above U+F000.
    char16_t unicodeHere(char16_t unit) const override {
        if (unit >= 0xF020 && unit <= 0xF0FF && destination() == Destination::Text)
            if (const SymbolSet set = symbolSet(fontOf(innermost().format.font));
                set != SymbolSet::None)
                return fromSymbolFont(set, static_cast<unsigned char>(unit & 0xFF));
        return unit;
    }

    void put(char16_t unit) override {
        switch (destination()) {
        case Destination::Text: {
            const Group& here = innermost();
            // Zero units and hidden or deleted text write nothing.
            if (unit == 0 || !shown(here.format))
                return;
            // The writer's own number, from \listtext, is gathered apart with the format of its
            // first character until the paragraph's real text starts.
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
            // ';' ends a font name; until then the name's characters gather in fontName_.
            if (unit == u';')
                commitFont();
            else
                fontName_ += QChar(unit);
            break;
        case Destination::ColourTable:
            // A colour entry has no text, only the ';' that ends it.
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
        // Characters with the same format gather into one run, so the document gets one insertText
        // per run rather than per character. written_ counts every character for appendMadeUp's
        // limit.
        if (!pending_.isEmpty() && pendingFormat_ != format)
            flush();
        pendingFormat_ = format;
        pending_ += text;
        written_ += text.size();
    }

    // Text made up by the reader (list numbers, footnote marks) fits in what was read so
    // far, so no input makes more text than it has bytes.
    void appendMadeUp(const QString& text, const Format& format) {
        // A number that would pass the limit is dropped whole. With 10 bytes read and 9 characters
        // written, a two-character number writes nothing.
        if (text.isEmpty() || written_ + text.size() > bytesRead())
            return;
        append(text, format);
    }

    // The first text of a paragraph: its number goes first. A number the writer wrote
    // itself is kept; a list paragraph without one is numbered from the list table.
    void startParagraph() {
        // Runs once per paragraph; endParagraph clears the flag.
        if (paragraphStarted_)
            return;
        paragraphStarted_ = true;
        const QString written = std::exchange(numberText_, QString());
        // A number of only spaces or tabs counts as none. In a list paragraph it is thrown away
        // and the table's number is made instead; outside a list it is written as it stands.
        const bool wroteNumber =
            std::any_of(written.begin(), written.end(), [](QChar c) { return !c.isSpace(); });
        if (wroteNumber || innermost().list <= 0) {
            if (!written.isEmpty())
                append(written, numberTextFormat_);
            return;
        }
        // The made-up number takes the format of the text that started the paragraph.
        appendMadeUp(numberFor(innermost().list, innermost().level), innermost().format);
    }

    QString numberFor(int ls, int levelIndex) {
        // The lambda tells the list table how each level's font writes bytes, looked up the same
        // way as the fonts of text.
        return lists_.numberFor(
            ls, levelIndex,
            [this](int font) {
                const Font* entry = fontOf(font);
                return ListTable::TextFont{symbolSet(entry), codePageOf(entry)};
            },
            codePages_);
    }

    void endParagraph() override {
        // A deleted paragraph mark joins its paragraph to the next.
        if (innermost().format.deleted)
            return;
        // An empty list paragraph still gets its number, and so does one with only \listtext.
        if (!paragraphStarted_ && (innermost().list > 0 || !numberText_.isEmpty()))
            startParagraph();
        flush();
        // The new block keeps the current block format, and written_ counts the break as one
        // character.
        cursor_.insertBlock(cursor_.blockFormat(), charFormat(innermost().format));
        ++written_;
        paragraphStarted_ = false;
        numberText_.clear();
    }

    void groupCloses() override {
        // An entry whose name has no ending ';' is committed when its group closes.
        if (destination() == Destination::FontTable)
            commitFont();
    }

    void commitFont() {
        // Empty names are skipped. Once kMaxFonts are held, only numbers already present may be
        // replaced, and a repeated number overwrites the earlier entry. The charset and \cpg reset
        // so the next name in the same group does not inherit them.
        const QString name = fontName_.trimmed();
        fontName_.clear();
        if (name.isEmpty() || (fonts_.size() >= kMaxFonts && !fonts_.contains(tableFont_)))
            return;
        fonts_.insert(tableFont_, Font{name, tableCharset_, tableCodePage_});
        tableCharset_ = -1;
        tableCodePage_ = 0;
    }

    // With a table of ";\red255\green0\blue0;", only index 1 is stored. Index 0 stays unset, so
    // colour(0) finds nothing.
    void commitColour() {
        // Only set entries are kept: a table of empty ones costs nothing.
        if (colourSeen_ && colourCount_ < kMaxColours)
            colours_.push_back(Colour{static_cast<int>(colourCount_), qRgb(red_, green_, blue_)});
        // The position stops at kMaxColours, so past it nothing more is stored.
        colourCount_ = std::min(colourCount_ + 1, kMaxColours);
        red_ = green_ = blue_ = 0;
        colourSeen_ = false;
    }

    std::optional<QRgb> colour(int index) const {
        // Binary search over the set entries. An unset index gives nullopt, and the format keeps
        // Qt's default.
        const auto it = std::lower_bound(
            colours_.begin(), colours_.end(), index,
            [](const Colour& colour, int wanted) { return colour.index < wanted; });
        if (it == colours_.end() || it->index != index)
            return std::nullopt;
        return it->rgb;
    }

    void readWord(QByteArrayView word, std::optional<int> parameter) override {
        // The table destinations take their own words; inside level text, words are ignored.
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

        // \sect, \page and \row end a paragraph like \par.
        if (word == "par" || word == "sect" || word == "page" || word == "row")
            return paragraph();
        if (const char16_t unit = special(word))
            return character(unit);
        if (word == "chftn")
            return footnoteMark();

        // A zero parameter turns a toggle off: \b0 ends bold, while \b alone starts it.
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
        else if (word == "uc")
            setFallbackLength(parameter);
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
        // \f starts a new entry, so its charset and \cpg start unset.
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
        // Levels are clamped into 0..255, so \red300 gives 255. Only the three colour words mark
        // the entry as set.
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

    void follow(ListTable::Next next) {
        // SkipGroup drops the rest of the group; LevelText sends its text to the last level.
        if (next == ListTable::Next::SkipGroup)
            enterDestination(Destination::Skip);
        else if (next == ListTable::Next::LevelText)
            enterDestination(Destination::LevelText);
    }

    void footnoteMark() {
        // Marks count up from \ftnstart in the order they are read: with \ftnstart5, three marks
        // read 5, 6 and 7. The qint64 sum cannot overflow int.
        if (destination() != Destination::Text || !shown(innermost().format))
            return;
        startParagraph();
        appendMadeUp(QString::number(qint64{footnoteStart_} + footnotes_++), innermost().format);
    }

    // Each word maps to one unit: \cell and \nestcell become tabs, and \line, \column and
    // \softline become line separators. 0 means the word is not one of them, which readWord tests
    // for.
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

    // Maps the reader's Format onto Qt's. Colour index 0 is never looked up, which leaves the
    // text's default colour. For pixel sizes, 24 half-points give 24*96/144 = 16 pixels.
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
        // A highlight index unset in the table falls back on the \cb or \chcbpat colour.
        if (format.highlight > 0)
            background = colour(format.highlight);
        if (!background && format.background > 0)
            background = colour(format.background);
        if (background)
            out.setBackground(QColor(*background));
        return out;
    }

    void flush() {
        // Inserts the pending run in one call, with its format converted to Qt's.
        if (pending_.isEmpty())
            return;
        cursor_.insertText(pending_, charFormat(pendingFormat_));
        pending_.clear();
    }

    QTextCursor cursor_;

    // Set by \ansicpg, \mac, \pc or \pca; it is the last of codePageOf's fallbacks.
    int documentCodePage_ = kWindows1252;
    CodePages codePages_;

    QHash<int, Font> fonts_;
    int defaultFont_ = 0;
    // tableFont_, tableCharset_ and tableCodePage_ describe the font table entry being read until
    // commitFont stores it.
    int tableFont_ = 0;
    int tableCharset_ = -1;
    int tableCodePage_ = 0;
    QString fontName_;

    std::vector<Colour> colours_; // the set entries, by index
    // Position of the next colour table entry, whether or not it is set.
    qsizetype colourCount_ = 0;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colourSeen_ = false;

    ListTable lists_;

    int footnoteStart_ = 1;
    // Footnote marks written so far, added to footnoteStart_.
    qint64 footnotes_ = 0;

    // Once set, \listtext text is written as ordinary text instead of being gathered as the
    // paragraph's number.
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
    // Undo is off while reading so the load leaves no undo history, then set back as it was.
    const bool undo = into.isUndoRedoEnabled();
    into.setUndoRedoEnabled(false);
    Reader(document, into).run();
    into.setUndoRedoEnabled(undo);
}

qsizetype tableBytes(const QByteArray& document) {
    // Reads the whole document into a throwaway document only to measure what the tables grew to.
    QTextDocument scratch;
    scratch.setUndoRedoEnabled(false);
    Reader reader(document, scratch);
    reader.run();
    return reader.tableBytes();
}

} // namespace rtf
