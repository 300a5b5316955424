// A match from the main window's menu to the score and back, on fake services with
// real tip files in a temporary folder.

#include "app/Module1.h"
#include "app/frmMain.h"
#include "app/frmMoney.h"
#include "app/frmSplash.h"
#include "fakes/Fakes.h"
#include "fakes/PipeGuard.h"
#include "match/TipLines.h"
#include "match/TipsSetting.h"
#include "match/frmMOpt.h"
#include "match/frmMatch.h"
#include "match/frmMatchType.h"
#include "match/frmResults.h"
#include "platform/forms/Controls.h"
#include "platform/forms/PictureButton.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <optional>

#include <sys/stat.h>

using namespace forms;

namespace {
// The key the tips flag is stored under in the fake settings, section and key joined by '/'; tests
// read it after a match and write it beforehand to choose whether the tip windows open.
const QString kSettingPath = tips::kSettingSection + '/' + tips::kSettingKey;

// A fake game taken past its start: two tip files are written, the game is started, the splash is
// clicked away and the amount is typed and accepted with Return, so each test begins where the
// money window has gone.
struct MatchGame : FakeGame {
    MatchGame(const QString& money = QStringLiteral("b100")) {
        // Three CRLF lines; the tests' draws over them give 0 or 0.5 for the first two lines, and
        // 0.99 for the last.
        writeFile("MATCH.TXT",
                  "Dry pitch, low bounce\r\nGreen top, clouds\r\nFlat deck, sunny\r\n");
        // Two lines, so a draw of 0.99 picks "Rain saved India" and 0 picks "Won by a street".
        writeFile("RESULTS.TXT", "Won by a street\r\nRain saved India\r\n");
        Module1::Main(nav);
        // The splash waits for a click on its client area before the game goes on to the money
        // window.
        QTest::mouseClick(get<frmSplash>().window()->client(), Qt::LeftButton);
        get<frmMoney>().txtSum()->setText(money);
        QTest::keyClick(get<frmMoney>().txtSum(), Qt::Key_Return);
        // Messages from starting up are dropped, so later checks count only what the match itself
        // shows.
        messages.shown.clear();
    }

    // Clicks the PictureButton with the given object name, which must be the control's name in the
    // form's design.
    void press(Form& form, const char* button) {
        QTest::mouseClick(child<PictureButton>(form, button), Qt::LeftButton);
    }
    // The main window must be active for Ctrl+P to reach it; that shortcut opens the opponent
    // window.
    void playMatch() {
        FormWindow* main = get<frmMain>().window();
        QVERIFY(activate(main));
        QTest::keyClick(main, Qt::Key_P, Qt::ControlModifier);
    }
    // The tip label shared by the conditions and results windows.
    QLabel* tipText(Form& form) { return child<QLabel>(form, "lblTipText"); }
    // Goes through the window kinds in enum order, not in the order they opened; a kind that is
    // not loaded has no form and is skipped, and a loaded but hidden one is left out.
    QStringList shownWindows() {
        QStringList names;
        for (int kind = 0; kind < kWindowKindCount; ++kind) {
            Form* f = form(static_cast<WindowKind>(kind));
            if (f && f->isShown())
                names << f->formDesign().name;
        }
        return names;
    }
};
} // namespace

class TestMatch : public QObject {
    Q_OBJECT
private slots:
    void wholeRoadOfAMatch();
    void secondMatchKeepsChoicesButDrawsAfresh();
    void longAmountShowsItsBeginning();
    void tipsSettingDecidesWhetherTheWindowsOpen_data();
    void tipsSettingDecidesWhetherTheWindowsOpen();
    void resultsSkippedWhenTheSettingTurnsOffMidMatch();
    void missingChoicesAreRefused();
    void scoreLineUsesTheDrawnNumbers_data();
    void scoreLineUsesTheDrawnNumbers();
    void scoreStaysInItsRangesOverManyDraws();
    void scoreSurvivesRepaints();
    void closingTheFirstTwoWindowsEndsTheMatch_data();
    void closingTheFirstTwoWindowsEndsTheMatch();
    void conditionsAndResultsCannotBeClosedFromTheFrame();
    void tipFilesThatAreNotThere_data();
    void tipFilesThatAreNotThere();
    void oddTipFilesNeverStallTheGame_data();
    void oddTipFilesNeverStallTheGame();
    void everyLineOfAFileAtTheLimitCanBeShown_data();
    void everyLineOfAFileAtTheLimitCanBeShown();
    void smallPartsOfTheDesigns();
    void windowsSitWhereTheirDesignsPutThem_data();
    void windowsSitWhereTheirDesignsPutThem();
};

