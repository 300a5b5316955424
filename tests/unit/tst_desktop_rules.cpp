/*
 * Checks, row by row, the desktop rules the game's windows follow. They cover which frame extents
 * are believed, which area a window is centred in, and where a centred or already placed window
 * lands. They also cover whether a restored window comes back where it was, which window counts as
 * the window manager's, and what a keyboard hand-over does next. Each rule has a _data slot that
 * builds a table of named rows, and a matching slot that fetches one row's columns and compares
 * the rule's answer with the row. The worked positions in the rows follow from the shared
 * 1280x1024 screens and the main window's 800x588 outer size.
 */
#include "platform/forms/DesktopRules.h"

#include <QTest>

#include <optional>

using desktop::HandOverStep;
using desktop::Keyboard;

// These declarations let optional points, keyboard states and hand-over steps be stored in QTest
// data columns and read back by QFETCH.
Q_DECLARE_METATYPE(std::optional<QPoint>)
Q_DECLARE_METATYPE(Keyboard)
Q_DECLARE_METATYPE(HandOverStep)

namespace desktop {
// Found by QCOMPARE, so a wrong step is named in the failure.
char* toString(HandOverStep step) {
    // QTest frees the string it gets back with delete[], so each case returns its own copy made by
    // qstrdup.
    switch (step) {
    case HandOverStep::Wait:
        return qstrdup("Wait");
    case HandOverStep::Replay:
        return qstrdup("Replay");
    case HandOverStep::AskAgain:
        return qstrdup("AskAgain");
    case HandOverStep::Drop:
        return qstrdup("Drop");
    }
    // A value outside the four steps still gets a printable name rather than no text at all.
    return qstrdup("?");
}
} // namespace desktop

namespace {
// The main window's client area is 792x554; with a 4,30,4,4 frame round it:
const QSize kMainWindow(800, 588);
// Work areas in the rows take 984 of these 1024 rows, leaving 40 pixels for a taskbar at the
// bottom.
const QRect kScreen(0, 0, 1280, 1024);
// The second screen starts where the first ends, at x 1280, so rows can put a window on the wrong
// one of the two.
const QRect kSecondScreen(1280, 0, 1280, 1024);
// _NET_FRAME_EXTENTS is a list of CARDINALs; Qt hands a written 0xFFFFFFF0 over as this.
const int kCardinalMinus16 = static_cast<int>(0xFFFFFFF0u);
} // namespace

// QTest runs each _data slot first, then the slot of the same name once for every row it added.
class TestDesktopRules : public QObject {
    Q_OBJECT
private slots:
    void frameBelieved_data();
    void frameBelieved();
    void areaToCentreIn_data();
    void areaToCentreIn();
    void whereACentredWindowGoes_data();
    void whereACentredWindowGoes();
    void comesBackWhereItWas_data();
    void comesBackWhereItWas();
    void windowManagerFound_data();
    void windowManagerFound();
    void whatTheHandOverDoesNext_data();
    void whatTheHandOverDoesNext();
};

