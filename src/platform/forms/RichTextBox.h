#pragma once
// A rich text box showing a rich-text document kept with the window's design. It is
// read-only, but keeps a caret so the keyboard scrolls it, and has a vertical scroll
// bar; long lines wrap.

#include <QTextEdit>

namespace forms {

class RichTextBox : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget* parent = nullptr);
    // Shows the document read from the rich text at the resource path.
    void loadDocument(const QString& path);

private:
    // Sets the document's text in each face's stand-in at the size that keeps the lines as
    // wide as the design drew them (see look::documentPixelSize).
    void fitStandInFonts();
};

} // namespace forms
