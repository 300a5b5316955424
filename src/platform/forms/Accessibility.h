#pragma once
// What screen readers hear of the game's own controls, where Qt cannot tell by itself:
// labels that act as buttons or links, pictures, and the client area with the text
// drawn on it.

namespace forms {

namespace accessibility {

// Tells Qt how to describe the game's controls: called once at start (and by the tests'
// own start), before the first window is made; more does no harm.
void install();

} // namespace accessibility

} // namespace forms
