#pragma once
// Where the game's windows go: where their designs put them, a centred one frame and
// all, and always on the screen. A window is placed before it is mapped, so that it
// appears once, where it stays.
//
// With no window manager (or one without the desktop hints, which draws no frame the
// game could know of) every window goes exactly where its design puts it. With one, a
// centred window needs the frame it will get: the frame seen round a mapped window of the
// same kind, else the window manager's answer to a request (the first window of a kind
// waits for it, for a short limit), else a guess put right once the window is framed.
// A frame is believed only within reason (desktop::believableFrame).

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QWindow;

namespace forms {

struct FormDesign;
class X11Events;

class WindowPlacement : public QObject {
    Q_OBJECT
public:
    explicit WindowPlacement(X11Events& x11);
    ~WindowPlacement() override;

    // Places a window about to be shown for the first time since it loaded; `map` runs
    // once it may be mapped (at once, or once the window manager has told its frame).
    void place(QWidget& window, const FormDesign& design, std::function<void()> map);
    // The window is about to be hidden, and to be shown again: it comes back where it
    // was (a window manager that lets a window go puts it back where its frame stood, and
    // one that frames a window where it asks for its client area moves it by as much each
    // time), unless that place is no longer on the screen.
    void hiding(const QWidget& window);
    void showingAgain(QWidget& window, const FormDesign& design);
    // The window goes for good, or before it was mapped: `map` never runs.
    void forget(const QWidget& window);

private:
    struct Waiting;
    struct Asked {
        QPoint client;                // where its client area was last asked for
        std::optional<QPoint> hidden; // where it was when it was last hidden
        QPoint drift;                 // how far the window manager moved it from there
    };
    std::optional<QMargins> believedFrame(const QWidget& window) const;
    void askPosition(QWidget& window, const FormDesign& design, const QMargins& frame);
    void frameHeard(QWindow* handle);
    void placedHeard(QWindow* handle);
    void mapWaiting(const QWidget* window, std::optional<QMargins> frame);
    // A mapped window's frame, once believed, is kept for the next of its kind.
    bool keepFrame(const QWidget& window);

    X11Events& x11_;
    std::map<int, QMargins> frames_;
    std::optional<QMargins> lastFrame_;
    bool requestsUnanswered_ = false;
    std::map<const QWidget*, std::unique_ptr<Waiting>> waiting_;
    std::map<const QWidget*, Asked> asked_;
    // Windows placed by a guess, with their designs, until they are framed.
    std::map<const QWidget*, std::pair<QPointer<QWidget>, const FormDesign*>> guessed_;
};

} // namespace forms
