/*
 * Declares the match options window. MOptControls holds the controls buildControls creates, and
 * frmMOpt exposes its two list boxes so the conditions window can read the chosen overs and
 * ground.
 */
#pragma once

#include "app/Navigator.h"
#include "platform/forms/Form.h"

namespace forms {
class Label;
class PictureButton;
} // namespace forms
class QComboBox;
class QLineEdit;

// Each pointer is set once, in frmMOpt::buildControls.
struct MOptControls {
    forms::Label* lblOvers;
    QComboBox* cboOvers;
    forms::Label* lblGround;
    QComboBox* cboGround;
    forms::PictureButton* cmdOK;
    forms::Label* lblMoney;
    QLineEdit* txtMoney;
};

class frmMOpt : public forms::FormWith<MOptControls> {
    Q_OBJECT
public:
    static constexpr WindowKind Kind = WindowKind::MOpt;
    explicit frmMOpt(Navigator& navigator);

    // Read by the conditions window.
    QComboBox* cboOvers() { return ui().cboOvers; }
    QComboBox* cboGround() { return ui().cboGround; }

protected:
    void buildControls(MOptControls& ui, forms::ClientArea* client,
                       forms::FormWindow& window) override;
    void Form_Load() override;

private:
    void cmdOK_Click();

    Navigator& nav_;
};
