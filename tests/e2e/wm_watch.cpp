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
// box within a millisecond or two, and a watcher kept off the processor for longer finds
// such a box gone before it could ask its title: the title and size are taken from the
// X server's RECORD stream, which holds them however late it is read. Ended (SIGTERM,
// SIGINT), it first lists what was recorded up to then.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/record.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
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

// Reads the recorded protocol: a client of the other byte order is recorded in its own.
struct Bytes {
    const unsigned char* data;
    size_t size;
    bool swapped;
    bool has(size_t offset, size_t length) const { return offset + length <= size; }
    unsigned card16(size_t offset) const {
        const unsigned a = data[offset], b = data[offset + 1];
        return swapped ? (a << 8 | b) : (b << 8 | a);
    }
    unsigned long card32(size_t offset) const {
        unsigned long value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<unsigned long>(data[offset + i]) << (swapped ? 24 - 8 * i : 8 * i);
        return value;
    }
};

// A window created on the root, as the recorded requests and events tell of it.
struct Watched {
    // Its _NET_WM_NAME as last set, and the last title it named (a title taken away
    // leaves the window known by it).
    Atom type = None;
    int format = 0;
    std::string value;
    std::string title;
    unsigned width = 0;
    unsigned height = 0;
    bool mapped = false;
};

// Every titled window mapped, told from the X server's RECORD stream: the requests that
// create windows and set their titles, and the events the server sends about them to
// any client, in the order the server handled them. The server keeps the stream for us
// however far behind we are, so a window mapped and destroyed in a millisecond is told
// as fully as one that stays: nothing is asked of a window that may be gone.
struct MapLog {
    Window root = None;
    Atom netName = None;
    Atom utf8 = None;
    std::map<Window, Watched> windows;
    bool ended = false;

    void request(const Bytes& in) {
        if (!in.has(0, 4))
            return;
        // A big request carries its length after the usual header.
        const size_t body = in.card16(2) == 0 ? 8 : 4;
        switch (in.data[0]) {
        case X_CreateWindow: {
            if (!in.has(body, 28))
                return;
            const Window window = in.card32(body);
            windows.erase(window);
            // Popups and menus place themselves; the window manager's frames have no title.
            if (in.card32(body + 4) != root)
                return;
            const unsigned long mask = in.card32(body + 24);
            if (mask & CWOverrideRedirect) {
                const size_t at = body + 28 + 4 * std::popcount(mask & (CWOverrideRedirect - 1));
                if (!in.has(at, 4) || in.card32(at) != 0)
                    return;
            }
            Watched& watched = windows[window];
            watched.width = in.card16(body + 12);
            watched.height = in.card16(body + 14);
            break;
        }
        case X_ChangeProperty: {
            if (!in.has(body, 20))
                return;
            const auto found = windows.find(in.card32(body));
            if (found == windows.end() || in.card32(body + 4) != netName)
                return;
            Watched& watched = found->second;
            const Atom type = in.card32(body + 8);
            const int format = in.data[body + 12];
            if (format != 8 && format != 16 && format != 32)
                return;
            const size_t length = in.card32(body + 16) * (format / 8);
            if (!in.has(body + 20, length))
                return;
            const std::string text(reinterpret_cast<const char*>(in.data + body + 20), length);
            const int mode = in.data[1];
            if (mode == PropModeReplace || watched.type == None) {
                watched.type = type;
                watched.format = format;
                watched.value = text;
            } else if (watched.type != type || watched.format != format) {
                return; // the server refuses it
            } else if (mode == PropModeAppend) {
                watched.value += text;
            } else {
                watched.value.insert(0, text);
            }
            if (watched.type == utf8 && watched.format == 8 && !watched.value.empty())
                watched.title = watched.value;
            break;
        }
        case X_DeleteProperty: {
            if (!in.has(body, 8))
                return;
            const auto found = windows.find(in.card32(body));
            if (found != windows.end() && in.card32(body + 4) == netName) {
                found->second.type = None;
                found->second.value.clear();
            }
            break;
        }
        default:
            break;
        }
    }

