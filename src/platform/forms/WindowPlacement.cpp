#include "WindowPlacement.h"

#include "Form.h"
#include "FrameFlags.h"
#include "X11Events.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace forms {

namespace {
// How long the first window of a kind waits for the window manager to say what frame it
// will draw. It answers from its own event loop, normally within a millisecond or two; a
// compositing one drawing the splash on a busy machine took up to 212 ms (mutter under
// Xvfb with both cores loaded). One that lists the request and never answers (fluxbox)
// costs this once.
constexpr int kFrameAnswerMs = 500;

int frameKind(Qt::WindowFlags flags) {
    return static_cast<int>(flags);
}

bool isTitled(const QWidget& window) {
    return !(window.windowFlags() & Qt::FramelessWindowHint);
}

// Where the frame's top-left corner goes for a window with this frame round it.
QPoint designedFramePosition(const QWidget& window, const FormDesign& design,
                             const QMargins& frame) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (design.position == design::StartPosition::Manual) {
        // The design places the client area; the frame sits round it.
        return screen->geometry().topLeft() +
               QPoint(design::pixels(design.left), design::pixels(design.top)) -
               QPoint(frame.left(), frame.top());
    }
    // The whole window, frame included, sits in the middle of the screen's work area.
    const QRect area = screen->availableGeometry();
    const QSize outer = window.size().grownBy(frame);
    return area.topLeft() +
           QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
}
} // namespace

struct WindowPlacement::Waiting {
    QPointer<QWidget> window;
    const FormDesign* design;
    std::function<void()> map;
    QTimer limit;
};

WindowPlacement::WindowPlacement(X11Events& x11) : x11_(x11) {
    connect(&x11, &X11Events::frameExtentsChanged, this, &WindowPlacement::frameHeard);
    connect(&x11, &X11Events::placed, this, &WindowPlacement::placedHeard);
    connect(&x11, &X11Events::windowManagerChanged, this, [this] {
        // Another window manager draws other frames, and may answer what this one did not.
        frames_.clear();
        lastFrame_.reset();
        requestsUnanswered_ = false;
    });
}

WindowPlacement::~WindowPlacement() = default;

std::optional<QMargins> WindowPlacement::knownFrame(Qt::WindowFlags kind) const {
    const auto known = frames_.find(frameKind(kind));
    if (known == frames_.end())
        return std::nullopt;
    return known->second;
}

void WindowPlacement::forget(const QWidget& window) {
    waiting_.erase(&window);
    guessed_.erase(&window);
    asked_.erase(&window);
}

void WindowPlacement::asked(const QWidget& window) {
    if (const QWindow* handle = window.windowHandle())
        asked_[&window] = {handle->position(), std::nullopt, QPoint()};
}

void WindowPlacement::hiding(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    if (!handle)
        return;
    // A window the window manager placed by its own rules was asked for nowhere.
    Asked& asked = asked_.try_emplace(&window, Asked{handle->position(), {}, {}}).first->second;
    // The window manager's own move is learned on the first showing only: afterwards
    // the window may have been moved by the player.
    if (!asked.hidden)
        asked.drift = handle->position() - asked.client;
    asked.hidden = handle->position();
}

void WindowPlacement::showingAgain(QWidget& window) {
    const auto known = asked_.find(&window);
    if (known == asked_.end() || !known->second.hidden || !window.windowHandle())
        return;
    window.windowHandle()->setPosition(*known->second.hidden - known->second.drift);
}

void WindowPlacement::askPosition(QWidget& window, const FormDesign& design,
                                  const QMargins& frame) {
    const QPoint position = designedFramePosition(window, design, frame);
    if (frames::onXWayland() || (!isTitled(window) && x11_.windowManagerPresent())) {
        // Before the window is mapped, move() places the frame's top-left corner. (On
        // XWayland a window asking to keep its client area where it stands is placed by
        // the compositor's own rules.) A window manager that knows nothing of the
        // desktop hints (twm) may frame even a window that asks for none: there it is
        // placed as a titled one is, by its client area.
        window.move(position);
        asked(window);
        return;
    }
    // The client area is asked for where it goes inside its frame: a position that
    // leaves the frame out, which Qt's xcb platform gives the window manager with static
    // gravity. The window manager puts its frame round the client area where it stands,
    // and a window placed this way is never seen where its frame's corner goes, as it is
    // under KWin and mutter for a window placed by that corner. A window manager that
    // asks the player to place a window with no position given (twm) takes this one.
    window.winId();
    window.windowHandle()->setPosition(position + QPoint(frame.left(), frame.top()));
    asked(window);
}

