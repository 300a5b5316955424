#pragma once
// What a window manager on X11 says about the frame it will put around a window.

#include <QMargins>

#include <optional>

class QWindow;

namespace forms {

namespace windowframe {
// The frame the window manager will draw around the window once it is mapped, asked of
// it before mapping (_NET_REQUEST_FRAME_EXTENTS). Nothing where the window manager does
// not offer that (KWin, for one), does not answer within a second, or the window system
// is not X11. The window is created natively if it was not yet.
std::optional<QMargins> askBeforeMapping(QWindow& window);

// Whether the X server's input focus is on the window: where the keys go. Qt may call a
// window active before that (KWin answers an activation with a message Qt takes for
// it). Elsewhere than on X11, whether Qt calls the window active.
bool hasInputFocus(QWindow& window);
} // namespace windowframe

} // namespace forms
