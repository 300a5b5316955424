/*
 * Builds the About box: a fixed dialog of labels, lines and two buttons laid out from constant
 * designs, whose caption, title and version text are filled in at load. The credit labels open a
 * mail link through the navigator's launcher, with a fixed subject. The system information button
 * looks the program up in the registry under two keys, falling back from a full path to a folder,
 * and shows one message whenever nothing can be started. OK reads the money window's sum box: for
 * a few exact codes it shows messages, opens web pages or swaps in the hidden gallery, and for any
 * other text it simply closes the box.
 */
#include "frmAbout.h"

#include "GameVersion.h"
#include "RegistryReader.h"
#include "app/GameTitle.h"
#include "app/frmMoney.h"
#include "frmEgg.h"
#include "platform/forms/Controls.h"
#include "platform/forms/PictureButton.h"
#include "platform/services/Registry.h"

#include <QLineEdit>

#include <stdexcept>
#include <string>

using namespace forms;
using namespace forms::design;

// The addresses are placeholders on the game's own domain until real ones exist.
const QString frmAbout::kDeveloperMail = QStringLiteral("kiran.covedrive@stumpline.example.org");
const QString frmAbout::kPhotoMail = QStringLiteral("tom.sillypoint@stumpline.example.org");
const QString frmAbout::kMakerHomePage = QStringLiteral("https://stumpline.example.org/");
const QString frmAbout::kMakerOtherProgram = QStringLiteral("https://stumpline.example.org/deals/");
const QString frmAbout::kBestCricketGame =
    QStringLiteral("https://best-cricket-game.stumpline.example.org/");
const QString frmAbout::kPreferredCricketGame =
    QStringLiteral("https://preferred-cricket-game.stumpline.example.org/");
// Shown whole in one information box by one of OK's codes; each literal but the last ends in a
// space, so the joined parts read as running sentences.
const QString frmAbout::kCredits =
    QStringLiteral("The Wicketvale was written by Kiran Covedrive, aged 16. "
                   "Many thanks to the beta testers Asha Legbye, Dev Googly and Meera Yorker, "
                   "and to many others. The game was written in C++ with Qt. ") +
    QStringLiteral("Thank you for Playing this Game. Please e-mail me for any suggestions, ") +
    QStringLiteral("feedback and bugs, if you find any. Please read the readme file to know "
                   "more. Of course, ") +
    QStringLiteral("you can visit the Game's Web site any time.");