// One whole match: opponent, options, conditions, results and back to the main window, checking
// what each window shows and which stay loaded.
void TestMatch::wholeRoadOfAMatch() {
    MatchGame game(QStringLiteral("Rs5000"));
    game.playMatch();
    frmMatchType& type = game.get<frmMatchType>();
    QCOMPARE(game.shownWindows(), QStringList({"frmMain", "frmMatchType"}));
    QCOMPARE(type.window()->windowTitle(), QStringLiteral("Match Type"));
    QComboBox* opponents = type.cboMatch();
    QCOMPARE(opponents->currentText(), QStringLiteral("India vs Australia"));
    QStringList all;
    for (int i = 0; i < opponents->count(); ++i)
        all << opponents->itemText(i);
    // Twelve fixed opponents in alphabetical order, with the spellings the game uses.
    QCOMPARE(all,
             QStringList({"India vs Australia", "India vs Bangladesh", "India vs England",
                          "India vs Kenya", "India vs New Zeland", "India vs Pakistan",
                          "India vs Rest of World XI", "India vs Scotland", "India vs South Africa",
                          "India vs Sri Lanka", "India vs West Indis", "India vs Zimbabwe"}));
    // Not editable, so only a listed opponent can be chosen.
    QVERIFY(!opponents->isEditable());
    opponents->setCurrentText(QStringLiteral("India vs Rest of World XI"));

    // Options open before the opponent window hides.
    game.messages.whileOpen = nullptr;
    game.press(type, "btn1");
    frmMOpt& options = game.get<frmMOpt>();
    QCOMPARE(game.shownWindows(), QStringList({"frmMain", "frmMOpt"}));
    // The opponent window is hidden, not unloaded; the next match shows the same window with its
    // choice.
    QVERIFY(game.loaded(WindowKind::MatchType));
    QCOMPARE(options.window()->windowTitle(), QStringLiteral("Match Options"));
    // The options window's money box shows the amount accepted in the money window.
    QCOMPARE(child<QLineEdit>(options, "txtMoney")->text(), QStringLiteral("Rs5000"));
    QCOMPARE(options.cboOvers()->currentText(), QStringLiteral("50"));
    QCOMPARE(options.cboGround()->currentText(), QStringLiteral("Lords"));
    // Six overs choices and 38 grounds in alphabetical order, from Auckland to Yorkshire; 50 and
    // Lords are chosen at first.
    QCOMPARE(options.cboOvers()->count(), 6);
    QCOMPARE(options.cboGround()->count(), 38);
    QCOMPARE(options.cboGround()->itemText(0), QStringLiteral("Auckland"));
    QCOMPARE(options.cboGround()->itemText(37), QStringLiteral("Yorkshire"));
    options.cboOvers()->setCurrentText(QStringLiteral("20"));
    options.cboGround()->setCurrentText(QStringLiteral("The Oval"));

    // One draw is spent on the conditions tip: 0.5 over the three lines of MATCH.TXT gives the
    // second one.
    game.random.script = {0.5f};
    game.press(options, "cmdOK");
    frmMatch& match = game.get<frmMatch>();
    QCOMPARE(game.shownWindows(), QStringList({"frmMain", "frmMatch"}));
    QCOMPARE(match.window()->windowTitle(), QStringLiteral("Match Conditions at The Oval"));
    QCOMPARE(child<QLabel>(match, "lblOvers")->text(), QStringLiteral("Overs-20"));
    QCOMPARE(game.tipText(match)->text(), QStringLiteral("Green top, clouds"));
    // Showing the conditions window stores the tips flag as "1" and reseeds the random source
    // once.
    QCOMPARE(game.settings.values.value(kSettingPath), QStringLiteral("1"));
    QCOMPARE(game.random.reseeds, 1);
    // The design has a startup checkbox on this window, but it stays hidden.
    QVERIFY(!child<QCheckBox>(match, "chkLoadTipsAtStartup")->isVisibleTo(match.window()));
    QVERIFY(QTest::qWaitForWindowExposed(match.window()));
    // The position can settle after the window appears, so the check is retried; it is the client
    // area's corner, as in windowsSitWhereTheirDesignsPutThem.
    QTRY_COMPARE(match.window()->geometry().topLeft(), QPoint(158, 157));

    // 0.99 over the two lines of RESULTS.TXT picks the last one.
    game.random.script = {0.99f};
    game.press(match, "cmdOK");
    // Pending events run first, so that the conditions window is unloaded by the time it is
    // checked.
    FakeGame::settle();
    frmResults& results = game.get<frmResults>();
    QCOMPARE(game.shownWindows(), QStringList({"frmMain", "frmResults"}));
    QVERIFY(!game.loaded(WindowKind::Match));
    QCOMPARE(results.window()->windowTitle(),
             QStringLiteral("India vs Rest of World XI -Match Results"));
    QCOMPARE(game.tipText(results)->text(), QStringLiteral("Rain saved India"));
    // Each tip pick reseeds once: two so far.
    QCOMPARE(game.random.reseeds, 2);

    // Enter draws the score once; Enter and Escape do nothing afterwards.
    game.random.script = {0.2f, 0.55f};
    // The results window must be active so its keys reach the score button, which has the focus.
    QVERIFY(FakeGame::activate(results.window()));
    auto* score = child<QPushButton>(results, "cmdOKi");
    QCOMPARE(QApplication::focusWidget(), score);
    // Only the first Return draws; the second Return and the Escape leave the one printed line,
    // and the button ends disabled. With 0.2 and 0.55: 0.2 × 270 = 54, 70 + 54 = 124 runs; 0.55 ×
    // 10 = 5.5, whole part 5 out.
    QTest::keyClick(results.window(), Qt::Key_Return);
    QTest::keyClick(results.window(), Qt::Key_Return);
    QTest::keyClick(results.window(), Qt::Key_Escape);
    QCOMPARE(results.window()->client()->printedLines(),
             QStringList{"India made 124  With 5 out."});
    QVERIFY(!score->isEnabled());

    // Closing the results unloads only that window; the opponent and options windows stay loaded
    // for the next match, and nothing was shown as a message.
    game.press(results, "cmdOK");
    QCOMPARE(game.shownWindows(), QStringList({"frmMain"}));
    QVERIFY(!game.loaded(WindowKind::Results));
    QVERIFY(game.loaded(WindowKind::MatchType) && game.loaded(WindowKind::MOpt));
    QVERIFY(game.messages.shown.isEmpty());
}

