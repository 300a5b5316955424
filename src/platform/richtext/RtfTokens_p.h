#pragma once
// The tokenizer of the RTF reader: groups, control words and symbols, hex escapes,
// binary data and Unicode characters with their fallbacks, and the destination each
// group's text goes to. What the text and the control words mean is the reader's, which
// gets them through the hooks below. Part of the RTF reader; not for outside use.

#include <QByteArray>
#include <QByteArrayView>
#include <QFont>
#include <QTextCharFormat>

#include <optional>
#include <vector>

namespace rtf {

constexpr int kDefaultHalfPoints = 24;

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

// The character formats a group carries.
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

// What a group inherits from the one around it and leaves behind when it closes.
struct Group {
    Format format;
    Destination destination = Destination::Text;
    int fallbackLength = 1;
    // Paragraph properties: the list the paragraph belongs to (0: none) and its level.
    int list = 0;
    int level = 0;
    bool numberText = false; // the paragraph's own number (\listtext, \pntext)
};

class Tokenizer {
public:
    explicit Tokenizer(const QByteArray& document);
    Tokenizer(const Tokenizer&) = delete;
    Tokenizer& operator=(const Tokenizer&) = delete;

    // Reads the whole document, handing its text and words to the hooks.
    void tokenize();

protected:
    ~Tokenizer() = default;

    Destination destination() const {
        return skipFromBeyond_ >= 0 ? Destination::Skip : groups_.back().destination;
    }
    // The group that text is in now: the innermost one kept.
    const Group& innermost() const { return groups_.back(); }
    // The innermost group and its formats, to change; past the depth limit the changes
    // go to a scratch copy and are lost.
    Group& group();
    Format& format();

    void enterDestination(Destination wanted);
    // \ucN: how many fallback characters follow each \u from here on.
    void setFallbackLength(std::optional<int> parameter);

    // A character, and a paragraph mark, unless they are a \u's fallback.
    void character(char16_t unit);
    void paragraph();

    // The first byte of a double-byte character, while its second is awaited: -1 for
    // none. Every control and group boundary drops it.
    int takeLeadByte();
    void holdLeadByte(unsigned char byte) { lead_ = byte; }

    // How far the input has been read, in bytes.
    qsizetype bytesRead() const { return at_; }

private:
    // A byte of text in the current font's character set, for the current destination.
    virtual void textByte(unsigned char byte) = 0;
    // A character for the current destination.
    virtual void put(char16_t unit) = 0;
    // A paragraph mark in the text.
    virtual void endParagraph() = 0;
    // A control word that neither starts a destination nor is read here.
    virtual void readWord(QByteArrayView word, std::optional<int> parameter) = 0;
    // What the character of a \u shows in the current font.
    virtual char16_t unicodeHere(char16_t unit) const = 0;
    // The innermost group is about to close.
    virtual void groupCloses() = 0;

    // Past the depth limit the innermost kept group stands for all deeper ones.
    bool frozen() const { return beyond_ > 0; }

    void openGroup();
    void closeGroup();
    void settleStar();
    bool swallowedAsFallback();
    void plainByte(unsigned char byte);
    void encodedByte(unsigned char byte);
    void control();
    void controlSymbol(char symbol);
    void hexEscape();
    void controlWord(QByteArrayView word, std::optional<int> parameter);

    const QByteArray& in_;
    qsizetype at_ = 0;

    std::vector<Group> groups_; // back() is the innermost; front() the outside
    int beyond_ = 0;            // groups open past kMaxDepth
    int skipFromBeyond_ = -1;   // the level past kMaxDepth where skipping began
    Format scratch_;
    Group scratchGroup_;
    int fallbackLeft_ = 0;
    bool starred_ = false;
    int lead_ = -1;
};

} // namespace rtf
