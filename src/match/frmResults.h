/*
 * Declares the results window, the score line it draws and the controls it builds; loading and
 * showing tips are handed on to the TipPicker member.
 */
#pragma once

#include "TipPicker.h"
#include "app/Navigator.h"
#include "platform/forms/Form.h"

namespace forms {
class GraphicalButton;
class Label;
class PictureButton;
} // namespace forms

struct ResultsControls {
    QLabel* picMain;
    QLabel* Picture1;
    forms::Label* lblTipText;
    forms::GraphicalButton* cmdOKi;
    forms::PictureButton* cmdOK;
};

// The line drawn for India's score, e.g. "India made 123  With 5 out."
QString scoreLine(int runs, int wickets);

class frmResults : public forms::FormWith<ResultsControls> {
    Q_OBJECT
public:
    static constexpr WindowKind Kind = WindowKind::Results;
    // Form_Load sets this on the tip label when LoadTips reports failure.
    static const QString kFallbackTip;

    explicit frmResults(Navigator& navigator);

    // Both calls forward to tips_ unchanged; the returned flag is what Form_Load uses to choose
    // the fallback tip.
    bool LoadTips(const QString& sFile) { return tips_.LoadTips(sFile); }
    void DisplayCurrentTip() { tips_.DisplayCurrentTip(); }
    const TipPicker& tips() const { return tips_; }

protected:
    void buildControls(ResultsControls& ui, forms::ClientArea* client,
                       forms::FormWindow& window) override;
    void Form_Load() override;

private:
    void cmdOKi_Click();
    void cmdOK_Click();

    Navigator& nav_;
    TipPicker tips_;
};
