// Memory held by a tip list: after one load of a tip file as big as the game reads, and
// after many more loads of it unchanged, as many matches in one run make.
//
//     bench_tip_memory KIND [MATCHES] [BYTES]
//
// KIND is the file's make-up: `ordinary` (~65-byte lines ended by CR LF, as the game's
// own tip files), `short` (a letter and a CR: the most lines with text a file of its
// size can hold) or `empty` (nothing but CR bytes). BYTES is the file's size, the
// largest tip file the game reads (tips::kLargestFile) by default.
//
// Memory is the heap in use (glibc's mallinfo2, mapped blocks included), before the first load,
// after it and after the last: what the list holds, without what the loads used for a while and
// gave back.

#include "match/TipPicker.h"
#include "platform/services/DiskFileSystem.h"
#include "platform/services/RandomSource.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace {
double heapKiB() {
    // Small blocks from the heap, big ones (a list of many lines) mapped on their own.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / 1024.0;
}

QByteArray tipFile(const char* kind, qint64 bytes) {
    QByteArray content;
    content.reserve(bytes + 100);
    if (std::strcmp(kind, "empty") == 0)
        return QByteArray(bytes, '\r');
    if (std::strcmp(kind, "short") == 0)
        return QByteArray("x\r").repeated(bytes / 2 + 1).left(bytes);
    for (int i = 0; content.size() < bytes; ++i)
        content += "Tip " + QByteArray::number(i) +
                   ": the pitch is dry, bounce is low, outfield is quick\r\n";
    return content.left(bytes);
}
} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s ordinary|short|empty [MATCHES] [BYTES]\n", argv[0]);
        return 2;
    }
    const char* kind = argv[1];
    const int matches = argc > 2 ? std::atoi(argv[2]) : 1000;
    const qint64 bytes = argc > 3 ? std::atoll(argv[3]) : tips::kLargestFile;

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("MATCH.TXT"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(tipFile(kind, bytes)) != bytes)
            return 1;
    }

    DiskFileSystem files;
    TimeSeededRandom random;
    Services services;
    services.files = &files;
    services.random = &random;
    QLabel label;
    TipPicker tips(services, [&label] { return &label; });
    // The label's fonts are loaded before a match in the game: keep them out of the figures.
    label.setText(QStringLiteral("Warm-up"));

    const double before = heapKiB();
    if (!tips.LoadTips(path)) {
        std::printf("%s, %lld bytes: refused\n", kind, static_cast<long long>(bytes));
        return 1;
    }
    const double afterOne = heapKiB();
    for (int match = 1; match < matches; ++match)
        tips.LoadTips(path);
    const double afterAll = heapKiB();

    const double fileKiB = static_cast<double>(bytes) / 1024.0;
    const double firstLoad = afterOne - before;
    std::printf("kind %s, file %.0f KiB, %lld lines a load, %d matches\n", kind, fileKiB,
                static_cast<long long>(tips.lines().size() / matches), matches);
    std::printf("held after one load: %.0f KiB (%.2fx the file)\n", firstLoad, firstLoad / fileKiB);
    std::printf("held after %d loads: %.0f KiB (%.2f KiB a load after the first)\n", matches,
                afterAll - before, (afterAll - afterOne) / (matches > 1 ? matches - 1 : 1));
    return 0;
}
