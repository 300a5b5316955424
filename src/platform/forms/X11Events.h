#pragma once
// What the X server says about the game's windows, heard on Qt's own connection: one
// native event filter sees the events Qt reads anyway and tells them as signals, each
// once Qt has taken the event in, and no more than once however many arrive together.
// Elsewhere than on X11 it hears nothing and says so (isX11() false).

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QWindow;
struct xcb_connection_t;
struct xcb_key_press_event_t;

namespace forms {

class X11Events : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    X11Events();
    ~X11Events() override;

    bool isX11() const { return connection_ != nullptr; }

    // A window manager runs: the root's _NET_SUPPORTING_WM_CHECK names a window, not
    // the game's, that names itself. Elsewhere than on X11 the desktop always has one.
    bool windowManagerPresent() const { return !isX11() || wmCheck_ != 0; }
    // The window manager lists _NET_REQUEST_FRAME_EXTENTS among what it supports.
    bool offersFrameRequests() const { return offersFrameRequests_; }
    // It lists _NET_FRAME_EXTENTS: the frames it draws are told, and Qt reads them
    // (QWindow::frameMargins). Without, Qt measures a frame window of its own making.
    bool tellsFrames() const { return tellsFrames_; }

    // Asks the window manager for the frame it will put round the window, before the
    // window is mapped; the answer comes as frameChanged.
    void requestFrameExtents(QWindow& window);

    // The X server's input focus is on the window, as its last FocusIn and FocusOut
    // said: where the keys go. Elsewhere than on X11, Qt's word.
    bool hasInputFocus(const QWindow& window) const;

    // The window is on the screen, as the X server says now (Qt says so a moment
    // later). Elsewhere than on X11, Qt's word.
    bool isViewable(const QWindow& window) const;

    // Gives the window the X server's input focus where Qt would ask a window manager
    // that is not there (see the .cpp); a window not mapped yet gets it once mapped.
    void focusWithoutWindowManager(QWindow& window);

    // Asks the taskbars to leave the window out (_NET_WM_STATE_SKIP_TASKBAR), before it
    // is mapped.
    void skipTaskbar(QWindow& window);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void inputFocusChanged();
    // The window manager wrote the frame it draws round the window.
    void frameChanged(QWindow* window);
    // The window was mapped, exposed, moved or resized.
    void placed(QWindow* window);
    // A window manager came or went. Every window of the game Qt shows that a window
    // manager dropped is mapped again first.
    void windowManagerChanged();

private:
    struct Atoms;
    enum class Heard { Frame, Placed };
    bool keyHeard(xcb_key_press_event_t* key);
    void sendKeysOn();
    void readWindowManager();
    void readWindowManagerSoon();
    void mapLostWindows();
    void tell(uint32_t window, Heard heard);
    void told();
    QWindow* gameWindow(uint32_t id) const;

    xcb_connection_t* connection_ = nullptr;
    uint32_t root_ = 0;
    std::unique_ptr<Atoms> atoms_;
    uint32_t wmCheck_ = 0;
    bool offersFrameRequests_ = false;
    bool tellsFrames_ = false;
    // _NET_SUPPORTED still lists _NET_ACTIVE_WINDOW with nobody there to take it.
    bool staleActivation_ = false;
    bool readPending_ = false;
    QElapsedTimer lastRead_;
    uint32_t inputFocus_ = 0;
    uint32_t focusWhenMapped_ = 0;
    std::vector<std::pair<QPointer<QWindow>, Heard>> heard_;
    // Keys kept while a message box waits for the focus, as the X server sent them.
    std::vector<std::array<uint8_t, 32>> keptKeys_;
    int sentOn_ = 0; // of those sent on, how many have not come back yet
};

} // namespace forms
