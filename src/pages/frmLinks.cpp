/*
 * Builds a fixed-size page of links: a banner picture, ten site labels, four game labels and a
 * maker's picture, each a tab stop that opens its address on a double click. The kLinks address
 * table is matched to the controls by name through the links map. buildControls fills that map as
 * it creates the controls, then reads it back to connect each double click and to set the tab
 * order. Opening an address is left to the launcher in the navigator's services.
 */
#include "frmLinks.h"

#include "platform/forms/Controls.h"

#include <QLabel>

using namespace forms;
using namespace forms::design;

// Placeholders on the game's own domain until real addresses are chosen: point the
// links elsewhere here.
const frmLinks::Link frmLinks::kLinks[16] = {
    {"picBexo", "https://cricket-games-hut.stumpline.example.org/"},
    {"Label1", "https://cricinfo.stumpline.example.org/"},
    {"Label2", "https://coolinfo.stumpline.example.org/"},
    {"Label3", "https://jono-cricket.stumpline.example.org/"},
    {"Label4", "https://cricmanic.stumpline.example.org/"},
    {"Label5", "https://cricket.desiweb.stumpline.example.org/"},
    {"Label6", "https://rediff.stumpline.example.org/"},
    {"Label7", "https://indya.stumpline.example.org/"},
    {"Label8", "https://thedailyhind.stumpline.example.org/"},
    {"Label9", "https://cricket-games-hut.stumpline.example.org/links/"},
    {"lblMine", "https://stumpline.example.org/cricket/"},
    {"lblVantle", "https://squarecut-cricket.stumpline.example.org/"},
    {"lblC2K", "https://cricket2000.stumpline.example.org/"},
    {"lblEmpire", "https://international-cricket-captain.stumpline.example.org/"},
    {"lblInTC", "https://cricket-games-hut.stumpline.example.org/internet-test-cricket/"},
    {"picQorv", "https://stumpline.example.org/"},
};

namespace {
const FormDesign kForm{
    .name = "frmLinks",
    .caption = "Links",
    .frame = Frame::FixedSingle,
    .clientWidth = 7155,
    .clientHeight = 8055,
    .picture = ":/pictures/links_background.jpg",
    .icon = ":/pictures/app_icon.png",
    .pointer = pictures::kHandPointer,
    .pointerHotSpot = pictures::kHandPointerHotSpot,
    .accessibleName = "A bat leaning on the stumps at the end of a pitch, the pavilion beyond",
    // Its only way out is the close box; Escape does the same.
    .escapeCloses = true,
};

// Site links: blue Arial; game links: orange-brown Times New Roman, bold. Each one takes
// the focus in tab order, and Enter opens it as a double click does.
LabelDesign siteLink(const char* name, const char* text, int top, int width) {
    // Every site link sits at x 360 with a height of 405; only the top and width change from one
    // to the next.
    return {.name = name,
            .text = text,
            .rect = {360, top, width, 405},
            .font = {"Arial", 18},
            .foreColor = rgb(0, 0, 255),
            .wordWrap = false,
            .clickable = Clickable::AsLink,
            .tabStop = true,
            .autoSize = true};
}
LabelDesign gameLink(const char* name, const char* text, int top, int width) {
    // Game links are indented to x 480 and are 360 high, against 360 and 405 for site links.
    return {.name = name,
            .text = text,
            .rect = {480, top, width, 360},
            .font = {"Times New Roman", 15.75, true},
            .foreColor = rgb(192, 64, 0),
            .wordWrap = false,
            .clickable = Clickable::AsLink,
            .tabStop = true,
            .autoSize = true};
}
// Site links step down 480 units from 1560 to 5880, and game links step 360 units from 6600 to
// 7680; the Games heading at 6240 sits between the two groups. Each name here becomes a key of the
// links map, which is how kLinks finds the control.
const LabelDesign kTextLinks[14] = {
    siteLink("Label1", "Cricinfo", 1560, 1215),
    siteLink("Label2", "Coolinfo", 2040, 1320),
    siteLink("Label3", "Jono", 2520, 810),
    siteLink("Label4", "Cricmanic", 3000, 1590),
    siteLink("Label5", "cricket.desiweb.co.in", 3480, 3345),
    siteLink("Label6", "Rediff", 3960, 945),
    siteLink("Label7", "Indya", 4440, 885),
    siteLink("Label8", "thedailyhind", 4920, 1920),
    siteLink("Label9", "Cricket Games Hut Links", 5400, 3990),
    siteLink("lblMine", "Mine :-)", 5880, 1215),
    gameLink("lblVantle", "Squarecut Cricket", 6600, 2550),
    gameLink("lblC2K", "Cricket 2000", 6960, 1725),
    gameLink("lblEmpire", "International Cricket Captain", 7320, 3930),
    gameLink("lblInTC", "Internet Test Cricket", 7680, 2775),
};
const PictureBoxDesign kPicBexo{.name = "picBexo",
                                .picture = ":/pictures/games_banner.jpg",
                                .rect = {240, 240, 4860, 1260},
                                .autoSize = true,
                                .tabStop = true,
                                .accessibleName = "Cricket Games Hut",
                                .clickable = Clickable::AsLink};
const PictureBoxDesign kPicQorv{.name = "picQorv",
                                .picture = ":/pictures/maker_picture.jpg",
                                .rect = {3960, 2040, 3060, 3060},
                                .autoSize = true,
                                .tabStop = true,
                                .accessibleName = "Stumpline",
                                .clickable = Clickable::AsLink};
const LabelDesign kLabel10{.name = "Label10",
                           .text = "Double Click a link to open it.",
                           .rect = {360, 0, 2070, 195},
                           .foreColor = rgb(64, 64, 64),
                           .wordWrap = false,
                           .autoSize = true};
const LabelDesign kLblGames{.name = "lblGames",
                            .text = "Games",
                            .rect = {360, 6240, 900, 360},
                            .font = {"MS Sans Serif", 13.5, false, false, true},
                            .wordWrap = false,
                            .autoSize = true};

} // namespace

