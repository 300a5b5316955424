/*
 * The borderless splash window shows a clickable picture with a hand pointer, a caption, a hint
 * label and an OK button placed just below the picture. A click on the window or on either label,
 * a press of the button and Enter all end in GoToMoney. GoToMoney hides the splash and shows the
 * money window.
 */
#include "frmSplash.h"

#include "platform/forms/Controls.h"

using namespace forms;
using namespace forms::design;

namespace {
// With clickable set, a click anywhere on the picture reaches the Form_Click override.
const FormDesign kForm{
    .name = "frmSplash",
    .caption = "The Wicketvale",
    .frame = Frame::None,
    .clientWidth = 7680,
    .clientHeight = 5145,
    .position = StartPosition::CenterScreen,
    .picture = ":/pictures/splash.jpg",
    .pointer = pictures::kHandPointer,
    .pointerHotSpot = pictures::kHandPointerHotSpot,
    .accessibleName = "A batsman in light-blue kit drives, the keeper in yellow behind him, "
                      "a crowd under floodlights",
    .clickable = true,
};
const LabelDesign kLblCaption{
    .name = "lblCaption",
    .text = "The Wicketvale",
    .rect = {1080, 840, 5055, 495},
    .font = {"MS Sans Serif", 18},
    .foreColor = rgb(255, 0, 0),
    .transparent = true,
    .alignment = Qt::AlignHCenter | Qt::AlignTop,
    .clickable = Clickable::AsButton,
};
const LabelDesign kLabel1{
    .name = "Label1",
    .text = "Click anywhere on the Screen to Continue.",
    .rect = {6000, 3480, 1215, 1335},
    .font = {"Courier New", 11.25, true},
    .foreColor = rgb(255, 0, 255),
    .transparent = true,
    .clickable = Clickable::AsButton,
};
// It sits just below the picture, out of sight: it is there for Enter and Alt+O.
const ButtonDesign kCmdOK{
    .name = "cmdOK",
    .text = "&OK",
    .rect = {3000, 5160, 1935, 495},
    .backColor = rgb(255, 255, 255),
};
} // namespace

frmSplash::frmSplash(Navigator& navigator) : FormWith(kForm), nav_(navigator) {}

void frmSplash::buildControls(SplashControls& ui, ClientArea* client, FormWindow& window) {
    ui.lblCaption = makeLabel(client, kLblCaption);
    ui.Label1 = makeLabel(client, kLabel1);
    ui.cmdOK = makeButton(client, kCmdOK);
    window.setDefaultButton(ui.cmdOK);
    setTabOrder({ui.lblCaption, ui.Label1, ui.cmdOK});

    // Both labels are made clickable as buttons, so their clicked signals fire and lead where a
    // click on the window does.
    connect(ui.lblCaption, &Label::clicked, this, &frmSplash::lblCaption_Click);
    connect(ui.Label1, &Label::clicked, this, &frmSplash::Label1_Click);
    connect(ui.cmdOK, &QPushButton::clicked, this, &frmSplash::cmdOK_Click);
}

void frmSplash::Form_Click() {
    GoToMoney();
}
void frmSplash::lblCaption_Click() {
    GoToMoney();
}
void frmSplash::Label1_Click() {
    GoToMoney();
}
void frmSplash::cmdOK_Click() {
    GoToMoney();
}

// The splash is hidden first, then the money window is shown. The splash instance stays in its
// slot.
void frmSplash::GoToMoney() {
    nav_.Hide(*this);
    nav_.Show(WindowKind::Money);
}
