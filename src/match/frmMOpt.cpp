/*
 * Builds and runs the match options window, where the player picks the overs and the ground and
 * sees the money carried over from frmMoney. buildControls fills both lists and leaves them
 * unselected. Form_Load then copies the money text and preselects 50 overs at Lords. cmdOK_Click
 * refuses to go on while no overs are chosen; otherwise it shows the conditions window and hides
 * this one. That window reads cboOvers and cboGround through the accessors in frmMOpt.h, so the
 * choices made here reach its caption and its overs heading.
 */
#include "frmMOpt.h"

#include "app/frmMoney.h"
#include "platform/forms/Controls.h"
#include "platform/forms/PictureButton.h"

#include <QComboBox>
#include <QLineEdit>

using namespace forms;
using namespace forms::design;

namespace {
// The ":/" paths here and below name files in the Qt resource system.
const FormDesign kForm{
    .name = "frmMOpt",
    .caption = "Match Options",
    .frame = Frame::FixedTool,
    .clientWidth = 4125,
    .clientHeight = 2430,
    .position = StartPosition::CenterScreen,
    .picture = ":/pictures/options_background.jpg",
    .accessibleName = "A batsman finishing a lofted drive",
};
const Font kLabelFont{"MS Sans Serif", 8.25, true};
const Font kListFont{"Times New Roman", 9.75};
const LabelDesign kLblOvers{.name = "lblOvers",
                            .text = "Select &Overs",
                            .rect = {360, 360, 1575, 375},
                            .font = kLabelFont,
                            .transparent = true};
const LabelDesign kLblGround{.name = "lblGround",
                             .text = "Select &Ground",
                             .rect = {360, 840, 1575, 375},
                             .font = kLabelFont,
                             .transparent = true};
const LabelDesign kLblMoney{.name = "lblMoney",
                            .text = "&Money",
                            .rect = {360, 1320, 1575, 375},
                            .font = kLabelFont,
                            .transparent = true};
const ComboDesign kCboOvers{"cboOvers", {2040, 360, 1695, 0}, kListFont};
const ComboDesign kCboGround{"cboGround", {2040, 840, 1695, 0}, kListFont};
const TextBoxDesign kTxtMoney{"txtMoney", "", {2040, 1320, 1815, 375}, kListFont};
const PictureButtonDesign kCmdOK{
    .name = "cmdOK",
    .picture = ":/pictures/button_ok.jpg",
    .rect = {1320, 1920, 1935, 375},
    .backColor = kButtonFace,
    .maskColor = rgb(255, 0, 0),
    .accessibleName = "OK",
};
// Form_Load selects entries by their text, "50" here and "Lords" in kGrounds, so renaming either
// changes what that box starts with.
const char* const kOvers[] = {"10", "15", "20", "30", "40", "50"};
// The spellings are the game's own.
const char* const kGrounds[] = {
    "Auckland",      "Bombay",    "Brisbane",  "Bristol",      "Calcutta", "Canterbury",
    "Cape Town",     "Cardiff",   "Chennai",   "Colombo",      "Delhi",    "Derby",
    "Dublin",        "Edinburgh", "Glamorgan", "Headingly",    "Hove",     "Hyderabad",
    "Islamabad",     "Jalandhar", "Karachi",   "Kent",         "Leeds",    "Lords",
    "MCG",           "Mohali",    "Newlands",  "Old Trafford", "Perth",    "Sharjah",
    "South Hampton", "Surry",     "Sydney",    "Taunton",      "The Oval", "Trent Bridge",
    "Worcestor",     "Yorkshire",
};
} // namespace

frmMOpt::frmMOpt(Navigator& navigator) : FormWith(kForm), nav_(navigator) {}

// Creates each control from its design above and fills the two lists from kOvers and kGrounds
// before the remaining controls are made.
void frmMOpt::buildControls(MOptControls& ui, ClientArea* client, FormWindow&) {
    ui.lblOvers = makeLabel(client, kLblOvers);
    ui.cboOvers = makeComboBox(client, kCboOvers);
    for (const char* overs : kOvers)
        ui.cboOvers->addItem(QString::fromLatin1(overs));
    ui.lblGround = makeLabel(client, kLblGround);
    ui.cboGround = makeComboBox(client, kCboGround);
    for (const char* ground : kGrounds)
        ui.cboGround->addItem(QString::fromLatin1(ground));
    // Adding the first item to a QComboBox makes it the current one. Setting -1 clears that, so
    // both boxes start blank until Form_Load selects their defaults, and a blank overs box is what
    // cmdOK_Click rejects.
    ui.cboOvers->setCurrentIndex(-1);
    ui.cboGround->setCurrentIndex(-1);
    ui.cmdOK = makePictureButton(client, kCmdOK);
    ui.lblMoney = makeLabel(client, kLblMoney);
    ui.txtMoney = makeTextBox(client, kTxtMoney);
    setTabOrder(
        {ui.lblOvers, ui.cboOvers, ui.lblGround, ui.cboGround, ui.cmdOK, ui.lblMoney, ui.txtMoney});
    connect(ui.cmdOK, &PictureButton::clicked, this, &frmMOpt::cmdOK_Click);
}

// Replaces whatever the boxes held before: the money text is copied again and the overs and ground
// go back to their defaults.
void frmMOpt::Form_Load() {
    // The sum is copied as it stands, with no check that it is a number.
    ui().txtMoney->setText(nav_.get<frmMoney>().txtSum()->text());
    // A box given its text shows the beginning of it; QLineEdit::setText leaves the
    // caret, and so the view, at the end.
    ui().txtMoney->setCursorPosition(0);
    // Looked up by text: with these lists "50" is index 5 of kOvers and "Lords" is index 23 of
    // kGrounds.
    ui().cboOvers->setCurrentText(QStringLiteral("50"));
    ui().cboGround->setCurrentText(QStringLiteral("Lords"));
}

// Checks only the overs; the ground and the money are taken as they are.
void frmMOpt::cmdOK_Click() {
    // The overs box reads blank only while no entry is current, as buildControls leaves it, for
    // example when Form_Load's "50" matched no entry.
    if (ui().cboOvers->currentText().isEmpty()) {
        nav_.services().messages->show(window(), QStringLiteral("Invalid Number of Overs."),
                                       QStringLiteral("Error"), MessageIcon::Information,
                                       MessageButtons::Ok);
        // After the message this window is shown again, and the return keeps the conditions window
        // from opening.
        nav_.Show(*this);
        return;
    }
    // The pitch report comes up before the options go, so that the focus passes
    // straight from one to the other.
    nav_.Show(WindowKind::Match);
    // This window is hidden here, while frmMatch ends with Unload. frmMatch reads this window's
    // overs and ground boxes through nav_.get<frmMOpt>().
    nav_.Hide(*this);
}
