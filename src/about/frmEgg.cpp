#include "frmEgg.h"

#include "platform/Controls.h"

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
};

struct GalleryPicture {
    const char* name;
    const char* picture;
    Twips rect;
    bool stretch; // fills its box; otherwise shown at its own size
};
const GalleryPicture kPictures[10] = {
    {"Image1", ":/pictures/egg_portrait1.jpg", {0, 240, 1185, 1290}, false},
    {"Image2", ":/pictures/egg_portrait2.jpg", {1200, 240, 1185, 1290}, false},
    {"Image3", ":/pictures/egg_portrait3.jpg", {2400, 240, 1185, 1290}, false},
    {"Image4", ":/pictures/egg_portrait4.jpg", {3480, 240, 1185, 1290}, false},
    {"Image5", ":/pictures/egg_portrait5.jpg", {4680, 240, 1185, 1290}, false},
    {"Image6", ":/pictures/egg_portrait6.jpg", {120, 2040, 1185, 1290}, false},
    {"Image7", ":/pictures/egg_portrait7.jpg", {1080, 2040, 1185, 1290}, false},
    {"Image8", ":/pictures/egg_portrait8.jpg", {2280, 2040, 1185, 1290}, false},
    {"Image9", ":/pictures/egg_one_day.jpg", {360, 3600, 2655, 1695}, true},
    {"Image10", ":/pictures/egg_test_match.jpg", {3600, 2880, 2880, 2595}, true},
};
} // namespace

const QString frmEgg::kBatsman = QStringLiteral("Dusty Squarecut");

frmEgg::frmEgg(Navigator&) : FormWith(kForm) {}

void frmEgg::buildControls(FormWindow& window) {
    controls_ = std::make_unique<EggControls>();
    auto& ui = *controls_;
    QWidget* client = window.client();
    for (int i = 0; i < 10; ++i) {
        const GalleryPicture& p = kPictures[i];
        QLabel* image = makeImage(client, {p.name, p.stretch ? nullptr : p.picture, p.rect});
        // A single-line border; the picture starts inside it.
        image->setFrameStyle(QFrame::Box | QFrame::Plain);
        image->setLineWidth(1);
        if (p.stretch) {
            // Stretched into a box far smaller than itself: decoded straight to the box's
            // size, so the full picture and a scaled copy of it are never both held.
            image->setPixmap(loadPictureAtSize(p.picture, image->contentsRect().size(),
                                               qGuiApp->devicePixelRatio()));
        }
        image->setAccessibleName(kBatsman);
        ui.Image[i] = image;
    }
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