void WindowPlacement::place(QWidget& window, const FormDesign& design, std::function<void()> map) {
    using design::StartPosition;
    forget(window);
    const bool windowManager = x11_.windowManagerPresent();
    if (design.position == StartPosition::Default && windowManager) {
        // The window manager's own rules place it, as the design wants.
        map();
        return;
    }
    if (frames::onXWayland()) {
        // No frame is told before mapping there: the best guess, put right once framed.
        askPosition(window, design, knownFrame(window.windowFlags()).value_or(QMargins()));
        guessed_[&window] = {&window, &design};
        map();
        return;
    }
    if (design.position == StartPosition::Manual || !isTitled(window) || !windowManager) {
        // Exact by construction: the client area where the design puts it, whatever the
        // frame; a window without a frame, or with nobody to draw one, where it goes.
        askPosition(window, design, QMargins());
        map();
        return;
    }
    const Qt::WindowFlags kind = window.windowFlags();
    if (const auto known = knownFrame(kind)) {
        askPosition(window, design, *known);
        map();
        return;
    }
    if (x11_.offersFrameRequests() && !requestsUnanswered_) {
        auto waiting = std::make_unique<Waiting>();
        waiting->window = &window;
        waiting->design = &design;
        waiting->map = std::move(map);
        waiting->limit.setSingleShot(true);
        const QWidget* key = &window;
        connect(&waiting->limit, &QTimer::timeout, this, [this, key] {
            requestsUnanswered_ = true;
            mapWaiting(key, std::nullopt);
        });
        waiting->limit.start(kFrameAnswerMs);
        window.winId();
        waiting_[key] = std::move(waiting);
        x11_.requestFrameExtents(*window.windowHandle());
        return;
    }
    askPosition(window, design, lastFrame_.value_or(QMargins()));
    guessed_[&window] = {&window, &design};
    map();
}

void WindowPlacement::mapWaiting(const QWidget* key, std::optional<QMargins> frame) {
    auto node = waiting_.extract(key);
    if (node.empty())
        return;
    Waiting& waiting = *node.mapped();
    QWidget* window = waiting.window;
    if (!window)
        return;
    if (frame) {
        askPosition(*window, *waiting.design, *frame);
        frames_[frameKind(window->windowFlags())] = *frame;
        lastFrame_ = frame;
    } else {
        askPosition(*window, *waiting.design, lastFrame_.value_or(QMargins()));
        guessed_[window] = {window, waiting.design};
    }
    waiting.map();
}

std::optional<QMargins> WindowPlacement::framed(const QWidget& window) const {
    const QWindow* handle = window.windowHandle();
    if (!handle)
        return std::nullopt;
    auto frame = x11_.frameExtents(*handle);
    // A window with a title bar and no frame yet has not been framed (KWin writes zeros
    // first). Under XWayland there may be no frame at all.
    if (frames::onXWayland())
        return frame.value_or(QMargins());
    if (frame && frame->isNull() && isTitled(window))
        return std::nullopt;
    return frame;
}

void WindowPlacement::frameHeard(QWindow* handle) {
    for (auto& [key, waiting] : waiting_) {
        if (waiting->window && waiting->window->windowHandle() == handle) {
            // The answer to the request: taken as it is, frame or none.
            if (const auto frame = x11_.frameExtents(*handle))
                mapWaiting(key, frame);
            return;
        }
    }
    if (placedHeard(handle))
        return;
    // A window placed by a frame it knew, or by its window manager: what its frame
    // turned out to be is kept for the next of its kind.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowHandle() == handle) {
            if (const auto frame = framed(*window)) {
                frames_[frameKind(window->windowFlags())] = *frame;
                lastFrame_ = frame;
            }
            return;
        }
    }
}

bool WindowPlacement::placedHeard(QWindow* handle) {
    for (auto& [key, guessed] : guessed_) {
        if (guessed.first && guessed.first->windowHandle() == handle) {
            correct(*guessed.first);
            return true;
        }
    }
    return false;
}

void WindowPlacement::correct(QWidget& window) {
    QWindow* handle = window.windowHandle();
    const auto frame = framed(window);
    if (!handle || !handle->isExposed() || !frame)
        return;
    const FormDesign& design = *guessed_.at(&window).second;
    guessed_.erase(&window);
    frames_[frameKind(window.windowFlags())] = *frame;
    lastFrame_ = frame;
    const QPoint position = designedFramePosition(window, design, *frame);
    const QPoint client = position + QPoint(frame->left(), frame->top());
    if (handle->position() != client)
        handle->setPosition(client);
    asked(window);
}

} // namespace forms
