#pragma once
// What the game makes of what the desktop tells it. A frame, a work area, a check window
// and a screen's size are written by other programs (a window manager, or any client with
// one property write): each rule here takes them as input and answers so that every
// window of the game lands on the screen and the keyboard stays alive.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>

namespace desktop {

// --- Frames ---------------------------------------------------------------------------

// The frame a window manager says it draws round a window, believed only when every side
// lies between nothing and a quarter of the screen's smaller side. A window with a title
// bar whose frame is nothing has not been framed yet (some write zeros first).
std::optional<QMargins> believableFrame(const QMargins& frame, const QSize& screen, bool titled);

// --- Places ---------------------------------------------------------------------------

// Where a window centred on the screen may go: the work area the desktop gives, unless it
// is empty, not wholly on the screen, or too small for the window and its frame; then the
// whole screen.
QRect usableArea(const QRect& screen, const QRect& workArea, const QSize& outer);

// The frame's top-left corner of a window whose frame is centred in the area.
QPoint centred(const QRect& area, const QSize& outer);

// The frame's top-left corner moved as little as it takes for the frame to lie in the
// area; a window too wide or too high for it keeps its left edge and its title bar in it.
QPoint keptInside(QPoint frameTopLeft, const QSize& outer, const QRect& area);

// A window comes back where it was only while its frame's top and its client area are
// still on the screen.
bool stillOnScreen(const QRect& client, const QMargins& frame, const QRect& screen);

// --- The window manager ---------------------------------------------------------------

// The window manager's check window: the window the root names, when it names itself and
// is not one of the game's own windows; 0 for no window manager.
uint32_t windowManagerWindow(uint32_t namedByRoot, uint32_t namedByItself, bool isGameWindow);

// --- The keyboard's hand-over ---------------------------------------------------------

// Where the keyboard is while a window of the game waits for it.
struct Keyboard {
    bool newWindowHasIt = false;     // the window asked for last has the keyboard
    bool gameHasIt = false;          // some window of the game has it
    bool playerChoseAnother = false; // a window of the game the keys did not come from
};

enum class HandOverStep {
    Wait,     // keep the keys typed meanwhile
    Replay,   // the new window has the keyboard: the keys go there, in order
    AskAgain, // the windows leaving go; the new window asks again and the keys wait once more
    Drop,     // the keys are not the new window's any more: they go nowhere
};

// What the hand-over does next, after `limitsPassed` of its limits: keys are held only
// while the player stays in the game, and for two limits at most.
HandOverStep handOverStep(const Keyboard& keyboard, int limitsPassed);

} // namespace desktop
