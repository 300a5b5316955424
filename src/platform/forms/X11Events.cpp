#include "X11Events.h"

#include "DesktopRules.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace forms {

namespace {
// How far apart the window manager is read again at the least.
constexpr qint64 kReadGapMs = 20;

// Keys kept for a message box at most: a burst, not a held key repeating.
constexpr size_t kMostKeysKept = 256;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

// A property's 32-bit values; nothing when the window or the property is not there, or
// the property is of another type or format.
std::vector<uint32_t> property32(xcb_connection_t* connection, xcb_window_t window,
                                 xcb_atom_t property, xcb_atom_t type, uint32_t length) {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, length), nullptr));
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

uint32_t firstOf(const std::vector<uint32_t>& values) {
    return values.empty() ? 0 : values.front();
}
static_assert(sizeof(xcb_key_press_event_t) == 32);
} // namespace

struct X11Events::Atoms {
    xcb_atom_t wmCheck, supported, requestFrameExtents, frameExtents, wmState, skipTaskbar,
        activeWindow;
};

X11Events::X11Events() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    connection_ = x11 ? x11->connection() : nullptr;
    if (!connection_)
        return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;

    static const char* const names[] = {
        "_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS",
        "_NET_FRAME_EXTENTS",       "_NET_WM_STATE",  "_NET_WM_STATE_SKIP_TASKBAR",
        "_NET_ACTIVE_WINDOW"};
    constexpr int count = int(std::size(names));
    xcb_intern_atom_cookie_t cookies[count];
    for (int i = 0; i < count; ++i)
        cookies[i] = xcb_intern_atom(connection_, 0, uint16_t(std::strlen(names[i])), names[i]);
    xcb_atom_t atoms[count];
    for (int i = 0; i < count; ++i) {
        const Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection_, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    atoms_ = std::make_unique<Atoms>(
        Atoms{atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5], atoms[6]});

    // The root's properties say when a window manager comes or goes. Qt listens to them
    // already; should it not, they are added to what its connection hears there.
    const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, root_), nullptr));
    if (attributes && !(attributes->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
        const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    }
    const Reply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    inputFocus_ = focus ? focus->focus : 0;
    readWindowManager();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11Events::~X11Events() {
    if (connection_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void X11Events::readWindowManagerSoon() {
    // However many notifications come, one read waits at a time, and reads come no
    // closer than a few milliseconds apart: each asks the X server several times, and a
    // flood of notifications would otherwise keep the game asking while the events pile
    // up behind.
    if (readPending_)
        return;
    readPending_ = true;
    const qint64 since = lastRead_.isValid() ? lastRead_.elapsed() : kReadGapMs;
    QTimer::singleShot(std::max<qint64>(0, kReadGapMs - since), this,
                       &X11Events::readWindowManager);
}

void X11Events::readWindowManager() {
    readPending_ = false;
    lastRead_.start();
    const uint32_t before = wmCheck_;
    const bool offeredBefore = offersFrameRequests_;
    const bool toldBefore = tellsFrames_;
    const uint32_t named =
        firstOf(property32(connection_, root_, atoms_->wmCheck, XCB_ATOM_WINDOW, 1));
    uint32_t itself = 0;
    if (named && !gameWindow(named)) {
        // Its going is heard as its DestroyNotify, so it is listened to before it is
        // believed: one that dies in between is then heard. What the connection already
        // hears there is kept (the mask is the connection's own on that window). A window
        // gone already makes an error, dropped.
        const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, named), nullptr));
        if (attributes) {
            const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_discard_reply(connection_, xcb_change_window_attributes_checked(
                                               connection_, named, XCB_CW_EVENT_MASK, &mask)
                                               .sequence);
            itself = firstOf(property32(connection_, named, atoms_->wmCheck, XCB_ATOM_WINDOW, 1));
            // The root may have moved on meanwhile; its notification is on its way then.
            if (firstOf(property32(connection_, root_, atoms_->wmCheck, XCB_ATOM_WINDOW, 1)) !=
                named)
                itself = 0;
        }
    }
    wmCheck_ = desktop::windowManagerWindow(named, itself, gameWindow(named) != nullptr);
    offersFrameRequests_ = false;
    tellsFrames_ = false;
    staleActivation_ = false;
    for (uint32_t atom : property32(connection_, root_, atoms_->supported, XCB_ATOM_ATOM, 4096)) {
        if (atom == atoms_->requestFrameExtents)
            offersFrameRequests_ = wmCheck_ != 0;
        if (atom == atoms_->frameExtents)
            tellsFrames_ = wmCheck_ != 0;
        if (atom == atoms_->activeWindow)
            staleActivation_ = wmCheck_ == 0;
    }
    if (wmCheck_ != before || offersFrameRequests_ != offeredBefore || tellsFrames_ != toldBefore) {
        mapLostWindows();
        emit windowManagerChanged();
    }
}

