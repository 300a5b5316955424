/*
 * Starts a program detached through QProcess, with no arguments or shell.
 */
#pragma once

#include "Services.h"

class DetachedProgramStarter : public ProgramStarter {
public:
    bool StartProgram(const QString& path) override;
};
