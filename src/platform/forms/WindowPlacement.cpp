#include "WindowPlacement.h"

#include "DesktopRules.h"
#include "FormDesign.h"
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
// costs this for each kind of window.
constexpr int kFrameAnswerMs = 500;

int frameKind(const QWidget& window) {
    return static_cast<int>(window.windowFlags());
}

bool isTitled(const QWidget& window) {
    return !(window.windowFlags() & Qt::FramelessWindowHint);
}

const QScreen& screenOf(const QWidget& window) {
    return window.screen() ? *window.screen() : *QGuiApplication::primaryScreen();
}

// Where the frame's top-left corner goes for a window with this frame round it: where
// the design says, moved onto the screen if it says otherwise.
QPoint designedFramePosition(const QWidget& window, const FormDesign& design,
                             const QMargins& frame) {
    const QScreen& screen = screenOf(window);
    const QSize outer = window.size().grownBy(frame);
    if (design.position == design::StartPosition::Manual) {
        // The design places the client area; the frame sits round it.
        const QPoint at = screen.geometry().topLeft() +
                          QPoint(design::pixels(design.left), design::pixels(design.top)) -
                          QPoint(frame.left(), frame.top());
        return desktop::keptInside(at, outer, screen.geometry());
    }
    // The whole window, frame included, sits in the middle of the work area.
    const QRect area = desktop::usableArea(screen.geometry(), screen.availableGeometry(), outer);
    return desktop::keptInside(desktop::centred(area, outer), outer, area);
}
} // namespace

struct WindowPlacement::Waiting {
    QPointer<QWidget> window;
    const FormDesign* design;
    std::function<void()> map;
    QTimer limit;
};

WindowPlacement::WindowPlacement(X11Events& x11) : x11_(x11) {
    connect(&x11, &X11Events::frameChanged, this, &WindowPlacement::frameHeard);
    connect(&x11, &X11Events::placed, this, &WindowPlacement::placedHeard);
    connect(&x11, &X11Events::windowManagerChanged, this, [this] {
        // Another window manager draws other frames, and may answer what this one did not.
        frames_.clear();
        lastFrame_.reset();
        requestsUnanswered_ = false;
    });
}

WindowPlacement::~WindowPlacement() = default;

void WindowPlacement::forget(const QWidget& window) {
    waiting_.erase(&window);
    guessed_.erase(&window);
    asked_.erase(&window);
}

std::optional<QMargins> WindowPlacement::believedFrame(const QWidget& window) const {
    const QWindow* handle = window.windowHandle();
    // Where the window manager lists no _NET_FRAME_EXTENTS, Qt measures the window it
    // was put in, shadows and all (weston's): no frame is told there. A compositor's
    // frame that is not told is none an X client can allow for.
    if (!handle || !x11_.tellsFrames())
        return frames::onXWayland() ? std::optional<QMargins>(QMargins()) : std::nullopt;
    // Qt reads _NET_FRAME_EXTENTS itself (QXcbWindow::frameMargins), in its own pixels.
    const auto frame = desktop::believableFrame(
        handle->frameMargins(), screenOf(window).geometry().size(), isTitled(window));
    if (frames::onXWayland())
        return frame.value_or(QMargins());
    return frame;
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

void WindowPlacement::showingAgain(QWidget& window, const FormDesign& design) {
    const auto known = asked_.find(&window);
    if (known == asked_.end() || !known->second.hidden || !window.windowHandle())
        return;
    const QPoint client = *known->second.hidden - known->second.drift;
    const QMargins frame = frames_.count(frameKind(window)) ? frames_.at(frameKind(window))
                                                            : lastFrame_.value_or(QMargins());
    if (desktop::stillOnScreen(QRect(client, window.size()), frame, screenOf(window).geometry())) {
        window.windowHandle()->setPosition(client);
        return;
    }
    // The screen changed under it: it goes where its design puts it on this one.
    if (design.position != design::StartPosition::Default || !x11_.windowManagerPresent())
        askPosition(window, design, frame);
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
    } else {
        window.winId();
        // The client area is asked for where it goes inside its frame: a position that
        // leaves the frame out, which Qt's xcb platform gives the window manager with
        // static gravity. The window manager puts its frame round the client area where
        // it stands, so the window is never seen where its frame's corner goes.
        window.windowHandle()->setPosition(position + QPoint(frame.left(), frame.top()));
    }
    // A window not created yet is learned where it was when it hides.
    if (const QWindow* handle = window.windowHandle())
        asked_[&window] = {handle->position(), std::nullopt, QPoint()};
}