// The rows expect every side to be non-negative and at most a quarter of the screen's smaller
// side, and a titled window with an all-zero frame to be refused. On 1280x1024 that limit is 1024
// / 4 = 256, so 256 on every side passes and a bottom of 257 does not.
void TestDesktopRules::frameBelieved_data() {
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("titled");
    QTest::addColumn<bool>("believed");
    const QSize screen = kScreen.size();
    const QSize portrait(768, 1366);

    QTest::newRow("thin border and title bar") << QMargins(1, 24, 1, 1) << screen << true << true;
    QTest::newRow("thick border and title bar") << QMargins(4, 30, 4, 4) << screen << true << true;
    QTest::newRow("title bar without a border") << QMargins(0, 24, 0, 0) << screen << true << true;
    QTest::newRow("border without a title bar") << QMargins(2, 0, 2, 2) << screen << true << true;
    QTest::newRow("frameless window with no frame") << QMargins() << screen << false << true;
    QTest::newRow("titled window not framed yet") << QMargins() << screen << true << false;

    // Each side in turn carries the absurd value: every side must be looked at.
    QTest::newRow("huge left and right")
        << QMargins(100000, 0, 100000, 0) << screen << true << false;
    QTest::newRow("huge sides on a frameless window")
        << QMargins(100000, 0, 100000, 0) << screen << false << false;
    // 0xFFFFFFF0 taken as a signed int is -16, so this top side is negative and the frame is
    // refused.
    QTest::newRow("negative top written as a CARDINAL")
        << QMargins(4, kCardinalMinus16, 4, 4) << screen << true << false;
    QTest::newRow("every side a quarter of the smaller side")
        << QMargins(256, 256, 256, 256) << screen << true << true;
    QTest::newRow("bottom one past a quarter of the smaller side")
        << QMargins(4, 30, 4, 257) << screen << true << false;
    // On the 768x1366 portrait screen the smaller side is the width, so the limit is 768 / 4 =
    // 192, and 193 is refused.
    QTest::newRow("portrait: right a quarter of the width")
        << QMargins(4, 30, 192, 4) << portrait << true << true;
    QTest::newRow("portrait: left one past a quarter of the width")
        << QMargins(193, 30, 4, 4) << portrait << true << false;

    // On a 3x3 screen a quarter of a side is under one pixel, so only a frame of all zeros is
    // believed there.
    QTest::newRow("tiny screen: frameless window with no frame")
        << QMargins() << QSize(3, 3) << false << true;
    QTest::newRow("tiny screen: one-pixel right border")
        << QMargins(0, 0, 1, 0) << QSize(3, 3) << false << false;
    // An empty or negative screen leaves no room for any border, yet a frameless window with no
    // frame is still believed.
    QTest::newRow("empty screen: ordinary frame")
        << QMargins(1, 24, 1, 1) << QSize(0, 0) << true << false;
    QTest::newRow("screen of negative size: frameless window with no frame")
        << QMargins() << QSize(-100, -100) << false << true;
}

void TestDesktopRules::frameBelieved() {
    QFETCH(QMargins, frame);
    QFETCH(QSize, screen);
    QFETCH(bool, titled);
    QFETCH(bool, believed);
    const std::optional<QMargins> result = desktop::believableFrame(frame, screen, titled);
    QCOMPARE(result.has_value(), believed);
    // A believed frame must come back exactly as given, not trimmed to the limit.
    if (result)
        QVERIFY(*result == frame);
}

// A work area is kept only when it lies on the screen and can hold the 800x588 main window;
// otherwise the whole screen is used, as the rows one pixel too narrow (799) or too short (587)
// show.
void TestDesktopRules::areaToCentreIn_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QRect>("expected");
    const QRect bottomTaskbar(0, 0, 1280, 984);

    QTest::newRow("taskbar at the bottom") << kScreen << bottomTaskbar << bottomTaskbar;
    QTest::newRow("taskbar on the left")
        << kScreen << QRect(48, 0, 1232, 1024) << QRect(48, 0, 1232, 1024);
    QTest::newRow("exactly the window's size")
        << kScreen << QRect(240, 218, 800, 588) << QRect(240, 218, 800, 588);

    QTest::newRow("empty") << kScreen << QRect(0, 0, 0, 0) << kScreen;
    QTest::newRow("none given") << kScreen << QRect() << kScreen;
    // Its corners lie on the screen and, turned round, it would hold the window.
    QTest::newRow("negative size") << kScreen << QRect(1200, 1000, -1000, -900) << kScreen;
    QTest::newRow("off the screen") << kScreen << QRect(5000, 5000, 1280, 984) << kScreen;
    QTest::newRow("starting above and left of the screen")
        << kScreen << QRect(-100, -100, 1280, 984) << kScreen;
    QTest::newRow("partly off the right") << kScreen << QRect(640, 0, 1280, 984) << kScreen;
    QTest::newRow("partly off the bottom") << kScreen << QRect(0, 0, 1280, 1100) << kScreen;
    QTest::newRow("one pixel narrower than the window")
        << kScreen << QRect(0, 0, 799, 984) << kScreen;
    QTest::newRow("one pixel shorter than the window")
        << kScreen << QRect(0, 0, 1280, 587) << kScreen;

    QTest::newRow("second screen's own work area")
        << kSecondScreen << QRect(1280, 0, 1280, 984) << QRect(1280, 0, 1280, 984);
    // A work area lying on the other screen is refused even though it is big enough for the
    // window.
    QTest::newRow("first screen's work area given for the second")
        << kSecondScreen << bottomTaskbar << kSecondScreen;
}

