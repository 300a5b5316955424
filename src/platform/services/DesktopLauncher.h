/*
 * Opens a target through xdg-open, which is looked for in the absolute folders of PATH only.
 */
#pragma once

#include "Services.h"

class DesktopLauncher : public Launcher {
public:
    /* Only warns when xdg-open is missing; the target is passed as one argument. */
    void LaunchTarget(const QString& target) override;
};
