// The About box, its system information button and credit labels, the hidden codes of
// its OK button and the picture gallery, on fake services.

#include "about/frmAbout.h"
#include "about/frmEgg.h"
#include "app/Module1.h"
#include "app/frmMain.h"
#include "app/frmMoney.h"
#include "app/frmSplash.h"
#include "fakes/Fakes.h"
#include "platform/forms/Controls.h"
#include "platform/forms/PictureButton.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

using namespace forms;

namespace {
// The key read first when System Info is pressed. When its "PATH" value exists, that value alone
// decides the outcome, as the open count in systemInformation shows.
const std::string kFirstKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
// This key is asked only when the first value is missing. Its "MSINFO" value names a folder that
// is expected to hold MSINFO32.EXE.
const std::string kSecondKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
// The text of the single box the About box raises whenever nothing can be started.
const QString kUnavailable = QStringLiteral("System Information Is Unavailable At This Time");

// Drives the game through the splash and money dialog to the main window, so each test begins with
// the About box not yet loaded.
struct AboutGame : FakeGame {
    // The money text defaults to "b100". The hidden-code tests type their code into the money box
    // later, because the About box's OK button acts on whatever that box holds.
    explicit AboutGame(const QString& money = QStringLiteral("b100")) {
        Module1::Main(nav);
        // Clicking the splash picture continues to the money dialog, and Return there accepts the
        // sum and moves on to the main window.
        QTest::mouseClick(get<frmSplash>().window()->client(), Qt::LeftButton);
        get<frmMoney>().txtSum()->setText(money);
        QTest::keyClick(get<frmMoney>().txtSum(), Qt::Key_Return);
        // Boxes raised on the way to the main window are dropped, so a test counts only the
        // messages its own steps cause.
        messages.shown.clear();
    }
    frmAbout& openAbout() {
        // Opens the box through the Help menu action, as a player would. Triggering it again
        // brings back the box already loaded, as aboutBoxShowsItsDesign checks.
        child<QAction>(get<frmMain>(), "mnuHelpAbout")->trigger();
        return get<frmAbout>();
    }
    void pressOK() {
        // cmdOK is a PictureButton, not a QPushButton, so it is found by that type and clicked
        // with the mouse.
        QTest::mouseClick(child<PictureButton>(get<frmAbout>(), "cmdOK"), Qt::LeftButton);
    }
    // Looks the label up by object name in the About box that is already loaded, so openAbout must
    // come first.
    QString label(const char* name) { return child<QLabel>(get<frmAbout>(), name)->text(); }
};
} // namespace

class TestAbout : public QObject {
    Q_OBJECT
private slots:
    void aboutBoxShowsItsDesign();
    void systemInformation_data();
    void systemInformation();
    void creditLabelsMailTheirPeople();
    void hiddenCodes_data();
    void hiddenCodes();
    void galleryIsOneWindowThatOutlivesTheAboutBox();
};

