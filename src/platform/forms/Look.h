#pragma once
// The look every window of the game is designed in: Qt's Fusion style with its light
// colours. The designs mix fixed colours and pictures with the system colours (button
// face, button text, window background), so they hold only where those system colours
// are the light ones they were drawn with. The game therefore keeps this look whatever
// style and colours the desktop's theme would hand it, and keeps it through a theme
// changed while it runs.

class QString;

namespace forms {

namespace look {

// Gives the application the design's style and palette for good.
void keepDesignLook();

// Registers free, metric-compatible stand-ins for the faces the designs name.
void installFontSubstitutes();

// The pixel size at which the stand-in for a face a document names sets its text as wide
// as the face itself did at the given size: a document's lines were broken by hand to
// fit their box in the design's face. Faces whose stand-ins match them keep their size.
int documentPixelSize(const QString& face, int pixelSize);

} // namespace look

} // namespace forms