// A second match reuses the loaded opponent and options windows with their choices, while the tip
// windows are loaded again and draw new tips.
void TestMatch::secondMatchKeepsChoicesButDrawsAfresh() {
    MatchGame game(QStringLiteral("first"));
    // Plays one match with one scripted draw for the conditions tip and one for the results tip.
    auto play = [&](float conditions, float result) {
        game.playMatch();
        game.press(game.get<frmMatchType>(), "btn1");
        game.random.script = {conditions};
        game.press(game.get<frmMOpt>(), "cmdOK");
        game.random.script = {result};
        game.press(game.get<frmMatch>(), "cmdOK");
    };
    play(0.0f, 0.0f);
    // Choices are changed while the windows are hidden and still loaded, before the first match is
    // closed.
    game.get<frmMatchType>().cboMatch()->setCurrentText(QStringLiteral("India vs Kenya"));
    game.get<frmMOpt>().cboGround()->setCurrentText(QStringLiteral("Sharjah"));
    game.get<frmMOpt>().cboOvers()->setCurrentText(QStringLiteral("10"));
    game.press(game.get<frmResults>(), "cmdOK");

    // New money in between does not reach the options window while it stays loaded.
    child<QAction>(game.get<frmMain>(), "mnuFileMoney")->trigger();
    // A new amount is accepted in the money window between the two matches.
    game.get<frmMoney>().txtSum()->setText(QStringLiteral("second"));
    QTest::keyClick(game.get<frmMoney>().txtSum(), Qt::Key_Return);

    // Kept to prove the second match shows the very same opponent window, not a new one.
    FormWindow* typeWindow = game.get<frmMatchType>().window();
    play(0.99f, 0.99f);
    QCOMPARE(game.get<frmMatchType>().window(), typeWindow);
    QCOMPARE(game.get<frmMatchType>().cboMatch()->currentText(), QStringLiteral("India vs Kenya"));
    // Still "first": the options window takes the amount when it loads, and it stayed loaded.
    QCOMPARE(child<QLineEdit>(game.get<frmMOpt>(), "txtMoney")->text(), QStringLiteral("first"));
    QCOMPARE(game.get<frmResults>().window()->windowTitle(),
             QStringLiteral("India vs Kenya -Match Results"));
    QCOMPARE(game.tipText(game.get<frmResults>())->text(), QStringLiteral("Rain saved India"));
    // The conditions window of this match was built from its design again.
    QCOMPARE(game.get<frmMatch>().tips().lines().size(), 6);
    // Four is two result lines for each match; TipIndex 4 is the last of them, counted from 1, as
    // the 0.99 draw asks.
    QCOMPARE(game.get<frmResults>().tips().lines().size(), 4);
    QCOMPARE(game.get<frmResults>().tips().TipIndex(), 4);
}

// The stored tips flag and whether the conditions window opens; a missing value or one that is not
// a number opens it, "0" and "0.5" do not.
void TestMatch::tipsSettingDecidesWhetherTheWindowsOpen_data() {
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<bool>("opens");
    QTest::newRow("missing") << std::optional<QString>() << true;
    QTest::newRow("1") << std::optional<QString>("1") << true;
    QTest::newRow("0") << std::optional<QString>("0") << false;
    QTest::newRow("0.5 rounds to 0") << std::optional<QString>("0.5") << false;
    QTest::newRow("not a number") << std::optional<QString>("yes please") << true;
}

