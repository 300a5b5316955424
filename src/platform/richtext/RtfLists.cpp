/*
 * Holds a document's list table and list overrides as the reader hands over their control words,
 * and turns them into the number text of each list paragraph. listTableWord and overrideWord grow
 * the tables, and levelText and levelTextByte fill the last level's text. numberFor later looks up
 * \ls through the overrides to a list id, advances the level's counter and writes the number with
 * listNumber. Counters live in the levels themselves, so the numbers depend on the order of
 * numberFor calls.
 */
#include "RtfLists_p.h"

#include <QLatin1String>

#include <algorithm>

namespace rtf {
namespace {

// Real documents have a few hundred lists at most; more are damage and are not kept, so
// the tables stay small whatever the file says.
constexpr std::size_t kMaxLists = 1024;
constexpr std::size_t kMaxListOverrides = 1024;
constexpr qsizetype kMaxLevelText = 64;

// Greedy subtraction from the largest value: 1994 takes m, cm, xc and iv, giving "mcmxciv".
QString roman(qint64 number, bool upper) {
    static const std::pair<int, const char*> kDigits[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString out;
    for (const auto& [value, digits] : kDigits)
        for (; number >= value; number -= value)
            out += QLatin1String(digits);
    return upper ? out.toUpper() : out;
}

// A list number as the level's style writes it. Roman numerals and letters grow with the
// number, so the very large numbers only damage makes are written in digits.
QString listNumber(qint64 number, int style) {
    // Styles 1 and 3 are upper case, 2 and 4 lower. Letters repeat past z: for 28, (28-1)%26 picks
    // b and (28-1)/26+1 gives two of it, so "bb". The limit 26*30 keeps that to 30 letters. Zero
    // and negative numbers fall through to digits.
    switch (style) {
    case 1:
    case 2:
        if (number > 0 && number < 4000)
            return roman(number, style == 1);
        break;
    case 3:
    case 4:
        if (number > 0 && number <= 26 * 30) {
            const QChar letter(static_cast<char16_t>(u'a' + (number - 1) % 26));
            const QString out(static_cast<qsizetype>((number - 1) / 26 + 1), letter);
            return style == 3 ? out.toUpper() : out;
        }
        break;
    case 22:
        // At least two digits: 7 gives "07", 123 stays "123".
        return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
    case 23:
    case 255:
        // These styles write no number, only the level text around it.
        return {};
    }
    return QString::number(number);
}

} // namespace

// Words that belong to a level go here. With no list, or no \listlevel yet, there is none and they
// are dropped.
ListTable::Level* ListTable::lastLevel() {
    if (lists_.empty() || lists_.back().levels == 0)
        return nullptr;
    return &lists_.back().level[lists_.back().levels - 1];
}

// A \list past kMaxLists or a \listlevel past kLevels has its group skipped, so its words never
// reach an earlier entry.
ListTable::Next ListTable::listTableWord(QByteArrayView word, std::optional<int> parameter) {
    if (word == "list") {
        if (lists_.size() >= kMaxLists)
            return Next::SkipGroup;
        lists_.emplace_back();
        return Next::Read;
    }
    if (lists_.empty())
        return Next::Read;
    List& list = lists_.back();
    if (word == "listid") {
        list.id = parameter.value_or(0);
    } else if (word == "listlevel") {
        if (list.levels < kLevels)
            ++list.levels;
        else
            return Next::SkipGroup;
    } else if (Level* level = lastLevel()) {
        if (word == "leveltext")
            return Next::LevelText;
        if (word == "levelnfc")
            level->style = parameter.value_or(0);
        else if (word == "levelstartat")
            level->startAt = parameter.value_or(1);
        else if (word == "levelfollow")
            level->follow = parameter.value_or(0);
        else if (word == "f")
            level->font = parameter.value_or(0);
    }
    return Next::Read;
}

ListTable::Next ListTable::overrideWord(QByteArrayView word, std::optional<int> parameter) {
    // Each \listoverride adds an {\ls, list id} pair. Later words fill the newest pair, and words
    // before the first are ignored.
    if (word == "listoverride") {
        if (overrides_.size() < kMaxListOverrides)
            overrides_.push_back({0, 0});
        else
            return Next::SkipGroup;
    } else if (!overrides_.empty() && word == "listid") {
        overrides_.back().second = parameter.value_or(0);
    } else if (!overrides_.empty() && word == "ls") {
        overrides_.back().first = parameter.value_or(0);
    }
    return Next::Read;
}

void ListTable::levelTextByte(unsigned char byte) {
    // Bytes above 0x7F are kept as U+F000 plus the byte, since the font that decodes them may not
    // be known yet; numberFor tells them from characters by that range. 0xA7 is kept as U+F0A7.
    levelText(byte >= 0x80 ? char16_t(0xF000 | byte) : char16_t{byte});
}

void ListTable::levelText(char16_t unit) {
    // Text past kMaxLevelText units is dropped.
    if (Level* level = lastLevel(); level && level->text.size() < kMaxLevelText)
        level->text += QChar(unit);
}

// Only the first override with this \ls and the first list with its id are used.
QString ListTable::numberFor(int ls, int levelIndex, const FontLookup& fontOf,
                             CodePages& codePages) {
    const auto entry = std::find_if(overrides_.begin(), overrides_.end(),
                                    [ls](const auto& entry) { return entry.first == ls; });
    if (entry == overrides_.end())
        return {};
    const auto list = std::find_if(lists_.begin(), lists_.end(),
                                   [entry](const List& list) { return list.id == entry->second; });
    if (list == lists_.end() || levelIndex >= list->levels)
        return {};
    Level& level = list->level[levelIndex];
    // A level's first paragraph gets startAt and each later one the count plus one. Deeper levels
    // stop counting, so they restart. With startAt 1, paragraphs at levels 0,0,1,1,0,1 get 1, 2,
    // 1, 2, 3, 1.
    level.count = level.counting ? level.count + 1 : level.startAt;
    level.counting = true;
    for (int deeper = levelIndex + 1; deeper < kLevels; ++deeper)
        list->level[deeper].counting = false;

    const TextFont font = fontOf(level.font);
    // The first unit is the length, kept within the text present. Text [3, 0, '.', 1] writes level
    // 0's number, a dot and level 1's number, such as "2.5".
    const qsizetype length =
        level.text.isEmpty() ? 0
                             : std::min<qsizetype>(level.text[0].unicode(), level.text.size() - 1);
    QString out;
    for (qsizetype i = 1; i <= length; ++i) {
        const char16_t unit = level.text[i].unicode();
        // Units 0..8 stand for level numbers; one for a level the list lacks writes nothing. A
        // level not yet counting shows its startAt.
        if (unit < kLevels) {
            if (unit < list->levels) {
                const Level& shown = list->level[unit];
                out += listNumber(shown.counting ? shown.count : shown.startAt, shown.style);
            }
            continue;
        }
        const bool fromByte = unit >= 0xF000 && unit <= 0xF0FF;
        const auto byte = static_cast<unsigned char>(unit & 0xFF);
        // A symbol font reads both stored bytes and units below 0x100 by its own table. Other
        // fonts decode stored bytes by their code page, and backslashes and braces are dropped.
        if (font.symbols != SymbolSet::None && (fromByte || unit < 0x100))
            out += QChar(fromSymbolFont(font.symbols, byte));
        else if (fromByte)
            out += QChar(codePages.decode(font.codePage, byte));
        else if (unit != u'\\' && unit != u'{' && unit != u'}')
            out += QChar(unit);
    }
    // follow 2, or any other value, adds nothing.
    if (level.follow == 0)
        out += u'\t';
    else if (level.follow == 1)
        out += u' ';
    return out;
}

qsizetype ListTable::bytes() const {
    // An estimate from capacities: the Level arrays are inside sizeof(List), and each level text
    // adds two bytes per unit.
    qsizetype bytes = static_cast<qsizetype>(lists_.capacity() * sizeof(List) +
                                             overrides_.capacity() * sizeof(overrides_[0]));
    for (const List& list : lists_)
        for (const Level& level : list.level)
            bytes += level.text.capacity() * 2;
    return bytes;
}

} // namespace rtf
