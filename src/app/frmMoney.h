#pragma once

#include "Navigator.h"
#include "platform/forms/Form.h"

namespace forms {
class Label;
class GraphicalButton;
} // namespace forms
class QLineEdit;

struct MoneyControls {
    forms::Label* lblLabels;
    QLineEdit* txtSum;
    forms::GraphicalButton* cmdOK;
    forms::GraphicalButton* cmdCancel;
};

class frmMoney : public forms::FormWith<MoneyControls> {
    Q_OBJECT
public:
    static constexpr WindowKind Kind = WindowKind::Money;
    explicit frmMoney(Navigator& navigator);

    // The money box: read by the match options and by the About box.
    QLineEdit* txtSum() { return ui().txtSum; }

protected:
    void buildControls(MoneyControls& ui, forms::ClientArea* client,
                       forms::FormWindow& window) override;

private:
    void cmdOK_Click();
    void cmdCancel_Click();

    Navigator& nav_;
};
