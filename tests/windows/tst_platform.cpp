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

const FormDesign kBystanderDesign{
    .name = "frmBystander",
    .caption = "Bystander",
    .frame = design::Frame::FixedSingle,
    .clientWidth = 3000,
    .clientHeight = 1500,
};

// A third window, for the player to turn to.
class frmBystander : public frmProbe {
public:
    static constexpr WindowKind Kind = WindowKind::Links;
    frmBystander() : frmProbe(kBystanderDesign) {}
};

struct ProbeGame : FakeGame {
    ProbeGame() {
        nav.setFactory(WindowKind::About, [](Navigator&) { return std::make_unique<frmProbe>(); });
        nav.setFactory(WindowKind::Egg, [](Navigator&) { return std::make_unique<frmNoClose>(); });
        nav.setFactory(WindowKind::Links,
                       [](Navigator&) { return std::make_unique<frmBystander>(); });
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
    void theHandOver_data();
    void theHandOver();
    void keysHeldLeaveTheModifiersAsTyped();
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

// The keyboard's hand-over from the probe, which goes, to the window without a close
// box, shown in its place and not yet activated when the probe goes.
enum class HandOver {
    Activates,
    NeverActivates,
    PlayerTurnsElsewhere,
    PlayerTurnsToAnotherProgram,
    ShownAgain,
    HiddenThenUnloaded
};
Q_DECLARE_METATYPE(HandOver)

void TestPlatform::theHandOver_data() {
    QTest::addColumn<HandOver>("how");
    QTest::newRow("the new window activates") << HandOver::Activates;
    QTest::newRow("the new window never activates") << HandOver::NeverActivates;
    QTest::newRow("the player turns to another window") << HandOver::PlayerTurnsElsewhere;
    QTest::newRow("the player turns to another program") << HandOver::PlayerTurnsToAnotherProgram;
    QTest::newRow("the going window is shown again") << HandOver::ShownAgain;
    QTest::newRow("hidden, then unloaded") << HandOver::HiddenThenUnloaded;
}

void TestPlatform::theHandOver() {
    QFETCH(HandOver, how);
    ProbeGame game;
    if (how == HandOver::PlayerTurnsElsewhere) {
        game.nav.Show(WindowKind::Links);
        QVERIFY(QTest::qWaitForWindowActive(game.get<frmBystander>().window()));
    }
    // The new window was on screen before, so that the desktop's activating it when it
    // is mapped is over; the going window has the keyboard.
    frmNoClose& nextForm = game.get<frmNoClose>();
    game.nav.Show(WindowKind::Egg);
    FormWindow* next = nextForm.window();
    QVERIFY(QTest::qWaitForWindowActive(next));
    game.nav.Show(WindowKind::About);
    const QPointer<FormWindow> going = game.probe().window();
    QVERIFY(QTest::qWaitForWindowActive(going));
    const QString goingTextBefore = game.probe().txtName()->text();
    // The desktop activates the new window only when the test says.
    next->windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus);
    const auto desktopActivatesNext = [next] {
        next->windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, false);
        return FakeGame::activate(next);
    };
    game.nav.Show(WindowKind::Egg);
    QVERIFY(!next->isActiveWindow());
    game.nav.Hide(WindowKind::About);
    QVERIFY(!game.shown(WindowKind::About));
    QVERIFY(going->isVisible());
    // Typed meanwhile, as the player types: into the window the window system still
    // sends the keys to. A key and a mnemonic (Alt+N: the label "&Name" hands the focus
    // to the text box); the Enter after them would press the leaving window's default
    // button, were the keys not held for the new window.
    nextForm.window()->findChild<QPushButton*>(QStringLiteral("cmdDefault"))->setFocus();
    QTest::keyClick(going->windowHandle(), Qt::Key_N, Qt::AltModifier);
    QTest::keyClick(going->windowHandle(), Qt::Key_X);
    QTest::keyClick(going->windowHandle(), Qt::Key_Return);
    QCOMPARE(game.probe().defaultClicks, 0);

