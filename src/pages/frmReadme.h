#pragma once

#include "app/Navigator.h"
#include "platform/forms/Form.h"

namespace forms {
class PictureButton;
class RichTextBox;
} // namespace forms

struct ReadmeControls {
    forms::RichTextBox* rtf1;
    forms::PictureButton* btnOK;
};

// The game's readme; OK hides it and goes back to the main window.
class frmReadme : public forms::FormWith<ReadmeControls> {
    Q_OBJECT
public:
    static constexpr WindowKind Kind = WindowKind::Readme;
    explicit frmReadme(Navigator& navigator);

protected:
    void buildControls(ReadmeControls& ui, forms::ClientArea* client,
                       forms::FormWindow& window) override;

private:
    void btnOK_Click();

    Navigator& nav_;
};
