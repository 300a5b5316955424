#include "X11Events.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace forms {

namespace {
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

const char* const kAtomNames[] = {
    "_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS",
    "_NET_FRAME_EXTENTS",       "_NET_WM_STATE",  "_NET_WM_STATE_SKIP_TASKBAR",
};
constexpr int kAtomCount = int(sizeof(kAtomNames) / sizeof(kAtomNames[0]));

// A property's 32-bit values; nothing when the window or the property is not there.
std::vector<uint32_t> property32(xcb_connection_t* connection, xcb_window_t window,
                                 xcb_atom_t property, xcb_atom_t type, uint32_t length) {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, length), nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}
} // namespace

struct X11Events::Atoms {
    xcb_atom_t wmCheck, supported, requestFrameExtents, frameExtents, wmState, skipTaskbar;
};

X11Events::X11Events() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    connection_ = x11 ? x11->connection() : nullptr;
    if (!connection_)
        return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;

    xcb_intern_atom_cookie_t cookies[kAtomCount];
    for (int i = 0; i < kAtomCount; ++i)
        cookies[i] =
            xcb_intern_atom(connection_, 0, uint16_t(std::strlen(kAtomNames[i])), kAtomNames[i]);
    xcb_atom_t atoms[kAtomCount];
    for (int i = 0; i < kAtomCount; ++i) {
        const Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection_, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    atoms_ =
        std::make_unique<Atoms>(Atoms{atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5]});

    // The root's properties say when a window manager comes or goes. Qt listens to them
    // already; should it not, the game adds them to what its connection hears there.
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

void X11Events::readWindowManager() {
    const uint32_t before = wmCheck_;
    const bool offeredBefore = offersFrameRequests_;
    wmCheck_ = 0;
    offersFrameRequests_ = false;
    // A window manager that has gone may leave its check window's id on the root: the
    // window must be there and name itself.
    const auto check = property32(connection_, root_, atoms_->wmCheck, XCB_ATOM_WINDOW, 1);
    if (!check.empty() && check[0] != 0) {
        const auto self = property32(connection_, check[0], atoms_->wmCheck, XCB_ATOM_WINDOW, 1);
        if (!self.empty() && self[0] == check[0])
            wmCheck_ = check[0];
    }
    if (wmCheck_) {
        // Its going is heard as the check window's DestroyNotify. Should it have gone
        // already, the error is dropped: the root's property changes next.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_discard_reply(connection_, xcb_change_window_attributes_checked(
                                           connection_, wmCheck_, XCB_CW_EVENT_MASK, &mask)
                                           .sequence);
        for (uint32_t atom :
             property32(connection_, root_, atoms_->supported, XCB_ATOM_ATOM, 4096)) {
            if (atom == atoms_->requestFrameExtents)
                offersFrameRequests_ = true;
        }
        xcb_flush(connection_);
    }
    if (wmCheck_ != before || offersFrameRequests_ != offeredBefore)
        emit windowManagerChanged();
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

std::optional<QMargins> X11Events::frameExtents(const QWindow& window) const {
    if (!connection_ || !window.handle())
        return std::nullopt;
    // Left, right, top, bottom, as the window manager writes them.
    const auto value = property32(connection_, xcb_window_t(window.winId()), atoms_->frameExtents,
                                  XCB_ATOM_CARDINAL, 4);
    if (value.size() != 4)
        return std::nullopt;
    // In the screen's pixels; the game places its windows in Qt's, as QWindow::frameMargins
    // gives them on a scaled screen.
    const qreal ratio = window.devicePixelRatio();
    const auto scaled = [ratio](uint32_t pixels) { return qRound(pixels / ratio); };
    return QMargins(scaled(value[0]), scaled(value[2]), scaled(value[1]), scaled(value[3]));
}

bool X11Events::hasInputFocus(const QWindow& window) const {
    if (!connection_)
        return window.isActive();
    return window.handle() && inputFocus_ == uint32_t(window.winId());
}

void X11Events::focusWithoutWindowManager(QWindow& window) {
    if (!connection_ || wmCheck_ || !window.handle())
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
    for (uint32_t state : states) {
        if (state == atoms_->skipTaskbar)
            return;
    }
    states.push_back(atoms_->skipTaskbar);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, atoms_->wmState, XCB_ATOM_ATOM, 32,
                        uint32_t(states.size()), states.data());
}

bool X11Events::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!connection_ || eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // What is heard is told once Qt has taken the same event in, so that Qt's view of
    // the window (its place, whether it is active) is as fresh as the game's.
    const auto later = [this](QWindow* window, auto signal) {
        QMetaObject::invokeMethod(
            this,
            [this, window = QPointer<QWindow>(window), signal] {
                if (window)
                    emit(this->*signal)(window);
            },
            Qt::QueuedConnection);
    };
    switch (event->response_type & 0x7f) {
    case XCB_FOCUS_IN: {
        const auto* focus = reinterpret_cast<xcb_focus_in_event_t*>(event);
        // As Qt's own xcb platform: a focus that only follows the pointer is no focus.
        if (focus->detail == XCB_NOTIFY_DETAIL_POINTER || !gameWindow(focus->event))
            break;
        inputFocus_ = focus->event;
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
                QMetaObject::invokeMethod(
                    this, [this] { readWindowManager(); }, Qt::QueuedConnection);
        } else if (property->atom == atoms_->frameExtents &&
                   property->state == XCB_PROPERTY_NEW_VALUE) {
            if (QWindow* window = gameWindow(property->window))
                later(window, &X11Events::frameExtentsChanged);
        }
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
        if (QWindow* window = gameWindow(configure->window))
            later(window, &X11Events::placed);
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
        if (map->window == focusWhenMapped_ && !wmCheck_) {
            focusWhenMapped_ = 0;
            xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, map->window, XCB_CURRENT_TIME);
            xcb_flush(connection_);
        }
        if (QWindow* window = gameWindow(map->window))
            later(window, &X11Events::placed);
        break;
    }
    case XCB_EXPOSE: {
        const auto* expose = reinterpret_cast<xcb_expose_event_t*>(event);
        if (expose->count == 0) {
            if (QWindow* window = gameWindow(expose->window))
                later(window, &X11Events::placed);
        }
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* destroyed = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
        if (wmCheck_ && destroyed->window == wmCheck_)
            QMetaObject::invokeMethod(
                this, [this] { readWindowManager(); }, Qt::QueuedConnection);
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace forms
