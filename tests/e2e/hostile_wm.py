#!/usr/bin/python3
"""A small window manager for the end-to-end tests, with bad habits to pick from.

Without options it is a plain, well-behaved one that speaks the desktop hints (_NET_*):
it maps whatever asks to be mapped and gives it the keyboard, applies configure requests
as asked, answers frame extent requests, activates on request, and draws a flat frame
round each titled window. It does not reparent: the frame is a window of its own kept
just below its client, and its id is written on the client as _HOSTILE_WM_FRAME, so that
a test knows where the frame really is whatever the extents say.

Each option is one bad habit, so that a test can watch the game meet it alone:

  --extents huge        tells a frame of 100000 on the left and at the top;
  --extents negative    tells -16 on every side, written as a CARDINAL (0xFFFFFFF0);
  --extents malformed   tells the extents as an 8-bit property of two values.
                        Whatever it tells, it draws and places by its real frame.
  --die-on-map N        exits, without mapping it, on the Nth window that asks to be
                        mapped: the window is left unmapped for whoever comes next.
  --workarea zero|off|negative
                        a work area of no size, one wholly off the screen, or one that
                        starts half a screen left of and above the screen.

It writes one line to its error output for every map request and when it dies.
"""
import argparse
import sys

from Xlib import X, Xatom, Xutil, display, error
from Xlib.protocol import event as xevent

FRAME = (4, 4, 24, 4)  # left, right, top, bottom: a thin border and a title band
NO_FRAME = (0, 0, 0, 0)
FRAME_COLOUR = 0x3465A4
WM_NAME = b"hostile_wm"


def log(*words):
    print("hostile_wm:", *words, file=sys.stderr, flush=True)


def int16(n):
    return max(-32768, min(32767, n))


def card16(n):
    return max(1, min(65535, n))