    // One event is recorded once for each client it is sent to, one after the other.
    void event(const Bytes& in) {
        // Sent by a client (a window manager's made-up ConfigureNotify): nothing happened.
        if (!in.has(0, 32) || (in.data[0] & 0x80))
            return;
        const auto found = windows.find(in.card32(8));
        if (found == windows.end())
            return;
        Watched& watched = found->second;
        switch (in.data[0]) {
        case MapNotify:
            if (watched.mapped)
                return;
            watched.mapped = true;
            if (watched.title.empty())
                return;
            std::printf("%ux%u %s\n", watched.width, watched.height, watched.title.c_str());
            std::fflush(stdout);
            break;
        case UnmapNotify:
            watched.mapped = false;
            break;
        case ConfigureNotify:
            watched.width = in.card16(20);
            watched.height = in.card16(22);
            break;
        case DestroyNotify:
            windows.erase(found);
            break;
        default:
            break;
        }
    }
};

int stopPipe[2] = {-1, -1};

void onStop(int) {
    const char byte = 0;
    [[maybe_unused]] const auto written = write(stopPipe[1], &byte, 1);
}

void onRecorded(XPointer closure, XRecordInterceptData* data) {
    auto& log = *reinterpret_cast<MapLog*>(closure);
    const Bytes in{data->data, data->data_len * 4, data->client_swapped != 0};
    switch (data->category) {
    case XRecordStartOfData:
        std::printf("ready\n");
        std::fflush(stdout);
        break;
    case XRecordEndOfData:
        log.ended = true;
        break;
    case XRecordFromClient:
        log.request(in);
        break;
    case XRecordFromServer:
        log.event(in);
        break;
    default:
        break;
    }
    XRecordFreeData(data);
}

[[noreturn]] void logMaps(Display* control, Display* data) {
    int major = 0, minor = 0;
    if (!XRecordQueryVersion(control, &major, &minor)) {
        std::fprintf(stderr, "wm_watch: the X server has no RECORD extension\n");
        std::exit(1);
    }
    MapLog log;
    log.root = DefaultRootWindow(control);
    log.netName = XInternAtom(control, "_NET_WM_NAME", False);
    log.utf8 = XInternAtom(control, "UTF8_STRING", False);
    // A window nobody frames is mapped on the root: a client that hears of it there makes
    // its map an event sent, which is what is recorded. Under a window manager, the
    // manager and the window's own client hear of it.
    XSelectInput(control, log.root, SubstructureNotifyMask);

    XRecordRange* watched = XRecordAllocRange();
    XRecordRange* created = XRecordAllocRange();
    if (!watched || !created) {
        std::fprintf(stderr, "wm_watch: out of memory\n");
        std::exit(1);
    }
    watched->core_requests = {X_ChangeProperty, X_DeleteProperty};
    watched->delivered_events = {DestroyNotify, ConfigureNotify};
    created->core_requests = {X_CreateWindow, X_CreateWindow};
    XRecordRange* ranges[] = {watched, created};
    XRecordClientSpec clients = XRecordAllClients;
    const XRecordContext context = XRecordCreateContext(control, 0, &clients, 1, ranges, 2);
    XFree(watched);
    XFree(created);
    XSync(control, False);
    if (!context ||
        !XRecordEnableContextAsync(data, context, onRecorded, reinterpret_cast<XPointer>(&log))) {
        std::fprintf(stderr, "wm_watch: cannot record the X server\n");
        std::exit(1);
    }
    // Asked to end, it first lists what the server recorded up to then: the script ends
    // it once the game has gone, and it may be behind.
    if (pipe(stopPipe) != 0) {
        std::perror("wm_watch");
        std::exit(1);
    }
    struct sigaction stop = {};
    stop.sa_handler = onStop;
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    pollfd fds[] = {{ConnectionNumber(data), POLLIN, 0},
                    {ConnectionNumber(control), POLLIN, 0},
                    {stopPipe[0], POLLIN, 0}};
    bool stopping = false;
    for (;;) {
        XRecordProcessReplies(data);
        if (log.ended)
            std::exit(0);
        // Only there to be sent: read and let go.
        while (XPending(control)) {
            XEvent event;
            XNextEvent(control, &event);
        }
        if (poll(fds, 3, -1) < 0 && errno != EINTR)
            std::exit(1);
        if ((fds[2].revents & POLLIN) && !stopping) {
            // The server sends what it holds, then the end of the data.
            stopping = true;
            XRecordDisableContext(control, context);
            XFlush(control);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--maps") == 0) {
        // RECORD sends what it records on a connection of its own.
        Display* control = XOpenDisplay(nullptr);
        Display* data = XOpenDisplay(nullptr);
        if (!control || !data) {
            std::fprintf(stderr, "wm_watch: no display\n");
            return 1;
        }
        logMaps(control, data);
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
