#include "FrameFlags.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace forms {

namespace frames {

bool onXWayland() {
    // Told by the X server itself, whatever WAYLAND_DISPLAY says: a client of a Wayland
    // session may well be shown on another X server (a nested one, or one over ssh).
    // XWayland has the XWAYLAND extension since 23.1; before (Debian 12 has 22.1), it
    // names its outputs XWAYLAND0, XWAYLAND1...
    static const bool xwayland = [] {
        auto* x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->connection())
            return false;
        xcb_connection_t* connection = x11->connection();
        const char name[] = "XWAYLAND";
        auto* reply = xcb_query_extension_reply(
            connection, xcb_query_extension(connection, sizeof name - 1, name), nullptr);
        const bool extension = reply && reply->present;
        std::free(reply);
        const auto screens = QGuiApplication::screens();
        return extension || std::any_of(screens.begin(), screens.end(), [](const QScreen* s) {
                   return s->name().startsWith(QLatin1String("XWAYLAND"));
               });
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