void TestAbout::aboutBoxShowsItsDesign() {
    AboutGame game;
    frmAbout& about = game.openAbout();
    QVERIFY(game.shown(WindowKind::About));
    QVERIFY(game.shown(WindowKind::Main));
    FormWindow* window = about.window();
    QCOMPARE(window->windowTitle(), QStringLiteral("About The Wicketvale"));
    QCOMPARE(window->client()->size(), QSize(407, 239));
    QCOMPARE(game.label("lblTitle"), QStringLiteral("The Wicketvale"));
    QCOMPARE(game.label("lblVersion"), QStringLiteral("Version 1.0.6"));
    QCOMPARE(game.label("lblDescription"),
             QStringLiteral("Simulates  a match Between India and other Teams."));
    QCOMPARE(game.label("lblPhoto1"), QStringLiteral("Photos courtsy"));
    QCOMPARE(game.label("lblFree"), QStringLiteral("FREEWARE"));
    QCOMPARE(game.label("lblDisclaimer"),
             QStringLiteral("This program is not to hurt Indian Cricket Team, its fans, and vice "
                            "versa. It is made especially for the ICC and BCCI"));
    QCOMPARE(child<QLabel>(about, "lblPhoto2")->toolTip(),
             QStringLiteral("Double Click to email him."));
    QCOMPARE(child<QPushButton>(about, "cmdSysInfo")->text(), QStringLiteral("&System Info..."));
    {
        // Its face is flat in its own grey, inside a raised edge: light above and to the
        // left, dark below and to the right. Only the caption covers any of it.
        QWidget* sysInfo = child<QPushButton>(about, "cmdSysInfo");
        // Renders the button into an image so the colours of its face and edge can be tested pixel
        // by pixel.
        const QImage face = sysInfo->grab().toImage();
        const QRgb grey = qRgb(224, 224, 224);
        int faceColoured = 0;
        int inside = 0;
        // The two-pixel margin on every side leaves out the raised edge, so only the face is
        // counted.
        for (int y = 2; y < face.height() - 2; ++y) {
            for (int x = 2; x < face.width() - 2; ++x, ++inside)
                faceColoured += face.pixel(x, y) == grey;
        }
        // At least 80% of the inner pixels must be exactly the grey. For an inner area of 96×26 =
        // 2496 pixels, at least 1997 must match, which leaves room for the caption.
        QVERIFY2(faceColoured * 10 >= inside * 8,
                 qPrintable(QStringLiteral("%1 of %2").arg(faceColoured).arg(inside)));
        // A corner lighter than the face at the top left, and darker ones at the bottom right and
        // just inside it, make the raised edge.
        QVERIFY(qGray(face.pixel(0, 0)) > 224);
        QVERIFY(qGray(face.pixel(face.width() - 1, face.height() - 1)) < 224);
        QVERIFY(qGray(face.pixel(face.width() - 2, face.height() - 2)) < 224);
    }
    // cmdOKi and picIcon are part of the design but stay hidden.
    QVERIFY(!child<QPushButton>(about, "cmdOKi")->isVisibleTo(window));
    QVERIFY(!child<QLabel>(about, "picIcon")->isVisibleTo(window));
    // The focus starts on OK, so a key press acts on it first.
    QCOMPARE(window->focusWidget(), child<PictureButton>(about, "cmdOK"));

    // A second "About" only brings the same box to the front: no second load.
    child<QLabel>(about, "lblVersion")->setText(QStringLiteral("changed"));
    // The changed text surviving a second open proves the box was not built again.
    game.openAbout();
    QCOMPARE(about.window(), window);
    QCOMPARE(game.label("lblVersion"), QStringLiteral("changed"));
    // Closed from its frame it goes quietly, and comes back from its design.
    window->close();
    // Lets the close and unload that follow it run before the check of whether the box is still
    // loaded.
    FakeGame::settle();
    QVERIFY(!game.loaded(WindowKind::About));
    QVERIFY(game.messages.shown.isEmpty());
    game.openAbout();
    // After the unload the box is rebuilt from its design, so the changed text is gone.
    QCOMPARE(game.label("lblVersion"), QStringLiteral("Version 1.0.6"));
}

