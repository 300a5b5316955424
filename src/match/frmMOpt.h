#pragma once

#include "app/Navigator.h"
#include "platform/forms/Form.h"

class Label;
class PictureButton;
class QComboBox;
class QLineEdit;

struct MOptControls {
    Label* lblOvers;
    QComboBox* cboOvers;
    Label* lblGround;
    QComboBox* cboGround;
    PictureButton* cmdOK;
    Label* lblMoney;
    QLineEdit* txtMoney;
};

class frmMOpt : public FormWith<MOptControls> {
    Q_OBJECT
public:
    static constexpr WindowKind Kind = WindowKind::MOpt;
    explicit frmMOpt(Navigator& navigator);

    // Read by the conditions window.
    QComboBox* cboOvers() { return ui().cboOvers; }
    QComboBox* cboGround() { return ui().cboGround; }

protected:
    void buildControls(MOptControls& ui, ClientArea* client, FormWindow& window) override;
    void Form_Load() override;

private:
    void cmdOK_Click();

    Navigator& nav_;
};
