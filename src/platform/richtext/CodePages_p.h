#pragma once
// The code pages a document's bytes are written in: Windows-1252 by our own table, every
// other one by the system's converters. Part of the RTF reader; not for outside use.

#include <vector>

namespace rtf {

// What documents use unless they say otherwise, and what damage falls back on.
constexpr int kWindows1252 = 1252;

// Windows-1252 is Latin-1 but for 0x80..0x9F; its five holes read as U+FFFD.
char16_t fromWindows1252(unsigned char byte);

// The code page a font's character set stands for; 0 for none (default, symbol).
int codePageOfCharset(int charset);

// Double-byte code pages start a character with one of these bytes.
bool isLeadByte(int codePage, unsigned char byte);

// Decodes the code pages other than Windows-1252 with glibc's iconv. Single-byte code pages are
// decoded once into a table of their upper half; double-byte characters are decoded one by one.
class CodePages {
public:
    CodePages();
    CodePages(const CodePages&) = delete;
    CodePages& operator=(const CodePages&) = delete;
    ~CodePages();

    char16_t decode(int codePage, unsigned char byte);
    char16_t decode(int codePage, unsigned char lead, unsigned char trail);

private:
    struct Page; // a converter and the upper half of its code page
    Page* find(int codePage);

    std::vector<Page> pages_;
};

} // namespace rtf
