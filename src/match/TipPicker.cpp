#include "TipPicker.h"

#include "platform/Services.h"

#include <QLabel>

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
    if (!services_.files->isOrdinaryFile(sFile))
        return false;
    const std::optional<QByteArray> content = services_.files->readAll(sFile);
    if (!content)
        return false; // present but unreadable: the window shows its fallback line
    TipLines_.appendFile(*content);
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
    const QString& line = TipLines_.at(TipIndex_);
    label_()->setText(line.size() > kLongestShownTip ? line.left(kLongestShownTip) : line);
}