// When the flag opens the windows it is written back as "1", once; when it does not, nothing is
// written, nothing is drawn, no message is shown and the match stops at the main window.
void TestMatch::tipsSettingDecidesWhetherTheWindowsOpen() {
    QFETCH(std::optional<QString>, stored);
    QFETCH(bool, opens);
    MatchGame game;
    if (stored)
        game.settings.values[kSettingPath] = *stored;
    game.playMatch();
    game.press(game.get<frmMatchType>(), "btn1");
    game.press(game.get<frmMOpt>(), "cmdOK");
    if (opens) {
        QCOMPARE(game.shownWindows(), QStringList({"frmMain", "frmMatch"}));
        QCOMPARE(game.settings.values.value(kSettingPath), QStringLiteral("1"));
        QCOMPARE(game.settings.writes, 1);
    } else {
        QCOMPARE(game.shownWindows(), QStringList({"frmMain"}));
        QVERIFY(!game.loaded(WindowKind::Match));
        QCOMPARE(game.settings.writes, 0);
        QCOMPARE(game.random.reseeds, 0);
        QVERIFY(game.messages.shown.isEmpty());
        // Every later match stops at the same point.
        game.playMatch();
        game.press(game.get<frmMatchType>(), "btn1");
        game.press(game.get<frmMOpt>(), "cmdOK");
        QCOMPARE(game.shownWindows(), QStringList({"frmMain"}));
    }
}

// The flag is read again when the conditions window closes: set to "0" mid-match, the results
// window is skipped and both tip windows end unloaded.
void TestMatch::resultsSkippedWhenTheSettingTurnsOffMidMatch() {
    MatchGame game;
    game.playMatch();
    game.press(game.get<frmMatchType>(), "btn1");
    game.press(game.get<frmMOpt>(), "cmdOK");
    game.settings.values[kSettingPath] = "0";
    game.press(game.get<frmMatch>(), "cmdOK");
    QCOMPARE(game.shownWindows(), QStringList({"frmMain"}));
    QVERIFY(!game.loaded(WindowKind::Match) && !game.loaded(WindowKind::Results));
}

// With no opponent, or no number of overs, the game refuses to go on with a message; an empty
// ground is accepted.
void TestMatch::missingChoicesAreRefused() {
    MatchGame game;
    game.playMatch();
    frmMatchType& type = game.get<frmMatchType>();
    QVERIFY(FakeGame::activate(type.window()));
    // Index -1 leaves the combo with no current item, as if nothing had been chosen.
    type.cboMatch()->setCurrentIndex(-1);
    game.press(type, "btn1");
    QCOMPARE(game.messages.shown.size(), 1);
    QCOMPARE(game.messages.shown[0].text, QStringLiteral("Please Select a Team."));
    QCOMPARE(game.messages.shown[0].title, QStringLiteral("Error"));
    QCOMPARE(game.messages.shown[0].icon, MessageIcon::Error);
    // The focus goes back to the opponent list after the message.
    QCOMPARE(QApplication::focusWidget(), type.cboMatch());
    QVERIFY(!game.loaded(WindowKind::MOpt));

    type.cboMatch()->setCurrentIndex(0);
    game.press(type, "btn1");
    frmMOpt& options = game.get<frmMOpt>();
    options.cboOvers()->setCurrentIndex(-1);
    game.press(options, "cmdOK");
    QCOMPARE(game.messages.shown.size(), 2);
    QCOMPARE(game.messages.shown[1].text, QStringLiteral("Invalid Number of Overs."));
    QCOMPARE(game.messages.shown[1].title, QStringLiteral("Error"));
    // This message has the title "Error" but the Information icon.
    QCOMPARE(game.messages.shown[1].icon, MessageIcon::Information);
    QCOMPARE(game.shownWindows(), QStringList({"frmMain", "frmMOpt"}));
    QCOMPARE(options.cboGround()->currentText(), QStringLiteral("Lords"));
    // No test on the ground: an empty one goes through.
    options.cboOvers()->setCurrentIndex(0);
    options.cboGround()->setCurrentIndex(-1);
    game.press(options, "cmdOK");
    // The empty ground goes into the title as is, leaving it ending in "at ".
    QCOMPARE(game.get<frmMatch>().window()->windowTitle(), QStringLiteral("Match Conditions at "));
}

// Two draws per score: the first gives the runs, the second the wickets out.
void TestMatch::scoreLineUsesTheDrawnNumbers_data() {
    QTest::addColumn<float>("r1");
    QTest::addColumn<float>("r2");
    QTest::addColumn<QString>("line");
    // The largest float below 1, the highest value a draw can give, so the top of both ranges is
    // reached: 70 + 269 = 339 runs and 9 out.
    const float top = std::nextafter(1.0f, 0.0f);
    QTest::newRow("lowest") << 0.0f << 0.0f << "India made 70  With 0 out.";
    QTest::newRow("highest") << top << top << "India made 339  With 9 out.";
    // 53.5 / 270 × 270 = 53.5, whole part 53, so 70 + 53 = 123; 0.5 × 10 = 5.
    QTest::newRow("123 for 5") << (53.5f / 270.0f) << 0.5f << "India made 123  With 5 out.";
}

