/*
 * Builds and runs the first match window, where the player chooses India's opponent. buildControls
 * fills the list and clears its selection, and Form_Load selects the first entry. btn1_Click
 * checks that something is chosen before showing the match options window and hiding this one.
 */
#include "frmMatchType.h"

#include "platform/forms/PictureButton.h"

#include <QComboBox>
#include <QLabel>

using namespace forms;
using namespace forms::design;

namespace {
const FormDesign kForm{
    .name = "frmMatchType",
    .caption = "Match Type",
    .frame = Frame::SizableTool,
    .clientWidth = 4800,
    .clientHeight = 1995,
    .position = StartPosition::CenterScreen,
    .backColor = rgb(0, 128, 0),
    .picture = ":/pictures/flag_india.gif",
    .icon = ":/pictures/app_icon.png",
    .accessibleName = "The flag of India",
};
const PictureBoxDesign kPicPlayMatch{
    .name = "picPlayMatch",
    .picture = ":/pictures/play_match_badge.jpg",
    .rect = {3480, 0, 1290, 1290},
    .autoSize = true,
    .tabStop = true,
    .accessibleName = "Play a Match",
};
const ComboDesign kCboMatch{
    "cboMatch", {1680, 840, 1815, 0}, {}, rgb(0, 192, 0), "India's opponent"};
const PictureButtonDesign kBtn1{
    .name = "btn1",
    .picture = ":/pictures/start_button.jpg",
    .rect = {1440, 1440, 2055, 495},
    .backColor = rgb(0, 0, 255),
    .maskColor = rgb(255, 255, 255),
    .accessibleName = "Start",
};
// The spellings are the game's own.
const char* const kOpponents[] = {
    "India vs Australia",        "India vs Bangladesh",
    "India vs England",          "India vs Kenya",
    "India vs New Zeland",       "India vs Pakistan",
    "India vs Rest of World XI", "India vs Scotland",
    "India vs South Africa",     "India vs Sri Lanka",
    "India vs West Indis",       "India vs Zimbabwe",
};
} // namespace

frmMatchType::frmMatchType(Navigator& navigator) : FormWith(kForm), nav_(navigator) {}

void frmMatchType::buildControls(MatchTypeControls& ui, ClientArea* client, FormWindow&) {
    ui.picPlayMatch = makePictureBox(client, kPicPlayMatch);
    ui.cboMatch = makeComboBox(client, kCboMatch);
    for (const char* opponent : kOpponents)
        ui.cboMatch->addItem(QString::fromLatin1(opponent));
    // Adding items makes the first one current. Setting -1 blanks the box, so only Form_Load's
    // choice or the player's fills it.
    ui.cboMatch->setCurrentIndex(-1);
    ui.btn1 = makePictureButton(client, kBtn1);
    setTabOrder({ui.picPlayMatch, ui.cboMatch, ui.btn1});
    connect(ui.btn1, &PictureButton::clicked, this, &frmMatchType::btn1_Click);
}

void frmMatchType::Form_Load() {
    // Picked by text, so this string must match an entry of kOpponents exactly; here it is entry
    // 0.
    ui().cboMatch->setCurrentText(QStringLiteral("India vs Australia"));
}

void frmMatchType::btn1_Click() {
    // The box is blank while no entry is current, the state buildControls leaves. In that case the
    // message is shown, focus returns to the list and nothing else happens.
    if (ui().cboMatch->currentText().isEmpty()) {
        nav_.services().messages->show(window(), QStringLiteral("Please Select a Team."),
                                       QStringLiteral("Error"), MessageIcon::Error,
                                       MessageButtons::Ok);
        ui().cboMatch->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The options window is shown before this one is hidden, the same order the later windows use.
    nav_.Show(WindowKind::MOpt);
    nav_.Hide(*this);
}
