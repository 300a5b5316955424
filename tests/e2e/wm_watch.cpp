// Watches for the next window the window manager takes on whose title starts with the
// given text, and prints every distinct place of its client area on the screen in its
// first moments, one "milliseconds x y" a line from the moment it is first seen mapped.
// A shell loop of xdotool and xwininfo looks every 20-100 ms and misses a window that
// is mapped in one place and moved a few milliseconds later; this looks every one.
//
//   wm_watch <title prefix> [milliseconds to watch, 300] [any]
//
// With "any" a window already managed counts too (the first one the game shows may be
// there before the watcher is).
// Prints "ready" once it knows the windows already managed, "seen <milliseconds since
// ready>" once the window is mapped, and ends after the time is up or 10 s without such
// a window.
//
//   wm_watch --maps
//
// Prints every titled window mapped from then on, one "<width>x<height> <title>" a line,
// until it is ended or the display goes. Keys typed ahead can show and answer a message
// box within a millisecond or two; the X server's events name every map however short.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long msSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// The top-level windows below the root and (under a window manager that frames them
// without listing them, twm) below its frames: where there is no _NET_CLIENT_LIST.
std::vector<Window> topLevels(Display* display) {
    std::vector<Window> windows;
    Window rootOut = None, parent = None, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &rootOut, &parent, &children, &count))
        return windows;
    for (unsigned int i = 0; i < count; ++i) {
        windows.push_back(children[i]);
        Window* inner = nullptr;
        unsigned int innerCount = 0;
        if (XQueryTree(display, children[i], &rootOut, &parent, &inner, &innerCount)) {
            windows.insert(windows.end(), inner, inner + innerCount);
            if (inner)
                XFree(inner);
        }
    }
    if (children)
        XFree(children);
    return windows;
}

// The windows the window manager manages, from the root's _NET_CLIENT_LIST; with no
// window manager that keeps one, every top-level window.
std::vector<Window> clientList(Display* display) {
    static const Atom list = XInternAtom(display, "_NET_CLIENT_LIST", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, rest = 0;
    unsigned char* data = nullptr;
    std::vector<Window> windows;
    if (XGetWindowProperty(display, DefaultRootWindow(display), list, 0, 4096, False, XA_WINDOW,
                           &type, &format, &count, &rest, &data) == Success &&
        data && format == 32) {
        const auto* ids = reinterpret_cast<const unsigned long*>(data);
        windows.assign(ids, ids + count);
    }
    if (data)
        XFree(data);
    if (type == None)
        return topLevels(display);
    return windows;
}

std::string title(Display* display, Window window) {
    static const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, rest = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count,
                           &rest, &data) == Success &&
        data)
        text.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    return text;
}

bool viewable(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// A window gone between two looks is no fault of the watcher's.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// A window created on the root, with the title it had when last looked at.
struct Watched {
    std::string title;
    bool mapped = false;
};

[[noreturn]] void logMaps(Display* display) {
    const Window root = DefaultRootWindow(display);
    static const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    std::map<Window, Watched> windows;
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    auto report = [&](Window window) {
        Watched& watched = windows[window];
        // Mapped as the watch on it began: seen both as mapped and by its map event.
        if (watched.mapped)
            return;
        watched.mapped = true;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes))
            return;
        // Read afresh: a window may be gone by now, and then its last title stands.
        std::string now = title(display, window);
        std::string& known = watched.title;
        if (!now.empty())
            known = now;
        if (known.empty())
            return;
        std::printf("%dx%d %s\n", attributes.width, attributes.height, known.c_str());
        std::fflush(stdout);
    };
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case CreateNotify: {
            const XCreateWindowEvent& created = event.xcreatewindow;
            // Popups and menus place themselves; the window manager's frames have no title.
            if (created.parent != root || created.override_redirect)
                break;
            XSelectInput(display, created.window, StructureNotifyMask | PropertyChangeMask);
            XSync(display, False);
            windows[created.window].title = title(display, created.window);
            // Mapped before the watch on it began (perhaps in a frame not yet shown): its
            // map is already behind us.
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, created.window, &attributes) &&
                attributes.map_state != IsUnmapped)
                report(created.window);
            break;
        }
        case PropertyNotify:
            if (event.xproperty.atom == netName && windows.count(event.xproperty.window)) {
                std::string now = title(display, event.xproperty.window);
                if (!now.empty())
                    windows[event.xproperty.window].title = now;
            }
            break;
        case MapNotify:
            // Its own map, not the one the root hears of as well where nobody frames it.
            if (event.xmap.event == event.xmap.window && windows.count(event.xmap.window))
                report(event.xmap.window);
            break;
        case UnmapNotify:
            if (event.xunmap.event == event.xunmap.window && windows.count(event.xunmap.window))
                windows[event.xunmap.window].mapped = false;
            break;
        case DestroyNotify:
            if (event.xdestroywindow.event == event.xdestroywindow.window)
                windows.erase(event.xdestroywindow.window);
            break;
        default:
            break;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--maps") == 0) {
        Display* display = XOpenDisplay(nullptr);
        if (!display) {
            std::fprintf(stderr, "wm_watch: no display\n");
            return 1;
        }
        XSetErrorHandler(ignoreErrors);
        logMaps(display);
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <title prefix> [milliseconds] [any]\n", argv[0]);
        return 2;
    }
    const std::string prefix = argv[1];
    const long watchMs = argc > 2 ? std::atol(argv[2]) : 300;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "wm_watch: no display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    std::set<Window> before;
    if (argc <= 3 || std::strcmp(argv[3], "any") != 0) {
        for (Window window : clientList(display)) {
            if (viewable(display, window))
                before.insert(window);
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);

    const auto started = Clock::now();
    Window watched = None;
    while (watched == None && msSince(started) < 10000) {
        for (Window window : clientList(display)) {
            if (!before.count(window) && viewable(display, window) &&
                title(display, window).rfind(prefix, 0) == 0) {
                watched = window;
                break;
            }
        }
        if (watched == None)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (watched == None)
        return 0;
    const auto seen = Clock::now();
    // How long after "ready" the window came: a key pressed then is what showed it.
    std::printf("seen %ld\n", msSince(started));
    std::fflush(stdout);
    int lastX = -1, lastY = -1;
    bool first = true;
    while (msSince(seen) < watchMs) {
        int x = 0, y = 0;
        Window child = None;
        if (viewable(display, watched) &&
            XTranslateCoordinates(display, watched, root, 0, 0, &x, &y, &child) &&
            (first || x != lastX || y != lastY)) {
            std::printf("%ld %d %d\n", msSince(seen), x, y);
            std::fflush(stdout);
            lastX = x;
            lastY = y;
            first = false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    XCloseDisplay(display);
    return 0;
}
