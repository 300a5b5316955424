#pragma once
// A window's fixed design: what it is made from each time it loads.

#include "Design.h"

#include <QPoint>

namespace forms {

// A window as designed. Its texts are string literals, there for the whole program.
struct FormDesign {
    const char* name;
    const char* caption;
    design::Frame frame = design::Frame::FixedSingle;
    int clientWidth = 0; // twips
    int clientHeight = 0;
    design::StartPosition position = design::StartPosition::Default;
    int left = 0; // twips from the screen's top-left corner, for a manual position
    int top = 0;
    design::Colour backColor{};
    const char* picture = nullptr; // drawn unscaled from the top-left corner
    const char* icon = nullptr;
    const char* pointer = nullptr; // a custom mouse pointer over the whole window
    QPoint pointerHotSpot{};
    bool closeBox = true; // false: the frame offers no way to close the window
    bool minimizeBox = false;
    const char* accessibleName = ""; // what the picture shows, for screen readers
    bool clickable = false;          // a click anywhere on the window runs Form_Click
    bool escapeCloses = false;       // Escape closes the window as its close box does
    bool showInTaskbar = true;       // false: the taskbar leaves the window out
};

} // namespace forms
