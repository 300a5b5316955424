// The window lifecycle and the navigation layer, on a small window of the tests' own,
// plus the controls the designs rely on.

#include "fakes/Fakes.h"
#include "platform/forms/Controls.h"
#include "platform/forms/PictureButton.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace forms;

namespace {
struct ProbeControls {
    Label* lblName;
    QLineEdit* txtName;
    QPushButton* cmdDefault;
    QPushButton* cmdCancel;
};

const FormDesign kProbeDesign{
    .name = "frmProbe",
    .caption = "Probe",
    .frame = design::Frame::FixedSingle,
    .clientWidth = 3000,
    .clientHeight = 1500,
};
const FormDesign kNoCloseDesign{
    .name = "frmNoClose",
    .caption = "No close box",
    .frame = design::Frame::FixedTool,
    .clientWidth = 3000,
    .clientHeight = 1500,
    .closeBox = false,
};

// A window with a load handler that records what it finds, and switches to make it
// unload itself while loading or refuse to unload.
class frmProbe : public FormWith<ProbeControls> {
public:
    static constexpr WindowKind Kind = WindowKind::About;
    explicit frmProbe(const FormDesign& design = kProbeDesign) : FormWith(design) {}

    QLineEdit* txtName() { return ui().txtName; }

    int loads = 0;
    int unloadRequests = 0;
    int defaultClicks = 0;
    int cancelClicks = 0;
    QString memberSeenAtLoad;
    QString member; // survives unloading
    bool unloadWhileLoading = false;
    bool refuseUnload = false;

protected:
    void buildControls(ProbeControls& ui, ClientArea* client, FormWindow& window) override {
        ui.lblName = design::makeLabel(client, {"lblName", "&Name", {0, 0, 900, 300}});
        ui.txtName = design::makeTextBox(client, {"txtName", "design", {900, 0, 1500, 300}});
        ui.cmdDefault = design::makeButton(client, {"cmdDefault", "Go", {0, 600, 900, 400}});
        ui.cmdCancel = design::makeButton(
            client, {"cmdCancel", "Stop", {900, 600, 900, 400}, {}, {}, nullptr, false});
        window.setDefaultButton(ui.cmdDefault);
        window.setCancelButton(ui.cmdCancel);
        setTabOrder({ui.lblName, ui.txtName, ui.cmdDefault});
        QObject::connect(ui.cmdDefault, &QPushButton::clicked, [this] { ++defaultClicks; });
        QObject::connect(ui.cmdCancel, &QPushButton::clicked, [this] { ++cancelClicks; });
    }
    void Form_Load() override {
        ++loads;
        memberSeenAtLoad = member;
        ui().txtName->setText(QStringLiteral("set at load"));
        if (unloadWhileLoading)
            unload();
    }
    void Form_Unload(bool& cancel) override {
        ++unloadRequests;
        cancel = refuseUnload;
    }
};

class frmNoClose : public frmProbe {
public:
    static constexpr WindowKind Kind = WindowKind::Egg;
    frmNoClose() : frmProbe(kNoCloseDesign) {}
};

struct ProbeGame : FakeGame {
    ProbeGame() {
        nav.setFactory(WindowKind::About, [](Navigator&) { return std::make_unique<frmProbe>(); });
        nav.setFactory(WindowKind::Egg, [](Navigator&) { return std::make_unique<frmNoClose>(); });
    }
    frmProbe& probe() { return get<frmProbe>(); }
};
} // namespace

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void readingAControlLoadsTheWindowHiddenFirst();
    void showNeitherReloadsNorResets();
    void unloadDestroysControlsButKeepsTheObject();
    void windowThatUnloadsItselfWhileLoadingIsNeverShown();
    void closingFromTheFrameIsAnUnloadThatMayBeCancelled();
    void windowWithoutCloseBoxIgnoresClose();
    void endProgramRemovesEveryWindowWithoutAsking();
    void aGoingWindowWaitsForTheNewOneToHaveTheKeyboard_data();
    void aGoingWindowWaitsForTheNewOneToHaveTheKeyboard();
    void kindsNotInTheGameAreIgnored();
    void enterAndEscapeReachDefaultAndHiddenCancelButtons();
    void labelMnemonicFocusesTheNextControl();
    void pictureButtonMasksItsColourAndAnswersSpace();
};

