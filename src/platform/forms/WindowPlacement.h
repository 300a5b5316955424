#pragma once
// Where the game's windows go: where their designs put them, a centred one frame and
// all. A window is placed before it is mapped, so that it appears once, where it stays.
//
// With no window manager (none runs, or one without the desktop hints, which draws no
// frame the game could know of), there is no frame to allow for and every window goes
// exactly where its design puts it. With one, a centred window needs the size of the
// frame it will get: the frame already seen round a window of the same kind, else the
// window manager's answer to a request (for the first window of each kind; the event
// loop runs while that window waits, for a short limit), else a guess put right once
// the window is framed. A window manager that left a request unanswered once is not
// asked again.

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QTimer;
class QWindow;

namespace forms {

struct FormDesign;
class X11Events;

class WindowPlacement : public QObject {
    Q_OBJECT
public:
    explicit WindowPlacement(X11Events& x11);
    ~WindowPlacement() override;

    // Places a window about to be shown for the first time; `map` runs once it may be
    // mapped (at once, or once the window manager has told its frame).
    void place(QWidget& window, const FormDesign& design, std::function<void()> map);
    // The window is about to be hidden, and to be shown again: it comes back where it
    // was. A window manager that lets a window go puts it back on the root where its
    // frame stood, and Qt would ask for that place next time, a frame higher each time
    // it shows; one that puts a window's frame where the window asks for its client area
    // (i3) moves it by as much each time it shows, which is taken off.
    void hiding(const QWidget& window);
    void showingAgain(QWidget& window);
    // The window goes for good, or before it was mapped: `map` never runs.
    void forget(const QWidget& window);

private:
    // The frame the window manager drew round the last window with these flags.
    std::optional<QMargins> knownFrame(Qt::WindowFlags kind) const;
    struct Waiting;
    void frameHeard(QWindow* window);
    // The window was mapped, exposed or placed: true when it was placed by a guess.
    bool placedHeard(QWindow* window);
    // The window's frame as the window manager wrote it, once it has framed the window.
    std::optional<QMargins> framed(const QWidget& window) const;
    void askPosition(QWidget& window, const FormDesign& design, const QMargins& frame);
    void mapWaiting(const QWidget* window, std::optional<QMargins> frame);
    // Once framed, a window placed by a guess goes where its design wants it.
    void correct(QWidget& window);

    X11Events& x11_;
    std::map<int, QMargins> frames_;
    std::optional<QMargins> lastFrame_;
    bool requestsUnanswered_ = false;
    std::map<const QWidget*, std::unique_ptr<Waiting>> waiting_;
    struct Asked {
        QPoint client;                // where its client area was last asked for
        std::optional<QPoint> hidden; // where it was when it was last hidden
        QPoint drift;                 // how far the window manager moved it from there
    };
    void asked(const QWidget& window);
    std::map<const QWidget*, Asked> asked_;
    // Windows placed by a guess, with their designs, until they are framed.
    std::map<const QWidget*, std::pair<QPointer<QWidget>, const FormDesign*>> guessed_;
};

} // namespace forms
