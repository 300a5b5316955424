#pragma once
// For tests of calls that must return by themselves but can only be made on the thread
// that has to make them (the GUI thread), where nothing else could end a call that
// never returns.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Watches the calls named to it from another thread. A call still running when the
// limit is up ends the test program with a message naming it: the run fails at once
// instead of hanging until the test runner's own limit, which names nothing.
class CallGuard {
public:
    explicit CallGuard(std::chrono::seconds limit = std::chrono::seconds(5)) : limit_(limit) {
        watchdog_ = std::thread([this] { watch(); });
    }
    CallGuard(const CallGuard&) = delete;
    CallGuard& operator=(const CallGuard&) = delete;
    ~CallGuard() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        changed_.notify_one();
        watchdog_.join();
    }

    // Runs the call under the guard; what names it in the message.
    template <class Call> auto operator()(const QString& what, Call&& call) {
        begin(what);
        struct End {
            CallGuard* guard;
            ~End() { guard->end(); }
        } end{this};
        return call();
    }

private:
    void begin(const QString& what) {
        {
            std::lock_guard lock(mutex_);
            what_ = what.toUtf8();
            ++calls_;
            running_ = true;
        }
        changed_.notify_one();
    }
    void end() {
        std::lock_guard lock(mutex_);
        running_ = false;
    }

    void watch() {
        std::unique_lock lock(mutex_);
        while (!finished_) {
            if (!running_) {
                changed_.wait(lock, [this] { return finished_ || running_; });
                continue;
            }
            const quint64 call = calls_;
            if (changed_.wait_for(lock, limit_,
                                  [&] { return finished_ || !running_ || calls_ != call; }))
                continue;
            qFatal("%s did not return within %lld s", what_.constData(),
                   static_cast<long long>(limit_.count()));
        }
    }

    const std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    QByteArray what_;
    quint64 calls_ = 0;
    bool running_ = false;
    bool finished_ = false;
    std::thread watchdog_;
};
