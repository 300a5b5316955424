#pragma once
// Shared by the fuzz targets: turning the fuzzer's bytes into text, and reporting a
// broken promise in a way libFuzzer records as a crash (with the input saved).

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>

namespace fuzz {

// The bytes as text, either decoded as UTF-8 (what a file or a settings store hands
// over) or taken two at a time as raw UTF-16 code units, so lone surrogates, NULs and
// every code unit the decoder never produces turn up too.
inline QString textFrom(const std::string& bytes, bool rawCodeUnits) {
    if (!rawCodeUnits)
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString text(static_cast<qsizetype>(bytes.size() / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto low = static_cast<unsigned char>(bytes[2 * i]);
        const auto high = static_cast<unsigned char>(bytes[2 * i + 1]);
        text[i] = QChar(static_cast<char16_t>(low | high << 8));
    }
    return text;
}

// Printable ASCII as it is, every other code unit as \uXXXX.
inline std::string shown(const QString& text) {
    std::string out = "\"";
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit >= 0x20 && unit < 0x7f && unit != '\\' && unit != '"') {
            out += static_cast<char>(unit);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(unit));
            out += escaped;
        }
    }
    return out + "\"";
}

[[noreturn]] inline void broken(const char* promise,
                                std::initializer_list<std::pair<const char*, std::string>> facts) {
    std::fprintf(stderr, "\nBROKEN: %s\n", promise);
    for (const auto& [name, value] : facts)
        std::fprintf(stderr, "  %s = %s\n", name, value.c_str());
    std::abort();
}

} // namespace fuzz
