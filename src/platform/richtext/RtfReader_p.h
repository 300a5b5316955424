#pragma once
// What the RTF reader lets its tests see besides rtf::read (RtfReader.h).

#include <QByteArray>

namespace rtf {

// The bytes the reader's own tables (fonts, colours, lists) hold after reading
// `document`, besides the text it fills in. Damaged tables must not make this outgrow
// the input.
qsizetype tableBytes(const QByteArray& document);

} // namespace rtf
