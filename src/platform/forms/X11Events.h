#pragma once
// What the X server says about the game's windows, heard on Qt's own connection: one
// native event filter sees the events Qt reads anyway (the keyboard's focus, the frame a
// window manager puts round a window, a window placed) and tells them as signals. It
// also knows whether a window manager runs at all. Elsewhere than on X11 it hears
// nothing and says so (isX11() false).

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>

class QWindow;
struct xcb_connection_t;

namespace forms {

class X11Events : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    X11Events();
    ~X11Events() override;

    bool isX11() const { return connection_ != nullptr; }

    // A window manager runs: _NET_SUPPORTING_WM_CHECK on the root names a window that is
    // there and names itself. Read at start, and again whenever the root's property
    // changes or that window goes. Elsewhere than on X11 the desktop always has one.
    bool windowManagerPresent() const { return !isX11() || wmCheck_ != 0; }
    // The window manager lists _NET_REQUEST_FRAME_EXTENTS among what it supports.
    bool offersFrameRequests() const { return offersFrameRequests_; }

    // Asks the window manager for the frame it will put round the window, before the
    // window is mapped; the answer comes as frameExtentsChanged. The window is created
    // natively if it was not yet.
    void requestFrameExtents(QWindow& window);
    // The frame the window manager has written on the window (_NET_FRAME_EXTENTS), in
    // Qt's pixels.
    std::optional<QMargins> frameExtents(const QWindow& window) const;

    // The X server's input focus is on the window, as its last FocusIn and FocusOut
    // said: where the keys go. Qt may call a window active before that (KWin answers an
    // activation with a message Qt takes for it). Elsewhere than on X11, Qt's word.
    bool hasInputFocus(const QWindow& window) const;

    // With no window manager to hand it over, gives the window the X server's input
    // focus itself, once the window is mapped: Qt asks a window manager that lists
    // _NET_ACTIVE_WINDOW, and one that has gone may have left that list behind.
    void focusWithoutWindowManager(QWindow& window);

    // Asks the taskbars to leave the window out (_NET_WM_STATE_SKIP_TASKBAR), kept by Qt
    // whenever it writes the window's state as it maps it. Only for a window that is not
    // mapped: a window manager takes the state of a mapped window by messages.
    void skipTaskbar(QWindow& window);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    // The input focus came to, or left, one of the game's windows.
    void inputFocusChanged();
    // The window manager wrote the frame it draws round the window.
    void frameExtentsChanged(QWindow* window);
    // The window was mapped, exposed, moved or resized.
    void placed(QWindow* window);
    // A window manager came or went.
    void windowManagerChanged();

private:
    struct Atoms;
    void readWindowManager();
    QWindow* gameWindow(uint32_t id) const;

    xcb_connection_t* connection_ = nullptr;
    uint32_t root_ = 0;
    std::unique_ptr<Atoms> atoms_;
    uint32_t wmCheck_ = 0;
    bool offersFrameRequests_ = false;
    uint32_t inputFocus_ = 0;
    uint32_t focusWhenMapped_ = 0;
};

} // namespace forms
