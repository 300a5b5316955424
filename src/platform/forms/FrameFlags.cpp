#include "FrameFlags.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace forms {

namespace frames {

bool onXWayland() {
    // Told by the X server itself: a client of a Wayland session may well be shown on
    // another X server (a nested one, or one over ssh), whatever WAYLAND_DISPLAY says.
    static const bool xwayland = [] {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                            : nullptr;
        if (!x11 || !x11->connection())
            return false;
        xcb_connection_t* connection = x11->connection();
        const char name[] = "XWAYLAND";
        auto* reply = xcb_query_extension_reply(
            connection, xcb_query_extension(connection, sizeof name - 1, name), nullptr);
        const bool present = reply && reply->present;
        std::free(reply);
        return present;
    }();
    return xwayland;
}

Qt::WindowFlags frameFlags(design::Frame frame) {
    // There a tool window is a dialog window, with the same fixed frame and close box,
    // which every compositor places where asked and lets the player type into.
    const Qt::WindowFlags tool = onXWayland() ? Qt::Dialog : Qt::Tool;
    switch (frame) {
    case design::Frame::None:
        return Qt::Window | Qt::FramelessWindowHint;
    case design::Frame::FixedSingle:
        // Title bar, system menu and close box; neither minimize nor maximize, which Qt
        // would otherwise add to a plain window.
        return Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
               Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    case design::Frame::FixedDialog:
        return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
               Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    case design::Frame::Sizable:
        return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    case design::Frame::FixedTool:
        return tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
               Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    case design::Frame::SizableTool:
        return tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    }
    return Qt::Window;
}

} // namespace frames

} // namespace forms
