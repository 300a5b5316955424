/*
 * Builds the match results window and fills it as it loads: a tip in a framed label, and the
 * opponent's name before the window caption. The navigator's services supply the settings, the
 * random source and the folder the tips file is read from. A tip picker writes into the label.
 * Pressing the score button draws one random score line on the client area and greys that button
 * out. The OK picture button closes the window and returns to the main one.
 */
#include "frmResults.h"

#include "TipsSetting.h"
#include "frmMatchType.h"
#include "platform/forms/Controls.h"
#include "platform/forms/PictureButton.h"

#include <QComboBox>

#include <cmath>

using namespace forms;
using namespace forms::design;

const QString frmResults::kFallbackTip = QStringLiteral("India won because the team was bribed.");

namespace {
const FormDesign kForm{
    .name = "frmResults",
    .caption = " -Match Results",
    .frame = Frame::FixedTool,
    .clientWidth = 6750,
    .clientHeight = 3570,
    .position = StartPosition::Manual,
    .left = 2355,
    .top = 2340,
    .picture = ":/pictures/results_background.jpg",
    .closeBox = false,
    .accessibleName = "A batsman at the crease with his bat up, the keeper behind the stumps",
};
const Font kDrawingFont{"Times New Roman", 20.25, true, true};
const PictureBoxDesign kPicMain{
    .name = "picMain",
    .picture = ":/pictures/match_results_banner.jpg",
    .rect = {0, 840, 1935, 765},
    .sunkenBorder = false,
    .autoSize = true,
    .accessibleName = "Match Results",
};
const PictureBoxDesign kPicture1{.name = "Picture1",
                                 .picture = nullptr,
                                 .rect = {1920, 1080, 4935, 2475},
                                 .backColor = rgb(255, 255, 255)};
const LabelDesign kLblTipText{.name = "lblTipText",
                              .text = "",
                              .rect = {120, 600, 4575, 1635},
                              .font = {"Verdana", 14.25, false, true},
                              .foreColor = rgb(0, 128, 0),
                              .backColor = rgb(255, 255, 255)};
const ButtonDesign kCmdOKi{
    .name = "cmdOKi", .text = "&Click for India's Score", .rect = {480, 1800, 1215, 495}};
const PictureButtonDesign kCmdOK{
    .name = "cmdOK",
    .picture = ":/pictures/button_ok.jpg",
    .rect = {0, 2400, 1935, 375},
    .backColor = rgb(255, 255, 255),
    .maskColor = rgb(0, 0, 255),
    .accessibleName = "OK",
};
} // namespace

QString scoreLine(int runs, int wickets) {
    return QStringLiteral("India made") + QStringLiteral(" %1 ").arg(runs) +
           QStringLiteral(" With") + QStringLiteral(" %1 ").arg(wickets) + QStringLiteral("out.");
}

// The tip picker gets a lambda rather than the label itself, so the label is looked up through
// ui() each time the picker needs it, not when the picker is built.
frmResults::frmResults(Navigator& navigator)
    : FormWith(kForm), nav_(navigator),
      tips_(navigator.services(), [this] { return ui().lblTipText; }) {}

void frmResults::buildControls(ResultsControls& ui, ClientArea* client, FormWindow& window) {
    // Print in cmdOKi_Click draws the score with this font and colour.
    client->setDrawingFont(kDrawingFont.toQFont());
    client->setDrawingColor(kButtonText.toQColor());
    ui.picMain = makePictureBox(client, kPicMain);
    ui.Picture1 = makePictureBox(client, kPicture1);
    // The tip label is a child of Picture1, so its rectangle is measured from that box's corner,
    // not from the client area's.
    ui.lblTipText = makeLabel(ui.Picture1, kLblTipText);
    ui.cmdOKi = makeButton(client, kCmdOKi);
    ui.cmdOK = makePictureButton(client, kCmdOK);
    window.setDefaultButton(ui.cmdOKi);
    window.setCancelButton(ui.cmdOKi);
    setTabOrder({ui.cmdOKi, ui.cmdOK});
    connect(ui.cmdOKi, &QPushButton::clicked, this, &frmResults::cmdOKi_Click);
    connect(ui.cmdOK, &PictureButton::clicked, this, &frmResults::cmdOK_Click);
}

void frmResults::Form_Load() {
    Services& services = nav_.services();
    // A setting of 0 closes the window at once, before the random source, the tips or the caption
    // are touched.
    if (tips::readSetting(*services.settings) == 0) {
        nav_.Unload(*this);
        return;
    }
    services.random->Randomize();
    if (!LoadTips(services.executableFolder() + QStringLiteral("/RESULTS.TXT")))
        ui().lblTipText->setText(kFallbackTip);
    // The opponent's name goes before the designed caption: with an opponent of Pakistan, the
    // caption reads "Pakistan -Match Results".
    setCaption(nav_.get<frmMatchType>().cboMatch()->currentText() + caption());
}

void frmResults::cmdOKi_Click() {
    RandomSource& random = *nav_.services().random;
    random.Randomize();
    // With Rnd values in [0, 1), runs fall in 70 to 339 and wickets in 0 to 9. Rnd giving 0.5 both
    // times yields 135 + 70 = 205 runs and 5 wickets.
    const int runs = static_cast<int>(std::floor(random.Rnd() * 270.0)) + 70;
    const int wickets = static_cast<int>(std::floor(random.Rnd() * 10.0));
    const QString score = scoreLine(runs, wickets);
    window()->client()->Print(score);
    // The focus moves on to OK as the score button goes grey: a screen reader reads the
    // score there, with the button that closes the window.
    ui().cmdOK->setAccessibleDescription(score);
    ui().cmdOKi->setEnabled(false);
}

void frmResults::cmdOK_Click() {
    nav_.Unload(*this);
    nav_.Show(WindowKind::Main);
}
