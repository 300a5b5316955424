#pragma once
// A small reader for rich-text documents: the game's own readme, and what word
// processors write when someone edits it (fields, code pages, symbol fonts, lists,
// footnotes, hidden text and the usual character formats). What it does not know it
// skips; damaged input gives whatever text could be read, never a crash or a hang, and
// never costs more than a small multiple of its own size.

#include <QByteArray>

class QTextDocument;

namespace rtf {

// Clears `into` and fills it with the document's text and character formats. Fonts
// keep the document's face names, so the game's font substitutes apply to them;
// sizes are pixel sizes at 96 dots per inch, like every other font of the game.
void read(const QByteArray& document, QTextDocument& into);

} // namespace rtf
