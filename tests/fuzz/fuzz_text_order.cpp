// The money box's text order: compareText must be the plain order of UTF-16 code
// units (a strict weak order: antisymmetric, transitive, equal only for equal texts),
// and judgeMoney must give exactly the verdict that order gives against "99" and "98".
//
// Input: three texts cut from the bytes by FuzzedDataProvider, decoded as UTF-8 or
// taken as raw UTF-16 code units (the last byte decides).

#include "FuzzSupport.h"
#include "app/TextOrder.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

int sign(int value) {
    return (value > 0) - (value < 0);
}

// The order written out: the first differing code unit decides, else the shorter text
// is the smaller one.
int codeUnitOrder(const QString& a, const QString& b) {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (a[i].unicode() != b[i].unicode())
            return a[i].unicode() < b[i].unicode() ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

const char* verdictName(MoneyVerdict verdict) {
    switch (verdict) {
    case MoneyVerdict::Accepted:
        return "Accepted";
    case MoneyVerdict::Refused:
        return "Refused";
    case MoneyVerdict::NoReaction:
        return "NoReaction";
    }
    return "(not a verdict)";
}

void checkPair(const QString& a, const QString& b) {
    const int ab = sign(compareText(a, b));
    const int ba = sign(compareText(b, a));
    if (ab != codeUnitOrder(a, b))
        fuzz::broken("compareText follows the order of code units",
                     {{"a", fuzz::shown(a)},
                      {"b", fuzz::shown(b)},
                      {"compareText", std::to_string(ab)},
                      {"code units", std::to_string(codeUnitOrder(a, b))}});
    if (ab != -ba)
        fuzz::broken("compareText is antisymmetric", {{"a", fuzz::shown(a)},
                                                      {"b", fuzz::shown(b)},
                                                      {"compareText(a, b)", std::to_string(ab)},
                                                      {"compareText(b, a)", std::to_string(ba)}});
    if ((ab == 0) != (a == b))
        fuzz::broken(
            "compareText finds only equal texts equal",
            {{"a", fuzz::shown(a)}, {"b", fuzz::shown(b)}, {"compareText", std::to_string(ab)}});
}

void checkTriple(const QString& a, const QString& b, const QString& c) {
    const int ab = sign(compareText(a, b));
    const int bc = sign(compareText(b, c));
    const int ac = sign(compareText(a, c));
    // a < b < c, or a <= b <= c with one of them strict, must give a < c; all equal
    // must give a == c.
    const bool broken = (ab <= 0 && bc <= 0 && ac > 0) || (ab < 0 && bc <= 0 && ac >= 0) ||
                        (ab <= 0 && bc < 0 && ac >= 0);
    if (broken)
        fuzz::broken("compareText is transitive", {{"a", fuzz::shown(a)},
                                                   {"b", fuzz::shown(b)},
                                                   {"c", fuzz::shown(c)},
                                                   {"a ? b", std::to_string(ab)},
                                                   {"b ? c", std::to_string(bc)},
                                                   {"a ? c", std::to_string(ac)}});
}

void checkVerdict(const QString& offered) {
    static const QString ninetyNine = QStringLiteral("99");
    static const QString ninetyEight = QStringLiteral("98");
    const MoneyVerdict verdict = judgeMoney(offered);
    const MoneyVerdict byOrder = compareText(offered, ninetyNine) > 0    ? MoneyVerdict::Accepted
                                 : compareText(offered, ninetyEight) < 0 ? MoneyVerdict::Refused
                                                                         : MoneyVerdict::NoReaction;
    if (verdict != byOrder)
        fuzz::broken("judgeMoney agrees with compareText against \"99\" and \"98\"",
                     {{"offered", fuzz::shown(offered)},
                      {"judgeMoney", verdictName(verdict)},
                      {"by the order", verdictName(byOrder)}});
    // Between "98" and "99" lie just "99" and the texts that begin with "98".
    const bool between = offered == ninetyNine || offered.startsWith(ninetyEight);
    if ((verdict == MoneyVerdict::NoReaction) != between)
        fuzz::broken("no reaction exactly for \"99\" and what begins with \"98\"",
                     {{"offered", fuzz::shown(offered)}, {"judgeMoney", verdictName(verdict)}});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const bool rawCodeUnits = input.ConsumeBool();
    const QString a = fuzz::textFrom(input.ConsumeRandomLengthString(), rawCodeUnits);
    const QString b = fuzz::textFrom(input.ConsumeRandomLengthString(), rawCodeUnits);
    const QString c = fuzz::textFrom(input.ConsumeRemainingBytesAsString(), rawCodeUnits);

    const std::array<QString, 5> texts{a, b, c, QStringLiteral("99"), QStringLiteral("98")};
    for (const QString& x : texts) {
        for (const QString& y : texts)
            checkPair(x, y);
    }
    for (const QString& x : {a, b, c}) {
        for (const QString& y : {a, b, c}) {
            for (const QString& z : {a, b, c})
                checkTriple(x, y, z);
        }
    }
    for (const QString& offered : {a, b, c})
        checkVerdict(offered);
    return 0;
}
