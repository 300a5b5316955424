#pragma once

#include <functional>

class Navigator;
class QApplication;

// Application-wide settings the game needs before its first window: names, fonts,
// and who decides when the game ends.
void configureApplication(QApplication& app);

// The whole life of the game, as main() runs it: start-up, the event loop, the exit
// code. registerWindows tells the navigator every window of the game; beforeStart, if
// given, sees the application before the first window exists.
int runGame(int& argc, char* argv[], const std::function<void(Navigator&)>& registerWindows,
            const std::function<void(QApplication&)>& beforeStart = {});