void TestDesktopRules::areaToCentreIn() {
    QFETCH(QRect, screen);
    QFETCH(QRect, workArea);
    QFETCH(QRect, expected);
    QCOMPARE(desktop::usableArea(screen, workArea, kMainWindow), expected);
}

// The bottom-taskbar row works out as ((1280 - 800) / 2, (984 - 588) / 2) = (240, 198).
void TestDesktopRules::whereACentredWindowGoes_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QSize>("outer");
    // Where the window was put before it is kept inside; none for a centred window.
    QTest::addColumn<std::optional<QPoint>>("placedAt");
    QTest::addColumn<QPoint>("expected");
    const QRect bottomTaskbar(0, 0, 1280, 984);
    const QRect netbook(0, 0, 1024, 600);
    const QRect netbookTaskbar(0, 0, 1024, 552);
    const std::optional<QPoint> centred;

    QTest::newRow("main window above a taskbar")
        << kScreen << bottomTaskbar << kMainWindow << centred << QPoint(240, 198);
    // The 768-pixel work area is narrower than the window, so the screen is used: y = (1366 - 588)
    // / 2 = 389, and x = (768 - 800) / 2 = -16 is pulled back to the left edge at 0.
    QTest::newRow("portrait screen: main window keeps its left edge")
        << QRect(0, 0, 768, 1366) << QRect(0, 0, 768, 1318) << kMainWindow << centred
        << QPoint(0, 389);
    // The work area is too short, so the window is centred on the whole screen.
    QTest::newRow("netbook: main window taller than the work area")
        << netbook << netbookTaskbar << kMainWindow << centred << QPoint(112, 6);
    // At 640 pixels the window is taller than the 600-pixel screen, so centring gives y = -20 and
    // keeping it inside moves it to 0.
    QTest::newRow("netbook: taller than the screen keeps its title bar")
        << netbook << netbookTaskbar << QSize(800, 640) << centred << QPoint(112, 0);
    QTest::newRow("netbook: bigger than the screen both ways")
        << netbook << netbookTaskbar << QSize(1100, 700) << centred << QPoint(0, 0);

    // Kept inside the work area, the window's corner can go no further than (1280 - 800, 984 -
    // 588) = (480, 396).
    QTest::newRow("placed far past the bottom right")
        << kScreen << bottomTaskbar << kMainWindow << std::optional(QPoint(32767, 32767))
        << QPoint(480, 396);
    QTest::newRow("placed far past the top left")
        << kScreen << bottomTaskbar << kMainWindow << std::optional(QPoint(-32764, -32748))
        << QPoint(0, 0);
    QTest::newRow("placed half off the right edge")
        << kScreen << bottomTaskbar << kMainWindow << std::optional(QPoint(900, 100))
        << QPoint(480, 100);

    QTest::newRow("second screen: centred on it") << kSecondScreen << QRect(1280, 0, 1280, 984)
                                                  << kMainWindow << centred << QPoint(1520, 198);
    // A point on the first screen is pulled to the second screen's left edge at x 1280, while y
    // 100 already fits.
    QTest::newRow("second screen: placed on the first")
        << kSecondScreen << QRect(1280, 0, 1280, 984) << kMainWindow
        << std::optional(QPoint(100, 100)) << QPoint(1280, 100);
    QTest::newRow("second screen: bigger than it")
        << kSecondScreen << QRect(1280, 0, 1280, 984) << QSize(1400, 1100) << centred
        << QPoint(1280, 0);
    QTest::newRow("screen left of the first: centred on it")
        << QRect(-1280, 0, 1280, 1024) << QRect(-1280, 0, 1280, 984) << kMainWindow << centred
        << QPoint(-1040, 198);
    // This screen spans x from -1280 to 0, so the largest x for the window is 0 - 800 = -800.
    QTest::newRow("screen left of the first: placed past its right edge")
        << QRect(-1280, 0, 1280, 1024) << QRect(-1280, 0, 1280, 984) << kMainWindow
        << std::optional(QPoint(300, 100)) << QPoint(-800, 100);
}

