// Memory held by a tip list after many matches with an unchanged tip file.
//
// Each match appends the whole file to the list again. This loads a 10,000-line
// file once, then 999 more times through the same routine a match uses, and
// compares the memory in use after one load and after a thousand with what a
// thousand separate copies of the file would need.

#include "match/TipPicker.h"
#include "platform/services/DiskFileSystem.h"
#include "platform/services/RandomSource.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

namespace {
long residentKiB() {
    FILE* statm = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (statm) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int matches = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int lines = argc > 2 ? std::atoi(argv[2]) : 10000;

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("MATCH.TXT"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    for (int i = 0; i < lines; ++i)
        file.write(
            QStringLiteral("Line %1: the pitch is dry, bounce is low, outfield is quick, Sunny\r\n")
                .arg(i)
                .toUtf8());
    file.close();
    const double fileKiB = file.size() / 1024.0;

    DiskFileSystem files;
    TimeSeededRandom random;
    Services services;
    services.files = &files;
    services.random = &random;
    QLabel label;
    TipPicker tips(services, [&label] { return &label; });

    const long before = residentKiB();
    tips.LoadTips(path);
    const long afterOne = residentKiB();
    for (int match = 1; match < matches; ++match)
        tips.LoadTips(path);
    const long afterAll = residentKiB();

    const double firstLoad = afterOne - before;
    const double growth = afterAll - afterOne;
    std::printf("tip file:                  %d lines, %.0f KiB\n", lines, fileKiB);
    std::printf("lines in the list:         %lld after %d matches\n",
                static_cast<long long>(tips.lines().size()), matches);
    std::printf("memory for the first load: %.0f KiB\n", firstLoad);
    std::printf("memory for %d more loads: %.0f KiB (%.2f KiB a load)\n", matches - 1, growth,
                growth / (matches - 1));
    std::printf("ratio, after %d matches to after one: %.3f\n", matches,
                static_cast<double>(afterAll - before) / (firstLoad > 0 ? firstLoad : 1));
    std::printf("a copy per match would need about %.0f KiB more\n", firstLoad * (matches - 1));
    return 0;
}
