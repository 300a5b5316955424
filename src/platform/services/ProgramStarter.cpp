#include "ProgramStarter.h"

#include <QProcess>

bool DetachedProgramStarter::StartProgram(const QString& path) {
    // The path is the program itself, blanks, quotes and all: no shell reads it.
    return !path.isEmpty() && QProcess::startDetached(path, {});
}