class WindowManager:
    def __init__(self, options):
        self.options = options
        self.display = display.Display()
        self.root = self.display.screen().root
        self.frames = {}  # client id -> its frame window, or None for a frameless client
        self.mapped = set()
        self.placed = set()  # clients whose position came from a configure request
        self.focus_order = []  # client ids, the most recently focused last
        self.map_requests = 0
        # A window may go at any moment: what is asked of it then fails, harmlessly.
        self.display.set_error_handler(lambda *_: None)

        taken = error.CatchError(error.BadAccess)
        self.root.change_attributes(
            event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask, onerror=taken)
        self.display.sync()
        if taken.get_error():
            log("another window manager runs")
            sys.exit(1)
        for window in self.root.query_tree().children:
            self.adopt(window)
        self.advertise()

    def atom(self, name):
        return self.display.intern_atom(name)

    def set32(self, window, name, kind, values):
        window.change_property(self.atom(name), kind, 32, values)

    def advertise(self):
        screen = self.display.screen()
        width, height = screen.width_in_pixels, screen.height_in_pixels
        area = {
            None: (0, 0, width, height),
            "zero": (0, 0, 0, 0),
            "off": (2 * width, 2 * height, width, height),
            "negative": (-width // 2, -height // 2, width, height),
        }[self.options.workarea]
        check = self.root.create_window(-1, -1, 1, 1, 0, 0, X.InputOnly, X.CopyFromParent,
                                        override_redirect=True)
        self.set32(check, "_NET_SUPPORTING_WM_CHECK", Xatom.WINDOW, [check.id])
        check.change_property(self.atom("_NET_WM_NAME"), self.atom("UTF8_STRING"), 8, WM_NAME)
        supported = ["_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK", "_NET_REQUEST_FRAME_EXTENTS",
                     "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_NET_ACTIVE_WINDOW", "_NET_WM_STATE"]
        self.set32(self.root, "_NET_SUPPORTED", Xatom.ATOM, [self.atom(n) for n in supported])
        self.set32(self.root, "_NET_WORKAREA", Xatom.CARDINAL, [v & 0xFFFFFFFF for v in area])
        focus = self.display.get_input_focus().focus
        active = focus.id if not isinstance(focus, int) and focus.id in self.frames else X.NONE
        self.set32(self.root, "_NET_ACTIVE_WINDOW", Xatom.WINDOW, [active])
        # Last: whoever waits for a window manager finds everything else in place.
        self.set32(self.root, "_NET_SUPPORTING_WM_CHECK", Xatom.WINDOW, [check.id])
        self.display.flush()

    # --- Frames ------------------------------------------------------------------------

    def real_extents(self, window):
        """The frame drawn round the window: none where its Motif hints ask for no
        decorations (the splash)."""
        try:
            hints = window.get_full_property(self.atom("_MOTIF_WM_HINTS"), X.AnyPropertyType)
        except error.XError:
            return NO_FRAME
        values = list(hints.value) if hints and hints.format == 32 else []
        if len(values) >= 3 and values[0] & 2 and values[2] == 0:
            return NO_FRAME
        return FRAME

    def tell_extents(self, window):
        name = self.atom("_NET_FRAME_EXTENTS")
        habit = self.options.extents
        if habit == "huge":
            window.change_property(name, Xatom.CARDINAL, 32, [100000, 0, 100000, 0])
        elif habit == "negative":
            window.change_property(name, Xatom.CARDINAL, 32, [0xFFFFFFF0] * 4)
        elif habit == "malformed":
            window.change_property(name, Xatom.CARDINAL, 8, bytes([1, 2]))
        else:
            window.change_property(name, Xatom.CARDINAL, 32, list(self.real_extents(window)))

    def frame_geometry(self, client):
        left, right, top, bottom = self.real_extents(client)
        g = client.get_geometry()
        return dict(x=int16(g.x - left), y=int16(g.y - top),
                    width=card16(g.width + left + right), height=card16(g.height + top + bottom))

    def follow(self, client_id):
        """Keeps the frame round its client and just below it."""
        frame = self.frames.get(client_id)
        if frame is None or client_id not in self.mapped:
            return
        try:
            client = self.display.create_resource_object("window", client_id)
            frame.configure(**self.frame_geometry(client), sibling=client_id, stack_mode=X.Below)
            frame.map()
        except error.XError:
            pass

    def manage(self, window):
        """Takes the window on: frame, extents and state, as it is mapped."""
        if window.id not in self.frames:
            frame = None
            if self.real_extents(window) != NO_FRAME:
                frame = self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, X.InputOutput,
                                                X.CopyFromParent, background_pixel=FRAME_COLOUR,
                                                override_redirect=True)
                self.set32(window, "_HOSTILE_WM_FRAME", Xatom.WINDOW, [frame.id])
            self.frames[window.id] = frame
            window.change_attributes(event_mask=X.FocusChangeMask)
        self.tell_extents(window)
        self.set32(window, "WM_STATE", self.atom("WM_STATE"), [1, X.NONE])
        self.mapped.add(window.id)

    def adopt(self, window):
        """A window already shown when this window manager starts."""
        try:
            attributes = window.get_attributes()
        except error.XError:
            return
        if attributes.override_redirect or attributes.map_state != X.IsViewable:
            return
        self.manage(window)
        self.follow(window.id)

    # --- The keyboard ------------------------------------------------------------------

    def set_active(self, window_id):
        self.set32(self.root, "_NET_ACTIVE_WINDOW", Xatom.WINDOW, [window_id])
        if window_id in self.focus_order:
            self.focus_order.remove(window_id)
        self.focus_order.append(window_id)

    def focus(self, window_id):
        window = self.display.create_resource_object("window", window_id)
        window.set_input_focus(X.RevertToPointerRoot, X.CurrentTime)
        try:
            protocols = window.get_wm_protocols() or []
        except error.XError:
            protocols = []
        take_focus = self.atom("WM_TAKE_FOCUS")
        if take_focus in protocols:
            data = (32, [take_focus, X.CurrentTime, 0, 0, 0])
            window.send_event(xevent.ClientMessage(
                window=window, client_type=self.atom("WM_PROTOCOLS"), data=data))
        self.set_active(window_id)

    def focus_fallback(self, gone):
        """The window with the keyboard went: the one that had it before takes it."""
        if not self.focus_order or self.focus_order[-1] != gone:
            return
        self.focus_order.remove(gone)
        for window_id in reversed(self.focus_order):
            if window_id in self.mapped:
                self.focus(window_id)
                return
        self.set32(self.root, "_NET_ACTIVE_WINDOW", Xatom.WINDOW, [X.NONE])

    # --- Events ------------------------------------------------------------------------

    def name_of(self, window):
        try:
            name = window.get_full_property(self.atom("_NET_WM_NAME"), self.atom("UTF8_STRING"))
            return name.value.decode("utf-8", "replace") if name else window.get_wm_name()
        except error.XError:
            return "?"

    def on_map_request(self, event):
        window = event.window
        self.map_requests += 1
        log(f"map request {self.map_requests}: {window.id:#x} '{self.name_of(window)}'")
        if self.options.die_on_map == self.map_requests:
            log(f"dying on map request {self.map_requests}, leaving {window.id:#x} unmapped")
            sys.exit(0)
        left, _, top, _ = self.real_extents(window)
        if window.id not in self.placed and (left or top) and not self.static(window):
            # Where a window created at its place asks its frame's corner to go.
            g = window.get_geometry()
            window.configure(x=int16(g.x + left), y=int16(g.y + top))
        self.manage(window)
        window.map()
        self.follow(window.id)
        self.focus(window.id)

    def static(self, window):
        try:
            hints = window.get_wm_normal_hints()
        except error.XError:
            return False
        return bool(hints is not None and hints.flags & Xutil.PWinGravity
                    and hints.win_gravity == X.StaticGravity)

    def on_configure_request(self, event):
        window, mask = event.window, event.value_mask
        changes = {}
        if mask & (X.CWX | X.CWY):
            g = window.get_geometry()
            x = event.x if mask & X.CWX else g.x
            y = event.y if mask & X.CWY else g.y
            if not self.static(window):
                # Any gravity but static places the frame's corner where asked.
                left, _, top, _ = self.real_extents(window)
                x, y = x + left, y + top
            changes.update(x=int16(x), y=int16(y))
            self.placed.add(window.id)
        if mask & X.CWWidth:
            changes["width"] = event.width
        if mask & X.CWHeight:
            changes["height"] = event.height
        if mask & X.CWBorderWidth:
            changes["border_width"] = event.border_width
        if mask & X.CWStackMode:
            changes["stack_mode"] = event.stack_mode
            if mask & X.CWSibling:
                changes["sibling"] = event.above
        window.configure(**changes)

    def on_client_message(self, event):
        kind = event.client_type
        window_id = event.window.id
        if kind == self.atom("_NET_REQUEST_FRAME_EXTENTS"):
            self.tell_extents(event.window)
        elif kind == self.atom("_NET_ACTIVE_WINDOW") and window_id in self.mapped:
            event.window.configure(stack_mode=X.Above)
            self.follow(window_id)
            self.focus(window_id)
        elif kind == self.atom("_NET_WM_STATE"):
            action, first, second = event.data[1][:3]
            name = self.atom("_NET_WM_STATE")
            try:
                state = event.window.get_full_property(name, Xatom.ATOM)
            except error.XError:
                return
            states = list(state.value) if state else []
            for atom in (first, second):
                if not atom:
                    continue
                if atom in states and action in (0, 2):
                    states.remove(atom)
                elif atom not in states and action in (1, 2):
                    states.append(atom)
            self.set32(event.window, "_NET_WM_STATE", Xatom.ATOM, states)

    def on_unmap(self, window_id):
        if window_id not in self.mapped:
            return
        self.mapped.discard(window_id)
        if self.frames.get(window_id) is not None:
            self.frames[window_id].unmap()
        window = self.display.create_resource_object("window", window_id)
        window.delete_property(self.atom("WM_STATE"))
        self.focus_fallback(window_id)

    def on_destroy(self, window_id):
        self.on_unmap(window_id)
        frame = self.frames.pop(window_id, None)
        if frame is not None:
            frame.destroy()
        if window_id in self.focus_order:
            self.focus_order.remove(window_id)
        self.placed.discard(window_id)

    def run(self):
        while True:
            event = self.display.next_event()
            try:
                self.handle(event)
            except error.XError:
                pass  # the window went meanwhile
            self.display.flush()

    def handle(self, event):
        kind = event.type
        if kind == X.MapRequest:
            self.on_map_request(event)
        elif kind == X.ConfigureRequest:
            self.on_configure_request(event)
        elif kind == X.ClientMessage:
            self.on_client_message(event)
        elif kind == X.ConfigureNotify and event.window.id in self.frames:
            self.follow(event.window.id)
        elif kind == X.UnmapNotify:
            self.on_unmap(event.window.id)
        elif kind == X.DestroyNotify:
            self.on_destroy(event.window.id)
        elif (kind == X.FocusIn and event.window.id in self.mapped
              and event.detail not in (X.NotifyPointer, X.NotifyInferior)):
            # Whoever gave it the keyboard (the game itself, say), it is the active one.
            self.set_active(event.window.id)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--extents", choices=["huge", "negative", "malformed"])
    parser.add_argument("--die-on-map", type=int, metavar="N")
    parser.add_argument("--workarea", choices=["zero", "off", "negative"])
    WindowManager(parser.parse_args()).run()


if __name__ == "__main__":
    main()