void TestMatch::scoreLineUsesTheDrawnNumbers() {
    QFETCH(float, r1);
    QFETCH(float, r2);
    QFETCH(QString, line);
    MatchGame game;
    // The results window is shown on its own, without a match before it.
    game.nav.Show(WindowKind::Results);
    frmResults& results = game.get<frmResults>();
    const int reseeds = game.random.reseeds;
    game.random.script = {r1, r2};
    child<QPushButton>(results, "cmdOKi")->click();
    // Drawing the score reseeds once more.
    QCOMPARE(game.random.reseeds, reseeds + 1);
    QCOMPARE(results.window()->client()->printedLines(), QStringList{line});
}

// Over 3000 unscripted draws every run value from 70 to 339 (270 values) and every wicket count
// from 0 to 9 must appear, and nothing outside them.
void TestMatch::scoreStaysInItsRangesOverManyDraws() {
    MatchGame game;
    QSet<int> runs, wickets;
    const QRegularExpression pattern(QStringLiteral("^India made (\\d+)  With (\\d) out\\.$"));
    for (int draw = 0; draw < 3000; ++draw) {
        game.nav.Show(WindowKind::Results);
        frmResults& results = game.get<frmResults>();
        child<QPushButton>(results, "cmdOKi")->click();
        const auto match = pattern.match(results.window()->client()->printedLines().value(0));
        QVERIFY(match.hasMatch());
        runs.insert(match.captured(1).toInt());
        wickets.insert(match.captured(2).toInt());
        // Unloaded each time so the next Show builds a fresh window whose button still draws.
        game.nav.Unload(WindowKind::Results);
        // Pending events are let run every 100 draws, so unloaded windows do not pile up over the
        // loop.
        if (draw % 100 == 0)
            FakeGame::settle();
    }
    QCOMPARE(*std::min_element(runs.begin(), runs.end()), 70);
    QCOMPARE(*std::max_element(runs.begin(), runs.end()), 339);
    QCOMPARE(runs.size(), 270);
    QCOMPARE(*std::min_element(wickets.begin(), wickets.end()), 0);
    QCOMPARE(*std::max_element(wickets.begin(), wickets.end()), 9);
    QCOMPARE(wickets.size(), 10);
}

// The printed score is kept by the client area, so it is drawn again after the window is hidden
// and shown.
void TestMatch::scoreSurvivesRepaints() {
    MatchGame game;
    game.nav.Show(WindowKind::Results);
    frmResults& results = game.get<frmResults>();
    ClientArea* client = results.window()->client();
    // The strip at the top of the client area where the score line is printed.
    const QRect scoreArea(0, 0, 400, 30);
    const QImage before = client->grab(scoreArea).toImage();
    child<QPushButton>(results, "cmdOKi")->click();
    const QImage drawn = client->grab(scoreArea).toImage();
    QVERIFY(drawn != before);
    // Hidden and shown again, as when covered and uncovered: the score is still there.
    results.window()->hide();
    results.window()->show();
    QCOMPARE(client->grab(scoreArea).toImage(), drawn);
    // Repainting does not print the score a second time.
    QCOMPARE(client->printedLines().size(), 1);
}

void TestMatch::closingTheFirstTwoWindowsEndsTheMatch_data() {
    QTest::addColumn<WindowKind>("closed");
    QTest::newRow("opponent window") << WindowKind::MatchType;
    QTest::newRow("options window") << WindowKind::MOpt;
}

// Closing the opponent or options window ends the match at the main window without quitting the
// game, and the closed window loads afresh next time.
void TestMatch::closingTheFirstTwoWindowsEndsTheMatch() {
    QFETCH(WindowKind, closed);
    MatchGame game(QStringLiteral("early"));
    game.playMatch();
    // Index 3 is "India vs Kenya"; it must be lost when the opponent window is closed.
    game.get<frmMatchType>().cboMatch()->setCurrentIndex(3);
    if (closed == WindowKind::MOpt)
        game.press(game.get<frmMatchType>(), "btn1");
    game.form(closed)->window()->close();
    QCOMPARE(game.shownWindows(), QStringList({"frmMain"}));
    QTRY_COMPARE(QApplication::activeWindow(), game.get<frmMain>().window());
    // No quit code recorded: closing a match window does not end the game.
    QVERIFY(game.quitCodes.isEmpty());

    // The next match loads the closed window afresh from its design.
    game.get<frmMoney>().txtSum()->setText(QStringLiteral("later"));
    game.playMatch();
    if (closed == WindowKind::MatchType) {
        QCOMPARE(game.get<frmMatchType>().cboMatch()->currentText(),
                 QStringLiteral("India vs Australia"));
    } else {
        game.press(game.get<frmMatchType>(), "btn1");
        // The options window, loaded again, takes the text now in the money window's box, though
        // Return was never pressed there.
        QCOMPARE(child<QLineEdit>(game.get<frmMOpt>(), "txtMoney")->text(),
                 QStringLiteral("later"));
        QCOMPARE(game.get<frmMOpt>().cboGround()->currentText(), QStringLiteral("Lords"));
    }
}

