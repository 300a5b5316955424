#pragma once
// What both start-up programs share: how long ago the process started, and a probe
// that prints that figure once the watched window's first frame has been painted, then
// ends the program. Both programs must measure and leave in exactly the same way,
// or the comparison means nothing.

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>

namespace bench {

// Milliseconds since the process started, or a negative number when that is unknown.
// startup.sh stamps STUMPLINE_BENCH_T0 (nanoseconds since the epoch) just before it
// execs the program, so the figure includes loading the shared libraries. Started any
// other way, the kernel's figures are used: the start time from /proc/self/stat and the
// time since boot from /proc/uptime, each only good to a hundredth of a second.
inline double millisecondsSinceStart() {
    if (const char* t0 = std::getenv("STUMPLINE_BENCH_T0"); t0 && *t0) {
        char* end = nullptr;
        const long long start = std::strtoll(t0, &end, 10);
        if (*end == '\0' && start > 0) {
            const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::system_clock::now().time_since_epoch());
            return static_cast<double>(now.count() - start) / 1e6;
        }
    }
    double uptimeSeconds = -1;
    if (std::ifstream uptime("/proc/uptime"); !(uptime >> uptimeSeconds))
        return -1;
    // Field 22 of /proc/self/stat is the start time in clock ticks since boot; fields
    // are counted after the command name, which may itself hold spaces and brackets.
    std::ifstream file("/proc/self/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    const auto close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22 && (fields >> field); ++i) {
        if (i == 22) {
            const double ticks = static_cast<double>(std::strtoll(field.c_str(), nullptr, 10));
            return uptimeSeconds * 1000.0 -
                   ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
        }
    }
    return -1;
}

// Installed on the application, it sees every event. Once a widget the predicate
// accepts has been sent its first paint event, the rest of that paint pass still has to
// run: the window's other widgets paint after it (the splash picture and its captions
// come after the bare top-level widget) and the result is flushed to the screen. So the
// clock is read in a queued call, which runs when control is back in the event loop
// with the whole first frame drawn; the time goes to stdout and the program leaves
// through its event loop.
class FirstPaintProbe : public QObject {
public:
    explicit FirstPaintProbe(std::function<bool(const QWidget&)> isWatched)
        : isWatched_(std::move(isWatched)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!done_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            isWatched_(*static_cast<const QWidget*>(watched))) {
            done_ = true;
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::printf("%.3f\n", millisecondsSinceStart());
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(const QWidget&)> isWatched_;
    bool done_ = false;
};

} // namespace bench
