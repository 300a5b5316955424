#pragma once
// Lists and their numbering: the document's list table and list overrides, and the
// number each list paragraph gets, counted per level as a word processor counts it.
// Part of the RTF reader; not for outside use.

#include "CodePages_p.h"
#include "SymbolFonts_p.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace rtf {

// A list has at most this many levels, \ilvl0 to \ilvl8.
constexpr int kLevels = 9;

class ListTable {
public:
    // What a control word of the list tables asks of the reader besides.
    enum class Next {
        Read,      // nothing: read on
        SkipGroup, // skip the rest of the group (one list or level too many)
        LevelText, // the group is a level's text
    };

    // A control word inside \listtable and inside \listoverridetable.
    Next listTableWord(QByteArrayView word, std::optional<int> parameter);
    Next overrideWord(QByteArrayView word, std::optional<int> parameter);

    // Text of the last level's \leveltext: a byte in the level's font, and a character.
    // The level's font often comes after its text, so bytes are decoded when numbering.
    void levelTextByte(unsigned char byte);
    void levelText(char16_t unit);

    // How a font writes the level text's bytes.
    struct TextFont {
        SymbolSet symbols = SymbolSet::None;
        int codePage = kWindows1252;
    };
    using FontLookup = std::function<TextFont(int font)>;

    // The number of the next paragraph of list `ls` at `levelIndex`, as its level
    // writes it, followed by what the level puts after it; empty for a list or level the
    // tables do not have.
    QString numberFor(int ls, int levelIndex, const FontLookup& fontOf, CodePages& codePages);

    // What the tables hold, in bytes; they only grow while reading.
    qsizetype bytes() const;

private:
    struct Level {
        int style = 0; // \levelnfc: 0 decimal, 1/2 roman, 3/4 letters, 22 two digits, 23 bullet
        qint64 startAt = 1;
        int follow = 0; // 0 tab, 1 space, 2 nothing
        int font = -1;
        QString text; // length first, then the text with level numbers as 0..8
        qint64 count = 0;
        bool counting = false;
    };

    struct List {
        int id = 0;
        int levels = 0;
        std::array<Level, kLevels> level;
    };

    Level* lastLevel();

    std::vector<List> lists_;
    std::vector<std::pair<int, int>> overrides_; // \ls number, list id
};

} // namespace rtf