// The conditions and results windows have no close button, and a close request leaves them shown.
void TestMatch::conditionsAndResultsCannotBeClosedFromTheFrame() {
    MatchGame game;
    for (WindowKind kind : {WindowKind::Match, WindowKind::Results}) {
        game.nav.Show(kind);
        FormWindow* window = game.form(kind)->window();
        QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
        window->close(); // what Alt+F4 asks for
        QVERIFY(game.shown(kind));
    }
}

// The options window's money box is given the amount by the game: like any box given
// its text, it shows the beginning of it, not the end.
void TestMatch::longAmountShowsItsBeginning() {
    // A "w" followed by 400 nines, far wider than the box.
    MatchGame game(QStringLiteral("w") + QString(400, QLatin1Char('9')));
    game.nav.Show(WindowKind::MOpt);
    auto* box = child<QLineEdit>(game.get<frmMOpt>(), "txtMoney");
    // The cursor at the start is what keeps the beginning in view.
    QCOMPARE(box->cursorPosition(), 0);
    // Drawn as a box holding only the amount's first characters, as far as those go.
    QLineEdit reference(QStringLiteral("w9"), box->parentWidget());
    reference.setFont(box->font());
    reference.setPalette(box->palette());
    reference.setGeometry(box->geometry());
    const QImage shown = box->grab().toImage();
    const QImage start = reference.grab().toImage();
    // Only the width of "w9" is compared, so what lies after those two characters does not matter.
    const int glyphs = QFontMetrics(box->font()).horizontalAdvance(QStringLiteral("w9"));
    QCOMPARE(shown.copy(0, 0, glyphs, shown.height()), start.copy(0, 0, glyphs, start.height()));
}

// Each way a tip file can fail to give lines ends in the window's fallback line; an empty file is
// read and gives an empty tip.
void TestMatch::tipFilesThatAreNotThere_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("fallback");
    QTest::newRow("missing") << "missing" << true;
    QTest::newRow("a folder of that name") << "folder" << true;
    QTest::newRow("unreadable") << "unreadable" << true;
    QTest::newRow("too big to hold") << "too big" << true;
    QTest::newRow("a named pipe") << "pipe" << true;
    QTest::newRow("a device without end") << "device" << true;
    QTest::newRow("memory runs out while reading") << "no memory" << true;
    QTest::newRow("reads on without end") << "endless" << true;
    QTest::newRow("reads on past the limit") << "past the limit" << true;
    QTest::newRow("empty file") << "empty" << false;
}

void TestMatch::tipFilesThatAreNotThere() {
    QFETCH(QString, how);
    QFETCH(bool, fallback);

    // A file that exists but cannot be read (root reads anything, so say so directly).
    struct UnreadableFiles : DiskFileSystem {
        // Fails for every path and size.
        std::optional<QByteArray> readAll(const QString&, qint64) override { return std::nullopt; }
    } unreadable;
    // More than memory can hold: found out by a failed allocation; the game goes on with
    // its fallback line, as it does for a file bigger than a tip file may be.
    struct NoMemory : DiskFileSystem {
        // Every read throws as if memory had run out.
        std::optional<QByteArray> readAll(const QString&, qint64) override {
            throw std::bad_alloc();
        }
    } noMemory;

    // Declared after the two file systems, so it is destroyed before them while its services still
    // point at them.
    MatchGame game;
    // Both tip files are replaced the same way before either window is shown.
    for (const char* name : {"MATCH.TXT", "RESULTS.TXT"}) {
        QFile::remove(game.folder.filePath(name));
        if (how == "folder")
            QVERIFY(QDir(game.folder.path()).mkdir(name));
        else if (how == "endless")
            QVERIFY(QFile::link(QStringLiteral("/proc/self/pagemap"), game.folder.filePath(name)));
        else if (how == "past the limit")
            QVERIFY(QFile::link(QStringLiteral("/proc/kallsyms"), game.folder.filePath(name)));
        else if (how == "device")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), game.folder.filePath(name)));
        else if (how == "pipe")
            QCOMPARE(mkfifo(QFile::encodeName(game.folder.filePath(name)).constData(), 0600), 0);
        else if (how == "too big")
            game.writeFile(name, QByteArray(tips::kLargestFile, 'x') + "\r\n");
        else if (how != "missing")
            game.writeFile(name, how == "empty" ? QByteArray() : QByteArray("fine\r\n"));
    }
    // Swaps the game's file access for one of the failing ones above.
    if (how == "unreadable")
        game.nav.services().files = &unreadable;
    else if (how == "no memory")
        game.nav.services().files = &noMemory;

    // A pipe that is waited on holds the game until a writer comes, which none does.
    QVERIFY(returnsWithoutAWriter(QFile::encodeName(game.folder.filePath("MATCH.TXT")), [&] {
        // Both windows are shown inside the check, so a read that waits on the pipe would hold
        // them there.
        game.nav.Show(WindowKind::Match);
        game.nav.Show(WindowKind::Results);
    }));
    QCOMPARE(game.tipText(game.get<frmMatch>())->text(),
             fallback ? "The pitch is fine, bounce is high, outfield is v.fast, Cloudy" : "");
    QCOMPARE(game.tipText(game.get<frmResults>())->text(),
             fallback ? "India won because the team was bribed." : "");
    // The fallback sets TipIndex to 0; the empty file, read as a file, gives 1.
    QCOMPARE(game.get<frmMatch>().tips().TipIndex(), fallback ? 0 : 1);
}

