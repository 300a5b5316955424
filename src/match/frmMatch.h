#pragma once

#include "TipPicker.h"
#include "app/Navigator.h"
#include "platform/forms/Form.h"

class Label;
class PictureButton;
class QCheckBox;

struct MatchControls {
    QLabel* picMain;
    Label* lblOvers;
    Label* lblPitch;
    QLabel* Picture1;
    Label* lblTipText;
    PictureButton* cmdOK;
    QCheckBox* chkLoadTipsAtStartup;
};

class frmMatch : public FormWith<MatchControls> {
    Q_OBJECT
public:
    static constexpr WindowKind Kind = WindowKind::Match;
    static const QString kFallbackTip;

    explicit frmMatch(Navigator& navigator);

    bool LoadTips(const QString& sFile) { return tips_.LoadTips(sFile); }
    void DisplayCurrentTip() { tips_.DisplayCurrentTip(); }
    const TipPicker& tips() const { return tips_; }

protected:
    void buildControls(MatchControls& ui, ClientArea* client, FormWindow& window) override;
    void Form_Load() override;

private:
    void chkLoadTipsAtStartup_Click();
    void cmdOK_Click();

    Navigator& nav_;
    TipPicker tips_;
};
