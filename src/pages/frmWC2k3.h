#pragma once

#include "app/Navigator.h"
#include "platform/forms/Form.h"

namespace forms {
class GraphicalButton;
class Label;
} // namespace forms
class QLabel;

struct WC2k3Controls {
    forms::Label* lblResult;
    forms::Label* lblAuthor;
    QLabel* imgWC;
    forms::GraphicalButton* btnOK;
};

// A bold prediction for the 2003 World Cup; OK goes back to the main window.
class frmWC2k3 : public forms::FormWith<WC2k3Controls> {
    Q_OBJECT
public:
    static constexpr WindowKind Kind = WindowKind::WC2k3;
    explicit frmWC2k3(Navigator& navigator);

protected:
    void buildControls(WC2k3Controls& ui, forms::ClientArea* client,
                       forms::FormWindow& window) override;

private:
    void btnOK_Click();

    Navigator& nav_;
};
