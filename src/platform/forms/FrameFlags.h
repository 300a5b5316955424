#pragma once
// The window flags a frame style of the designs stands for.

#include "Design.h"

#include <Qt>

namespace forms {

namespace frames {
// An X11 client of a Wayland compositor. Some of them (weston) take utility windows for
// popups, placed by their own rules and never given the keyboard, and place a window
// that asks to keep its client area where it stands by their own rules too.
bool onXWayland();

// Window flags for a frame style.
Qt::WindowFlags frameFlags(design::Frame frame);
} // namespace frames

} // namespace forms