void TestAbout::systemInformation_data() {
    // The first value (type, bytes; type 0: missing), the second (a folder; none when
    // null, "%1" stands for a real folder), whether that folder holds the program,
    // whether starts succeed; then what starts ("%1" again) and whether the player is
    // told it is unavailable.
    QTest::addColumn<int>("firstType");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("holdsProgram");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QString>("started");
    QTest::addColumn<bool>("unavailable");
    // The length of 32 is given so the QByteArray keeps the terminating NUL. The spaces, quotes
    // and ampersand check that the value is started as it stands, and the expected start is the
    // first 31 bytes, without the NUL.
    const QByteArray path("/opt/sys info/it's \"here\" & now\0", 32);
    QTest::newRow("first value wins, unchecked")
        << 1 << path << "%1" << true << true << QString::fromLatin1(path.left(31)) << false;
    // The launch fails, so nothing is recorded as started and the unavailable box appears.
    QTest::newRow("first value names nothing that starts")
        << 1 << path << "%1" << true << false << QString() << true;
    // A value holding only its terminator counts as empty, and the second key is still never
    // asked.
    QTest::newRow("first value empty")
        << 1 << QByteArray("\0", 1) << "%1" << true << true << QString() << true;
    // A value of any type but text is not used, whatever bytes it holds.
    QTest::newRow("first value of a type that is not read")
        << 3 << QByteArray("\x01\x02", 2) << "%1" << true << true << QString() << true;
    QTest::newRow("first value of length 0")
        << 1 << QByteArray() << "%1" << true << true << QString() << true;
    // With the first value missing, the program's path is the folder, a "/" and the file name.
    QTest::newRow("first missing, folder holds the program")
        << 0 << QByteArray() << "%1" << true << true << "%1/MSINFO32.EXE" << false;
    // A trailing separator is kept, so the separator appears twice in the started path.
    QTest::newRow("first missing, folder with a trailing separator")
        << 0 << QByteArray() << "%1/" << true << true << "%1//MSINFO32.EXE" << false;
    // The program file is missing, so nothing is launched even though starts would succeed.
    QTest::newRow("first missing, folder without the program")
        << 0 << QByteArray() << "%1" << false << true << QString() << true;
    // With neither key present, two keys are opened and the player is told the information is
    // unavailable.
    QTest::newRow("both missing") << 0 << QByteArray() << QString() << false << true << QString()
                                  << true;
}

void TestAbout::systemInformation() {
    QFETCH(int, firstType);
    QFETCH(QByteArray, first);
    QFETCH(QString, folder);
    QFETCH(bool, holdsProgram);
    QFETCH(bool, starts);
    QFETCH(QString, started);
    QFETCH(bool, unavailable);
    AboutGame game;
    // The fake game's scratch folder. Every "%1" in the folder and started columns is replaced by
    // it.
    const QString real = game.folder.path();
    // A type of 0 leaves the first value unset, which is how the table marks it as missing.
    if (firstType != 0)
        game.registry.set(registry::kLocalMachine, kFirstKey, "PATH",
                          {static_cast<std::uint32_t>(firstType), first.toStdString()});
    if (!folder.isNull()) {
        // The folder is stored as local 8-bit bytes with a terminating NUL, in the form of a text
        // value.
        const QByteArray text = folder.arg(real).toLocal8Bit() + '\0';
        game.registry.set(registry::kLocalMachine, kSecondKey, "MSINFO",
                          {registry::kText, text.toStdString()});
    }
    if (holdsProgram)
        game.writeFile("MSINFO32.EXE", "program");
    // Sets whether the fake programs service reports each start as successful.
    game.programs.starts = starts;

    frmAbout& about = game.openAbout();
    QTest::mouseClick(child<QPushButton>(about, "cmdSysInfo"), Qt::LeftButton);

    // At most one program is recorded as started per press.
    QCOMPARE(game.programs.started,
             started.isEmpty() ? QStringList() : QStringList{started.arg(real)});
    QCOMPARE(game.messages.shown.size(), unavailable ? 1 : 0);
    if (unavailable) {
        const ShownMessage& box = game.messages.shown.first();
        QCOMPARE(box.text, kUnavailable);
        QCOMPARE(box.title, QStringLiteral("Stumpline"));
        QCOMPARE(box.icon, MessageIcon::None);
        QCOMPARE(box.buttons, MessageButtons::Ok);
        // The box must belong to the About form.
        QCOMPARE(box.askedBy, QStringLiteral("frmAbout"));
    }
    // A first value that is there settles it (or fails it): the second key is never
    // asked.
    QCOMPARE(game.registry.opens.size(), size_t(firstType != 0 ? 1 : 2));
    // The About box stays open after the button, whatever happened.
    QVERIFY(game.shown(WindowKind::About));
}

