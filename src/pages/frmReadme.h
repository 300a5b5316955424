#pragma once

#include "app/Navigator.h"
#include "platform/forms/Form.h"

class PictureButton;
class RichTextBox;

struct ReadmeControls {
    RichTextBox* rtf1;
    PictureButton* btnOK;
};

// The game's readme; OK hides it and goes back to the main window.
class frmReadme : public FormWith<ReadmeControls> {
    Q_OBJECT
public:
    static constexpr WindowKind Kind = WindowKind::Readme;
    explicit frmReadme(Navigator& navigator);

protected:
    void buildControls(ReadmeControls& ui, ClientArea* client, FormWindow& window) override;

private:
    void btnOK_Click();

    Navigator& nav_;
};
