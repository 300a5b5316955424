/*
 * Builds and runs the match conditions window, which shows one random pitch report from MATCH.TXT
 * beside the ground and overs picked in the options window. Form_Load first reads the Show Tips at
 * Startup setting and unloads the window at once when it is 0. Otherwise it ticks the box, seeds
 * the random source, loads the tips through TipPicker, and sets the caption and overs heading from
 * frmMOpt's boxes. Ticking or clearing the box writes the setting straight back. OK moves on to
 * the results window and unloads this one.
 */
#include "frmMatch.h"

#include "TipsSetting.h"
#include "frmMOpt.h"
#include "platform/forms/Controls.h"
#include "platform/forms/PictureButton.h"

#include <QCheckBox>
#include <QComboBox>

using namespace forms;
using namespace forms::design;

// Shown when LoadTips returns false: the file is missing, is not a visible file, cannot be read,
// is bigger than tips::kLargestFile, or cannot be held in memory.
const QString frmMatch::kFallbackTip =
    QStringLiteral("The pitch is fine, bounce is high, outfield is v.fast, Cloudy");

namespace {
const FormDesign kForm{
    .name = "frmMatch",
    .caption = "Match Conditions",
    .frame = Frame::SizableTool,
    .clientWidth = 6630,
    .clientHeight = 4140,
    .position = StartPosition::Manual,
    .left = 2370,
    .top = 2355,
    .picture = ":/pictures/conditions_background.jpg",
    .closeBox = false,
    .accessibleName = "Two umpires lead the side out onto the ground",
};
const PictureBoxDesign kPicMain{
    .name = "picMain",
    .picture = ":/pictures/ground_conditions_banner.jpg",
    .rect = {2040, 0, 1995, 540},
    .autoSize = true,
    .accessibleName = "Ground Conditions",
};
const Font kHeadingFont{"Arial", 12, true};
const LabelDesign kLblOvers{.name = "lblOvers",
                            .text = "Overs-",
                            .rect = {120, 1320, 3135, 375},
                            .font = kHeadingFont,
                            .foreColor = rgb(192, 64, 0),
                            .transparent = true};
const LabelDesign kLblPitch{.name = "lblPitch",
                            .text = "Pitch Report",
                            .rect = {3240, 1320, 2655, 375},
                            .font = kHeadingFont,
                            .foreColor = rgb(192, 64, 0),
                            .transparent = true};
const PictureBoxDesign kPicture1{.name = "Picture1",
                                 .picture = nullptr,
                                 .rect = {2160, 1680, 4455, 2475},
                                 .backColor = rgb(255, 255, 255)};
const LabelDesign kLblTipText{.name = "lblTipText",
                              .text = "",
                              .rect = {360, 720, 3255, 1635},
                              .font = {"Times New Roman", 14.25, false, true},
                              .foreColor = rgb(255, 0, 0),
                              .transparent = true};
const PictureButtonDesign kCmdOK{
    .name = "cmdOK",
    .picture = ":/pictures/button_ok.jpg",
    .rect = {120, 2520, 1935, 375},
    .backColor = rgb(255, 255, 255),
    .maskColor = rgb(0, 0, 255),
    .accessibleName = "OK",
};
const CheckBoxDesign kChkLoadTipsAtStartup{
    "chkLoadTipsAtStartup", "&Show Tips at Startup", {120, 3360, 2055, 555}, false};
} // namespace

// The picker gets a lambda rather than the label, because ui().lblTipText is only set once
// buildControls has run; the lookup happens each time a line is shown.
frmMatch::frmMatch(Navigator& navigator)
    : FormWith(kForm), nav_(navigator),
      tips_(navigator.services(), [this] { return ui().lblTipText; }) {}

void frmMatch::buildControls(MatchControls& ui, ClientArea* client, FormWindow&) {
    ui.picMain = makePictureBox(client, kPicMain);
    ui.lblOvers = makeLabel(client, kLblOvers);
    ui.lblPitch = makeLabel(client, kLblPitch);
    ui.Picture1 = makePictureBox(client, kPicture1);
    // The tip label is a child of Picture1, so it sits on that white box and its rect counts from
    // the box's corner.
    ui.lblTipText = makeLabel(ui.Picture1, kLblTipText);
    ui.cmdOK = makePictureButton(client, kCmdOK);
    ui.chkLoadTipsAtStartup = makeCheckBox(client, kChkLoadTipsAtStartup);
    setTabOrder(
        {ui.picMain, ui.lblOvers, ui.lblPitch, ui.Picture1, ui.cmdOK, ui.chkLoadTipsAtStartup});
    // Runs whenever the value changes, also when the game ticks the box itself.
    connect(ui.chkLoadTipsAtStartup, &QCheckBox::stateChanged, this,
            &frmMatch::chkLoadTipsAtStartup_Click);
    connect(ui.cmdOK, &PictureButton::clicked, this, &frmMatch::cmdOK_Click);
}

void frmMatch::Form_Load() {
    Services& services = nav_.services();
    // Any stored value that rounds to 0 turns the window off: "0.4" and "0.5" both give 0 (halves
    // go to even), while "1.5" gives 2 and shows it. A missing setting counts as 1.
    if (tips::readSetting(*services.settings) == 0) {
        // Nothing below runs, so neither the tips nor frmMOpt's boxes are read.
        nav_.Unload(*this);
        return;
    }
    // If the box was unticked, this fires chkLoadTipsAtStartup_Click, which stores "1". A stored 2
    // or -1 therefore comes back as 1.
    ui().chkLoadTipsAtStartup->setChecked(true);
    // Seeded before LoadTips, which picks its line with services.random->Rnd().
    services.random->Randomize();
    // A zero-byte MATCH.TXT still loads: LoadTips returns true with no lines, nothing is shown,
    // and the label keeps its empty design text rather than the fallback.
    if (!LoadTips(services.executableFolder() + QStringLiteral("/MATCH.TXT")))
        ui().lblTipText->setText(kFallbackTip);
    frmMOpt& options = nav_.get<frmMOpt>();
    // With the defaults this gives "Match Conditions at Lords" and "Overs-50".
    setCaption(caption() + QStringLiteral(" at ") + options.cboGround()->currentText());
    ui().lblOvers->setText(ui().lblOvers->text() + options.cboOvers()->currentText());
}

// Stores "1" or "0"; tips::readSetting reads either back as the same number on the next Form_Load.
void frmMatch::chkLoadTipsAtStartup_Click() {
    const bool ticked = ui().chkLoadTipsAtStartup->isChecked();
    nav_.services().settings->SaveSetting(tips::kSettingSection, tips::kSettingKey,
                                          QString::number(ticked ? 1 : 0));
}

void frmMatch::cmdOK_Click() {
    // The results window is shown before this one goes, in the same order as frmMOpt::cmdOK_Click.
    nav_.Show(WindowKind::Results);
    nav_.Unload(*this);
}