void WindowPlacement::place(QWidget& window, const FormDesign& design, std::function<void()> map) {
    using design::StartPosition;
    forget(window);
    const bool windowManager = x11_.windowManagerPresent();
    if (design.position == StartPosition::Default && windowManager) {
        map(); // the window manager's own rules place it, as the design wants
        return;
    }
    const auto mapGuessed = [&](const QMargins& frame) {
        // The best guess, put right once the window is framed.
        askPosition(window, design, frame);
        guessed_[&window] = {&window, &design};
        map();
    };
    if (frames::onXWayland())
        return mapGuessed(frames_.count(frameKind(window)) ? frames_.at(frameKind(window))
                                                           : QMargins());
    if (design.position == StartPosition::Manual || !isTitled(window) || !windowManager) {
        // Exact by construction: the client area where the design puts it, whatever the
        // frame; a window without a frame, or with nobody to draw one, where it goes.
        askPosition(window, design, QMargins());
        map();
        return;
    }
    if (const auto known = frames_.find(frameKind(window)); known != frames_.end()) {
        askPosition(window, design, known->second);
        map();
        return;
    }
    if (!x11_.offersFrameRequests() || requestsUnanswered_)
        return mapGuessed(lastFrame_.value_or(QMargins()));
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
}

void WindowPlacement::mapWaiting(const QWidget* key, std::optional<QMargins> frame) {
    auto node = waiting_.extract(key);
    if (node.empty() || !node.mapped()->window)
        return;
    Waiting& waiting = *node.mapped();
    QWidget& window = *waiting.window;
    // An answer places the window but is not kept: only a frame seen round a mapped
    // window is.
    askPosition(window, *waiting.design, frame.value_or(lastFrame_.value_or(QMargins())));
    if (!frame)
        guessed_[&window] = {&window, waiting.design};
    waiting.map();
}

void WindowPlacement::frameHeard(QWindow* handle) {
    for (auto& [key, waiting] : waiting_) {
        if (waiting->window && waiting->window->windowHandle() == handle) {
            // The answer to the request; one not to be believed is no answer.
            if (const auto frame = believedFrame(*waiting->window))
                mapWaiting(key, frame);
            return;
        }
    }
    // An answer after the limit is an answer all the same: the next window of a new kind
    // asks again.
    if (requestsUnanswered_) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->windowHandle() == handle && keepFrame(*window))
                requestsUnanswered_ = false;
        }
    }
    placedHeard(handle);
}

bool WindowPlacement::keepFrame(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    const auto frame = believedFrame(window);
    if (!handle || !x11_.isViewable(*handle) || !frame)
        return false;
    frames_[frameKind(window)] = *frame;
    lastFrame_ = frame;
    return true;
}

void WindowPlacement::placedHeard(QWindow* handle) {
    for (auto& [key, guessed] : guessed_) {
        QWidget* window = guessed.first;
        if (!window || window->windowHandle() != handle)
            continue;
        // Once framed, a window placed by a guess goes where its design wants it.
        if (!keepFrame(*window))
            return;
        const FormDesign& design = *guessed.second;
        guessed_.erase(key);
        const QMargins frame = *lastFrame_;
        const QPoint client =
            designedFramePosition(*window, design, frame) + QPoint(frame.left(), frame.top());
        if (handle->position() != client)
            handle->setPosition(client);
        asked_[window] = {handle->position(), std::nullopt, QPoint()};
        return;
    }
    // A window placed by its window manager: what its frame turned out to be is kept for
    // the next of its kind, once.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowHandle() == handle && !waiting_.count(window) &&
            !frames_.count(frameKind(*window))) {
            keepFrame(*window);
            return;
        }
    }
}

} // namespace forms