namespace {
// Copied from the version macros into typed constants, so Form_Load can hand them to QString::arg
// as numbers.
constexpr int kVersionMajor = STUMPLINE_VERSION_MAJOR;
constexpr int kVersionMinor = STUMPLINE_VERSION_MINOR;
constexpr int kVersionRevision = STUMPLINE_VERSION_PATCH;

// Appended straight after each address, so it carries the '?' that opens the query part of the
// mailto link; nothing else adds one.
const QString kMailSubject = QStringLiteral("?subject=TheWicketvale");

// A fixed dialog, centred on the screen; Form_Load replaces this caption with one built from the
// game title.
const FormDesign kForm{
    .name = "frmAbout",
    .caption = "About",
    .frame = Frame::FixedDialog,
    .clientWidth = 6105,
    .clientHeight = 3585,
    .position = StartPosition::CenterScreen,
    .icon = ":/pictures/app_icon.png",
    .escapeCloses = true,
};
const Colour kBlack = rgb(0, 0, 0);
// Form_Load sets this label's text again from the shared game title, so the text here shows only
// until the box loads.
const LabelDesign kLblTitle{.name = "lblTitle",
                            .text = "The Wicketvale",
                            .rect = {1050, 240, 3885, 480},
                            .font = {"Comic Sans MS", 15.75},
                            .foreColor = kBlack};
// Form_Load overwrites this text with the full three-part version number.
const LabelDesign kLblVersion{
    .name = "lblVersion", .text = "Version", .rect = {1050, 780, 3885, 225}};
const LabelDesign kLblDescription{.name = "lblDescription",
                                  .text = "Simulates  a match Between India and other Teams.",
                                  .rect = {1080, 1125, 3885, 330},
                                  .foreColor = kBlack};
const LabelDesign kLblD1{.name = "lblD1", .text = "Developer", .rect = {1080, 1320, 1215, 255}};
// A link-style tab stop, so the keyboard can reach it; a single click opens a mail link to the
// developer address.
const LabelDesign kLblD2{.name = "lblD2",
                         .text = "Kiran Covedrive",
                         .rect = {2400, 1320, 1815, 255},
                         .foreColor = kButtonShadow,
                         .clickable = Clickable::AsLink,
                         .tabStop = true};
const LabelDesign kLblPhoto1{
    .name = "lblPhoto1", .text = "Photos courtsy", .rect = {1080, 1560, 1215, 255}};
// Unlike the developer label, this one acts only on a double click, which is why buildControls
// gives it a tooltip saying so.
const LabelDesign kLblPhoto2{.name = "lblPhoto2",
                             .text = "Tom Sillypoint",
                             .rect = {2400, 1560, 2535, 255},
                             .font = {"Times New Roman", 9.75},
                             .foreColor = rgb(0, 0, 255),
                             .clickable = Clickable::AsLink,
                             .tabStop = true};
const LabelDesign kLblFree{.name = "lblFree",
                           .text = "FREEWARE",
                           .rect = {1080, 2040, 1935, 375},
                           .font = {"Arial", 14.25}};
const LabelDesign kLblDisclaimer{
    .name = "lblDisclaimer",
    .text = "This program is not to hurt Indian Cricket Team, its fans, and vice versa. It is "
            "made especially for the ICC and BCCI",
    .rect = {255, 2625, 3870, 825},
    .foreColor = kBlack};
// A picture with no mask and no caption, so its accessible name is the only text a screen reader
// gets for it.
const PictureButtonDesign kCmdOK{
    .name = "cmdOK",
    .picture = ":/pictures/button_ok.jpg",
    .rect = {4200, 2640, 1935, 375},
    .useMask = false,
    .accessibleName = "OK",
};
// The leading & gives the button an Alt+S keyboard shortcut under Qt's mnemonic rules.
const ButtonDesign kCmdSysInfo{
    .name = "cmdSysInfo",
    .text = "&System Info...",
    .rect = {4200, 3075, 1845, 345},
    .font = {"MS Sans Serif", 8.25, true},
    .backColor = rgb(224, 224, 224),
};
// Never shown, and never used.
const ButtonDesign kCmdOKi{
    .name = "cmdOKi", .text = "OK", .rect = {0, 0, 1260, 375}, .visible = false};

// The etched separator: a grey line with a white one, two pixels wide, under it.
const LineDesign kLine1{
    .name = "Line1", .left = 90, .top = 2445, .right = 5654, .colour = rgb(128, 128, 128)};
// Offset 15 units right of and below the grey line (105 against 90, 2460 against 2445), so the two
// lines read as one etched groove.
const LineDesign kLine1White{.name = "Line1White",
                             .left = 105,
                             .top = 2460,
                             .right = 5654,
                             .thickness = 2,
                             .colour = rgb(255, 255, 255)};
} // namespace

// The navigator is kept to reach the launcher, message, registry, file and program services and
// the money window; the controls themselves are made in buildControls.
frmAbout::frmAbout(Navigator& navigator) : FormWith(kForm), nav_(navigator) {}

