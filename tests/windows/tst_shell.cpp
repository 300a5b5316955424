// Splash, money dialog and main window on fake services: what the player sees after
// each click, key and answer.

#include "app/Module1.h"
#include "app/frmMain.h"
#include "app/frmMoney.h"
#include "app/frmSplash.h"
#include "fakes/Fakes.h"
#include "platform/forms/Controls.h"
#include "platform/forms/PictureButton.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace forms;

// Registers WindowKind with Qt's meta-type system, so values of it can sit in a QVariant and in
// QTest data columns.
Q_DECLARE_METATYPE(WindowKind)

namespace {
// The exact wording exitQuestion compares against. Any change to the game's text has to be made
// here too.
const QString kExitQuestion =
    QStringLiteral("Are you sure you want to exit? Indians haven't won with their best!");

// Runs the game on to the money dialog and, if asked, on to the main window.
void startGame(FakeGame& game) {
    // Starts the game as the real program would, which shows the splash.
    Module1::Main(game.nav);
    // A left click anywhere on the splash's client area moves on to the money dialog;
    // splashContinuesToMoney checks the other ways to get there.
    QTest::mouseClick(game.get<frmSplash>().window()->client(), Qt::LeftButton);
}

// Accepts the money dialog with its design text "b100" by pressing Return. That brings up "Good!"
// and the main window. If the final QVERIFY fails, it returns from this helper only; the test is
// still marked failed, but the caller keeps running.
void reachMainWindow(FakeGame& game) {
    startGame(game);
    QTest::keyClick(game.get<frmMoney>().txtSum(), Qt::Key_Return);
    // Clears the "Good!" box so that each caller counts only the message boxes its own steps
    // raise.
    game.messages.shown.clear();
    QVERIFY(game.shown(WindowKind::Main));
}
} // namespace

// Each test slot builds its own FakeGame, so no windows, answers or recorded messages carry over
// between tests. Each slot ending in _data supplies the rows that its twin slot then fetches with
// QFETCH.
class TestShell : public QObject {
    Q_OBJECT
private slots:
    void startShowsOnlyTheSplash();
    void splashContinuesToMoney_data();
    void splashContinuesToMoney();
    void startButtonJudgesTheMoney_data();
    void startButtonJudgesTheMoney();
    void refusedMoneyKeepsHugeTextAndFocus();
    void escapeSkipsTheMoneyWhateverTheText();
    void moneyMnemonicFocusesTheBox();
    void enterMoneyAgainShowsTheLastText();
    void closingMoneyBeforeMainEndsTheGame();
    void closingMoneyAfterMainLosesOnlyItsText();
    void exitQuestion_data();
    void exitQuestion();
    void helpOpensThePageBesideTheExecutable();
    void pictureButtonsAskFirst_data();
    void pictureButtonsAskFirst();
    void menusMatchTheDesign();
    void menuItemsForLaterWindowsAreHarmless();
};

namespace {
// Counts the paint events the splash picture gets.
struct SplashPaints : QObject {
    // Number of paint events seen so far. It is read once the filter has been removed.
    int count = 0;
    // Installed on the application, this sees every event for every object. It counts only paints
    // of the widget named "client" inside the window named "frmSplash".
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && widget->objectName() == "client" &&
            widget->window()->objectName() == "frmSplash")
            ++count;
        // Returns false so that every event, paints included, still reaches its widget.
        return false;
    }
};
} // namespace

// The filter is in place only while Module1::Main runs. No event loop turns in that span, so any
// paint counted was delivered inside Main itself.
void TestShell::startShowsOnlyTheSplash() {
    FakeGame game;
    SplashPaints paints;
    qApp->installEventFilter(&paints);
    // Main is called directly here, not through startGame, so nothing clicks the splash.
    Module1::Main(game.nav);
    qApp->removeEventFilter(&paints);
    // The picture is painted before the start routine returns, not on the first pass
    // of the event loop.
    QVERIFY(paints.count > 0);
    QVERIFY(game.shown(WindowKind::Splash));
    // Neither later window has even been loaded, let alone shown.
    QVERIFY(!game.loaded(WindowKind::Money));
    QVERIFY(!game.loaded(WindowKind::Main));
    FormWindow* splash = game.get<frmSplash>().window();
    QCOMPARE(splash->windowTitle(), QStringLiteral("The Wicketvale"));
    QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
    // The client area is 343 pixels high, covering rows 0 to 342. An OK button at y 344 therefore
    // sits fully outside it.
    QCOMPARE(splash->client()->size(), QSize(512, 343));
    // The OK button lies just below the picture: there for Enter, never seen.
    QCOMPARE(child<QPushButton>(game.get<frmSplash>(), "cmdOK")->y(), 344);
}