void TestPlatform::readingAControlLoadsTheWindowHiddenFirst() {
    ProbeGame game;
    QVERIFY(!game.loaded(WindowKind::About));
    // The reader sees what Form_Load put there, and nothing comes on screen.
    QCOMPARE(game.probe().txtName()->text(), QStringLiteral("set at load"));
    QCOMPARE(game.probe().loads, 1);
    QVERIFY(game.loaded(WindowKind::About));
    QVERIFY(!game.shown(WindowKind::About));
}

void TestPlatform::showNeitherReloadsNorResets() {
    ProbeGame game;
    game.nav.Show(WindowKind::About);
    QVERIFY(game.shown(WindowKind::About));
    game.probe().txtName()->setText(QStringLiteral("typed"));
    game.nav.Hide(WindowKind::About);
    QVERIFY(game.loaded(WindowKind::About) && !game.shown(WindowKind::About));
    game.nav.Show(WindowKind::About);
    game.nav.Show(WindowKind::About);
    QCOMPARE(game.probe().txtName()->text(), QStringLiteral("typed"));
    QCOMPARE(game.probe().loads, 1);
}

void TestPlatform::unloadDestroysControlsButKeepsTheObject() {
    ProbeGame game;
    game.nav.Show(WindowKind::About);
    frmProbe* instance = &game.probe();
    QPointer<QLineEdit> oldBox = instance->txtName();
    oldBox->setText(QStringLiteral("typed"));
    instance->member = QStringLiteral("kept");

    game.nav.Unload(WindowKind::About);
    QVERIFY(!game.loaded(WindowKind::About));
    QVERIFY(!oldBox->isVisible());
    FakeGame::settle();
    QVERIFY(oldBox.isNull());

    // Same object, fresh window from the design, Form_Load again with the members intact.
    QCOMPARE(&game.probe(), instance);
    QCOMPARE(instance->txtName()->text(), QStringLiteral("set at load"));
    QCOMPARE(instance->loads, 2);
    QCOMPARE(instance->memberSeenAtLoad, QStringLiteral("kept"));
    QCOMPARE(instance->unloadRequests, 1);
}

void TestPlatform::windowThatUnloadsItselfWhileLoadingIsNeverShown() {
    ProbeGame game;
    game.probe().unloadWhileLoading = true;
    game.nav.Show(WindowKind::About);
    QVERIFY(!game.loaded(WindowKind::About));
    QVERIFY(!game.shown(WindowKind::About));
    QCOMPARE(game.probe().loads, 1);
    FakeGame::settle();
    QVERIFY(game.quitCodes.isEmpty());
}

void TestPlatform::closingFromTheFrameIsAnUnloadThatMayBeCancelled() {
    ProbeGame game;
    game.nav.Show(WindowKind::Main); // a main window exists, so closing others ends nothing
    game.nav.Show(WindowKind::About);
    game.probe().refuseUnload = true;
    game.probe().window()->close();
    QVERIFY(game.shown(WindowKind::About));

    game.probe().refuseUnload = false;
    game.probe().window()->close();
    QVERIFY(!game.loaded(WindowKind::About));
    QCOMPARE(game.probe().unloadRequests, 2);
    QVERIFY(game.quitCodes.isEmpty());
}

void TestPlatform::windowWithoutCloseBoxIgnoresClose() {
    ProbeGame game;
    game.nav.Show(WindowKind::Egg);
    auto& window = *game.get<frmNoClose>().window();
    QVERIFY(!(window.windowFlags() & Qt::WindowCloseButtonHint));
    window.close(); // what Alt+F4 asks for
    QVERIFY(game.shown(WindowKind::Egg));
    QCOMPARE(game.get<frmNoClose>().unloadRequests, 0);
}

void TestPlatform::endProgramRemovesEveryWindowWithoutAsking() {
    ProbeGame game;
    game.nav.Show(WindowKind::About);
    game.nav.Show(WindowKind::Egg);
    game.probe().refuseUnload = true;
    game.nav.EndProgram();
    game.nav.EndProgram();
    QVERIFY(!game.shown(WindowKind::About) && !game.shown(WindowKind::Egg));
    QCOMPARE(game.probe().unloadRequests, 0);
    QCOMPARE(game.quitCodes, QList<int>{0});
}