void X11Events::mapLostWindows() {
    // A window manager that dies holding a window's map request leaves it unmapped while
    // Qt counts it shown, and showing it again would do nothing: it is mapped again here,
    // by the X server with nobody there, or by the next window manager's rules.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || !window->handle())
            continue;
        const auto id = xcb_window_t(window->winId());
        const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, id), nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_UNMAPPED)
            xcb_map_window(connection_, id);
    }
    xcb_flush(connection_);
}

QWindow* X11Events::gameWindow(uint32_t id) const {
    if (!id)
        return nullptr;
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (window->handle() && uint32_t(window->winId()) == id)
            return window;
    }
    return nullptr;
}

void X11Events::requestFrameExtents(QWindow& window) {
    if (!connection_)
        return;
    window.create();
    const auto id = xcb_window_t(window.winId());
    // What an earlier request for this window left says nothing about this one.
    xcb_delete_property(connection_, id, atoms_->frameExtents);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = atoms_->requestFrameExtents;
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
}

bool X11Events::hasInputFocus(const QWindow& window) const {
    if (!connection_)
        return window.isActive();
    return window.handle() && inputFocus_ == uint32_t(window.winId());
}

bool X11Events::isViewable(const QWindow& window) const {
    if (!connection_)
        return window.isExposed();
    if (!window.handle())
        return false;
    const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, xcb_window_t(window.winId())),
        nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

void X11Events::focusWithoutWindowManager(QWindow& window) {
    // Qt 6.4's QXcbWindow::requestActivateWindow sets the input focus itself, once the
    // window is mapped, only when _NET_SUPPORTED does not list _NET_ACTIVE_WINDOW; a
    // window manager that was killed leaves that list on the root, and Qt then asks
    // nobody. Only that case is ours.
    if (!connection_ || !staleActivation_ || !window.handle())
        return;
    const auto id = xcb_window_t(window.winId());
    const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, id), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
        focusWhenMapped_ = id;
        return;
    }
    focusWhenMapped_ = 0;
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    xcb_flush(connection_);
}

void X11Events::skipTaskbar(QWindow& window) {
    if (!connection_)
        return;
    window.create();
    const auto id = xcb_window_t(window.winId());
    auto states = property32(connection_, id, atoms_->wmState, XCB_ATOM_ATOM, 64);
    if (std::find(states.begin(), states.end(), atoms_->skipTaskbar) != states.end())
        return;
    states.push_back(atoms_->skipTaskbar);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, atoms_->wmState, XCB_ATOM_ATOM, 32,
                        uint32_t(states.size()), states.data());
}

void X11Events::tell(uint32_t id, Heard heard) {
    QWindow* window = gameWindow(id);
    if (!window)
        return;
    for (const auto& [waiting, what] : heard_) {
        if (waiting == window && what == heard)
            return;
    }
    // Told once Qt has taken the same event in, so that its view of the window (its
    // place, its frame) is as fresh as the game's.
    if (heard_.empty())
        QMetaObject::invokeMethod(this, &X11Events::told, Qt::QueuedConnection);
    heard_.emplace_back(window, heard);
}

void X11Events::told() {
    // A receiver may show or hide windows, and so hear more: take the list first.
    std::vector<std::pair<QPointer<QWindow>, Heard>> heard;
    heard.swap(heard_);
    for (const auto& [window, what] : heard) {
        if (!window)
            continue;
        if (what == Heard::Frame)
            emit frameChanged(window);
        else
            emit placed(window);
    }
}