void TestDesktopRules::whereACentredWindowGoes() {
    QFETCH(QRect, screen);
    QFETCH(QRect, workArea);
    QFETCH(QSize, outer);
    QFETCH(std::optional<QPoint>, placedAt);
    QFETCH(QPoint, expected);

    const QRect area = desktop::usableArea(screen, workArea, outer);
    // A placed window starts from its own point and a centred one from the area's centre; either
    // way keptInside then moves it into the area.
    const QPoint at =
        desktop::keptInside(placedAt.value_or(desktop::centred(area, outer)), outer, area);
    QCOMPARE(at, expected);

    // Whatever the desktop said, the title bar's left end is on the screen, and a window
    // the screen can hold is wholly on it.
    QVERIFY(screen.contains(at));
    // Windows larger than the screen, like the 1100x700 netbook row, are held only to the corner
    // check above.
    if (outer.width() <= screen.width() && outer.height() <= screen.height())
        QVERIFY(screen.contains(QRect(at, outer)));
}

// With a 4,30,4,4 frame the title bar reaches 30 pixels above the client. A client at y 30 puts
// the frame's top on the screen's top edge, and one at y 20 puts it 10 pixels above.
void TestDesktopRules::comesBackWhereItWas_data() {
    QTest::addColumn<QRect>("client");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<bool>("comesBack");
    const QMargins frame(4, 30, 4, 4);
    const QSize main(792, 554);

    QTest::newRow("where it was on an unchanged screen")
        << QRect(QPoint(100, 100), main) << frame << kScreen << true;
    QTest::newRow("screen shrank to 640x480 under it")
        << QRect(QPoint(700, 500), main) << frame << QRect(0, 0, 640, 480) << false;
    QTest::newRow("frame's top above the screen")
        << QRect(QPoint(100, 20), main) << frame << kScreen << false;
    QTest::newRow("title bar at the screen's top")
        << QRect(QPoint(100, 30), main) << frame << kScreen << true;
    QTest::newRow("frameless window at the screen's top")
        << QRect(QPoint(100, 0), main) << QMargins() << kScreen << true;
    // A client at y 470 ends at 470 + 554 = 1024, the screen's bottom, and still comes back even
    // though its 4-pixel bottom border lies below; at 471 it does not.
    QTest::newRow("client touching the bottom")
        << QRect(QPoint(100, 470), main) << frame << kScreen << true;
    QTest::newRow("client one pixel past the bottom")
        << QRect(QPoint(100, 471), main) << frame << kScreen << false;
    QTest::newRow("client partly off the left")
        << QRect(QPoint(-10, 100), main) << frame << kScreen << false;
    QTest::newRow("on the second screen")
        << QRect(QPoint(1500, 100), main) << frame << kSecondScreen << true;
    QTest::newRow("second screen unplugged")
        << QRect(QPoint(1500, 100), main) << frame << kScreen << false;
}

void TestDesktopRules::comesBackWhereItWas() {
    QFETCH(QRect, client);
    QFETCH(QMargins, frame);
    QFETCH(QRect, screen);
    QFETCH(bool, comesBack);
    QCOMPARE(desktop::stillOnScreen(client, frame, screen), comesBack);
}

