/*
 * The main window shows a green background with two pictures, a welcome label, two picture buttons
 * and a File, Match and Help menu bar. buildControls makes the controls from the constant designs
 * below, sets the tab order and connects the buttons, then buildMenus adds the menus. Each handler
 * either asks the Navigator to show another window kind or hands a target to the launcher service.
 * Message boxes and launches both go through nav_.services(). Leaving by the menu and closing from
 * the window frame ask the same yes/no question, and only Yes ends the program, through
 * EndProgram.
 */
#include "frmMain.h"

#include "GameTitle.h"
#include "platform/forms/Controls.h"
#include "platform/forms/PictureButton.h"

#include <QMenu>
#include <QMenuBar>

using namespace forms;
using namespace forms::design;

const QString frmMain::kWebSite = QStringLiteral("https://stumpline.example.org/wicketvale/");
// A mailto target with a subject query, so the mail program opens with the subject already filled
// in.
const QString frmMain::kDevelopersMail =
    QStringLiteral("mailto:developers@stumpline.example.org?subject=TheWicketvale");

namespace {
const FormDesign kForm{
    .name = "frmMain",
    .caption = "The Wicketvale",
    .frame = Frame::Sizable,
    .clientWidth = 11880,
    .clientHeight = 8310,
    .position = StartPosition::CenterScreen,
    .backColor = rgb(0, 128, 0),
    .picture = ":/pictures/main_background.jpg",
    .icon = ":/pictures/app_icon.png",
    .accessibleName = "Two batsmen in light blue and helmets walk out to bat past the railing",
};
const ImageDesign kImg1{"img1",
                        ":/pictures/main_batsman.jpg",
                        {4560, 0, 4860, 7110},
                        "A batsman in whites and cap, his gloves resting on his bat"};
const ImageDesign kImg2{"img2",
                        ":/pictures/main_trophy.jpg",
                        {9480, 0, 4830, 6000},
                        "A player lifts a gold cup amid confetti"};
const LabelDesign kLblWelcome{
    .name = "lblWelcome",
    .text = "Welcome to the Wicketvale. Select a menu option in order to continue. Click on "
            "the button to visit the Game's web site or to send an e-mail. Press F1 for Help.",
    .rect = {360, 5880, 2625, 1935},
    .font = {"Comic Sans MS", 9.75, true, true},
    .foreColor = rgb(128, 255, 128),
    .transparent = true,
};
const PictureButtonDesign kSFB1{
    .name = "SFB1",
    .picture = ":/pictures/button_website.jpg",
    .rect = {3000, 5880, 1095, 855},
    .backColor = rgb(255, 0, 0),
    .maskColor = rgb(255, 255, 255),
    .accessibleName = "Visit the game's web site",
};
const PictureButtonDesign kSFB2{
    .name = "SFB2",
    .picture = ":/pictures/button_email.jpg",
    .rect = {3000, 6720, 1095, 855},
    .backColor = rgb(255, 0, 0),
    .maskColor = rgb(255, 255, 255),
    .accessibleName = "Send the developers an e-mail",
};

// Both exit paths ask this one question: the Exit menu item and closing the window from its frame.
const QString kExitQuestion =
    QStringLiteral("Are you sure you want to exit? Indians haven't won with their best!");
} // namespace

// The window keeps the Navigator by reference, so the Navigator must stay alive as long as the
// window does.
frmMain::frmMain(Navigator& navigator) : FormWith(kForm), nav_(navigator) {}

void frmMain::buildControls(MainControls& ui, ClientArea* client, FormWindow& window) {
    ui.img1 = makeImage(client, kImg1);
    ui.img2 = makeImage(client, kImg2);
    ui.lblWelcome = makeLabel(client, kLblWelcome);
    ui.SFB1 = makePictureButton(client, kSFB1);
    ui.SFB2 = makePictureButton(client, kSFB2);
    // Tab runs from the e-mail button to the web-site button and then to the label, which is not
    // the order the controls were made in.
    setTabOrder({ui.SFB2, ui.SFB1, ui.lblWelcome});
    connect(ui.SFB1, &PictureButton::clicked, this, &frmMain::SFB1_Click);
    connect(ui.SFB2, &PictureButton::clicked, this, &frmMain::SFB2_Click);
    // The menus come last: they belong to the window rather than the client area, so the window is
    // passed on.
    buildMenus(ui, window);
}

