/*
 * Turns bytes of a document's code pages into UTF-16 units: Windows-1252 through a fixed table,
 * and every other code page through an iconv converter opened on first use. CodePages keeps one
 * Page per code page it was asked for. Each Page holds the converter and, for a single-byte page,
 * its upper half decoded once in find; double-byte pairs are converted on each call. A code page
 * that fails to open keeps its Page so it is not tried again, and the destructor closes each
 * converter that did open.
 */
#include "CodePages_p.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>

#include <iconv.h>

namespace rtf {
namespace {

// Units for bytes 0x80..0x9F, indexed by byte minus 0x80; fromWindows1252 reads nothing else from
// it.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Documents use a handful of code pages; past that many, damage gets Windows-1252.
constexpr std::size_t kMaxPages = 16;

using Converter = iconv_t;
// The value iconv_open returns on failure, used here also to mark a Page whose converter never
// opened.
Converter invalid() {
    return reinterpret_cast<iconv_t>(-1);
}

// Builds the iconv name from the number: 1251 gives "CP1251", while 10000 and 1361 have names of
// their own. Zero, negative and six-digit numbers fail without calling iconv. Output is always
// UTF-8, which convert reads back.
Converter openConverter(int codePage) {
    QByteArray name;
    if (codePage == 10000)
        name = "MACINTOSH";
    else if (codePage == 1361)
        name = "JOHAB";
    else if (codePage > 0 && codePage < 100000)
        name = "CP" + QByteArray::number(codePage);
    else
        return invalid();
    return iconv_open("UTF-8", name.constData());
}

// Converts one character of one or two bytes. An error, input left unconverted (a lead byte
// without its trail) or output that is not exactly one UTF-16 unit gives U+FFFD.
char16_t convert(Converter converter, const char* bytes, int size) {
    char in[2];
    std::copy(bytes, bytes + size, in);
    char out[8];
    char* from = in;
    char* to = out;
    std::size_t fromLeft = static_cast<std::size_t>(size), toLeft = sizeof out;
    // Resets the converter's shift state so an earlier call cannot change this result.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &from, &fromLeft, &to, &toLeft) == static_cast<std::size_t>(-1) ||
        fromLeft != 0)
        return u'\uFFFD';
    const QString text = QString::fromUtf8(out, to - out);
    return text.size() == 1 ? text[0].unicode() : u'\uFFFD';
}

// What bytes above 0x7F stand for. A code page that reads any of them as ASCII (an EBCDIC
// one: 0xC0 is '{', 0xC1 'A') is no code page of an RTF document, whose markup is ASCII:
// such a byte is no character the document could mean.
char16_t nonAscii(char16_t character) {
    return character < 0x80 ? u'\uFFFD' : character;
}

} // namespace

// Bytes outside 0x80..0x9F are their own code point, so 0xE9 gives U+00E9 and 0x41 gives 'A'.
char16_t fromWindows1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : char16_t{byte};
}

int codePageOfCharset(int charset) {
    switch (charset) {
    case 0:
        return kWindows1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
    case 255:
        return 437;
    default:
        return 0;
    }
}

// Only 932, 936, 949, 950 and 1361 have lead bytes; every other code page is read one byte at a
// time. For 932, 0x81..0x9F and 0xE0..0xFC start a pair.
bool isLeadByte(int codePage, unsigned char byte) {
    switch (codePage) {
    case 932:
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
        return byte >= 0x81 && byte <= 0xFE;
    case 1361:
        return (byte >= 0x84 && byte <= 0xD3) || (byte >= 0xD8 && byte <= 0xF9);
    default:
        return false;
    }
}

struct CodePages::Page {
    int codePage = 0;
    Converter converter = invalid();
    std::array<char16_t, 128> high{};
};

CodePages::CodePages() = default;

CodePages::~CodePages() {
    for (const Page& page : pages_)
        if (page.converter != invalid())
            iconv_close(page.converter);
}

// A code page whose converter cannot open, or one asked for after kMaxPages are held, falls back
// on Windows-1252 for single bytes.
char16_t CodePages::decode(int codePage, unsigned char byte) {
    if (byte < 0x80)
        return byte;
    if (codePage == kWindows1252)
        return fromWindows1252(byte);
    Page* page = find(codePage);
    return page ? page->high[byte - 0x80] : fromWindows1252(byte);
}

// Without a working converter the pair gives U+FFFD, as there is no table to fall back on.
char16_t CodePages::decode(int codePage, unsigned char lead, unsigned char trail) {
    Page* page = find(codePage);
    const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    return page ? nonAscii(convert(page->converter, bytes, 2)) : u'\uFFFD';
}

// Returns the cached Page or opens one. The pointer points into pages_ and is valid only until the
// next find adds a Page. A failed open is stored too, so each bad code page costs one iconv_open.
CodePages::Page* CodePages::find(int codePage) {
    for (Page& page : pages_)
        if (page.codePage == codePage)
            return page.converter != invalid() ? &page : nullptr;
    if (pages_.size() >= kMaxPages)
        return nullptr;
    Page& page = pages_.emplace_back();
    page.codePage = codePage;
    page.converter = openConverter(codePage);
    if (page.converter == invalid())
        return nullptr;
    // Lead bytes get U+FFFD in the table, since alone they are no character.
    for (int byte = 0x80; byte < 0x100; ++byte) {
        const char single = static_cast<char>(byte);
        page.high[byte - 0x80] = isLeadByte(codePage, static_cast<unsigned char>(byte))
                                     ? u'\uFFFD'
                                     : nonAscii(convert(page.converter, &single, 1));
    }
    return &page;
}

} // namespace rtf
