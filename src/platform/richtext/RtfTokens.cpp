#include "RtfTokens_p.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace rtf {
namespace {

// Real documents nest a dozen groups at most. Deeper ones still count their braces
// but change no formatting, so a damaged file costs no more memory than this.
constexpr std::size_t kMaxDepth = 1000;
// Parameters are 16 or 32 bits wide in practice; longer digit runs are damage.
constexpr qint64 kMaxParameter = 1'000'000'000;
// Fallback characters after \u; writers use 1, sometimes 2.
constexpr int kMaxFallback = 64;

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

} // namespace

Tokenizer::Tokenizer(const QByteArray& document) : in_(document) {
    groups_.push_back(Group{});
}

void Tokenizer::tokenize() {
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
            plainByte(static_cast<unsigned char>(c));
        }
    }
}

Group& Tokenizer::group() {
    if (frozen()) {
        scratchGroup_ = groups_.back();
        return scratchGroup_;
    }
    return groups_.back();
}

Format& Tokenizer::format() {
    if (frozen()) {
        scratch_ = groups_.back().format;
        return scratch_;
    }
    return groups_.back().format;
}

void Tokenizer::openGroup() {
    settleStar();
    fallbackLeft_ = 0;
    lead_ = -1;
    if (groups_.size() < kMaxDepth)
        groups_.push_back(groups_.back());
    else
        ++beyond_;
}

void Tokenizer::closeGroup() {
    starred_ = false;
    fallbackLeft_ = 0;
    lead_ = -1;
    groupCloses();
    if (beyond_ > 0) {
        if (skipFromBeyond_ == beyond_)
            skipFromBeyond_ = -1;
        --beyond_;
    } else if (groups_.size() > 1) {
        groups_.pop_back();
    } // an extra '}' closes nothing
}

void Tokenizer::enterDestination(Destination wanted) {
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

void Tokenizer::setFallbackLength(std::optional<int> parameter) {
    if (!frozen())
        groups_.back().fallbackLength = std::clamp(parameter.value_or(1), 0, kMaxFallback);
}

// \* skips the destination it starts unless it is one we read; anything but a control
// word after it starts an unknown one.
void Tokenizer::settleStar() {
    if (!starred_)
        return;
    starred_ = false;
    enterDestination(Destination::Skip);
}

// A character that fallback skipping may swallow.
bool Tokenizer::swallowedAsFallback() {
    if (fallbackLeft_ == 0)
        return false;
    --fallbackLeft_;
    return true;
}

int Tokenizer::takeLeadByte() {
    return std::exchange(lead_, -1);
}

void Tokenizer::plainByte(unsigned char byte) {
    // Line ends only lay out the source; other control bytes (NUL among them) are no text.
    if (byte < 0x20 && byte != '\t')
        return;
    encodedByte(byte);
}

void Tokenizer::encodedByte(unsigned char byte) {
    settleStar();
    if (swallowedAsFallback()) {
        lead_ = -1;
        return;
    }
    textByte(byte);
}

void Tokenizer::character(char16_t unit) {
    settleStar();
    lead_ = -1;
    if (swallowedAsFallback())
        return;
    put(unit);
}

void Tokenizer::paragraph() {
    settleStar();
    if (swallowedAsFallback() || destination() != Destination::Text)
        return;
    endParagraph();
}

void Tokenizer::control() {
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

void Tokenizer::controlSymbol(char symbol) {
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

void Tokenizer::hexEscape() {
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

void Tokenizer::controlWord(QByteArrayView word, std::optional<int> parameter) {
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
        const char16_t unit =
            value >= 0 && value <= 0xFFFF ? static_cast<char16_t>(value) : u'\uFFFD';
        character(unicodeHere(unit));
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
    readWord(word, parameter);
}

} // namespace rtf
