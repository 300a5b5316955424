#include "DesktopLauncher.h"

#include "GameFolder.h"
#include "ProgramSearch.h"

#include <QFile>
#include <QProcess>

#include <cstdlib>
#include <string>

void DesktopLauncher::LaunchTarget(const QString& target) {
    // The target goes to xdg-open as one argument: no shell ever sees it, so an '&'
    // or a quote in an address reaches the browser whole. xdg-open itself is looked for
    // as the system information program is, in the absolute folders of PATH only: a
    // bare name would let an xdg-open in the current folder run.
    const char* searchPath = std::getenv("PATH");
    const std::string xdgOpen = findProgram(searchPath ? searchPath : "", {"xdg-open"});
    if (xdgOpen.empty()) {
        qWarning("xdg-open is not on PATH: cannot open %s", qPrintable(target));
        return;
    }
    QProcess::startDetached(QFile::decodeName(xdgOpen.c_str()),
                            {gamefolder::forAnotherProgram(target)});
}
