#pragma once

class QApplication;

// Application-wide settings the game needs before its first window: names, fonts,
// the icon, and who decides when the game ends.
void configureApplication(QApplication& app);
