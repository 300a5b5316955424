#pragma once
// The look every window of the game is designed in: Qt's Fusion style with its light
// colours. The designs mix fixed colours and pictures with the system colours (button
// face, button text, window background), so they hold only where those system colours
// are the light ones they were drawn with. The game therefore keeps this look whatever
// style and colours the desktop's theme would hand it, and keeps it through a theme
// changed while it runs.

namespace forms {

namespace look {

// Gives the application the design's style and palette for good.
void keepDesignLook();

// Registers free, metric-compatible stand-ins for the faces the designs name.
void installFontSubstitutes();

} // namespace look

} // namespace forms
