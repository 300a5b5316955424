#include "KeyboardHandOver.h"

#include "X11Events.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>

// Qt's own way of sending a key by way of the application's shortcuts, exported by
// Qt Gui for Qt Test (declared in qtestkeyboard.h, defined in qwindowsysteminterface.cpp
// of Qt 6.4): the key is first offered to the focus object as a ShortcutOverride, then
// to the shortcuts, mnemonics included; true when a shortcut took it.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);

namespace forms {

namespace {
// How long a window that goes waits for the window shown in its place to have the keyboard.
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

template <class List> bool contains(const List& list, const QWidget* window) {
    return std::any_of(list.begin(), list.end(), [window](const auto& w) { return w == window; });
}
} // namespace

KeyboardHandOver::KeyboardHandOver(X11Events& x11) : x11_(x11) {
    limit_.setSingleShot(true);
    limit_.setInterval(kHandOverMs);
    connect(&limit_, &QTimer::timeout, this, &KeyboardHandOver::timedOut);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &KeyboardHandOver::keyboardMoved);
    connect(&x11, &X11Events::inputFocusChanged, this, &KeyboardHandOver::keyboardMoved);
    // A window manager that goes leaves the keyboard with nobody; the game had it, so it
    // takes it back for the window it showed last.
    connect(&x11, &X11Events::windowManagerChanged, this, [this] {
        if (!x11_.windowManagerPresent() && QGuiApplication::focusWindow())
            keyboardToLastShown();
    });
}

KeyboardHandOver::~KeyboardHandOver() {
    finish();
}

void KeyboardHandOver::shown(QWidget* window) {
    next_ = window;
    std::erase_if(shownOrder_, [window](const QPointer<QWidget>& w) { return !w || w == window; });
    shownOrder_.push_back(window);
    // Shown again before it had gone: it stays. With nothing left to go, the hand-over
    // is over.
    const auto again = std::find(leaving_.begin(), leaving_.end(), window);
    if (again != leaving_.end()) {
        leaving_.erase(again);
        if (leaving_.empty())
            finish();
    }
}

void KeyboardHandOver::mapped(QWidget* window) {
    if (window == next_ && !leaving_.empty())
        limit_.start();
}

bool KeyboardHandOver::isLeaving(const QWidget* window) const {
    return contains(leaving_, window);
}

bool KeyboardHandOver::nextHasKeyboard() const {
    const QWidget* next = next_;
    return next && next->isActiveWindow() && next->windowHandle() &&
           x11_.hasInputFocus(*next->windowHandle());
}

bool KeyboardHandOver::leave(QWidget* window) {
    if (isLeaving(window))
        return false;
    if (window == next_) {
        // The window the keyboard was to go to goes itself: nothing waits for it.
        next_ = nullptr;
        finish();
    }
    const bool hasKeyboard = window->isActiveWindow();
    if (next_ && hasKeyboard && !nextHasKeyboard()) {
        leaving_.push_back(window);
        if (leaving_.size() == 1) {
            qApp->installEventFilter(this);
            limit_.start();
        }
        return false;
    }
    if (hasKeyboard && !next_ && !givingBack_) {
        givingBack_ = true;
        QMetaObject::invokeMethod(this, &KeyboardHandOver::giveKeyboardBack, Qt::QueuedConnection);
    }
    return true;
}

void KeyboardHandOver::finish() {
    limit_.stop();
    if (qApp)
        qApp->removeEventFilter(this);
    // The owner of a window may show or hide others as it goes: take the list first.
    std::vector<QPointer<QWidget>> leaving;
    leaving.swap(leaving_);
    for (const QPointer<QWidget>& window : leaving) {
        if (window)
            emit mayGo(window);
    }
}

void KeyboardHandOver::keyboardMoved() {
    if (nextHasKeyboard()) {
        finish();
        replay();
        return;
    }
    if (leaving_.empty())
        return;
    // The player turned to another window of the game (or the desktop did): the
    // hand-over is over, and what was typed for the new window is not sent there.
    if (!turnedElsewhere())
        return;
    held_.clear();
    finish();
}

bool KeyboardHandOver::turnedElsewhere() const {
    const QWindow* focused = QGuiApplication::focusWindow();
    if (!focused || (next_ && focused == next_->windowHandle()))
        return false;
    return std::none_of(leaving_.begin(), leaving_.end(), [focused](const QPointer<QWidget>& w) {
        return w && focused == w->windowHandle();
    });
}

void KeyboardHandOver::timedOut() {
    // Unless the player has turned to another window, the new window asks again once the
    // old one has gone, so that the keyboard does not stay with whichever window the
    // desktop picks in between; what was typed meanwhile reaches it once it has it.
    const bool elsewhere = turnedElsewhere();
    const QPointer<QWidget> next = next_;
    finish();
    if (elsewhere)
        held_.clear();
    else if (next && next->isVisible())
        activate(*next);
}

void KeyboardHandOver::replay() {
    // A key may open another window and start another hand-over: the keys after it wait
    // for that one.
    while (!held_.empty() && leaving_.empty() && nextHasKeyboard()) {
        const HeldKey key = held_.front();
        held_.erase(held_.begin());
        QWindow* target = next_->windowHandle();
        if (key.type == QEvent::KeyPress &&
            qt_sendShortcutOverrideEvent(target, key.timestamp, key.key, key.modifiers, key.text,
                                         key.autoRepeat, 1))
            continue;
        QKeyEvent event(key.type, key.key, key.modifiers, key.scanCode, key.virtualKey,
                        key.nativeModifiers, key.text, key.autoRepeat);
        event.setTimestamp(key.timestamp);
        QCoreApplication::sendEvent(target, &event);
    }
}

void KeyboardHandOver::activate(QWidget& window) {
    window.activateWindow();
    if (QWindow* handle = window.windowHandle())
        x11_.focusWithoutWindowManager(*handle);
}

void KeyboardHandOver::giveKeyboardBack() {
    givingBack_ = false;
    if (!next_ || next_->isHidden())
        keyboardToLastShown();
}

void KeyboardHandOver::keyboardToLastShown() {
    for (auto it = shownOrder_.rbegin(); it != shownOrder_.rend(); ++it) {
        QWidget* window = *it;
        if (!window || !window->isVisible() || isLeaving(window))
            continue;
        if (!(window->isActiveWindow() && x11_.hasInputFocus(*window->windowHandle())))
            activate(*window);
        return;
    }
}

bool KeyboardHandOver::eventFilter(QObject* watched, QEvent* event) {
    if (!isInput(event->type()) || !watched->isWidgetType())
        return false;
    if (!isLeaving(static_cast<QWidget*>(watched)->window()))
        return false;
    // A leaving window takes no input. Its shortcuts are passed over, and its keys are
    // kept for the new window.
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        event->accept();
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        held_.push_back({key->type(), key->key(), key->modifiers(), key->text(),
                         key->isAutoRepeat(), key->nativeScanCode(), key->nativeVirtualKey(),
                         key->nativeModifiers(), key->timestamp()});
        break;
    }
    default:
        break;
    }
    return true;
}

} // namespace forms