void frmMain::buildMenus(MainControls& ui, FormWindow& window) {
    // The bar is parented to the window, which owns it from here on; setMenuBar below puts it in
    // place.
    auto* bar = new QMenuBar(&window);
    bar->setObjectName(QStringLiteral("menuBar"));
    auto menu = [bar](const char* name, const QString& text) {
        QMenu* m = bar->addMenu(text);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    // Each action gets its text with an & mnemonic, a shortcut and a connection from triggered to
    // one member handler. A shortcut and a click therefore run the same handler.
    auto item = [this](QMenu* m, const char* name, const QString& text, const QKeySequence& key,
                       void (frmMain::*handler)()) {
        QAction* action = m->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };

    ui.mnuFile = menu("mnuFile", QStringLiteral("&File"));
    ui.mnuFileMoney = item(ui.mnuFile, "mnuFileMoney", QStringLiteral("Enter &Money Again"),
                           QKeySequence(Qt::CTRL | Qt::Key_M), &frmMain::mnuFileMoney_Click);
    ui.mnuFileLinks = item(ui.mnuFile, "mnuFileLinks", QStringLiteral("&Links"),
                           QKeySequence(Qt::CTRL | Qt::Key_L), &frmMain::mnuFileLinks_Click);
    ui.Sep1 = ui.mnuFile->addSeparator();
    ui.Sep1->setObjectName(QStringLiteral("Sep1"));
    // Exit really is Ctrl+C here.
    ui.mnuFileExit = item(ui.mnuFile, "mnuFileExit", QStringLiteral("E&xit"),
                          QKeySequence(Qt::CTRL | Qt::Key_C), &frmMain::mnuFileExit_Click);

    ui.mnuMatch = menu("mnuMatch", QStringLiteral("&Match"));
    ui.mnuMatchPlay = item(ui.mnuMatch, "mnuMatchPlay", QStringLiteral("&Play Match"),
                           QKeySequence(Qt::CTRL | Qt::Key_P), &frmMain::mnuMatchPlay_Click);
    ui.mnuMatchWC = item(ui.mnuMatch, "mnuMatchWC", QStringLiteral("&World Cup 2003"),
                         QKeySequence(Qt::CTRL | Qt::Key_W), &frmMain::mnuMatchWC_Click);

    ui.mnuHelp = menu("mnuHelp", QStringLiteral("&Help"));
    ui.mnuHelpHelp = item(ui.mnuHelp, "mnuHelpHelp", QStringLiteral("&Help"),
                          QKeySequence(Qt::Key_F1), &frmMain::mnuHelpHelp_Click);
    ui.mnuHelpAbout = item(ui.mnuHelp, "mnuHelpAbout", QStringLiteral("&About"),
                           QKeySequence(Qt::Key_F2), &frmMain::mnuHelpAbout_Click);
    ui.mnuHelpReadme = item(ui.mnuHelp, "mnuHelpReadme", QStringLiteral("&Readme"),
                            QKeySequence(Qt::CTRL | Qt::Key_R), &frmMain::mnuHelpReadme_Click);

    window.setMenuBar(bar);
}

// The box is parented to this window and titled with the game title. Any answer other than Yes
// gives false.
bool frmMain::Ask(const QString& question) {
    return nav_.services().messages->show(window(), question, kGameTitle, MessageIcon::Question,
                                          MessageButtons::YesNo) == MessageAnswer::Yes;
}

bool frmMain::ConfirmExit() {
    return Ask(kExitQuestion);
}

// After No, the window is shown again through Navigator::Show(form), which just calls show() on
// it.
void frmMain::mnuFileExit_Click() {
    if (ConfirmExit())
        nav_.EndProgram();
    else
        nav_.Show(*this);
}

// This runs when the window is being closed. After No, cancel is set to true and the window stays
// open. Startup turns off quitting on the last closed window, so this path and the Exit menu item
// are how the player ends the game.
void frmMain::Form_Unload(bool& cancel) {
    if (ConfirmExit())
        nav_.EndProgram();
    else
        cancel = true;
}

// These handlers name only a window kind. The Navigator finds or makes the instance in that kind's
// slot, so this window holds no pointers to the other windows.
void frmMain::mnuFileMoney_Click() {
    nav_.Show(WindowKind::Money);
}
void frmMain::mnuFileLinks_Click() {
    nav_.Show(WindowKind::Links);
}
void frmMain::mnuMatchPlay_Click() {
    nav_.Show(WindowKind::MatchType);
}
void frmMain::mnuMatchWC_Click() {
    nav_.Show(WindowKind::WC2k3);
}
void frmMain::mnuHelpAbout_Click() {
    nav_.Show(WindowKind::About);
}
void frmMain::mnuHelpReadme_Click() {
    nav_.Show(WindowKind::Readme);
}

// Unlike the picture buttons, Help asks nothing first. For example, a game folder /opt/game gives
// /opt/game/help.htm.
void frmMain::mnuHelpHelp_Click() {
    // A forward slash on every system: the viewer is given a path, not a shell line.
    nav_.services().launcher->LaunchTarget(nav_.services().executableFolder() +
                                           QStringLiteral("/help.htm"));
}

// Nothing is launched unless the player answers Yes. The e-mail button below works the same way.
void frmMain::SFB1_Click() {
    if (Ask(QStringLiteral("Do you want to go to the Game's Web Site?")))
        nav_.services().launcher->LaunchTarget(kWebSite);
}

void frmMain::SFB2_Click() {
    if (Ask(QStringLiteral("Do you want to send the Developers e-mail?")))
        nav_.services().launcher->LaunchTarget(kDevelopersMail);
}