bool X11Events::keyHeard(xcb_key_press_event_t* key) {
    if ((key->response_type & 0x80) && sentOn_ > 0) {
        --sentOn_; // one of the keys sent on below, back from the X server
        return false;
    }
    // Qt 6.4's QXcbKeyboard::handleKeyEvent gives a key to the window that last had the
    // input focus, and drops it there when a message box blocks that window: keys typed
    // after the box showed and before it has the focus would be lost. They are kept, and
    // those after them, until a window of the game has the focus; then sent on to it in
    // order, as typed there.
    // So are keys sent to a window of the game that has just been destroyed (a message
    // box answered): they were typed for the window that takes the keyboard next.
    const QWindow* modal = QGuiApplication::modalWindow();
    const bool blocked = (modal && modal->handle() && inputFocus_ != uint32_t(modal->winId()) &&
                          gameWindow(inputFocus_)) ||
                         !gameWindow(key->event);
    if (!blocked && keptKeys_.empty() && sentOn_ == 0)
        return false;
    // A key held down repeats: what a burst is, not that, is kept.
    if (keptKeys_.size() < kMostKeysKept) {
        keptKeys_.emplace_back();
        std::memcpy(keptKeys_.back().data(), key, sizeof(xcb_key_press_event_t));
    }
    if (!blocked)
        sendKeysOn();
    return true;
}

void X11Events::sendKeysOn() {
    const QWindow* modal = QGuiApplication::modalWindow();
    if (keptKeys_.empty() || !gameWindow(inputFocus_) ||
        (modal && modal->handle() && inputFocus_ != uint32_t(modal->winId())))
        return;
    for (const auto& kept : keptKeys_) {
        xcb_key_press_event_t key;
        std::memcpy(&key, kept.data(), sizeof key);
        key.event = inputFocus_;
        key.child = XCB_WINDOW_NONE;
        xcb_send_event(connection_, 0, inputFocus_,
                       (key.response_type & 0x7f) == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS
                                                                   : XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char*>(&key));
        ++sentOn_;
    }
    keptKeys_.clear();
    xcb_flush(connection_);
}

bool X11Events::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!connection_ || eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
        return keyHeard(reinterpret_cast<xcb_key_press_event_t*>(event));
    case XCB_FOCUS_IN: {
        const auto* focus = reinterpret_cast<xcb_focus_in_event_t*>(event);
        // As Qt's own xcb platform: a focus that only follows the pointer is no focus.
        if (focus->detail == XCB_NOTIFY_DETAIL_POINTER || !gameWindow(focus->event))
            break;
        inputFocus_ = focus->event;
        sendKeysOn();
        QMetaObject::invokeMethod(this, &X11Events::inputFocusChanged, Qt::QueuedConnection);
        break;
    }
    case XCB_FOCUS_OUT: {
        const auto* focus = reinterpret_cast<xcb_focus_out_event_t*>(event);
        if (focus->detail == XCB_NOTIFY_DETAIL_POINTER ||
            focus->detail == XCB_NOTIFY_DETAIL_INFERIOR || focus->mode == XCB_NOTIFY_MODE_GRAB ||
            focus->event != inputFocus_)
            break;
        inputFocus_ = 0;
        QMetaObject::invokeMethod(this, &X11Events::inputFocusChanged, Qt::QueuedConnection);
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* property = reinterpret_cast<xcb_property_notify_event_t*>(event);
        if (property->window == root_) {
            if (property->atom == atoms_->wmCheck || property->atom == atoms_->supported)
                readWindowManagerSoon();
        } else if (property->atom == atoms_->frameExtents &&
                   property->state == XCB_PROPERTY_NEW_VALUE) {
            tell(property->window, Heard::Frame);
        }
        break;
    }
    case XCB_CONFIGURE_NOTIFY:
        tell(reinterpret_cast<xcb_configure_notify_event_t*>(event)->window, Heard::Placed);
        break;
    case XCB_MAP_NOTIFY: {
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
        if (map->window == focusWhenMapped_ && staleActivation_) {
            focusWhenMapped_ = 0;
            xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, map->window, XCB_CURRENT_TIME);
            xcb_flush(connection_);
        }
        tell(map->window, Heard::Placed);
        break;
    }
    case XCB_EXPOSE: {
        const auto* expose = reinterpret_cast<xcb_expose_event_t*>(event);
        if (expose->count == 0)
            tell(expose->window, Heard::Placed);
        break;
    }
    case XCB_DESTROY_NOTIFY:
        if (wmCheck_ && reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == wmCheck_)
            readWindowManagerSoon();
        break;
    default:
        break;
    }
    return false;
}

} // namespace forms