// Each row's "how" value is either a keyword ("picture", "enter", "alt+o") or the objectName of a
// Label on the splash. The final branch of the test clicks that label.
void TestShell::splashContinuesToMoney_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("click on the picture") << "picture";
    QTest::newRow("click on the title") << "lblCaption";
    QTest::newRow("click on the hint") << "Label1";
    QTest::newRow("Enter") << "enter";
    QTest::newRow("Alt+O") << "alt+o";
}

// Every way of leaving the splash must end in the same state: the splash hidden but kept, and the
// money dialog shown with its design text and with focus in it.
void TestShell::splashContinuesToMoney() {
    QFETCH(QString, how);
    FakeGame game;
    Module1::Main(game.nav);
    frmSplash& splash = game.get<frmSplash>();
    FormWindow* window = splash.window();
    // Key clicks reach only an active window, so the Enter and Alt+O rows depend on this
    // activation succeeding.
    QVERIFY(FakeGame::activate(window));
    // The point (40, 300) lies inside the 512x343 client and away from the labels, so the click
    // hits the picture itself.
    if (how == "picture")
        QTest::mouseClick(window->client(), Qt::LeftButton, {}, QPoint(40, 300));
    else if (how == "enter")
        QTest::keyClick(window, Qt::Key_Return);
    else if (how == "alt+o")
        QTest::keyClick(window, Qt::Key_O, Qt::AltModifier);
    else
        QTest::mouseClick(child<Label>(splash, how.toLatin1()), Qt::LeftButton);

    // A mnemonic press animates the button briefly before it clicks.
    QTRY_VERIFY(!game.shown(WindowKind::Splash));
    QVERIFY(game.loaded(WindowKind::Splash)); // hidden, not gone
    QVERIFY(game.shown(WindowKind::Money));
    QVERIFY(!game.loaded(WindowKind::Main));
    frmMoney& money = game.get<frmMoney>();
    QCOMPARE(money.window()->windowTitle(), QStringLiteral("Enter Money in US $s"));
    QCOMPARE(money.txtSum()->text(), QStringLiteral("b100"));
    QCOMPARE(money.window()->focusWidget(), money.txtSum());
    QVERIFY(game.messages.shown.isEmpty());
}

// An empty message means no box at all. The rows "98" and "99" are refused without any message.
void TestShell::startButtonJudgesTheMoney_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("toMain");
    QTest::newRow("b100") << "b100"
                          << "Good!" << true;
    QTest::newRow("a hidden code") << "xyzzy"
                                   << "Good!" << true;
    QTest::newRow("100") << "100"
                         << "Wrong Money!" << false;
    QTest::newRow("150") << "150"
                         << "Wrong Money!" << false;
    QTest::newRow("empty") << ""
                           << "Wrong Money!" << false;
    QTest::newRow("98") << "98"
                        << "" << false;
    QTest::newRow("99") << "99"
                        << "" << false;
}

// Sets the text directly, then clicks Start up to twice. The loop stops as soon as the money
// dialog hides.
void TestShell::startButtonJudgesTheMoney() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(bool, toMain);
    FakeGame game;
    startGame(game);
    frmMoney& money = game.get<frmMoney>();
    money.txtSum()->setText(typed);
    // Twice: a second press repeats the same verdict (or the same silence).
    for (int press = 0; press < 2 && game.shown(WindowKind::Money); ++press)
        QTest::mouseClick(child<QPushButton>(money, "cmdOK"), Qt::LeftButton);

    // Trace: for "b100", the first click shows "Good!" and hides the dialog, so there is one
    // message. For "100", the dialog stays up, the second click repeats "Wrong Money!", and there
    // are two messages.
    if (message.isEmpty()) {
        QVERIFY(game.messages.shown.isEmpty());
    } else {
        const ShownMessage& shown = game.messages.shown.first();
        QCOMPARE(shown.text, message);
        QCOMPARE(shown.title, QStringLiteral("Money"));
        // An accepted text gets an Information icon; a refused one gets a Warning icon.
        QCOMPARE(shown.icon, toMain ? MessageIcon::Information : MessageIcon::Warning);
        QCOMPARE(shown.buttons, MessageButtons::Ok);
        QCOMPARE(game.messages.shown.size(), toMain ? 1 : 2);
    }
    QCOMPARE(game.shown(WindowKind::Main), toMain);
    QCOMPARE(game.shown(WindowKind::Money), !toMain);
    // The dialog is hidden or kept, but never unloaded, whatever the verdict.
    QVERIFY(game.loaded(WindowKind::Money));
    QCOMPARE(money.txtSum()->text(), typed);
    // Focus returns to the box only after a refusal that came with a message.
    if (!toMain && !message.isEmpty())
        QCOMPARE(money.window()->focusWidget(), money.txtSum());
}

