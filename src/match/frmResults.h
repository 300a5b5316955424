#pragma once

#include "TipPicker.h"
#include "app/Navigator.h"
#include "platform/forms/Form.h"

class GraphicalButton;
class Label;
class PictureButton;

struct ResultsControls {
    QLabel* picMain;
    QLabel* Picture1;
    Label* lblTipText;
    GraphicalButton* cmdOKi;
    PictureButton* cmdOK;
};

// The line drawn for India's score, e.g. "India made 123  With 5 out."
QString scoreLine(int runs, int wickets);

class frmResults : public FormWith<ResultsControls> {
    Q_OBJECT
public:
    static constexpr WindowKind Kind = WindowKind::Results;
    static const QString kFallbackTip;

    explicit frmResults(Navigator& navigator);

    bool LoadTips(const QString& sFile) { return tips_.LoadTips(sFile); }
    void DisplayCurrentTip() { tips_.DisplayCurrentTip(); }
    const TipPicker& tips() const { return tips_; }

protected:
    void buildControls(ResultsControls& ui, ClientArea* client, FormWindow& window) override;
    void Form_Load() override;

private:
    void cmdOKi_Click();
    void cmdOK_Click();

    Navigator& nav_;
    TipPicker tips_;
};