frmLinks::frmLinks(Navigator& navigator) : FormWith(kForm), nav_(navigator) {}

void frmLinks::buildControls(LinksControls& ui, ClientArea* client, FormWindow&) {
    // Label10 and lblGames are stored as fields rather than in the links map, so neither gets a
    // double-click handler or a place in the tab order.
    ui.Label10 = makeLabel(client, kLabel10);
    auto* banner = makePictureBox(client, kPicBexo);
    banner->setToolTip(QStringLiteral("Cricket Games Hut"));
    ui.links[QStringLiteral("picBexo")] = banner;
    for (const LabelDesign& design : kTextLinks)
        ui.links[QString::fromLatin1(design.name)] = makeLabel(client, design);
    ui.lblGames = makeLabel(client, kLblGames);
    ui.links[QStringLiteral("picQorv")] = makePictureBox(client, kPicQorv);

    for (const Link& link : kLinks) {
        // std::map::at throws std::out_of_range if a kLinks name has no control, and qobject_cast
        // yields null when the control is not a Label. Both picture boxes must therefore be Label
        // objects for their links to be connected.
        auto* control = qobject_cast<Label*>(ui.links.at(QString::fromLatin1(link.control)));
        const char* address = link.address;
        // The address is captured as a pointer into the static kLinks table, which lives for the
        // whole program, so the lambda can use it at any later double click.
        connect(control, &Label::doubleClicked, this, [this, address] { Link_DblClick(address); });
    }
    // The banner, the text links from the top down, then the maker's picture.
    QList<QWidget*> order{ui.links.at(QStringLiteral("picBexo"))};
    // The text links enter the tab order in table order, which is also their top-down order on the
    // page.
    for (const LabelDesign& design : kTextLinks)
        order.append(ui.links.at(QString::fromLatin1(design.name)));
    order.append(ui.links.at(QStringLiteral("picQorv")));
    setTabOrder(order);
}

void frmLinks::Link_DblClick(const char* address) {
    // The address is handed over as text; what opening it does is up to the launcher.
    nav_.services().launcher->LaunchTarget(QString::fromLatin1(address));
}