// Content of a tip file and the number of lines it must split into; the limit rows are the largest
// files that are read.
void TestMatch::oddTipFilesNeverStallTheGame_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("lines");
    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 7919) % 256);
    // The expected count for this content is taken from tips::splitLines itself.
    QTest::newRow("binary") << binary << int(tips::splitLines(binary).size());
    // The biggest tip files read: one line, and as many lines as fit.
    QTest::newRow("a line as long as the limit") << QByteArray(tips::kLargestFile, 'x') << 1;
    QTest::newRow("a one-letter line for every two bytes of the limit")
        << QByteArray("o\r").repeated(tips::kLargestFile / 2) << int(tips::kLargestFile / 2);
    QTest::newRow("an empty line for every byte of the limit")
        << QByteArray(tips::kLargestFile, '\r') << int(tips::kLargestFile);
    // A bare CR ends a line, and the last line counts without an ending.
    QTest::newRow("CR endings only") << QByteArray("one\rtwo\rthree") << 3;
    // One CRLF and a trailing byte: two lines, whatever the bytes are.
    QTest::newRow("invalid UTF-8") << QByteArray("\xc3\x28\xa0\xa1\r\n\xff") << 2;
}

// The conditions window is shown, repainted and unloaded twice on each odd file; its label never
// holds more than 4000 characters.
void TestMatch::oddTipFilesNeverStallTheGame() {
    QFETCH(QByteArray, content);
    QFETCH(int, lines);
    MatchGame game;
    game.writeFile("MATCH.TXT", content);
    for (int match = 0; match < 2; ++match) {
        game.nav.Show(WindowKind::Match);
        QVERIFY(game.shown(WindowKind::Match));
        QVERIFY(game.tipText(game.get<frmMatch>())->text().size() <= 4000);
        game.get<frmMatch>().window()->repaint();
        game.nav.Unload(WindowKind::Match);
    }
    // The line count is checked after both shows: twice the file's lines.
    QCOMPARE(game.get<frmMatch>().tips().lines().size(), 2 * qint64(lines));
}

// Whatever its size up to the limit, every line of the file has its chance: the pick runs
// over all of them, the last included.
void TestMatch::everyLineOfAFileAtTheLimitCanBeShown_data() {
    QTest::addColumn<float>("r");
    QTest::addColumn<double>("part"); // the place of the line shown, 0 first, 1 last
    QTest::newRow("first") << 0.0f << 0.0;
    QTest::newRow("middle") << 0.5f << 0.5;
    QTest::newRow("last") << std::nextafter(1.0f, 0.0f) << 1.0;
}

// A file of numbered tips exactly at the size limit; the draw must pick the line at the given
// place, first, middle or last.
void TestMatch::everyLineOfAFileAtTheLimitCanBeShown() {
    QFETCH(float, r);
    QFETCH(double, part);
    QByteArray content;
    QStringList lines;
    for (int i = 0;; ++i) {
        const QByteArray line = "Tip " + QByteArray::number(i) + ", a green top\r\n";
        // Stops before a line that would go past the limit.
        if (content.size() + line.size() > tips::kLargestFile)
            break;
        content += line;
        lines << QString::fromLatin1(line.chopped(2));
    }
    // Padded to the limit exactly, within the last line.
    lines.last() += QString(tips::kLargestFile - content.size(), QLatin1Char('.'));
    // The dots go before the last CRLF, so they join the last line and the file ends in a line
    // ending.
    content.insert(content.size() - 2, QByteArray(tips::kLargestFile - content.size(), '.'));
    QCOMPARE(content.size(), tips::kLargestFile);

    MatchGame game;
    game.writeFile("MATCH.TXT", content);
    game.random.script = {r};
    game.nav.Show(WindowKind::Match);
    // Rounded place of the picked line: with 11 lines, 0.5 × 10 + 0.5 = 5.5, giving index 5;
    // TipIndex counts from 1, so it is 6.
    const qsizetype shown = qsizetype(part * double(lines.size() - 1) + 0.5);
    QCOMPARE(game.get<frmMatch>().tips().lines().size(), lines.size());
    QCOMPARE(game.get<frmMatch>().tips().TipIndex(), shown + 1);
    QCOMPARE(game.tipText(game.get<frmMatch>())->text(), lines[shown]);
}

