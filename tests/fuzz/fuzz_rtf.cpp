// The rich text box's reader on any bytes: it finishes without a crash, and what it
// shows comes from the text. Every input byte gives at most one character, a paragraph
// end included, so the text is never longer than the input; a backslash or a brace
// shows only where a control sequence asked for one, so there are no more of them than
// backslashes in the input. Printable ASCII without backslashes and braces is text
// and reads back unchanged, bare or in a group.
//
// Input: the document's bytes.

#include "FuzzSupport.h"
#include "platform/richtext/RtfReader.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

std::string bytesShown(const QByteArray& bytes) {
    return fuzz::shown(QString::fromLatin1(bytes));
}

QString read(const QByteArray& document) {
    QTextDocument doc;
    rtf::read(document, doc);
    return doc.toRawText();
}

bool isPlainText(char c) {
    return c >= 0x20 && c < 0x7f && c != '\\' && c != '{' && c != '}';
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Text documents want fonts, and fonts a GUI application; no screen is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray document(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = read(document);

    if (text.size() > document.size())
        fuzz::broken("each input byte gives at most one character",
                     {{"document", bytesShown(document)}, {"text", fuzz::shown(text)}});
    const auto controls = std::count_if(
        text.begin(), text.end(), [](QChar c) { return c == u'\\' || c == u'{' || c == u'}'; });
    if (controls > document.count('\\'))
        fuzz::broken("backslashes and braces show only where escaped",
                     {{"document", bytesShown(document)}, {"text", fuzz::shown(text)}});

    QByteArray plain;
    std::copy_if(document.begin(), document.end(), std::back_inserter(plain), isPlainText);
    const QString expected = QString::fromLatin1(plain);
    for (const QByteArray& wrapped : {plain, "{" + plain + "}"}) {
        const QString plainText = read(wrapped);
        if (plainText != expected)
            fuzz::broken("plain ASCII reads back unchanged",
                         {{"document", bytesShown(wrapped)}, {"text", fuzz::shown(plainText)}});
    }
    return 0;
}