void TestShell::refusedMoneyKeepsHugeTextAndFocus() {
    FakeGame game;
    startGame(game);
    frmMoney& money = game.get<frmMoney>();
    // 100000 copies of the digit 1: a number far too long for any usual integer type, which must
    // still be refused with one plain "Wrong Money!".
    const QString huge(100000, u'1');
    money.txtSum()->setText(huge);
    QTest::keyClick(money.txtSum(), Qt::Key_Return);
    QCOMPARE(game.messages.shown.size(), 1);
    QCOMPARE(game.messages.shown.first().text, QStringLiteral("Wrong Money!"));
    QCOMPARE(money.txtSum()->text(), huge);
    QCOMPARE(money.window()->focusWidget(), money.txtSum());
    QVERIFY(game.shown(WindowKind::Money));
}

void TestShell::escapeSkipsTheMoneyWhateverTheText() {
    // Escape must skip the dialog whether the text would be accepted, refused or empty. Each text
    // gets a fresh FakeGame.
    for (const QString& typed : {QStringLiteral("b100"), QStringLiteral("100"), QString()}) {
        FakeGame game;
        startGame(game);
        frmMoney& money = game.get<frmMoney>();
        money.txtSum()->setText(typed);
        // Main must not be up yet while the box is open.
        game.messages.whileOpen = [&](const ShownMessage&) {
            QVERIFY(!game.loaded(WindowKind::Main));
        };
        // The key goes to the text box, so the dialog's Escape handling must not depend on which
        // control has the focus.
        QTest::keyClick(money.txtSum(), Qt::Key_Escape);
        QCOMPARE(game.messages.shown.size(), 1);
        QCOMPARE(game.messages.shown.first().text,
                 QStringLiteral("You should have entered more money!"));
        QCOMPARE(game.messages.shown.first().title, QStringLiteral("Money"));
        QCOMPARE(game.messages.shown.first().icon, MessageIcon::Warning);
        // The dialog hides and the main window appears, with no "Good!" box.
        QVERIFY(!game.shown(WindowKind::Money));
        QVERIFY(game.shown(WindowKind::Main));
    }
}

void TestShell::moneyMnemonicFocusesTheBox() {
    FakeGame game;
    startGame(game);
    frmMoney& money = game.get<frmMoney>();
    // Focus is first moved to cmdOK. Otherwise the box would already hold the focus and the Alt+M
    // check would prove nothing.
    QVERIFY(FakeGame::activate(money.window()));
    child<QPushButton>(money, "cmdOK")->setFocus();
    QTest::keyClick(money.window(), Qt::Key_M, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), money.txtSum());
}

void TestShell::enterMoneyAgainShowsTheLastText() {
    FakeGame game;
    startGame(game);
    frmMoney& money = game.get<frmMoney>();
    money.txtSum()->setText(QStringLiteral("Rupees500"));
    auto* start = child<QPushButton>(money, "cmdOK");
    // "Rupees500" is accepted: the dialog hides after one click.
    QTest::mouseClick(start, Qt::LeftButton);
    QVERIFY(!game.shown(WindowKind::Money));
    // Clicked, or handed the focus back by the window manager once hidden, the Start
    // button is the control with the focus in the hidden dialog.
    start->setFocus();

    // The File menu's item brings the same dialog back while the main window stays up.
    child<QAction>(game.get<frmMain>(), "mnuFileMoney")->trigger();
    QVERIFY(game.shown(WindowKind::Money));
    QVERIFY(game.shown(WindowKind::Main));
    QCOMPARE(money.txtSum()->text(), QStringLiteral("Rupees500"));
    // Every Show puts the player back in the box.
    QCOMPARE(money.window()->focusWidget(), money.txtSum());

    // Same verdict again, and the main window is not made a second time.
    FormWindow* mainWindow = game.get<frmMain>().window();
    // Return gives "Good!" again. The messages were never cleared here, so last() is the newest
    // box.
    QTest::keyClick(money.txtSum(), Qt::Key_Return);
    QCOMPARE(game.messages.shown.last().text, QStringLiteral("Good!"));
    // The same FormWindow pointer shows that accepting again reuses the existing main window.
    QCOMPARE(game.get<frmMain>().window(), mainWindow);
}

