#pragma once
// What the conditions and the result windows each own: the tip list of their file,
// the position shown, and the routines that load, pick and show a line.

#include "TipLines.h"

#include <QtGlobal>

#include <functional>

class QLabel;
struct Services;

class TipPicker {
public:
    // label: the window's lblTipText, looked up when a line is shown.
    TipPicker(Services& services, std::function<QLabel*()> label);

    // Appends the file's lines and shows one at random. False when the path is empty,
    // names no visible file, or the file cannot be read, is bigger than
    // tips::kLargestFile or cannot be held in memory; then nothing changes.
    bool LoadTips(const QString& sFile);
    void DisplayCurrentTip();

    const TipLines& lines() const { return TipLines_; }
    qint64 TipIndex() const { return TipIndex_; }

private:
    void PickRandomTip();

    Services& services_;
    std::function<QLabel*()> label_;
    TipLines TipLines_;
    qint64 TipIndex_ = 0;
};
