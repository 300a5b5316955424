/*
 * Builds a small window, centred on the screen, that shows a quoted prediction, its attribution
 * and an emblem picture. Its OK button carries a picture and no caption, and it hides the window
 * and brings back the main one.
 */
#include "frmWC2k3.h"

#include "platform/forms/Controls.h"

#include <QLabel>

using namespace forms;
using namespace forms::design;

namespace {
const FormDesign kForm{
    .name = "frmWC2k3",
    .caption = "World Cup 2003",
    .frame = Frame::FixedTool,
    .clientWidth = 4680,
    .clientHeight = 2565,
    .position = StartPosition::CenterScreen,
    .icon = ":/pictures/app_icon.png",
    .showInTaskbar = false,
};
const LabelDesign kLblResult{
    .name = "lblResult",
    .text = "\"By Then, Indian Fans will have bribed all the World Cup Teams and India Will "
            "Win.\"",
    .rect = {240, 0, 3015, 1335},
    .font = {"Times New Roman", 14.25, false, true},
    .foreColor = rgb(128, 128, 255),
};
const LabelDesign kLblAuthor{
    .name = "lblAuthor",
    .text = "-Annonymous (Not related with the developers of this Game)",
    .rect = {240, 1440, 3135, 495},
    .font = {"Verdana", 9.75, false, true},
    .foreColor = rgb(192, 0, 0),
};
const ImageDesign kImgWC{
    "imgWC", ":/pictures/wc_emblem.jpg", {3360, 120, 1230, 1230}, "World Cup 2003"};
const ButtonDesign kBtnOK{
    .name = "btnOK",
    .text = "",
    .rect = {1200, 2040, 2055, 495},
    .picture = ":/pictures/button_ok_wide.jpg",
    .accessibleName = "OK",
};
} // namespace

frmWC2k3::frmWC2k3(Navigator& navigator) : FormWith(kForm), nav_(navigator) {}

void frmWC2k3::buildControls(WC2k3Controls& ui, ClientArea* client, FormWindow& window) {
    ui.lblResult = makeLabel(client, kLblResult);
    ui.lblAuthor = makeLabel(client, kLblAuthor);
    ui.imgWC = makeImage(client, kImgWC);
    // The emblem fills its box, which is the picture's own size.
    ui.imgWC->setScaledContents(true);
    // The caption is empty, so the button face shows only its picture.
    ui.btnOK = makeButton(client, kBtnOK);
    // Enter presses OK; nothing answers Escape.
    window.setDefaultButton(ui.btnOK);
    // Both labels are in the tab order ahead of OK, so keyboard focus can reach the quote and its
    // attribution before the button.
    setTabOrder({ui.lblResult, ui.lblAuthor, ui.btnOK});
    connect(ui.btnOK, &QPushButton::clicked, this, &frmWC2k3::btnOK_Click);
}

void frmWC2k3::btnOK_Click() {
    // Hidden, not unloaded, as the readme window does.
    nav_.Hide(*this);
    nav_.Show(WindowKind::Main);
}