// Makes the application and runs the slots; the moc include is needed because TestMatch is
// declared in this file with Q_OBJECT.
QTEST_MAIN(TestMatch)
#include "tst_match.moc"

void TestMatch::windowsSitWhereTheirDesignsPutThem_data() {
    QTest::addColumn<WindowKind>("kind");
    // The client area's top-left corner on the screen; none: the whole window, frame
    // included, in the middle of the screen.
    QTest::addColumn<std::optional<QPoint>>("client");
    // Splash, money, main, opponent and options windows are centred with their frames.
    QTest::newRow("splash") << WindowKind::Splash << std::optional<QPoint>();
    QTest::newRow("money") << WindowKind::Money << std::optional<QPoint>();
    QTest::newRow("main") << WindowKind::Main << std::optional<QPoint>();
    QTest::newRow("opponent") << WindowKind::MatchType << std::optional<QPoint>();
    QTest::newRow("options") << WindowKind::MOpt << std::optional<QPoint>();
    // Fixed positions of the client area's top-left corner, measured from the screen's corner.
    QTest::newRow("conditions") << WindowKind::Match << std::optional<QPoint>(QPoint(158, 157));
    QTest::newRow("result") << WindowKind::Results << std::optional<QPoint>(QPoint(157, 156));
}

// A plain fake game, without tip files or the money step; each window is shown directly.
void TestMatch::windowsSitWhereTheirDesignsPutThem() {
    QFETCH(WindowKind, kind);
    QFETCH(std::optional<QPoint>, client);
    FakeGame game;
    game.nav.Show(kind);
    FormWindow* window = game.form(kind)->window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QWindow* handle = window->windowHandle();
    const QRect screen = handle->screen()->geometry();
    if (client) {
        // Retried because the window can be moved after it is first exposed.
        QTRY_COMPARE(handle->geometry().topLeft(), screen.topLeft() + *client);
    } else {
        const QRect area = handle->screen()->availableGeometry();
        const QSize outer = handle->frameGeometry().size();
        // Centred in the available area by halving what is left; area 1920 × 1040 and frame 400 ×
        // 300 give (760, 370) from the area's corner.
        const QPoint centred = area.topLeft() + QPoint((area.width() - outer.width()) / 2,
                                                       (area.height() - outer.height()) / 2);
        QTRY_COMPARE(handle->frameGeometry().topLeft(), centred);
    }
}

void TestMatch::smallPartsOfTheDesigns() {
    MatchGame game;
    game.playMatch();
    frmMatchType& type = game.get<frmMatchType>();
    FormWindow* typeWindow = type.window();

    // The badge is first in tab order, so it has the focus; Tab goes on to the list.
    QVERIFY(FakeGame::activate(typeWindow));
    // The badge is first in tab order, so it has the focus when the window is activated.
    auto* badge = child<QLabel>(type, "picPlayMatch");
    QCOMPARE(typeWindow->focusWidget(), badge);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), type.cboMatch());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child<PictureButton>(type, "btn1"));

    // The opponent list shows its own green, flat, not a shade of it.
    const QImage list = type.cboMatch()->grab().toImage();
    // Counts pixels of exactly (0, 192, 0); more than a third must be that colour, so a shaded or
    // gradient background fails.
    int green = 0;
    for (int y = 0; y < list.height(); ++y)
        for (int x = 0; x < list.width(); ++x)
            green += list.pixelColor(x, y) == QColor(0, 192, 0);
    QVERIFY2(green > list.width() * list.height() / 3, qPrintable(QString::number(green)));

    // The tip lines sit in their boxes' client areas, inside the 2-pixel border.
    game.press(type, "btn1");
    game.press(game.get<frmMOpt>(), "cmdOK");
    frmMatch& match = game.get<frmMatch>();
    // The label's design position (24, 48) plus the 2-pixel border of its box.
    QCOMPARE(game.tipText(match)->pos(), QPoint(24, 48) + QPoint(2, 2));
    game.press(match, "cmdOK");
    FakeGame::settle();
    // On the results window the design puts it at (8, 40), again plus the border.
    QCOMPARE(game.tipText(game.get<frmResults>())->pos(), QPoint(8, 40) + QPoint(2, 2));
}
