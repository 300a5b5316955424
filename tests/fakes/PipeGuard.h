#pragma once
// For tests of code that must never wait on a named pipe put where a file should be.

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

// Runs `call`, which may come across the named pipe at `pipe`. True when it returned by
// itself. False when it was still waiting after ten seconds, so that a writer had to be
// opened on the pipe to end the wait: the test then fails instead of hanging.
inline bool returnsWithoutAWriter(const QByteArray& pipe, const std::function<void()>& call) {
    std::atomic<bool> done = false;
    std::atomic<bool> unblocked = false;
    std::thread guard([&] {
        for (int i = 0; i < 500 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (done)
            return;
        unblocked = true;
        const int writer = ::open(pipe.constData(), O_WRONLY);
        if (writer >= 0)
            ::close(writer);
    });
    call();
    done = true;
    guard.join();
    return !unblocked;
}