    switch (how) {
    case HandOver::Activates:
        QVERIFY(going->isVisible());
        QVERIFY(desktopActivatesNext());
        QTRY_VERIFY(!going->isVisible());
        break;
    case HandOver::NeverActivates:
        // The going window leaves after a moment all the same; what was typed waits
        // for the new window to have the keyboard.
        QTRY_VERIFY_WITH_TIMEOUT(!going->isVisible(), 2000);
        QVERIFY(!next->isActiveWindow());
        QCOMPARE(nextForm.txtName()->text(), QStringLiteral("set at load"));
        QCOMPARE(nextForm.defaultClicks, 0);
        QVERIFY(desktopActivatesNext());
        break;
    case HandOver::PlayerTurnsElsewhere: {
        FormWindow* bystander = game.get<frmBystander>().window();
        QVERIFY(FakeGame::activate(bystander));
        // The hand-over is over at once, and nothing typed for the new window reaches it.
        QVERIFY(!going->isVisible());
        QTest::qWait(600);
        QVERIFY(bystander->isActiveWindow());
        QCOMPARE(nextForm.txtName()->text(), QStringLiteral("set at load"));
        QCOMPARE(game.get<frmBystander>().txtName()->text(), QStringLiteral("set at load"));
        return;
    }
    case HandOver::PlayerTurnsToAnotherProgram: {
        // No window of the game has the keyboard when the limit passes: what was typed
        // is dropped, and is not pressed on the new window when it comes back minutes
        // later.
        QApplication::setActiveWindow(nullptr);
        QTRY_VERIFY(!QApplication::activeWindow());
        QTRY_VERIFY_WITH_TIMEOUT(!going->isVisible(), 2000);
        QTest::qWait(1200);
        QVERIFY(desktopActivatesNext());
        QTest::qWait(100);
        QCOMPARE(nextForm.txtName()->text(), QStringLiteral("set at load"));
        QCOMPARE(nextForm.defaultClicks, 0);
        QCOMPARE(game.probe().defaultClicks, 0);
        return;
    }
    case HandOver::ShownAgain:
        // It stays, in front: nothing lets it go afterwards.
        game.nav.Show(WindowKind::About);
        QVERIFY(game.shown(WindowKind::About));
        QTest::qWait(600);
        QVERIFY(going && going->isVisible() && game.shown(WindowKind::About));
        QTRY_VERIFY(going->isActiveWindow());
        return;
    case HandOver::HiddenThenUnloaded:
        game.nav.Unload(WindowKind::About);
        QVERIFY(!game.loaded(WindowKind::About));
        QVERIFY(going && going->isVisible());
        QVERIFY(desktopActivatesNext());
        QTRY_VERIFY(!going);
        break;
    }
    // Whatever went on, the keys reached the new window once, as if typed there: the
    // mnemonic moved its focus to the text box, selecting its text as a mnemonic does,
    // the letter took the text's place, and Enter pressed its default button; the going
    // window took none of them.
    QTRY_COMPARE(nextForm.txtName()->text(), QStringLiteral("x"));
    QCOMPARE(QApplication::focusWidget(), nextForm.txtName());
    QCOMPARE(nextForm.defaultClicks, 1);
    QCOMPARE(game.probe().defaultClicks, 0);
    if (going && how != HandOver::HiddenThenUnloaded)
        QCOMPARE(game.probe().txtName()->text(), goingTextBefore);
}

void TestPlatform::keysHeldLeaveTheModifiersAsTyped() {
    ProbeGame game;
    frmNoClose& nextForm = game.get<frmNoClose>();
    game.nav.Show(WindowKind::Egg);
    FormWindow* next = nextForm.window();
    QVERIFY(QTest::qWaitForWindowActive(next));
    game.nav.Show(WindowKind::About);
    const QPointer<FormWindow> going = game.probe().window();
    QVERIFY(QTest::qWaitForWindowActive(going));
    next->windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus);
    game.nav.Show(WindowKind::Egg);
    game.nav.Hide(WindowKind::About);
    // An x, then Ctrl+A: the text is typed and then all selected, and once every key is
    // in, Ctrl is up again, as it was when the player typed them.
    nextForm.txtName()->setFocus();
    QTest::keyClick(going->windowHandle(), Qt::Key_X);
    QTest::keyClick(going->windowHandle(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(nextForm.txtName()->text(), QStringLiteral("set at load"));
    next->windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    QVERIFY(FakeGame::activate(next));
    QTRY_COMPARE(nextForm.txtName()->selectedText(), QStringLiteral("set at loadx"));
    QCOMPARE(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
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