void TestAbout::creditLabelsMailTheirPeople() {
    AboutGame game;
    frmAbout& about = game.openAbout();
    auto* developer = child<QLabel>(about, "lblD2");
    auto* photos = child<QLabel>(about, "lblPhoto2");
    QTest::mouseClick(developer, Qt::LeftButton);
    // The developer's label mails on a single click, with the game's subject in the mailto target.
    QCOMPARE(game.launcher.targets,
             QStringList{"mailto:" + frmAbout::kDeveloperMail + "?subject=TheWicketvale"});
    // The photo credit takes only a double click.
    QTest::mouseClick(photos, Qt::LeftButton);
    // A single click on the photo credit launches nothing.
    QCOMPARE(game.launcher.targets.size(), 1);
    QTest::mouseDClick(photos, Qt::LeftButton);
    QCOMPARE(game.launcher.targets.last(),
             "mailto:" + frmAbout::kPhotoMail + "?subject=TheWicketvale");
    QCOMPARE(game.launcher.targets.size(), 2);
    // A double click as the mouse gives it: a click, then the double click and its
    // release. It mails each of them once, the developer on the click, the photographer
    // on the double click.
    for (QLabel* credit : {developer, photos}) {
        // Cleared for each credit, so the count below covers only that credit's events.
        game.launcher.targets.clear();
        QTest::mouseClick(credit, Qt::LeftButton);
        QTest::mouseDClick(credit, Qt::LeftButton);
        QTest::mouseRelease(credit, Qt::LeftButton);
        // Across the click, double click and release, each label launches exactly once.
        QCOMPARE(game.launcher.targets.size(), 1);
    }
    // Both credits show a bitmap cursor rather than one of the standard shapes.
    QVERIFY(developer->cursor().shape() == Qt::BitmapCursor);
    QVERIFY(photos->cursor().shape() == Qt::BitmapCursor);
    QVERIFY(game.messages.shown.isEmpty());
}

// Each row gives a money-box code, the box it should raise, the target it should launch, whether
// the About box stays loaded, and whether the gallery opens.
void TestAbout::hiddenCodes_data() {
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("text"); // the box shown, if any
    QTest::addColumn<QString>("title");
    QTest::addColumn<MessageIcon>("icon");
    QTest::addColumn<QString>("launched");
    QTest::addColumn<bool>("aboutStays");
    QTest::addColumn<bool>("gallery");
    // The title used by most of the hidden-code boxes.
    const QString game = QStringLiteral("The Wicketvale");
    // This code raises no box and launches nothing; it unloads the About box and opens the
    // gallery.
    QTest::newRow("Parvel") << "Parvel" << QString() << QString() << MessageIcon::None << QString()
                            << false << true;
    // Raises a box first, then launches its target, and the About box stays.
    QTest::newRow("Gimblexa") << "Gimblexa"
                              << "Here are some great deals" << game << MessageIcon::None
                              << frmAbout::kMakerOtherProgram << true << false;
    // Launches its target with no box at all.
    QTest::newRow("QZK") << "QZK" << QString() << QString() << MessageIcon::None
                         << frmAbout::kMakerHomePage << true << false;
    const QString credits = QStringLiteral(
        "The Wicketvale was written by Kiran Covedrive, aged 16. Many thanks to the beta "
        "testers Asha Legbye, Dev Googly and Meera Yorker, and to many others. The game was "
        "written in C++ with Qt. Thank you for Playing this Game. Please e-mail me for any "
        "suggestions, feedback and bugs, if you find any. Please read the readme file to know "
        "more. Of course, you can visit the Game's Web site any time.");
    // Shows the credits with an information icon, then the About box goes.
    QTest::newRow("Flarnet") << "Flarnet" << credits << game << MessageIcon::Information
                             << QString() << false << false;
    QTest::newRow("KRT47") << "KRT47"
                           << "Here is one of the two Best Cricket Games!" << game
                           << MessageIcon::None << frmAbout::kBestCricketGame << true << false;
    QTest::newRow("DXP52") << "DXP52"
                           << "Here is our preffered Cricket Game!" << game << MessageIcon::None
                           << frmAbout::kPreferredCricketGame << true << false;
    // Only this lowercase form works. It raises a box titled Match Result, and the box stays.
    QTest::newRow("wb") << "wb"
                        << "India won but it was not bribed."
                        << "Match Result" << MessageIcon::Information << QString() << true << false;
    // Near misses in case, spacing, tabs, other sums and the empty text match no code. OK then
    // just unloads the box.
    for (const char* other : {"parvel", " Parvel", "Parvel ", "WB", "b100", "Parvel\tx", ""})
        QTest::newRow(qPrintable(QStringLiteral("other: '%1'").arg(other)))
            << other << QString() << QString() << MessageIcon::None << QString() << false << false;
}

