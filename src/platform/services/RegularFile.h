#pragma once
// Opening a file the game reads but does not own (a tip file) safely.

#include <QFile>
#include <QString>

// Opens the file at `path` into `file`, read-only and unbuffered (its readers take it in
// large pieces of their own), only when it is a regular file. It is opened without
// waiting and checked as opened: whatever took the file's place since anyone looked at
// it, a named pipe say, would otherwise block the open or the read. False, with `file`
// closed, for anything else or a file that cannot be opened.
bool openRegularFile(QFile& file, const QString& path);
