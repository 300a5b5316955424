/*
 * Pure functions with no shared state that check what the desktop reports before the game relies
 * on it. Each takes only values from its caller and returns an answer: a frame or nothing, a
 * rectangle, a corner, a yes or no, a window id, or the hand-over's next step.
 */
#include "DesktopRules.h"

#include <algorithm>

namespace desktop {

std::optional<QMargins> believableFrame(const QMargins& frame, const QSize& screen, bool titled) {
    // A 1920×1080 screen gives a bound of 270 pixels per side.
    const int bound = std::max(0, std::min(screen.width(), screen.height()) / 4);
    for (const int side : {frame.left(), frame.top(), frame.right(), frame.bottom()}) {
        if (side < 0 || side > bound)
            return std::nullopt;
    }
    if (titled && frame.isNull())
        return std::nullopt;
    return frame;
}

QRect usableArea(const QRect& screen, const QRect& workArea, const QSize& outer) {
    if (workArea.isEmpty() || !screen.contains(workArea) || workArea.width() < outer.width() ||
        workArea.height() < outer.height())
        return screen;
    return workArea;
}

QPoint centred(const QRect& area, const QSize& outer) {
    return area.topLeft() +
           QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
}

QPoint keptInside(QPoint frameTopLeft, const QSize& outer, const QRect& area) {
    // The right and bottom edges first, so that a window bigger than the area ends with
    // its left edge and title bar inside it.
    const auto keep = [](int at, int length, int start, int areaLength) {
        // The min is taken before the max, so the start wins. An 800-wide window at x=100 in an
        // area from 0 to 600 gives min(100, −200) = −200, then max(0, −200) = 0.
        return std::max(start, std::min(at, start + areaLength - length));
    };
    return {keep(frameTopLeft.x(), outer.width(), area.left(), area.width()),
            keep(frameTopLeft.y(), outer.height(), area.top(), area.height())};
}

bool stillOnScreen(const QRect& client, const QMargins& frame, const QRect& screen) {
    const int frameTop = client.top() - frame.top();
    return screen.contains(client) && frameTop >= screen.top();
}

uint32_t windowManagerWindow(uint32_t namedByRoot, uint32_t namedByItself, bool isGameWindow) {
    // A check window that names a different window is not believed.
    if (namedByRoot == 0 || isGameWindow || namedByItself != namedByRoot)
        return 0;
    return namedByRoot;
}

HandOverStep handOverStep(const Keyboard& keyboard, int limitsPassed) {
    if (keyboard.newWindowHasIt)
        return HandOverStep::Replay;
    if (keyboard.playerChoseAnother)
        return HandOverStep::Drop;
    if (limitsPassed == 0)
        return HandOverStep::Wait;
    // Replay is checked before any drop. AskAgain happens only after exactly the first limit, and
    // only while the game holds the keyboard.
    if (limitsPassed == 1 && keyboard.gameHasIt)
        return HandOverStep::AskAgain;
    return HandOverStep::Drop;
}

} // namespace desktop
