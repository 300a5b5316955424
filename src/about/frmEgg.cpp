/*
 * Builds the hidden gallery window: ten pictures placed from a constant table and a name label in
 * red on pink. The window connects no handlers, so it only shows things and is left through its
 * frame or Escape. Each picture is a tab stop with its own accessible description, so the keyboard
 * can step through the gallery and a screen reader can describe each picture. The navigator
 * argument exists only so the constructor fits the factory that registration builds.
 */
#include "frmEgg.h"

#include "platform/forms/Controls.h"

#include <QGuiApplication>
#include <QLabel>

using namespace forms;
using namespace forms::design;

namespace {
// A fixed tool window that, unlike the About box, gives no start position.
const FormDesign kForm{
    .name = "frmEgg",
    .caption = "Easter Egg",
    .frame = Frame::FixedTool,
    .clientWidth = 6915,
    .clientHeight = 5595,
    // Its only way out is the close box; Escape does the same.
    .escapeCloses = true,
};

// Each picture takes the focus in turn, so the keyboard steps through the gallery; some
// are stretched into boxes far smaller than themselves.
const ImageDesign kPictures[10] = {
    {.name = "Image1",
     .picture = ":/pictures/egg_portrait1.jpg",
     .rect = {0, 240, 1185, 1290},
     .accessibleName = "Dusty Squarecut in his helmet under the floodlights",
     .tabStop = true,
     .stretch = false,
     .border = true},
    {.name = "Image2",
     .picture = ":/pictures/egg_portrait2.jpg",
     .rect = {1200, 240, 1185, 1290},
     .accessibleName = "Dusty Squarecut, helmet off, grinning",
     .tabStop = true,
     .stretch = false,
     .border = true},
    {.name = "Image3",
     .picture = ":/pictures/egg_portrait3.jpg",
     .rect = {2400, 240, 1185, 1290},
     .accessibleName = "Dusty Squarecut raising his bat for a fifty",
     .tabStop = true,
     .stretch = false,
     .border = true},
    {.name = "Image4",
     .picture = ":/pictures/egg_portrait4.jpg",
     .rect = {3480, 240, 1185, 1290},
     .accessibleName = "Dusty Squarecut taking a drink at the drinks break",
     .tabStop = true,
     .stretch = false,
     .border = true},
    {.name = "Image5",
     .picture = ":/pictures/egg_portrait5.jpg",
     .rect = {4680, 240, 1185, 1290},
     .accessibleName = "Dusty Squarecut signing an autograph",
     .tabStop = true,
     .stretch = false,
     .border = true},
    {.name = "Image6",
     .picture = ":/pictures/egg_portrait6.jpg",
     .rect = {120, 2040, 1185, 1290},
     .accessibleName = "Dusty Squarecut laughing, head thrown back",
     .tabStop = true,
     .stretch = false,
     .border = true},
    {.name = "Image7",
     .picture = ":/pictures/egg_portrait7.jpg",
     .rect = {1080, 2040, 1185, 1290},
     .accessibleName = "Dusty Squarecut winking in his team cap",
     .tabStop = true,
     .stretch = false,
     .border = true},
    {.name = "Image8",
     .picture = ":/pictures/egg_portrait8.jpg",
     .rect = {2280, 2040, 1185, 1290},
     .accessibleName = "Dusty Squarecut with both fists up, shouting for joy",
     .tabStop = true,
     .stretch = false,
     .border = true},
    {.name = "Image9",
     .picture = ":/pictures/egg_one_day.jpg",
     .rect = {360, 3600, 2655, 1695},
     .accessibleName = "Dusty Squarecut pulling a short ball in a one-day match",
     .tabStop = true,
     .stretch = true,
     .border = true},
    {.name = "Image10",
     .picture = ":/pictures/egg_test_match.jpg",
     .rect = {3600, 2880, 2880, 2595},
     .accessibleName = "Dusty Squarecut cover-driving in a Test match",
     .tabStop = true,
     .stretch = true,
     .border = true},
};
} // namespace

// The name is kept as a class constant so its text is defined once; buildControls converts it for
// the label design.
const QString frmEgg::kBatsman = QStringLiteral("Dusty Squarecut");

// The navigator is not kept, because the gallery calls no services and opens no other window.
frmEgg::frmEgg(Navigator&) : FormWith(kForm) {}

void frmEgg::buildControls(EggControls& ui, ClientArea* client, FormWindow&) {
    // The count 10 must match both the table kPictures and the Image array of EggControls, since
    // the loop indexes both.
    for (int i = 0; i < 10; ++i)
        ui.Image[i] = makeImage(client, kPictures[i]);
    // The tab order follows the table: the first row left to right, then the second row, then the
    // two large pictures.
    setTabOrder({ui.Image[0], ui.Image[1], ui.Image[2], ui.Image[3], ui.Image[4], ui.Image[5],
                 ui.Image[6], ui.Image[7], ui.Image[8], ui.Image[9]});
    // A named local keeps the converted bytes alive through the makeLabel call, which receives
    // only a pointer to them.
    const std::string batsman = kBatsman.toStdString();
    // Placed at the right, above Image10: the label spans 2280 to 2745 and Image10 starts at 2880,
    // so the two do not overlap.
    ui.Label1 = makeLabel(client, {
                                      .name = "Label1",
                                      .text = batsman.c_str(),
                                      .rect = {3840, 2280, 2640, 465},
                                      .font = {"Times New Roman", 18, false, true},
                                      .foreColor = rgb(255, 0, 0),
                                      .backColor = rgb(255, 128, 128),
                                  });
}