// With no main window yet, closing the money dialog quits with code 0, unloads the dialog and asks
// nothing.
void TestShell::closingMoneyBeforeMainEndsTheGame() {
    FakeGame game;
    startGame(game);
    game.get<frmMoney>().window()->close();
    QVERIFY(!game.loaded(WindowKind::Money));
    QCOMPARE(game.quitCodes, QList<int>{0});
    QVERIFY(game.messages.shown.isEmpty());
}

// Once the main window exists, closing the money dialog only unloads it. Reading it again through
// get loads it afresh but does not show it.
void TestShell::closingMoneyAfterMainLosesOnlyItsText() {
    FakeGame game;
    reachMainWindow(game);
    child<QAction>(game.get<frmMain>(), "mnuFileMoney")->trigger();
    game.get<frmMoney>().txtSum()->setText(QStringLiteral("zzz"));
    game.get<frmMoney>().window()->close();
    QVERIFY(game.quitCodes.isEmpty());
    QVERIFY(game.shown(WindowKind::Main));
    // A later reader gets a fresh dialog with the design text.
    QCOMPARE(game.get<frmMoney>().txtSum()->text(), QStringLiteral("b100"));
    QVERIFY(!game.shown(WindowKind::Money));
}

// Three ways to exit, each answered Yes and No, give six rows. The QByteArray temporary lives
// until newRow has copied the name.
void TestShell::exitQuestion_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("yes");
    for (const char* how : {"Ctrl+C", "menu", "close box"}) {
        QTest::newRow(QByteArray(how).append(", Yes").constData()) << how << true;
        QTest::newRow(QByteArray(how).append(", No").constData()) << how << false;
    }
}

void TestShell::exitQuestion() {
    QFETCH(QString, how);
    QFETCH(bool, yes);
    FakeGame game;
    reachMainWindow(game);
    // The money dialog is open as well, so a Yes must close both windows.
    child<QAction>(game.get<frmMain>(), "mnuFileMoney")->trigger(); // another window open
    FormWindow* main = game.get<frmMain>().window();
    // The scripted reply for the single question box the exit raises.
    game.messages.answers = {yes ? MessageAnswer::Yes : MessageAnswer::No};

    if (how == "Ctrl+C") {
        // Ctrl+C is a menu shortcut of the main window, so that window must be active for it to
        // fire.
        QVERIFY(FakeGame::activate(main));
        QTest::keyClick(main, Qt::Key_C, Qt::ControlModifier);
    } else if (how == "menu") {
        child<QAction>(game.get<frmMain>(), "mnuFileExit")->trigger();
    } else {
        // The window's close box goes through the close event. On No, that event must be refused
        // so the window stays.
        main->close();
    }

    QCOMPARE(game.messages.shown.size(), 1);
    const ShownMessage& asked = game.messages.shown.first();
    QCOMPARE(asked.text, kExitQuestion);
    QCOMPARE(asked.title, QStringLiteral("The Wicketvale"));
    QCOMPARE(asked.icon, MessageIcon::Question);
    QCOMPARE(asked.buttons, MessageButtons::YesNo);
    // Over the main window, which asks, not the money dialog in front of it.
    QCOMPARE(asked.askedBy, QStringLiteral("frmMain"));
    if (yes) {
        QCOMPARE(game.quitCodes, QList<int>{0});
        // On Yes both windows are gone and quit is requested once, with code 0.
        QVERIFY(!game.shown(WindowKind::Main));
        QVERIFY(!game.shown(WindowKind::Money));
    } else {
        QVERIFY(game.quitCodes.isEmpty());
        QVERIFY(game.shown(WindowKind::Main));
        QVERIFY(game.shown(WindowKind::Money));
        // On No the same main window survives; it is not rebuilt.
        QCOMPARE(game.get<frmMain>().window(), main);
    }
}

// F1 and the Help menu item each launch the same page, recorded in order, without showing any box.
void TestShell::helpOpensThePageBesideTheExecutable() {
    FakeGame game;
    reachMainWindow(game);
    FormWindow* main = game.get<frmMain>().window();
    QVERIFY(FakeGame::activate(main));
    QTest::keyClick(main, Qt::Key_F1);
    child<QAction>(game.get<frmMain>(), "mnuHelpHelp")->trigger();
    // The page is help.htm inside game.folder.
    const QString page = game.folder.path() + QStringLiteral("/help.htm");
    QCOMPARE(game.launcher.targets, QStringList({page, page}));
    QVERIFY(game.messages.shown.isEmpty());
}

