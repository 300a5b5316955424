#pragma once

#include "Navigator.h"
#include "platform/forms/Form.h"

class Label;
class GraphicalButton;
class QLineEdit;

struct MoneyControls {
    Label* lblLabels;
    QLineEdit* txtSum;
    GraphicalButton* cmdOK;
    GraphicalButton* cmdCancel;
};

class frmMoney : public FormWith<MoneyControls> {
    Q_OBJECT
public:
    static constexpr WindowKind Kind = WindowKind::Money;
    explicit frmMoney(Navigator& navigator);

    // The money box: read by the match options and by the About box.
    QLineEdit* txtSum() { return ui().txtSum; }

protected:
    void buildControls(MoneyControls& ui, ClientArea* client, FormWindow& window) override;

private:
    void cmdOK_Click();
    void cmdCancel_Click();

    Navigator& nav_;
};
