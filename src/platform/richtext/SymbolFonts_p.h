#pragma once
// The symbol fonts, whose bytes stand for pictures and signs rather than letters: which
// fonts they are, and the character each byte draws. Part of the RTF reader; not for
// outside use.

#include <QString>

namespace rtf {

enum class SymbolSet { None, Symbol, Wingdings };

// The symbol set a font with this face name and character set draws.
SymbolSet symbolSetOf(const QString& name, int charset);

// What a symbol font draws for `byte`; bytes it has no character for read as in
// Windows-1252, which is what the font's name table would fall back to.
char16_t fromSymbolFont(SymbolSet set, unsigned char byte);

} // namespace rtf
