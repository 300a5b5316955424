// Loads of one tip file through the routine a match uses: how long the first load
// takes, and each reload of the unchanged file after it. tip_load.sh runs it on the
// game's own tip files and on generated ones as big as the game reads, and compares the
// times with cat.
//
//     bench_tip_load FILE [LOADS]
//     bench_tip_load --largest      the size of the largest tip file the game reads

#include "match/TipPicker.h"
#include "platform/services/DiskFileSystem.h"
#include "platform/services/RandomSource.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [LOADS]\n", argv[0]);
        return 2;
    }
    if (qstrcmp(argv[1], "--largest") == 0) {
        std::printf("%lld\n", static_cast<long long>(tips::kLargestFile));
        return 0;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int loads = argc > 2 ? std::atoi(argv[2]) : 1;

    DiskFileSystem files;
    TimeSeededRandom random;
    Services services;
    services.files = &files;
    services.random = &random;
    QLabel label;
    TipPicker tips(services, [&label] { return &label; });
    // The game has its fonts loaded long before a match: keep that out of the first load.
    label.setText(QStringLiteral("Warm-up"));

    for (int load = 1; load <= loads; ++load) {
        QElapsedTimer timer;
        timer.start();
        const bool found = tips.LoadTips(path);
        const double ms = timer.nsecsElapsed() / 1e6;
        if (!found) {
            std::printf("load %d: refused after %.3f ms\n", load, ms);
            return 1;
        }
        std::printf("load %d: %.3f ms\n", load, ms);
    }
    std::printf("lines: %lld, shown: %lld characters\n",
                static_cast<long long>(tips.lines().size()),
                static_cast<long long>(label.text().size()));
    return 0;
}
