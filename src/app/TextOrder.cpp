#include "TextOrder.h"

#include <string_view>

int compareText(const QString& left, const QString& right) {
    // char16_t compares as an unsigned code unit, so surrogate pairs sort by their
    // code units rather than by code point.
    const std::u16string_view a(reinterpret_cast<const char16_t*>(left.utf16()), left.size());
    const std::u16string_view b(reinterpret_cast<const char16_t*>(right.utf16()), right.size());
    return a.compare(b);
}

MoneyVerdict judgeMoney(const QString& offered) {
    if (compareText(offered, QStringLiteral("99")) > 0)
        return MoneyVerdict::Accepted;
    if (compareText(offered, QStringLiteral("98")) < 0)
        return MoneyVerdict::Refused;
    return MoneyVerdict::NoReaction;
}
