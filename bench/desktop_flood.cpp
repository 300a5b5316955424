// Floods a desktop property for desktop_flood.sh, then presses Enter and times the
// answer of the program that was flooded:
//
//   bench_desktop_flood PID WINDOW FLOOD SECONDS RATE ANSWER_TITLE
//
// FLOOD is one of
//   quiet          nothing: the program idles as long, for a baseline;
//   wm-check       the root's _NET_SUPPORTING_WM_CHECK, alternately naming two windows
//                  of ours that each name themselves, as a window manager's check
//                  window does: each value is a believable window manager;
//   frame-extents  WINDOW's _NET_FRAME_EXTENTS, alternately two believable frames.
// RATE is changes a second, paced in steps of a millisecond (the X server may take
// fewer). The property is put back as it was at the end.
//
// PID's peak resident set is reset (/proc/PID/clear_refs) just before the flood. Once
// the X server has carried out every change, Enter is pressed through XTEST; the time
// runs from the moment the key reaches WINDOW (we listen to its key presses too) to the
// moment a window titled ANSWER_TITLE is viewable. A second later the memory is read
// again. Prints one line:
//
//   changes seconds cpu_ms rss_before hwm_flood rss_flood key_ms hwm_final rss_final
//
// cpu_ms being the processor time PID had during the flood, memory in KiB, key_ms -1
// when no answer came within 10 s.
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Memory {
    long rss = -1, hwm = -1; // KiB
};

// The processor time the process has had, in milliseconds.
double cpuMsOf(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command's name, which may hold spaces: utime and stime are
    // the 14th and 15th of all.
    const size_t name = line.rfind(')');
    if (name == std::string::npos)
        return -1;
    std::istringstream rest(line.substr(name + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i >= 14)
            ticks += std::atof(field.c_str());
    }
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

Memory memoryOf(const std::string& pid) {
    Memory memory;
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            memory.rss = std::atol(line.c_str() + 6);
        else if (line.rfind("VmHWM:", 0) == 0)
            memory.hwm = std::atol(line.c_str() + 6);
    }
    return memory;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Waits until the X server has carried out every request sent so far.
void sync(xcb_connection_t* c) {
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

struct Saved {
    xcb_atom_t type = XCB_ATOM_NONE;
    std::vector<uint32_t> values;
};

Saved saved(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    Saved was;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr));
    if (reply && reply->format == 32 && reply->type != XCB_ATOM_NONE) {
        const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        was.type = reply->type;
        was.values.assign(values, values + xcb_get_property_value_length(reply.get()) / 4);
    }
    return was;
}

void restore(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, const Saved& was) {
    if (was.type == XCB_ATOM_NONE)
        xcb_delete_property(c, window, property);
    else
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, was.type, 32,
                            uint32_t(was.values.size()), was.values.data());
}

xcb_keycode_t keycodeOf(xcb_connection_t* c, xcb_keysym_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const Reply<xcb_get_keyboard_mapping_reply_t> reply(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(count)), nullptr));
    if (!reply)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int per = reply->keysyms_per_keycode;
    for (int i = 0; i < count * per; ++i) {
        if (syms[i] == keysym)
            return xcb_keycode_t(setup->min_keycode + i / per);
    }
    return 0;
}

// XTEST's FakeInput, as libxcb-xtest would send it (its headers are seldom installed).
xcb_extension_t xtest{"XTEST", 0};
struct FakeInput {
    uint8_t major, minor;
    uint16_t length;
    uint8_t type, detail;
    uint8_t pad0[2];
    uint32_t time;
    xcb_window_t root;
    uint8_t pad1[8];
    int16_t x, y;
    uint8_t pad2[7];
    uint8_t device;
};
static_assert(sizeof(FakeInput) == 36);

void fakeKey(xcb_connection_t* c, uint8_t type, xcb_keycode_t key) {
    FakeInput request{};
    request.type = type;
    request.detail = key;
    iovec parts[4] = {};
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    static const xcb_protocol_request_t info{2, &xtest, 2 /* FakeInput */, 1};
    xcb_send_request(c, 0, parts + 2, &info);
}

// Whether a viewable window, a child of the root or of one of its children (a frame),
// has the title.
bool shown(xcb_connection_t* c, xcb_window_t root, const std::string& title, xcb_atom_t netName) {
    std::vector<xcb_window_t> windows;
    const Reply<xcb_query_tree_reply_t> top(
        xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!top)
        return false;
    const xcb_window_t* children = xcb_query_tree_children(top.get());
    const int count = xcb_query_tree_children_length(top.get());
    std::vector<xcb_query_tree_cookie_t> trees;
    for (int i = 0; i < count; ++i) {
        windows.push_back(children[i]);
        trees.push_back(xcb_query_tree(c, children[i]));
    }
    for (auto cookie : trees) {
        const Reply<xcb_query_tree_reply_t> inner(xcb_query_tree_reply(c, cookie, nullptr));
        if (inner) {
            const xcb_window_t* below = xcb_query_tree_children(inner.get());
            windows.insert(windows.end(), below,
                           below + xcb_query_tree_children_length(inner.get()));
        }
    }
    std::vector<xcb_get_property_cookie_t> names;
    for (xcb_window_t w : windows)
        names.push_back(xcb_get_property(c, 0, w, netName, XCB_GET_PROPERTY_TYPE_ANY, 0, 64));
    std::vector<xcb_window_t> titled;
    for (size_t i = 0; i < windows.size(); ++i) {
        const Reply<xcb_get_property_reply_t> name(xcb_get_property_reply(c, names[i], nullptr));
        if (name && name->format == 8 &&
            std::string(static_cast<const char*>(xcb_get_property_value(name.get())),
                        size_t(xcb_get_property_value_length(name.get()))) == title)
            titled.push_back(windows[i]);
    }
    for (xcb_window_t w : titled) {
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            return true;
    }
    return false;
}