void TestAbout::hiddenCodes() {
    QFETCH(QString, money);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(MessageIcon, icon);
    QFETCH(QString, launched);
    QFETCH(bool, aboutStays);
    QFETCH(bool, gallery);
    AboutGame game;
    // Set after the fixture has passed the money dialog, because OK reads the box's text at the
    // time of the press.
    game.get<frmMoney>().txtSum()->setText(money);
    game.openAbout();
    // While a box is open nothing is launched yet and the About box is still there.
    bool launchedBeforeBox = false, aboutGoneDuringBox = false;
    // Called while each box is open. It records whether that press has launched too early or the
    // About box has already gone.
    game.messages.whileOpen = [&](const ShownMessage&) {
        // The n-th box opens after n - 1 launches at most.
        launchedBeforeBox |= game.launcher.targets.size() >= game.messages.shown.size();
        aboutGoneDuringBox = !game.shown(WindowKind::About);
    };
    // When the box stays, OK is pressed a second time to show that the code works again on the
    // same box.
    for (int press = 0; press < (aboutStays ? 2 : 1); ++press) {
        game.pressOK();
        FakeGame::settle();
    }
    const int presses = aboutStays ? 2 : 1;
    // One box per press for the codes that raise one, and none otherwise.
    QCOMPARE(game.messages.shown.size(), text.isNull() ? 0 : presses);
    if (!text.isNull()) {
        QCOMPARE(game.messages.shown.first().text, text);
        QCOMPARE(game.messages.shown.first().title, title);
        QCOMPARE(game.messages.shown.first().icon, icon);
        QCOMPARE(game.messages.shown.first().buttons, MessageButtons::Ok);
    }
    QStringList targets;
    // One launch of the same target per press.
    for (int i = 0; !launched.isNull() && i < presses; ++i)
        targets << launched;
    QCOMPARE(game.launcher.targets, targets);
    QVERIFY(!launchedBeforeBox);
    QVERIFY(!aboutGoneDuringBox);
    // Checks that the box is loaded or unloaded, not only whether it is shown.
    QCOMPARE(game.loaded(WindowKind::About), aboutStays);
    QCOMPARE(game.shown(WindowKind::Egg), gallery);
    QVERIFY(game.shown(WindowKind::Main));
    // The money text is left as it was typed.
    QCOMPARE(game.get<frmMoney>().txtSum()->text(), money);
}

