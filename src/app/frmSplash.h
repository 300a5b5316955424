#pragma once

#include "Navigator.h"
#include "platform/forms/Form.h"

class Label;
class GraphicalButton;

struct SplashControls {
    Label* lblCaption;
    Label* Label1;
    GraphicalButton* cmdOK;
};

class frmSplash : public FormWith<SplashControls> {
    Q_OBJECT
public:
    static constexpr WindowKind Kind = WindowKind::Splash;
    explicit frmSplash(Navigator& navigator);

protected:
    void buildControls(SplashControls& ui, ClientArea* client, FormWindow& window) override;
    void Form_Click() override;

private:
    void lblCaption_Click();
    void Label1_Click();
    void cmdOK_Click();
    void GoToMoney();

    Navigator& nav_;
};
