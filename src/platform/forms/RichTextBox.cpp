/*
 * Implements a read-only rich text box that loads an RTF file into its document through rtf::read.
 * After loading it changes only the pixel size of runs whose face look::documentPixelSize maps to
 * another size, and then puts the caret at the start.
 */
#include "RichTextBox.h"

#include "Look.h"

#include "platform/richtext/RtfReader.h"

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>

#include <vector>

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
    // A file that cannot be opened leaves the current document unchanged.
    if (!file.open(QIODevice::ReadOnly))
        return;
    rtf::read(file.readAll(), *document());
    fitStandInFonts();
    // The document opens at its first line.
    QTextCursor start(document());
    setTextCursor(start);
}

void RichTextBox::fitStandInFonts() {
    QTextDocument* text = document();
    // The runs to change are gathered first: changing a run's format rearranges the
    // fragments a block's iterator walks.
    struct Run {
        int start;
        int length;
        int pixelSize;
    };
    std::vector<Run> runs;
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QStringList families = format.fontFamilies().toStringList();
            const int size = format.intProperty(QTextFormat::FontPixelSize);
            // Runs with no family or no explicit pixel size are skipped.
            if (families.isEmpty() || size <= 0)
                continue;
            const int fitted = look::documentPixelSize(families.first(), size);
            if (fitted != size)
                runs.push_back({fragment.position(), fragment.length(), fitted});
        }
    }
    const bool undo = text->isUndoRedoEnabled();
    // Undo is switched off so the resizing adds nothing to the undo history; the earlier setting
    // is restored afterwards.
    text->setUndoRedoEnabled(false);
    QTextCursor cursor(text);
    for (const Run& run : runs) {
        QTextCharFormat change;
        change.setProperty(QTextFormat::FontPixelSize, run.pixelSize);
        cursor.setPosition(run.start);
        cursor.setPosition(run.start + run.length, QTextCursor::KeepAnchor);
        // Merging a format that sets only the pixel size keeps the run's family, weight and
        // colour. The stored positions stay valid because only formats change, not the text.
        cursor.mergeCharFormat(change);
    }
    text->setUndoRedoEnabled(undo);
}

} // namespace forms
