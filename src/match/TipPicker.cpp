#include "TipPicker.h"

#include "platform/services/Services.h"

#include <QLabel>

#include <new>

namespace {
// A label shows a few lines at most; laying out megabytes of text would only stall
// the window.
constexpr qsizetype kLongestShownTip = 4000;
} // namespace

TipPicker::TipPicker(Services& services, std::function<QLabel*()> label)
    : services_(services), label_(std::move(label)) {}

bool TipPicker::LoadTips(const QString& sFile) {
    if (sFile.isEmpty())
        return false;
    if (!services_.files->isVisibleFile(sFile))
        return false;
    try {
        const std::optional<QByteArray> content =
            services_.files->readAll(sFile, tips::kLargestFile);
        if (!content)
            return false; // unreadable or too big: the window shows its fallback line
        TipLines_.appendFile(*content);
    } catch (const std::bad_alloc&) {
        return false; // more than memory can hold: the same, and the list is as it was
    }
    PickRandomTip();
    return true;
}

void TipPicker::PickRandomTip() {
    const float r = services_.random->Rnd();
    TipIndex_ = tips::pickIndex(r, TipLines_.size());
    DisplayCurrentTip();
}

void TipPicker::DisplayCurrentTip() {
    if (TipLines_.size() == 0)
        return;
    label_()->setText(TipLines_.at(TipIndex_).left(kLongestShownTip));
}
