// The stored "Show Tips at Startup" text as a whole number. Whatever the text, the
// reading never fails: text that is not a number gives 1; a number gives the nearest
// whole number, halves to even, clamped to int (so 0 only for a number within 0.5 of
// zero). A number too small for a double is still a number and gives 0; one too large
// gives the int at its end. The infinities read as the largest numbers there are; NaN is
// not a number.
//
// What counts as a number is written out here on its own: Qt's plain C-locale syntax,
// whitespace around it allowed, and the value read by the C library.
//
// Input: the first byte says how the rest becomes text (its lowest bit: UTF-8 or raw
// UTF-16 code units); no bytes at all stand for a setting never stored.

#include "FuzzSupport.h"
#include "match/TipsSetting.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <locale.h>
#include <optional>
#include <stdlib.h>
#include <string>

namespace {

// The number's value, or nothing when the text is not a number.
std::optional<double> numberIn(const QString& stored) {
    qsizetype first = 0;
    qsizetype end = stored.size();
    while (first < end && stored[first].isSpace())
        ++first;
    while (end > first && stored[end - 1].isSpace())
        --end;
    const QString text = stored.mid(first, end - first);

    const QString lower = text.toLower();
    if (lower == u"inf" || lower == u"+inf")
        return HUGE_VAL;
    if (lower == u"-inf" || lower == u"\u2212inf")
        return -HUGE_VAL;

    // [sign] digits [. digits] [e [sign] digits], with a digit before or after the point;
    // the minus sign U+2212 counts as a minus. Rewritten in ASCII for strtod.
    std::string ascii;
    qsizetype at = 0;
    const auto sign = [&] {
        if (at < text.size() && (text[at] == u'+' || text[at] == u'-' || text[at] == u'\u2212'))
            ascii += text[at++] == u'+' ? '+' : '-';
    };
    const auto digits = [&] {
        qsizetype count = 0;
        for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at, ++count)
            ascii += static_cast<char>(text[at].unicode());
        return count;
    };
    sign();
    qsizetype mantissaDigits = digits();
    if (at < text.size() && text[at] == u'.') {
        ascii += '.';
        ++at;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
        ascii += 'e';
        ++at;
        sign();
        if (digits() == 0)
            return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;

    // Correctly rounded; out of range it gives an infinity or (nearly) zero.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(ascii.c_str(), nullptr, cLocale);
}

// Nearest whole number, halves to even, clamped to int; worked out without rounding
// modes: below 2^52 the fraction v - floor(v) is exact.
int wholeNumber(double value) {
    if (value >= 2147483647.0)
        return INT_MAX;
    if (value <= -2147483648.0)
        return INT_MIN;
    const double below = std::floor(value);
    const double fraction = value - below;
    double nearest = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0))
        nearest = below + 1.0;
    if (nearest >= 2147483647.0)
        return INT_MAX;
    if (nearest <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(nearest);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        const int missing = tips::settingNumber(std::nullopt);
        if (missing != 1)
            fuzz::broken("a setting never stored counts as 1",
                         {{"result", std::to_string(missing)}});
        return 0;
    }
    const bool rawCodeUnits = data[0] & 1;
    const QString stored = fuzz::textFrom(
        std::string(reinterpret_cast<const char*>(data) + 1, size - 1), rawCodeUnits);

    const int result = tips::settingNumber(stored);
    const std::optional<double> number = numberIn(stored);
    const int expected = number ? wholeNumber(*number) : 1;
    if (result != expected) {
        char value[64] = "not a number";
        if (number)
            std::snprintf(value, sizeof value, "%.17g", *number);
        fuzz::broken(number ? "a number gives its nearest whole number, halves to even, clamped"
                            : "text that is not a number gives 1",
                     {{"stored", fuzz::shown(stored)},
                      {"value", value},
                      {"settingNumber", std::to_string(result)},
                      {"expected", std::to_string(expected)}});
    }
    return 0;
}
