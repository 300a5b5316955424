#pragma once
// The keyboard's hand-over from a window that goes to the window shown in its place.
//
// A window that goes while it has the keyboard, and the window shown in its place does
// not have it yet, stays on screen until the keyboard is with the new window: were it to
// go at once, the window manager would hand the keyboard to whichever window it likes in
// between (the main window, which screen readers would then announce), or, with no
// window manager, to nothing at all. Meanwhile it takes no input: the keys typed reach
// the new window once it has the keyboard, as if typed there, shortcuts and mnemonics
// included, and clicks are dropped. If the player turns to another window, the hand-over
// ends at once. If the new window has no keyboard within a moment, the hand-over ends
// anyway and the new window asks for it again.
//
// The hand-over only says when a leaving window may go (mayGo); the window's owner hides
// it. A window that goes with the keyboard and no window shown in its place hands the
// keyboard to the window of the game shown before it, as a window manager would.

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace forms {

class X11Events;

class KeyboardHandOver : public QObject {
    Q_OBJECT
public:
    explicit KeyboardHandOver(X11Events& x11);
    ~KeyboardHandOver() override;

    // The window was shown and asked to be activated: the keyboard goes there.
    void shown(QWidget* window);
    // The window shown is now mapped (it may wait a moment for its frame): the time it
    // has to get the keyboard starts afresh.
    void mapped(QWidget* window);
    // The window goes. True when it may go at once; otherwise it waits, and mayGo says
    // when. A window shown again meanwhile stays, and mayGo is never said of it.
    bool leave(QWidget* window);
    // Every window still waiting may go, now.
    void finish();
    bool isLeaving(const QWidget* window) const;

signals:
    void mayGo(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct HeldKey {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool autoRepeat;
        quint32 scanCode, virtualKey, nativeModifiers;
        ulong timestamp;
    };
    // The window shown last has the keyboard, for real.
    bool nextHasKeyboard() const;
    void keyboardMoved();
    // Another window than the new one and those leaving has the keyboard, by Qt's word.
    bool turnedElsewhere() const;
    void timedOut();
    // Ends the hand-over; the keys held go to the new window when it has the keyboard.
    void end(bool replayKeys);
    void replay();
    // Once the handler that let a window go has returned: the keyboard goes back to the
    // window shown before, unless another window of the game has it or was shown.
    void giveKeyboardBack();
    void keyboardToLastShown();

    // Asks for the keyboard for the window, of the window manager or, with none, of the
    // X server.
    void activate(QWidget& window);

    X11Events& x11_;
    QPointer<QWidget> next_;
    std::vector<QPointer<QWidget>> leaving_;
    // The game's windows in the order they were last shown, the newest last.
    std::vector<QPointer<QWidget>> shownOrder_;
    std::vector<HeldKey> held_;
    QTimer limit_; // how long the leaving windows wait for the new one to have the keyboard
    bool givingBack_ = false;
};

} // namespace forms
