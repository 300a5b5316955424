#pragma once

#include "Services.h"

class QtMessageBoxes : public MessageBoxes {
public:
    MessageAnswer show(const QString& text, const QString& title, MessageIcon icon,
                       MessageButtons buttons) override;
};

class DesktopLauncher : public Launcher {
public:
    void LaunchTarget(const QString& target) override;
};

// Services backed by Qt and the desktop.
Services realServices();
