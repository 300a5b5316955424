#include "frmEgg.h"

#include "platform/forms/Controls.h"

#include <QGuiApplication>
#include <QLabel>

using namespace design;

namespace {
const FormDesign kForm{
    .name = "frmEgg",
    .caption = "Easter Egg",
    .frame = Frame::FixedTool,
    .clientWidth = 6915,
    .clientHeight = 5595,
    // Its only way out is the close box; Escape does the same.
    .escapeCloses = true,
};

struct GalleryPicture {
    const char* name;
    const char* picture;
    Twips rect;
    bool stretch; // fills its box; otherwise shown at its own size
    const char* accessibleName;
};
const GalleryPicture kPictures[10] = {
    {"Image1",
     ":/pictures/egg_portrait1.jpg",
     {0, 240, 1185, 1290},
     false,
     "Dusty Squarecut in his helmet under the floodlights"},
    {"Image2",
     ":/pictures/egg_portrait2.jpg",
     {1200, 240, 1185, 1290},
     false,
     "Dusty Squarecut, helmet off, grinning"},
    {"Image3",
     ":/pictures/egg_portrait3.jpg",
     {2400, 240, 1185, 1290},
     false,
     "Dusty Squarecut raising his bat for a fifty"},
    {"Image4",
     ":/pictures/egg_portrait4.jpg",
     {3480, 240, 1185, 1290},
     false,
     "Dusty Squarecut taking a drink at the drinks break"},
    {"Image5",
     ":/pictures/egg_portrait5.jpg",
     {4680, 240, 1185, 1290},
     false,
     "Dusty Squarecut signing an autograph"},
    {"Image6",
     ":/pictures/egg_portrait6.jpg",
     {120, 2040, 1185, 1290},
     false,
     "Dusty Squarecut laughing, head thrown back"},
    {"Image7",
     ":/pictures/egg_portrait7.jpg",
     {1080, 2040, 1185, 1290},
     false,
     "Dusty Squarecut winking in his team cap"},
    {"Image8",
     ":/pictures/egg_portrait8.jpg",
     {2280, 2040, 1185, 1290},
     false,
     "Dusty Squarecut with both fists up, shouting for joy"},
    {"Image9",
     ":/pictures/egg_one_day.jpg",
     {360, 3600, 2655, 1695},
     true,
     "Dusty Squarecut pulling a short ball in a one-day match"},
    {"Image10",
     ":/pictures/egg_test_match.jpg",
     {3600, 2880, 2880, 2595},
     true,
     "Dusty Squarecut cover-driving in a Test match"},
};
} // namespace

const QString frmEgg::kBatsman = QStringLiteral("Dusty Squarecut");

frmEgg::frmEgg(Navigator&) : FormWith(kForm) {}

void frmEgg::buildControls(EggControls& ui, ClientArea* client, FormWindow&) {
    // Each picture takes the focus in turn, so the keyboard steps through the gallery.
    for (int i = 0; i < 10; ++i) {
        const GalleryPicture& p = kPictures[i];
        QLabel* image = makeImage(client, {p.name, p.stretch ? nullptr : p.picture, p.rect,
                                           p.accessibleName, true});
        // A single-line border; the picture starts inside it.
        image->setFrameStyle(QFrame::Box | QFrame::Plain);
        image->setLineWidth(1);
        if (p.stretch) {
            // Stretched into a box far smaller than itself: decoded straight to the box's
            // size, so the full picture and a scaled copy of it are never both held.
            image->setPixmap(loadPictureAtSize(p.picture, image->contentsRect().size(),
                                               qGuiApp->devicePixelRatio()));
        }
        ui.Image[i] = image;
    }
    setTabOrder({ui.Image[0], ui.Image[1], ui.Image[2], ui.Image[3], ui.Image[4], ui.Image[5],
                 ui.Image[6], ui.Image[7], ui.Image[8], ui.Image[9]});
    const std::string batsman = kBatsman.toStdString();
    ui.Label1 = makeLabel(client, {
                                      .name = "Label1",
                                      .text = batsman.c_str(),
                                      .rect = {3840, 2280, 2640, 465},
                                      .font = {"Times New Roman", 18, false, true},
                                      .foreColor = rgb(255, 0, 0),
                                      .backColor = rgb(255, 128, 128),
                                  });
}