// Drops what has come in; true when it held a key press on the window.
bool drain(xcb_connection_t* c, xcb_window_t window) {
    bool key = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS &&
            reinterpret_cast<xcb_key_press_event_t*>(event)->event == window)
            key = true;
        std::free(event);
    }
    return key;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 7) {
        std::fprintf(
            stderr, "usage: %s PID WINDOW quiet|wm-check|frame-extents SECONDS RATE ANSWER_TITLE\n",
            argv[0]);
        return 2;
    }
    const std::string pid = argv[1];
    const auto window = xcb_window_t(std::strtoul(argv[2], nullptr, 0));
    const std::string flood = argv[3];
    const double seconds = std::atof(argv[4]);
    const double rate = std::atof(argv[5]);
    const std::string title = argv[6];
    if (flood != "quiet" && flood != "wm-check" && flood != "frame-extents") {
        std::fprintf(stderr, "unknown flood '%s'\n", flood.c_str());
        return 2;
    }

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t root = screen->root;
    const xcb_atom_t wmCheck = atom(c, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t frameExtents = atom(c, "_NET_FRAME_EXTENTS");
    const xcb_atom_t netName = atom(c, "_NET_WM_NAME");
    const xcb_query_extension_reply_t* test = xcb_get_extension_data(c, &xtest);
    const xcb_keycode_t enter = keycodeOf(c, 0xff0d); // XK_Return
    if (!test || !test->present || !enter) {
        std::fprintf(stderr, "the X server has no XTEST, or no Return key\n");
        return 1;
    }

    // Two check windows of ours, each naming itself.
    xcb_window_t checks[2];
    for (xcb_window_t& check : checks) {
        check = xcb_generate_id(c);
        const uint32_t overrideRedirect = 1;
        xcb_create_window(c, 0, check, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, check, wmCheck, XCB_ATOM_WINDOW, 32, 1,
                            &check);
    }
    const uint32_t frames[2][4] = {{4, 4, 24, 4}, {5, 5, 25, 5}};
    const Saved rootWas = saved(c, root, wmCheck);
    const Saved windowWas = saved(c, window, frameExtents);

    // Key presses on the window come to us as well: the clock starts when the key is there.
    const uint32_t keys = XCB_EVENT_MASK_KEY_PRESS;
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &keys);
    const uint32_t maps = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &maps);
    sync(c);

    std::ofstream("/proc/" + pid + "/clear_refs") << "5\n";
    const Memory before = memoryOf(pid);
    const double cpuBefore = cpuMsOf(pid);

    const Clock::time_point start = Clock::now();
    const auto end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    uint64_t changes = 0;
    if (flood == "quiet") {
        std::this_thread::sleep_until(end);
    } else {
        auto lastSync = start;
        for (Clock::time_point now = start; now < end; now = Clock::now()) {
            const auto due = uint64_t(rate * std::chrono::duration<double>(now - start).count());
            if (changes >= due) {
                xcb_flush(c);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            // A step at a time, so that the clock is looked at often enough.
            for (uint64_t n = std::min<uint64_t>(due - changes, 1000); n > 0; --n, ++changes) {
                if (flood == "wm-check")
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, wmCheck, XCB_ATOM_WINDOW,
                                        32, 1, &checks[changes & 1]);
                else
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, frameExtents,
                                        XCB_ATOM_CARDINAL, 32, 4, frames[changes & 1]);
            }
            // Kept within a few milliseconds of what the X server has done.
            if (now - lastSync > std::chrono::milliseconds(5)) {
                sync(c);
                lastSync = now;
            }
        }
        if (flood == "wm-check")
            restore(c, root, wmCheck, rootWas);
        else
            restore(c, window, frameExtents, windowWas);
    }
    sync(c);
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    const Memory flooded = memoryOf(pid);
    const double cpuMs = cpuMsOf(pid) - cpuBefore;

    drain(c, window);
    fakeKey(c, XCB_KEY_PRESS, enter);
    fakeKey(c, XCB_KEY_RELEASE, enter);
    xcb_flush(c);
    const Clock::time_point sent = Clock::now();
    const auto limit = sent + std::chrono::seconds(10);
    std::optional<Clock::time_point> pressed;
    double keyMs = -1;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (Clock::now() < limit && !xcb_connection_has_error(c)) {
        if (drain(c, window) && !pressed)
            pressed = Clock::now();
        if (pressed && shown(c, root, title, netName)) {
            keyMs = msBetween(*pressed, Clock::now());
            break;
        }
        // Woken by a map at once, and looking again every millisecond all the same.
        poll(&fd, 1, 1);
    }
    if (!pressed)
        std::fprintf(stderr, "the key never reached window 0x%x\n", window);

    std::this_thread::sleep_for(std::chrono::seconds(1));
    const Memory after = memoryOf(pid);
    for (xcb_window_t check : checks)
        xcb_destroy_window(c, check);
    sync(c);
    xcb_disconnect(c);
    std::printf("%llu %.3f %.0f %ld %ld %ld %.2f %ld %ld\n",
                static_cast<unsigned long long>(changes), took, cpuMs, before.rss, flooded.hwm,
                flooded.rss, keyMs, after.hwm, after.rss);
    return keyMs < 0 ? 1 : 0;
}
