/*
 * Declares the match conditions window, its controls and the TipPicker that holds its pitch
 * reports. LoadTips and DisplayCurrentTip pass straight to that picker, and tips() lets callers
 * read the loaded lines and the position shown.
 */
#pragma once

#include "TipPicker.h"
#include "app/Navigator.h"
#include "platform/forms/Form.h"

namespace forms {
class Label;
class PictureButton;
} // namespace forms
class QCheckBox;

struct MatchControls {
    // picMain and Picture1 are picture boxes held as plain QLabel pointers; Picture1 is the parent
    // of lblTipText.
    QLabel* picMain;
    forms::Label* lblOvers;
    forms::Label* lblPitch;
    QLabel* Picture1;
    forms::Label* lblTipText;
    forms::PictureButton* cmdOK;
    QCheckBox* chkLoadTipsAtStartup;
};

class frmMatch : public forms::FormWith<MatchControls> {
    Q_OBJECT
public:
    static constexpr WindowKind Kind = WindowKind::Match;
    static const QString kFallbackTip;

    explicit frmMatch(Navigator& navigator);

    bool LoadTips(const QString& sFile) { return tips_.LoadTips(sFile); }
    void DisplayCurrentTip() { tips_.DisplayCurrentTip(); }
    const TipPicker& tips() const { return tips_; }

protected:
    void buildControls(MatchControls& ui, forms::ClientArea* client,
                       forms::FormWindow& window) override;
    void Form_Load() override;

private:
    void chkLoadTipsAtStartup_Click();
    void cmdOK_Click();

    Navigator& nav_;
    TipPicker tips_;
};
