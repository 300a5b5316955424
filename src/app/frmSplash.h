/*
 * The splash window's declaration. Kind links it to the Navigator's Splash slot. Each of its four
 * click handlers, the Form_Click override among them, only calls GoToMoney.
 */
#pragma once

#include "Navigator.h"
#include "platform/forms/Form.h"

namespace forms {
class Label;
class GraphicalButton;
} // namespace forms

struct SplashControls {
    forms::Label* lblCaption;
    forms::Label* Label1;
    forms::GraphicalButton* cmdOK;
};

class frmSplash : public forms::FormWith<SplashControls> {
    Q_OBJECT
public:
    static constexpr WindowKind Kind = WindowKind::Splash;
    explicit frmSplash(Navigator& navigator);

protected:
    void buildControls(SplashControls& ui, forms::ClientArea* client,
                       forms::FormWindow& window) override;
    void Form_Click() override;

private:
    void lblCaption_Click();
    void Label1_Click();
    void cmdOK_Click();
    void GoToMoney();

    Navigator& nav_;
};
