#include "FrameFlags.h"

#include <QGuiApplication>

namespace forms {

namespace design {

bool onXWayland() {
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

Qt::WindowFlags frameFlags(Frame frame) {
    // There a tool window is a dialog window, with the same fixed frame and close box,
    // which every compositor places where asked and lets the player type into.
    const Qt::WindowFlags tool = onXWayland() ? Qt::Dialog : Qt::Tool;
    switch (frame) {
    case Frame::None:
        return Qt::Window | Qt::FramelessWindowHint;
    case Frame::FixedSingle:
        // Title bar, system menu and close box; neither minimize nor maximize, which Qt
        // would otherwise add to a plain window.
        return Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
               Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    case Frame::FixedDialog:
        return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
               Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    case Frame::Sizable:
        return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    case Frame::FixedTool:
        return tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
               Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    case Frame::SizableTool:
        return tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    }
    return Qt::Window;
}

} // namespace design

} // namespace forms
