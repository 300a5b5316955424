#include "FrameFlags.h"

#include <QGuiApplication>

namespace forms {

namespace frames {

bool onXWayland() {
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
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