// SFB1 asks about the web site and SFB2 about e-mail. An empty target means nothing may be
// launched.
void TestShell::pictureButtonsAskFirst_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("target");
    const QString web = QStringLiteral("Do you want to go to the Game's Web Site?");
    const QString mail = QStringLiteral("Do you want to send the Developers e-mail?");
    QTest::newRow("web, Yes") << "SFB1" << true << web << frmMain::kWebSite;
    QTest::newRow("web, No") << "SFB1" << false << web << QString();
    QTest::newRow("mail, Yes") << "SFB2" << true << mail << frmMain::kDevelopersMail;
    QTest::newRow("mail, No") << "SFB2" << false << mail << QString();
}

void TestShell::pictureButtonsAskFirst() {
    QFETCH(QString, button);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(QString, target);
    FakeGame game;
    reachMainWindow(game);
    game.messages.answers = {yes ? MessageAnswer::Yes : MessageAnswer::No};
    // The row's button name is the PictureButton's objectName on the main window.
    QTest::mouseClick(child<PictureButton>(game.get<frmMain>(), button.toLatin1()), Qt::LeftButton);
    QCOMPARE(game.messages.shown.size(), 1);
    QCOMPARE(game.messages.shown.first().text, question);
    QCOMPARE(game.messages.shown.first().title, QStringLiteral("The Wicketvale"));
    QCOMPARE(game.messages.shown.first().icon, MessageIcon::Question);
    QCOMPARE(game.messages.shown.first().buttons, MessageButtons::YesNo);
    // Yes launches exactly the one target; No launches nothing.
    QCOMPARE(game.launcher.targets, target.isEmpty() ? QStringList() : QStringList{target});
    // Checks the form of the frmMain constants: the mail link ends in its subject query, and the
    // web address ends in a slash.
    if (yes)
        QVERIFY(target.endsWith(button == "SFB2" ? "?subject=TheWicketvale" : "/"));
}

// Flattens the menu bar into one list. Each menu title is followed by its items as "text
// shortcut", with "-" for a separator, so order, mnemonics and shortcuts are all compared at once.
void TestShell::menusMatchTheDesign() {
    FakeGame game;
    reachMainWindow(game);
    frmMain& main = game.get<frmMain>();
    QStringList seen;
    for (QAction* menu : child<QMenuBar>(main, "menuBar")->actions()) {
        seen << menu->text();
        for (QAction* item : menu->menu()->actions())
            seen << (item->isSeparator() ? QStringLiteral("-")
                                         : item->text() + " " + item->shortcut().toString());
    }
    QCOMPARE(seen,
             QStringList({"&File", "Enter &Money Again Ctrl+M", "&Links Ctrl+L", "-",
                          "E&xit Ctrl+C", "&Match", "&Play Match Ctrl+P", "&World Cup 2003 Ctrl+W",
                          "&Help", "&Help F1", "&About F2", "&Readme Ctrl+R"}));
    // The two picture buttons come first in tab order: e-mail, then web site.
    QVERIFY(FakeGame::activate(main.window()));
    // After activation the focus lands first on the e-mail button SFB2, and one Tab moves it to
    // SFB1.
    QCOMPARE(QApplication::focusWidget(), child<PictureButton>(main, "SFB2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child<PictureButton>(main, "SFB1"));
    QCOMPARE(main.window()->windowTitle(), QStringLiteral("The Wicketvale"));
    // The main window offers minimize but not maximize.
    QVERIFY(!(main.window()->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(main.window()->windowFlags() & Qt::WindowMinimizeButtonHint);
}

void TestShell::menuItemsForLaterWindowsAreHarmless() {
    FakeGame game;
    reachMainWindow(game);
    // Each item shows its own window in front of the main window.
    const struct {
        const char* item;
        WindowKind kind;
        bool exists;
    } items[] = {{"mnuFileLinks", WindowKind::Links, true},
                 {"mnuMatchWC", WindowKind::WC2k3, true},
                 {"mnuHelpAbout", WindowKind::About, true},
                 {"mnuHelpReadme", WindowKind::Readme, true}};
    // Earlier windows are not hidden before the next item is triggered, so the main window must
    // stay shown through all four.
    for (const auto& entry : items) {
        child<QAction>(game.get<frmMain>(), entry.item)->trigger();
        QVERIFY2(game.shown(WindowKind::Main), entry.item);
        QCOMPARE(game.shown(entry.kind), entry.exists);
    }
    // None of these items quits the game or launches anything outside it.
    QVERIFY(game.quitCodes.isEmpty());
    QVERIFY(game.launcher.targets.isEmpty());
}

// QTEST_MAIN creates the QApplication and runs every private slot in declaration order.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
