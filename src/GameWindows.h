#pragma once

class Navigator;

// Registers every window of the game with the navigator.
void registerWindows(Navigator& navigator);
