/*
 * Builds the readme window: a sizable tool window kept off the taskbar, holding a rich text box
 * that shows a bundled document and an OK picture button under it.
 */
#include "frmReadme.h"

#include "platform/forms/PictureButton.h"
#include "platform/forms/RichTextBox.h"

using namespace forms;
using namespace forms::design;

namespace {
const FormDesign kForm{
    .name = "frmReadme",
    .caption = "Readme",
    .frame = Frame::SizableTool,
    .clientWidth = 7830,
    .clientHeight = 6000,
    .showInTaskbar = false,
};
const RichTextBoxDesign kRtf1{.name = "rtf1",
                              .rect = {480, 240, 6855, 5175},
                              .document = ":/documents/readme.rtf",
                              .accessibleName = "Readme"};
const PictureButtonDesign kBtnOK{
    .name = "btnOK",
    .picture = ":/pictures/button_ok.jpg",
    .rect = {2640, 5520, 2055, 375},
    .useMask = false,
    .accessibleName = "OK",
};
} // namespace

frmReadme::frmReadme(Navigator& navigator) : FormWith(kForm), nav_(navigator) {}

void frmReadme::buildControls(ReadmeControls& ui, ClientArea* client, FormWindow&) {
    ui.rtf1 = makeRichTextBox(client, kRtf1);
    ui.btnOK = makePictureButton(client, kBtnOK);
    // Tab goes from the text to OK; nothing here binds Enter or Escape.
    setTabOrder({ui.rtf1, ui.btnOK});
    connect(ui.btnOK, &PictureButton::clicked, this, &frmReadme::btnOK_Click);
}

void frmReadme::btnOK_Click() {
    // The window is only hidden, not unloaded as the results window is, before the main window is
    // shown again.
    nav_.Hide(*this);
    nav_.Show(WindowKind::Main);
}