void TestPlatform::aGoingWindowWaitsForTheNewOneToHaveTheKeyboard_data() {
    QTest::addColumn<bool>("unload");
    QTest::newRow("hidden") << false;
    QTest::newRow("unloaded") << true;
}

void TestPlatform::aGoingWindowWaitsForTheNewOneToHaveTheKeyboard() {
    QFETCH(bool, unload);
    ProbeGame game;
    game.nav.Show(WindowKind::About);
    const QPointer<FormWindow> going = game.probe().window();
    QVERIFY(QTest::qWaitForWindowActive(going));
    QLineEdit* typedInBefore = game.probe().txtName();
    // The new window is shown and asked to be activated; the window system has not
    // done it yet when the old one is told to go.
    game.nav.Show(WindowKind::Egg);
    FormWindow* next = game.get<frmNoClose>().window();
    QVERIFY(!next->isActiveWindow());
    if (unload)
        game.nav.Unload(WindowKind::About);
    else
        game.nav.Hide(WindowKind::About);
    QVERIFY(!game.shown(WindowKind::About));
    QVERIFY(going && going->isVisible());
    // What the player types meanwhile goes to the new window, not the one going.
    QTest::keyClicks(going->focusWidget(), QStringLiteral("ab"));
    QTRY_VERIFY(next->isActiveWindow());
    QTRY_VERIFY(!going || !going->isVisible());
    QCOMPARE(game.get<frmNoClose>().txtName()->text(), QStringLiteral("set at loadab"));
    if (!unload)
        QCOMPARE(typedInBefore->text(), QStringLiteral("set at load"));
    QCOMPARE(game.loaded(WindowKind::About), !unload);
}

void TestPlatform::kindsNotInTheGameAreIgnored() {
    FakeGame game;
    game.nav.setFactory(WindowKind::Readme, nullptr);
    game.nav.Show(WindowKind::Readme);
    game.nav.Hide(WindowKind::Readme);
    game.nav.Unload(WindowKind::Readme);
    QCOMPARE(game.form(WindowKind::Readme), nullptr);
}

void TestPlatform::enterAndEscapeReachDefaultAndHiddenCancelButtons() {
    ProbeGame game;
    game.nav.Show(WindowKind::About);
    frmProbe& probe = game.probe();
    QVERIFY(!probe.window()->cancelButton()->isVisible());
    QTest::keyClick(probe.txtName(), Qt::Key_Return);
    QTest::keyClick(probe.txtName(), Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(probe.txtName(), Qt::Key_Escape);
    QCOMPARE(probe.defaultClicks, 2);
    QCOMPARE(probe.cancelClicks, 1);
}

void TestPlatform::labelMnemonicFocusesTheNextControl() {
    ProbeGame game;
    game.nav.Show(WindowKind::About);
    FormWindow* window = game.probe().window();
    QVERIFY(FakeGame::activate(window));
    auto* button = window->findChild<QPushButton*>(QStringLiteral("cmdDefault"));
    button->setFocus();
    QTest::keyClick(window, Qt::Key_N, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), game.probe().txtName());
}

void TestPlatform::pictureButtonMasksItsColourAndAnswersSpace() {
    QImage picture(4, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 255, 255)); // the mask colour
    picture.setPixel(1, 0, qRgb(250, 248, 252)); // the same after JPEG compression
    picture.setPixel(2, 0, qRgb(0, 0, 0));
    picture.setPixel(3, 0, qRgb(200, 30, 30));
    PictureButton button;
    button.setPicture(picture);
    button.setMaskColor(Qt::white);
    const QImage face = button.face().toImage();
    QCOMPARE(qAlpha(face.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(face.pixel(1, 0)), 0);
    QCOMPARE(face.pixel(2, 0), qRgb(0, 0, 0));
    QCOMPARE(face.pixel(3, 0), qRgb(200, 30, 30));
    button.setUseMask(false);
    QCOMPARE(qAlpha(button.face().toImage().pixel(0, 0)), 255);

    QSignalSpy clicks(&button, &PictureButton::clicked);
    QCOMPARE(button.focusPolicy(), Qt::StrongFocus);
    QTest::keyClick(&button, Qt::Key_Space);
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::keyClick(&button, Qt::Key_Return); // Enter belongs to the window's default button
    QCOMPARE(clicks.count(), 2);
}

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
