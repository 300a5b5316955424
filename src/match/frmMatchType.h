/*
 * Declares the window where an opponent is picked from a drop-down list, with a picture button
 * whose click goes to btn1_Click. Other windows read the chosen opponent through cboMatch(). The
 * navigator is held by reference.
 */
#pragma once

#include "app/Navigator.h"
#include "platform/forms/Form.h"

namespace forms {
class PictureButton;
} // namespace forms
class QComboBox;
class QLabel;

struct MatchTypeControls {
    QLabel* picPlayMatch;
    QComboBox* cboMatch;
    forms::PictureButton* btn1;
};

class frmMatchType : public forms::FormWith<MatchTypeControls> {
    Q_OBJECT
public:
    static constexpr WindowKind Kind = WindowKind::MatchType;
    explicit frmMatchType(Navigator& navigator);

    // The opponent: read by the result window for its title.
    QComboBox* cboMatch() { return ui().cboMatch; }

protected:
    void buildControls(MatchTypeControls& ui, forms::ClientArea* client,
                       forms::FormWindow& window) override;
    void Form_Load() override;

private:
    void btn1_Click();

    Navigator& nav_;
};