void TestAbout::galleryIsOneWindowThatOutlivesTheAboutBox() {
    // This code in the money box opens the gallery when OK is pressed.
    AboutGame game(QStringLiteral("Parvel"));
    game.openAbout();
    game.pressOK();
    FakeGame::settle();
    frmEgg& egg = game.get<frmEgg>();
    FormWindow* gallery = egg.window();
    QVERIFY(gallery && gallery->isVisible());
    // The gallery outlives the About box, which is unloaded by then.
    QVERIFY(!game.loaded(WindowKind::About));
    QCOMPARE(gallery->windowTitle(), QStringLiteral("Easter Egg"));
    QCOMPARE(gallery->client()->size(), QSize(461, 373));
    QCOMPARE(child<QLabel>(egg, "Label1")->text(), QStringLiteral("Dusty Squarecut"));
    // All ten picture labels, from Image1 to Image10, hold a pixmap.
    for (int i = 1; i <= 10; ++i) {
        auto* image = child<QLabel>(egg, qPrintable(QStringLiteral("Image%1").arg(i)));
        QVERIFY2(!image->pixmap().isNull(), qPrintable(image->objectName()));
    }
    // Image1 is shown at the picture's own size.
    QCOMPARE(child<QLabel>(egg, "Image1")->pixmap().size(), QSize(75, 82));
    // The two big pictures are stretched to fill their boxes, inside the border.
    const struct {
        const char* name;
        const char* picture;
        QSize size;
    } stretched[] = {{"Image9", ":/pictures/egg_one_day.jpg", {420, 343}},
                     {"Image10", ":/pictures/egg_test_match.jpg", {500, 465}}};
    for (const auto& s : stretched) {
        auto* image = child<QLabel>(egg, s.name);
        const QImage full(QString::fromLatin1(s.picture));
        // Checks the source pictures themselves, so the stretch test below compares against the
        // right image.
        QCOMPARE(full.size(), s.size);
        const QImage shown = image->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        // The pixmap fills the label's contents rectangle, inside its border. Its
        // device-independent size keeps this check true at any screen scale.
        QCOMPARE(image->pixmap().deviceIndependentSize().toSize(), image->contentsRect().size());
        // The reference is the source scaled smoothly to the shown size, ignoring aspect ratio, in
        // the same format for comparing pixel by pixel.
        const QImage expected =
            full.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB32);
        qint64 difference = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb a = shown.pixel(x, y), b = expected.pixel(x, y);
                difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                              std::abs(qBlue(a) - qBlue(b));
            }
        }
        // The mean absolute difference per channel must stay below 6 of 255, which allows for a
        // different scaler. For 400×300 pixels, the sum must stay under 6 × 3 × 120000 =
        // 2,160,000.
        const double perChannel = double(difference) / (3.0 * shown.width() * shown.height());
        QVERIFY2(
            perChannel < 6.0,
            qPrintable(
                QStringLiteral("%1 differs from its picture by %2").arg(s.name).arg(perChannel)));
    }

    // Hidden, the gallery lets every picture go, the stretched ones too; shown again, each
    // comes back at its size.
    game.nav.Hide(WindowKind::Egg);
    FakeGame::settle();
    for (int i = 1; i <= 10; ++i) {
        auto* image = child<QLabel>(egg, qPrintable(QStringLiteral("Image%1").arg(i)));
        QVERIFY2(image->pixmap().isNull(), qPrintable(image->objectName()));
    }
    // Showing it again reloads them, and the stretched ones are fitted to their boxes once more.
    game.nav.Show(WindowKind::Egg);
    FakeGame::settle();
    QCOMPARE(child<QLabel>(egg, "Image1")->pixmap().size(), QSize(75, 82));
    for (const auto& s : stretched) {
        auto* image = child<QLabel>(egg, s.name);
        QCOMPARE(image->pixmap().deviceIndependentSize().toSize(), image->contentsRect().size());
    }

    // The same code again shows the gallery already open, never a second one.
    game.openAbout();
    game.pressOK();
    FakeGame::settle();
    // The same window comes back, so no second gallery is made.
    QCOMPARE(egg.window(), gallery);
    QVERIFY(!game.loaded(WindowKind::About));
}

// QTEST_MAIN builds the application object and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