// The rows expect the id that both the root and the window itself name. They expect 0 when the two
// ids differ, when either is 0, or when the id belongs to one of the game's own windows.
void TestDesktopRules::windowManagerFound_data() {
    QTest::addColumn<uint32_t>("namedByRoot");
    QTest::addColumn<uint32_t>("namedByItself");
    QTest::addColumn<bool>("isGameWindow");
    QTest::addColumn<uint32_t>("expected");
    const uint32_t check = 0x00400001;

    QTest::newRow("none named") << 0u << 0u << false << 0u;
    QTest::newRow("check window naming itself") << check << check << false << check;
    // An id with its top bit set must come back as the same unsigned value.
    QTest::newRow("check window id with the top bit set")
        << 0x80000001u << 0x80000001u << false << 0x80000001u;
    QTest::newRow("names another window: its manager died and left the id")
        << check << 0x00600005u << false << 0u;
    // Even naming itself: the property can be copied onto any window.
    QTest::newRow("root names a window of the game") << 0x01a00007u << 0x01a00007u << true << 0u;
    QTest::newRow("dead check window read back empty") << check << 0u << false << 0u;
}

void TestDesktopRules::windowManagerFound() {
    QFETCH(uint32_t, namedByRoot);
    QFETCH(uint32_t, namedByItself);
    QFETCH(bool, isGameWindow);
    QFETCH(uint32_t, expected);
    QCOMPARE(desktop::windowManagerWindow(namedByRoot, namedByItself, isGameWindow), expected);
}

// When the new window holds the keyboard the step is Replay at every limit tried, and a player's
// choice of another window gives Drop. Otherwise the step is Wait before the first limit, AskAgain
// at the first limit only while the game still holds the keyboard, and Drop from the second limit
// on.
void TestDesktopRules::whatTheHandOverDoesNext_data() {
    QTest::addColumn<Keyboard>("keyboard");
    QTest::addColumn<int>("limitsPassed");
    QTest::addColumn<HandOverStep>("expected");
    const Keyboard arrived{.newWindowHasIt = true, .gameHasIt = true};
    const Keyboard stillInGame{.gameHasIt = true};
    const Keyboard nobody{};
    const Keyboard chosen{.gameHasIt = true, .playerChoseAnother = true};

    QTest::newRow("new window has it") << arrived << 0 << HandOverStep::Replay;
    QTest::newRow("new window has it though the player chose another")
        << Keyboard{.newWindowHasIt = true, .gameHasIt = true, .playerChoseAnother = true} << 0
        << HandOverStep::Replay;
    QTest::newRow("new window has it at the first limit") << arrived << 1 << HandOverStep::Replay;
    QTest::newRow("new window has it at the second limit") << arrived << 2 << HandOverStep::Replay;

    QTest::newRow("player chose another window of the game") << chosen << 0 << HandOverStep::Drop;
    QTest::newRow("player chose another window at the first limit")
        << chosen << 1 << HandOverStep::Drop;

    QTest::newRow("within the first limit") << stillInGame << 0 << HandOverStep::Wait;
    QTest::newRow("within the first limit, nobody has it") << nobody << 0 << HandOverStep::Wait;
    QTest::newRow("first limit, still in the game") << stillInGame << 1 << HandOverStep::AskAgain;
    QTest::newRow("first limit, player turned to another program")
        << nobody << 1 << HandOverStep::Drop;
    QTest::newRow("second limit, still in the game") << stillInGame << 2 << HandOverStep::Drop;
    QTest::newRow("long after the second limit") << stillInGame << 5 << HandOverStep::Drop;
}

void TestDesktopRules::whatTheHandOverDoesNext() {
    QFETCH(Keyboard, keyboard);
    QFETCH(int, limitsPassed);
    QFETCH(HandOverStep, expected);
    QCOMPARE(desktop::handOverStep(keyboard, limitsPassed), expected);
}

// Builds a main that runs every slot without creating an application object, since each rule is
// handed plain values.
QTEST_APPLESS_MAIN(TestDesktopRules)
#include "tst_desktop_rules.moc"
