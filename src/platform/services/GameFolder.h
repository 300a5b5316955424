#pragma once
// Where the game was started from, found by the bytes of its path.
//
// Qt 6.4's QCoreApplication::applicationDirPath() and applicationFilePath() come back
// empty when the folder's name is not UTF-8 ("caf\xe9/"): no QString names it. Such a
// folder is held open and named as /proc/self/fd/N, which opens through the kernel to
// the folder itself.

#include <QByteArray>
#include <QString>

namespace gamefolder {

// The folder's path as its bytes and the executable's file name as found from
// /proc/self/exe; both empty when it cannot be read.
struct Executable {
    QByteArray folder;
    QByteArray fileName;
};
Executable locate();

// A path Qt can open for the folder `bytes` names: its text when the bytes are UTF-8,
// else /proc/self/fd/N for a descriptor held open on it for the rest of the run. Empty
// when the folder cannot be opened.
QString openablePath(const QByteArray& bytes);

// The folder of the running game as openablePath() gives it; empty when it cannot be
// found. Found once.
QString folder();
// The executable's name without its extension; empty when it cannot be found.
QString executableName();

// A file in a folder named by openablePath() as something another program can open: a
// path inside a folder held open is a file URL of the folder's real bytes, percent-
// encoded; any other path is returned as it is.
QString forAnotherProgram(const QString& path);

} // namespace gamefolder
