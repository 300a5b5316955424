#pragma once
// The keyboard's hand-over from the window the player types in to the window the game
// asks for next (a window of the game, or a message box).
//
// Once a window of the game has asked for another, the keys typed after that are the new
// window's: until it has the keyboard, keys that reach the game's other windows are held,
// and go to the new window once it has it, in order, as if typed there (shortcuts and
// mnemonics included). A window that goes while it has the keyboard stays on screen,
// taking no input, until then; a window that goes with no new one asked for hands the
// keyboard to the window of the game shown before it. If the player turns to another
// window of the game, or the keyboard has left the game when the hand-over's limit
// passes, the keys held go nowhere; otherwise the windows leaving go at the limit and the
// new window asks again, for one more limit at most (desktop::handOverStep).
//
// The hand-over only says when a leaving window may go (mayGo); the window's owner hides
// it.

#include <QEvent>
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
    // The window shown is now mapped (it may have waited for its frame): its limit starts
    // afresh.
    void mapped(QWidget* window);
    // The window goes. True when it may go at once; otherwise it waits, and mayGo says
    // when. A window shown again meanwhile stays, and mayGo is never said of it.
    bool leave(QWidget* window);
    // Every window still waiting may go, now; nothing is held any more.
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
    };
    bool hasKeyboard(const QWidget* window) const;
    void begin(QWidget* next);
    // Decides once the handler that let a window go has returned: a window asked for
    // meanwhile takes the keyboard, or else the window shown before.
    void settle();
    void keyboardMoved();
    void limitPassed();
    void act(int limitsPassed);
    void letLeavingGo();
    void replay();
    void activate(QWidget& window);
    QWidget* lastShown() const;
    // A message box is about to show: the keys already on their way to the window it
    // blocks are taken in, and held for the box, before Qt would drop them there.
    void boxShowing(QWidget* box);

    X11Events& x11_;
    QPointer<QWidget> next_; // the window asked for last
    QPointer<QWidget> from_; // the window that had the keyboard when it was asked for
    std::vector<QPointer<QWidget>> leaving_;
    // The game's windows in the order they were last shown, the newest last.
    std::vector<QPointer<QWidget>> shownOrder_;
    std::vector<HeldKey> held_;
    QTimer limit_;
    int limitsPassed_ = 0;
    bool handingOver_ = false; // keys for other windows than next_ are held
    bool settling_ = false;
    bool draining_ = false;
    bool replaying_ = false;
    const QEvent* replayed_ = nullptr;
};

} // namespace forms
