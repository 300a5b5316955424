#include "KeyboardHandOver.h"

#include "DesktopRules.h"
#include "X11Events.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

#include <algorithm>

#include <dlfcn.h>

namespace forms {

namespace {
// How long the keys wait for the new window to have the keyboard, from when it is mapped.
constexpr int kHandOverMs = 500;

bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

bool isKey(QEvent::Type type) {
    return type == QEvent::KeyPress || type == QEvent::KeyRelease;
}

template <class List> bool contains(const List& list, const QObject* window) {
    return std::any_of(list.begin(), list.end(), [window](const auto& w) { return w == window; });
}

// Qt Gui's way in for a key as if from the window system, shortcuts and mnemonics first,
// keeping the application's view of the modifiers (qt_handleKeyEvent, exported for Qt
// Test with no header; Qt 6.4 qwindowsysteminterface.cpp). Looked up as the game runs:
// a Qt without it still starts, and replays a key as a plain key event.
using HandleKey = void (*)(QWindow*, QEvent::Type, int, Qt::KeyboardModifiers, const QString&, bool,
                           ushort);
HandleKey qtKeyPath() {
    static const auto handleKey = reinterpret_cast<HandleKey>(dlsym(
        RTLD_DEFAULT,
        "_Z17qt_"
        "handleKeyEventP7QWindowN6QEvent4TypeEi6QFlagsIN2Qt16KeyboardModifierEERK7QStringbt"));
    return handleKey;
}
} // namespace

KeyboardHandOver::KeyboardHandOver(X11Events& x11) : x11_(x11) {
    limit_.setSingleShot(true);
    limit_.setInterval(kHandOverMs);
    connect(&limit_, &QTimer::timeout, this, &KeyboardHandOver::limitPassed);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &KeyboardHandOver::keyboardMoved);
    connect(&x11, &X11Events::inputFocusChanged, this, &KeyboardHandOver::keyboardMoved);
    // A window manager that goes leaves the keyboard with nobody, and one that comes may
    // give it to nobody: it goes back to the window shown last.
    connect(&x11, &X11Events::windowManagerChanged, this, [this] {
        QWidget* last = lastShown();
        if (last && !hasKeyboard(last))
            activate(*last);
    });
    qApp->installEventFilter(this);
}

