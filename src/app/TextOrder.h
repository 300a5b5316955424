#pragma once
// The money box is judged by comparing texts, not numbers: "b100" beats "99" and
// "100" does not.

#include <QString>

// Compares by 16-bit character codes from the first character on: case-sensitive, no
// locale, no trimming; a text that is the beginning of another is the smaller one.
// Negative, zero or positive, like strcmp.
int compareText(const QString& left, const QString& right);

enum class MoneyVerdict {
    Accepted,   // greater than "99"
    Refused,    // less than "98"
    NoReaction, // "99", or anything beginning with "98"
};

MoneyVerdict judgeMoney(const QString& offered);
