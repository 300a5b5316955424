#include "WindowFrame.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef STUMPLINE_HAVE_XCB
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#endif

namespace forms {

namespace windowframe {

#ifdef STUMPLINE_HAVE_XCB
namespace {
// How long the window manager has to answer. It sets the property from its own event
// loop, normally within a millisecond or two; a compositing one that is still drawing
// the splash on a busy machine took up to 212 ms (mutter, measured under Xvfb with both
// cores loaded). One that lists the request does answer, and a window placed without
// the answer is seen to jump once it is framed, so the wait is generous.
constexpr auto kAnswerWait = std::chrono::milliseconds(1000);
constexpr auto kLookEvery = std::chrono::milliseconds(1);

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t rootOf(xcb_connection_t* connection, xcb_window_t window) {
    const Reply<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    return reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Whether the window manager lists the request among what it supports.
bool answersRequests(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t request) {
    const xcb_atom_t supported = atom(connection, "_NET_SUPPORTED");
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096),
        nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        if (atoms[i] == request)
            return true;
    }
    return false;
}

// left, right, top, bottom, as the window manager wrote them.
std::optional<QMargins> readExtents(xcb_connection_t* connection, xcb_window_t window,
                                    xcb_atom_t extents) {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* value = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return QMargins(int(value[0]), int(value[2]), int(value[1]), int(value[3]));
}
} // namespace

std::optional<QMargins> askBeforeMapping(QWindow& window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    window.create();
    const auto id = xcb_window_t(window.winId());
    const xcb_window_t root = rootOf(connection, id);
    const xcb_atom_t request = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    if (!root || !request || !extents || !answersRequests(connection, root, request))
        return std::nullopt;

    // What an earlier request for this window left says nothing about this one.
    xcb_delete_property(connection, id, extents);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    // The answer is a property the window manager sets. It is read, not waited for as
    // an event: the events belong to Qt's own reading of the connection, and the game
    // runs nothing else meanwhile.
    const auto end = std::chrono::steady_clock::now() + kAnswerWait;
    do {
        if (auto frame = readExtents(connection, id, extents))
            return frame;
        std::this_thread::sleep_for(kLookEvery);
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
}
bool hasInputFocus(QWindow& window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window.handle())
        return window.isActive();
    const Reply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return reply && reply->focus == xcb_window_t(window.winId());
}
#else
std::optional<QMargins> askBeforeMapping(QWindow&) {
    return std::nullopt;
}

bool hasInputFocus(QWindow& window) {
    return window.isActive();
}
#endif

} // namespace windowframe

} // namespace forms
