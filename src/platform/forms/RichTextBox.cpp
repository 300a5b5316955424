#include "RichTextBox.h"

#include "platform/richtext/RtfReader.h"

#include <QFile>
#include <QTextCursor>

namespace forms {

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setFocusPolicy(Qt::StrongFocus);
}

void RichTextBox::loadDocument(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    rtf::read(file.readAll(), *document());
    // The document opens at its first line.
    QTextCursor start(document());
    setTextCursor(start);
}

} // namespace forms