void frmAbout::buildControls(AboutControls& ui, ClientArea* client, FormWindow&) {
    ui.lblTitle = makeLabel(client, kLblTitle);
    ui.lblVersion = makeLabel(client, kLblVersion);
    ui.lblDescription = makeLabel(client, kLblDescription);
    ui.lblD1 = makeLabel(client, kLblD1);
    ui.lblD2 = makeLabel(client, kLblD2);
    // The hand cursor marks each credit label as clickable, as a web link would be.
    ui.lblD2->setCursor(pictures::handCursor());
    ui.lblPhoto1 = makeLabel(client, kLblPhoto1);
    ui.lblPhoto2 = makeLabel(client, kLblPhoto2);
    ui.lblPhoto2->setCursor(pictures::handCursor());
    // A screen reader reads each credit with what it is for: the caption beside a name
    // is too short for one to read out on its own.
    ui.lblD2->setAccessibleName(kLblD1.text + QStringLiteral(" ") + kLblD2.text);
    ui.lblPhoto2->setAccessibleName(kLblPhoto1.text + QStringLiteral(" ") + kLblPhoto2.text);
    // The tooltip is the only sign that this label needs a double click rather than one click.
    ui.lblPhoto2->setToolTip(QStringLiteral("Double Click to email him."));
    ui.lblFree = makeLabel(client, kLblFree);
    ui.Line1 = makeLine(client, kLine1);
    ui.Line1White = makeLine(client, kLine1White);
    ui.lblDisclaimer = makeLabel(client, kLblDisclaimer);
    ui.cmdOK = makePictureButton(client, kCmdOK);
    ui.cmdSysInfo = makeButton(client, kCmdSysInfo);
    ui.cmdOKi = makeButton(client, kCmdOKi);
    ui.picIcon = makePictureBox(
        client,
        {.name = "picIcon", .picture = ":/pictures/app_icon.png", .rect = {240, 240, 540, 540}});
    // The icon picture is created and then hidden at once, so it takes up no visible space in the
    // box.
    ui.picIcon->hide();
    // The credit labels come after the buttons, so OK keeps the focus when the box opens.
    setTabOrder({ui.cmdOK, ui.cmdSysInfo, ui.lblD2, ui.lblPhoto2});

    // The developer label answers clicked and the photo label answers doubleClicked, so a single
    // click on the photo credit does nothing.
    connect(ui.cmdOK, &PictureButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(ui.cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
    connect(ui.lblD2, &Label::clicked, this, &frmAbout::lblD2_Click);
    connect(ui.lblPhoto2, &Label::doubleClicked, this, &frmAbout::lblPhoto2_DblClick);
}

// With hypothetical macro values 1, 2 and 0, the version label reads "Version 1.2.0".
void frmAbout::Form_Load() {
    setCaption(QStringLiteral("About ") + kGameTitle);
    ui().lblVersion->setText(QStringLiteral("Version %1.%2.%3")
                                 .arg(kVersionMajor)
                                 .arg(kVersionMinor)
                                 .arg(kVersionRevision));
    ui().lblTitle->setText(kGameTitle);
}

void frmAbout::cmdSysInfo_Click() {
    StartSysInfo();
}

// The subject follows the address with no separator in between, giving mailto:, then the address,
// then ?subject=TheWicketvale.
void frmAbout::lblD2_Click() {
    nav_.services().launcher->LaunchTarget(QStringLiteral("mailto:") + kDeveloperMail +
                                           kMailSubject);
}

void frmAbout::lblPhoto2_DblClick() {
    nav_.services().launcher->LaunchTarget(QStringLiteral("mailto:") + kPhotoMail + kMailSubject);
}

// A single message, with an empty title and no icon, covers every way the system information
// program can fail to start.
void frmAbout::unavailable() {
    nav_.services().messages->show(window(),
                                   QStringLiteral("System Information Is Unavailable At This Time"),
                                   QString(), MessageIcon::None, MessageButtons::Ok);
}

// When the services hold no registry, nothing is returned and StartSysInfo goes straight to the
// unavailable message.
std::optional<QString> frmAbout::sysInfoProgram() {
    Services& services = nav_.services();
    if (!services.registry)
        return std::nullopt;
    Registry& registry = *services.registry;
    std::string SysInfoPath;
    // First choice: a value that holds the program's full path.
    if (GetKeyValue(registry, registry::kLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO",
                    "PATH", SysInfoPath)) {
        // Taken as it is: whether the file exists shows when it is started.
        return QString::fromLocal8Bit(SysInfoPath);
    }
    // Fallback: a value that holds only the folder the program sits in.
    if (GetKeyValue(registry, registry::kLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools Location",
                    "MSINFO", SysInfoPath)) {
        // A folder: the program is in it, after one more '/', even after a folder text
        // that ends with one.
        const QString program =
            QString::fromLocal8Bit(SysInfoPath) + QStringLiteral("/MSINFO32.EXE");
        // Only this folder-based path is checked through the file service, so a folder without the
        // program gives nothing.
        if (!services.files->isVisibleFile(program))
            return std::nullopt;
        return program;
    }
    // Neither key could be read, so there is no program to offer.
    return std::nullopt;
}

// An empty registry value makes sysInfoProgram throw; catching it here turns that into the same
// unavailable message as a missing key.
void frmAbout::StartSysInfo() {
    std::optional<QString> program;
    try {
        program = sysInfoProgram();
    } catch (const std::invalid_argument&) {
        // The registry holds the value empty: there is no program to start.
    }
    ProgramStarter* programs = nav_.services().programs;
    // Short-circuiting means StartProgram runs only once both a program path and a starter exist;
    // a failed start also ends in the message.
    if (!program || !programs || !programs->StartProgram(*program))
        unavailable();
}

// The codes are compared exactly and case-sensitively, in order, and only the first match runs;
// its action comes first, then any unload.
void frmAbout::cmdOK_Click() {
    Services& services = nav_.services();
    MessageBoxes& messages = *services.messages;
    Launcher& launcher = *services.launcher;
    // Each comparison reads the money box afresh, as the codes are tested in turn.
    auto money = [this] { return nav_.get<frmMoney>().txtSum()->text(); };
    // The gallery is shown before this box is unloaded, so there is no moment when neither window
    // is up.
    if (money() == QStringLiteral("Parvel")) {
        nav_.Show(WindowKind::Egg);
        nav_.Unload(*this);
    } else if (money() == QStringLiteral("Gimblexa")) {
        messages.show(window(), QStringLiteral("Here are some great deals"), kGameTitle,
                      MessageIcon::None, MessageButtons::Ok);
        launcher.LaunchTarget(kMakerOtherProgram);
    } else if (money() == QStringLiteral("QZK")) {
        launcher.LaunchTarget(kMakerHomePage);
    } else if (money() == QStringLiteral("Flarnet")) {
        // The credits are shown while the box is still open, and it is unloaded once they are
        // dismissed.
        messages.show(window(), kCredits, kGameTitle, MessageIcon::Information, MessageButtons::Ok);
        nav_.Unload(*this);
    } else if (money() == QStringLiteral("KRT47")) {
        messages.show(window(), QStringLiteral("Here is one of the two Best Cricket Games!"),
                      kGameTitle, MessageIcon::None, MessageButtons::Ok);
        launcher.LaunchTarget(kBestCricketGame);
    } else if (money() == QStringLiteral("DXP52")) {
        messages.show(window(), QStringLiteral("Here is our preffered Cricket Game!"), kGameTitle,
                      MessageIcon::None, MessageButtons::Ok);
        launcher.LaunchTarget(kPreferredCricketGame);
    } else if (money() == QStringLiteral("wb")) {
        // Only a message with its own title appears here; nothing opens and the box stays up.
        messages.show(window(), QStringLiteral("India won but it was not bribed."),
                      QStringLiteral("Match Result"), MessageIcon::Information, MessageButtons::Ok);
    } else {
        nav_.Unload(*this);
    }
}
