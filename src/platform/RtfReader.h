#pragma once
// A small reader for the rich-text documents the game ships (the readme). It knows
// the handful of things those documents use and skips the rest; damaged input gives
// whatever text could be read, never a crash or a hang.

#include <QByteArray>

class QTextDocument;

namespace rtf {

// Clears `into` and fills it with the document's text and character formats. Fonts
// keep the document's face names, so the game's font substitutes apply to them;
// sizes are pixel sizes at 96 dots per inch, like every other font of the game.
void read(const QByteArray& document, QTextDocument& into);

} // namespace rtf
