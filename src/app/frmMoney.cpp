/*
 * The money window has a labelled text box prefilled with "b100", a picture OK button and a hidden
 * Cancel button. OK judges the box as text, not as a number, through judgeMoney. Accepted text
 * says so and moves on to the main window; refused text warns and puts the cursor back in the box;
 * anything else does nothing. Escape presses the hidden Cancel, which warns and also moves on to
 * the main window.
 */
#include "frmMoney.h"

#include "TextOrder.h"
#include "platform/forms/Controls.h"

#include <QLineEdit>

using namespace forms;
using namespace forms::design;

namespace {
const FormDesign kForm{
    .name = "frmMoney",
    .caption = "Enter Money in US $s",
    .frame = Frame::SizableTool,
    .clientWidth = 3750,
    .clientHeight = 1020,
    .position = StartPosition::CenterScreen,
};
const LabelDesign kLblLabels{
    .name = "lblLabels",
    .text = "&Money",
    .rect = {105, 150, 1080, 270},
    .font = {"Times New Roman", 12},
    .foreColor = rgb(0, 255, 255),
};
// The default "b100" is accepted: 'b' has a higher code than '9', so it compares greater than
// "99".
const TextBoxDesign kTxtSum{
    .name = "txtSum",
    .text = "b100",
    .rect = {1290, 135, 2325, 345},
};
const ButtonDesign kCmdOK{
    .name = "cmdOK",
    .text = "",
    .rect = {1200, 480, 1500, 510},
    .picture = ":/pictures/money_start.jpg",
    .accessibleName = "Start",
};
// Never seen: it only gives Escape its meaning.
const ButtonDesign kCmdCancel{
    .name = "cmdCancel",
    .text = "Cancel",
    .rect = {0, 480, 1380, 510},
    .font = {"MS Sans Serif", 13.5},
    .backColor = rgb(0, 64, 0),
    .visible = false,
};
const QString kMoneyTitle = QStringLiteral("Money");
} // namespace

frmMoney::frmMoney(Navigator& navigator) : FormWith(kForm), nav_(navigator) {}

void frmMoney::buildControls(MoneyControls& ui, ClientArea* client, FormWindow& window) {
    ui.lblLabels = makeLabel(client, kLblLabels);
    ui.txtSum = makeTextBox(client, kTxtSum);
    ui.cmdOK = makeButton(client, kCmdOK);
    ui.cmdCancel = makeButton(client, kCmdCancel);
    // Enter presses OK and Escape presses the invisible Cancel.
    window.setDefaultButton(ui.cmdOK);
    window.setCancelButton(ui.cmdCancel);
    setTabOrder({ui.lblLabels, ui.txtSum, ui.cmdOK, ui.cmdCancel});

    connect(ui.cmdOK, &QPushButton::clicked, this, &frmMoney::cmdOK_Click);
    connect(ui.cmdCancel, &QPushButton::clicked, this, &frmMoney::cmdCancel_Click);
}

void frmMoney::cmdOK_Click() {
    MessageBoxes& messages = *nav_.services().messages;
    // For example, "100" is refused because '1' is below '9', so it is less than "98". "985"
    // begins with "98", so it is neither above "99" nor below "98" and gets no reaction.
    switch (judgeMoney(ui().txtSum->text())) {
    case MoneyVerdict::Accepted:
        messages.show(window(), QStringLiteral("Good!"), kMoneyTitle, MessageIcon::Information,
                      MessageButtons::Ok);
        // The window is hidden, not unloaded, so the box keeps its text for the windows that read
        // txtSum later.
        nav_.Hide(*this);
        nav_.Show(WindowKind::Main);
        break;
    case MoneyVerdict::Refused:
        messages.show(window(), QStringLiteral("Wrong Money!"), kMoneyTitle, MessageIcon::Warning,
                      MessageButtons::Ok);
        ui().txtSum->setFocus(Qt::OtherFocusReason);
        break;
    case MoneyVerdict::NoReaction:
        break;
    }
}

void frmMoney::cmdCancel_Click() {
    nav_.services().messages->show(window(), QStringLiteral("You should have entered more money!"),
                                   kMoneyTitle, MessageIcon::Warning, MessageButtons::Ok);
    nav_.Hide(*this);
    nav_.Show(WindowKind::Main);
}