KeyboardHandOver::~KeyboardHandOver() {
    finish();
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyboardHandOver::hasKeyboard(const QWidget* window) const {
    return window && window->isActiveWindow() && window->windowHandle() &&
           x11_.hasInputFocus(*window->windowHandle());
}

bool KeyboardHandOver::isLeaving(const QWidget* window) const {
    return contains(leaving_, window);
}

QWidget* KeyboardHandOver::lastShown() const {
    for (auto it = shownOrder_.rbegin(); it != shownOrder_.rend(); ++it) {
        if (*it && (*it)->isVisible() && !isLeaving(*it))
            return *it;
    }
    return nullptr;
}

void KeyboardHandOver::shown(QWidget* window) {
    std::erase_if(shownOrder_, [window](const QPointer<QWidget>& w) { return !w || w == window; });
    shownOrder_.push_back(window);
    // Shown again before it had gone: it stays.
    std::erase_if(leaving_, [window](const QPointer<QWidget>& w) { return w == window; });
    begin(window);
    act(limitsPassed_);
}

void KeyboardHandOver::begin(QWidget* next) {
    if (!handingOver_) {
        QWidget* active = QApplication::activeWindow();
        from_ = active != next ? active : nullptr;
    }
    next_ = next;
    handingOver_ = true;
    limitsPassed_ = 0;
    limit_.start();
}

void KeyboardHandOver::mapped(QWidget* window) {
    if (window == next_ && handingOver_) {
        limitsPassed_ = 0;
        limit_.start();
    }
}

bool KeyboardHandOver::leave(QWidget* window) {
    if (isLeaving(window))
        return false;
    if (window == next_)
        next_ = nullptr; // whatever was typed for it waits for what comes instead
    if (!window->isActiveWindow() || (next_ && hasKeyboard(next_)))
        return true;
    leaving_.push_back(window);
    handingOver_ = true;
    if (!next_ && !settling_) {
        // The new window is asked for after the old one goes (the splash hides, then
        // the money dialog shows): the handler decides, once it has returned.
        settling_ = true;
        QMetaObject::invokeMethod(this, &KeyboardHandOver::settle, Qt::QueuedConnection);
    }
    if (!limit_.isActive())
        limit_.start();
    return false;
}

void KeyboardHandOver::settle() {
    settling_ = false;
    // A window asked for may still wait for its frame before it shows.
    if (!handingOver_ || next_)
        return;
    next_ = lastShown();
    if (!next_) {
        finish();
        return;
    }
    // Nothing new was asked for: the keyboard goes back, as a window manager would.
    limitsPassed_ = 0;
    limit_.start();
    activate(*next_);
    act(limitsPassed_);
}

void KeyboardHandOver::keyboardMoved() {
    if (handingOver_ || !held_.empty())
        act(limitsPassed_);
}

void KeyboardHandOver::limitPassed() {
    act(++limitsPassed_);
}

void KeyboardHandOver::act(int limitsPassed) {
    if (!next_) {
        // The window the keys were for went (a message box answered): they are for the
        // window shown before it, as typed keys would be.
        next_ = lastShown();
        if (!next_) {
            finish();
            return;
        }
    }
    const QWidget* focused = QApplication::activeWindow();
    const auto isFocused = [focused](const QWidget* w) { return w && w == focused; };
    desktop::Keyboard keyboard;
    keyboard.newWindowHasIt = hasKeyboard(next_);
    keyboard.gameHasIt = focused != nullptr;
    keyboard.playerChoseAnother =
        focused && !isFocused(next_) && !isFocused(from_) &&
        std::none_of(leaving_.begin(), leaving_.end(), [&](const auto& w) { return isFocused(w); });
    switch (desktop::handOverStep(keyboard, limitsPassed)) {
    case desktop::HandOverStep::Wait:
        return;
    case desktop::HandOverStep::Replay:
        handingOver_ = false;
        limit_.stop();
        letLeavingGo();
        replay();
        return;
    case desktop::HandOverStep::AskAgain:
        letLeavingGo();
        limit_.start();
        if (next_ && next_->isVisible())
            activate(*next_);
        return;
    case desktop::HandOverStep::Drop:
        finish();
        return;
    }
}

void KeyboardHandOver::finish() {
    held_.clear();
    handingOver_ = false;
    limit_.stop();
    limitsPassed_ = 0;
    letLeavingGo();
}

void KeyboardHandOver::letLeavingGo() {
    // The owner of a window may show or hide others as it goes: take the list first.
    std::vector<QPointer<QWidget>> leaving;
    leaving.swap(leaving_);
    for (const QPointer<QWidget>& window : leaving) {
        if (window)
            emit mayGo(window);
    }
}

void KeyboardHandOver::replay() {
    // A key may ask for another window and start another hand-over: the keys after it
    // wait for that one.
    while (!held_.empty() && !handingOver_ && hasKeyboard(next_)) {
        const HeldKey key = held_.front();
        held_.erase(held_.begin());
        QWindow* target = next_->windowHandle();
        replaying_ = true;
        if (HandleKey handleKey = qtKeyPath()) {
            handleKey(target, key.type, key.key, key.modifiers, key.text, key.autoRepeat, 1);
        } else {
            QKeyEvent event(key.type, key.key, key.modifiers, key.text, key.autoRepeat);
            QCoreApplication::sendEvent(target, &event);
        }
        replaying_ = false;
        replayed_ = nullptr;
    }
}

void KeyboardHandOver::activate(QWidget& window) {
    window.activateWindow();
    if (QWindow* handle = window.windowHandle())
        x11_.focusWithoutWindowManager(*handle);
}

void KeyboardHandOver::boxShowing(QWidget* box) {
    shown(box);
    if (!handingOver_)
        return;
    draining_ = true;
    QCoreApplication::processEvents();
    draining_ = false;
}

bool KeyboardHandOver::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && window->windowModality() != Qt::NonModal && !draining_)
            boxShowing(window);
        return false;
    }
    // The key replayed goes its way, from widget to parent; what it sets off on the way
    // (a message box, say) is typed anew.
    if (event == replayed_)
        return false;
    if (replaying_) {
        if (type == QEvent::Shortcut || (isKey(type) && watched->isWidgetType())) {
            replaying_ = false;
            replayed_ = event;
        }
        return false;
    }
    if (!isInput(type) || !watched->isWidgetType())
        return false;
    QWidget* window = static_cast<QWidget*>(watched)->window();
    const bool forNext = window == next_;
    const bool leaving = isLeaving(window);
    const bool keyHeld = leaving || (handingOver_ && !forNext) || (forNext && !held_.empty());
    if (!keyHeld)
        return false;
    switch (type) {
    case QEvent::ShortcutOverride:
        // Its shortcuts are passed over: the key itself is held.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        held_.push_back({type, key->key(), key->modifiers(), key->text(), key->isAutoRepeat()});
        return true;
    }
    default:
        // A click on a window leaving, or behind a message box about to show, is dropped;
        // elsewhere it is the player's choice of window.
        return leaving || draining_;
    }
}

} // namespace forms
