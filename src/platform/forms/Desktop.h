#pragma once
// The desktop the game's windows share, kept by whoever owns the windows: what the X
// server says of them, where they go, and the keyboard's hand-over between them.

#include "KeyboardHandOver.h"
#include "WindowPlacement.h"
#include "X11Events.h"

namespace forms {

struct Desktop {
    X11Events x11;
    WindowPlacement placement{x11};
    KeyboardHandOver handOver{x11};
};

} // namespace forms
