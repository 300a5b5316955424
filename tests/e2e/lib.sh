# shellcheck shell=bash
# Shared by the end-to-end scripts: a private X server with a small window manager, a
# throw-away home folder, the game started afresh for each scenario, and the means to
# find, drive and photograph its windows.
#
# A script sets -euo pipefail and inherit_errexit, sources this file, calls
# e2e_setup "$@" with its own arguments (<game executable> <screenshot folder>), then
# start_desktop, and runs its scenarios with run_scenario.
#
# A script that sets scale (2, say) before sourcing this file plays the game with
# QT_SCALE_FACTOR at that scale, on a screen as many times bigger. Sizes and places are
# then given as the designs name them and checked in the screen's pixels, times scale.
#
# A script that sets window_manager before sourcing this file plays under that window
# manager instead of openbox: kwin_x11, mutter or xfwm4, each on a session bus of its
# own, as on the desktops that run them; fluxbox, icewm or i3 (a tiling one), each with
# its default settings; twm, which knows nothing of the desktop hints (_NET_*), with its
# default configuration; hostile, the test's own (hostile_wm.py beside this file), started
# with the options in the array hostile_options; or none at all.
#
# With E2E_KEEP set, the work folder (the game's, the window manager's and any other
# log a script keeps there) is left in place for a look after the run.
#
# Needs Xvfb, openbox (or the window manager chosen, with dbus-daemon), xdotool,
# xprop/xwininfo/xdpyinfo (x11-utils), ImageMagick and setsid (util-linux);
# scripts/install-deps.sh --tests installs them.

window_manager=${window_manager:-openbox}
readonly kGameTitle="The Wicketvale"
readonly kMoneyTitle='Enter Money in US $s'
readonly kMessageTitle="Money"
readonly scale=${scale:-1}
# A design's length in the screen's pixels.
scaled() { awk -v n="$1" -v s="$scale" 'BEGIN { printf "%d", n * s + 0.5 }'; }
# How far off a place may be: on a scaled screen the game can only say where a window
# goes in its own, bigger pixels, and the window manager's frame is in the screen's.
kPlaceSlack=1
[ "$scale" != 1 ] || kPlaceSlack=0
# At a fraction such as 1.5 a window's size in the screen's pixels is a fraction too:
# Qt rounds its place and size together, so it may come one pixel short or over.
kSizeSlack=0
awk -v s="$scale" 'BEGIN { exit s == int(s) }' && kSizeSlack=1
kScreenW=$(scaled 1280)
kScreenH=$(scaled 1024)
readonly kPlaceSlack kSizeSlack kScreenW kScreenH

work=""
# The X server a player looks at and types on: the game's own unless a script runs the
# game on a server shown inside another one (XWayland inside weston inside Xvfb).
screen_display=""
# A command the cleanup runs last, once the game and the desktop are gone (a script sets
# it, e.g. to take away what it installed); when it fails, so does the script.
e2e_teardown=()
xvfb_pid=""
wm_pid=""
bus_pid=""
game_pid=""
scenario="setting up"

# Sets game_exe (the real path), game_dir, shots and work, and arranges the cleanup.
e2e_setup() {
    if [ $# -ne 2 ]; then
        echo "usage: $0 <game executable> <screenshot folder>" >&2
        exit 2
    fi
    game_exe=$1
    shots=$2
    if [ ! -x "$game_exe" ]; then
        echo "FAIL: the game executable '$game_exe' is missing or not executable" >&2
        exit 1
    fi
    local tool bus_tool=""
    local wm_tool=$window_manager
    case $window_manager in
    openbox | twm | fluxbox | icewm | i3) ;;
    kwin_x11 | mutter | xfwm4) bus_tool=dbus-daemon ;;
    hostile) wm_tool=/usr/bin/python3 ;;
    none) wm_tool="" ;;
    *)
        echo "FAIL: unknown window manager '$window_manager' (openbox, kwin_x11, mutter, xfwm4, fluxbox, icewm, i3, twm, hostile or none)" >&2
        exit 2
        ;;
    esac
    for tool in Xvfb setsid tac $wm_tool $bus_tool xdotool xprop xwininfo xdpyinfo import convert timeout; do
        if ! command -v "$tool" >/dev/null; then
            echo "FAIL: '$tool' is not installed (scripts/install-deps.sh --tests)" >&2
            exit 1
        fi
    done
    mkdir -p "$shots"
    shots=$(cd "$shots" && pwd)
    game_exe=$(readlink -f "$game_exe")
    # shellcheck disable=SC2034 # for the scripts' own preparations
    game_dir=$(dirname "$game_exe")

    work=$(mktemp -d "${TMPDIR:-/tmp}/stumpline-e2e.XXXXXX")
    trap cleanup EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
    start_guard
}

# --- Housekeeping ----------------------------------------------------------------

now_ms() { date +%s%3N; }

# Runs the command every 50 ms until it succeeds; false once the (whole) seconds are up.
poll() {
    local secs=$1
    shift
    local end=$(($(now_ms) + secs * 1000))
    while :; do
        "$@" && return 0
        [ "$(now_ms)" -lt "$end" ] || return 1
        sleep 0.05
    done
}

# True while the process runs: a child that has ended but not been waited for is a
# zombie, which kill -0 would still report as alive.
running() {
    local state
    state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}
ended() { ! running "$1"; }

# Runs a server in place of the background shell it is called in, in a session of its
# own: Ctrl+C, which reaches every process of the terminal's process group at once,
# leaves it to the cleanup, which ends the servers in their order (weston before the
# Xvfb it draws in) so that each takes its lock and socket away itself. (A background
# job of a script leads no process group, so setsid needs no fork: the pid stays.)
own_session() { exec setsid "$@"; }

# The servers started, "pid display name" a line (the display "-" while unknown), for
# the cleanup, or the guard, to end last first. A server may be named twice.
add_server() { echo "$1 $2 $3" >>"$work/servers"; }

# True while some process listens on display n's socket, the abstract one or the file.
display_served() {
    awk -v n="$1" '$4 == "00010000" && ($NF == "/tmp/.X11-unix/X" n || $NF == "@/tmp/.X11-unix/X" n) {
        found = 1 } END { exit !found }' /proc/net/unix
}

# Takes away what our server pid, ended, left of display n (of any display whose lock
# names it when n is "-"): its socket, and a lock that names it (Xvfb -displayfd takes
# no lock; weston takes one for its XWayland). Only a server killed outright (SIGKILL)
# leaves them. A lock naming any other process, or a display someone serves again, is
# never touched.
clear_display() {
    local n=$1 pid=$2 lock holder=""
    [ -n "$n" ] && [ -n "$pid" ] && ended "$pid" || return 0
    if [ "$n" = - ]; then
        for lock in /tmp/.X*-lock; do
            n=${lock#/tmp/.X}
            [ "$(tr -d ' \n' 2>/dev/null <"$lock")" != "$pid" ] || clear_display "${n%-lock}" "$pid"
        done
        return 0
    fi
    lock=/tmp/.X$n-lock
    [ ! -e "$lock" ] || holder=$(tr -d ' \n' 2>/dev/null <"$lock") || true
    { [ -z "$holder" ] || [ "$holder" = "$pid" ]; } && ! display_served "$n" || return 0
    rm -f "/tmp/.X11-unix/X$n"
    [ -z "$holder" ] || rm -f "$lock"
}

stop_pid() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || true
    poll 2 ended "$pid" || kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# Ends the servers of the list, last started first, and clears what they left. A
# process that has since taken a server's number under another name is not touched.
end_servers() {
    local pid display name
    [ -s "$1" ] || return 0
    while read -r pid display name; do
        if running "$pid" && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$name" ]; then
            stop_pid "$pid"
        fi
        clear_display "$display" "$pid"
    done < <(tac "$1")
}

# A process outside the script's process tree that, should the script end without its
# cleanup, ends the servers and clears their displays and the work folder: ctest, on a
# timeout, kills the script and every process it started outright (SIGKILL), and a
# server killed so cannot take its lock and socket away. After the cleanup, the guard
# finds no list and goes.
guard() {
    local script=$1 keep=$2
    tail --pid="$script" -s 0.5 -f /dev/null
    [ -d "$work" ] || exit 0
    end_servers "$work/servers"
    [ -n "$keep" ] || rm -rf "$work"
}
start_guard() {
    # setsid -f: the guard's parent, setsid, ends at once, and nobody kills it for ours.
    setsid -f bash -c "$(declare -f guard end_servers stop_pid poll now_ms running ended \
        display_served clear_display); work=\$2; guard \"\$1\" \"\$3\"" \
        guard "$$" "$work" "${E2E_KEEP:-}" </dev/null >/dev/null 2>&1
}

cleanup() {
    local rc=$?
    trap - EXIT HUP INT TERM
    stop_pid "$game_pid"
    stop_pid "$wm_pid"
    end_servers "$work/servers"
    rm -f "$work/servers"
    [ -n "${E2E_KEEP:-}" ] || [ -z "$work" ] || rm -rf "$work"
    if [ ${#e2e_teardown[@]} -gt 0 ] && ! "${e2e_teardown[@]}" && [ "$rc" -eq 0 ]; then
        rc=1
    fi
    exit "$rc"
}

fail() {
    echo "FAIL [$scenario]: $*" >&2
    if [ -n "$xvfb_pid" ]; then
        # Named after the script: the scripts may run side by side into one folder.
        local picture
        picture="$shots/failure_$(basename "$0" .sh).png"
        grab_screen "$picture" 2>/dev/null &&
            echo "  screen at the failure: $picture" >&2
        echo "  visible windows:" >&2
        local w
        for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
            echo "    $w '$(xdotool getwindowname "$w" 2>/dev/null)' $(geometry "$w" 2>/dev/null)" >&2
        done
    fi
    if [ -s "$work/game.log" ]; then
        echo "  game output:" >&2
        game_output | sed 's/^/    /' >&2
    fi
    exit 1
}

# --- The desktop -----------------------------------------------------------------

# Xvfb writes the number of the display it chose once it takes clients.
display_chosen() {
    running "$xvfb_pid" || return 0 # nothing more to wait for
    grep -qx '[0-9][0-9]*' "$work/display" 2>/dev/null
}

wm_ready() {
    running "$wm_pid" || return 0
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# Whether the window manager speaks the desktop hints (_NET_*): twm and no window manager
# at all do not, and there the keyboard is the X server's input focus alone.
ewmh_desktop() { [ "$window_manager" != none ] && [ "$window_manager" != twm ]; }

# A home folder of our own with the usual layout (settings in ~/.config), Xvfb and
# openbox. Sets DISPLAY.
start_desktop() {
    export HOME="$work/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
    export XDG_DATA_HOME="$HOME/.local/share" XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME/openbox" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    # Nothing may reach the session of whoever runs the tests.
    unset DISPLAY DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY SESSION_MANAGER XAUTHORITY
    unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_STYLE_OVERRIDE

    # Whatever the game hands to the desktop lands in the log, one line per call:
    # the number of arguments, then each argument in brackets.
    mkdir -p "$work/bin"
    cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
{ printf '%s' "\$#"; for a in "\$@"; do printf ' [%s]' "\$a"; done; printf '\n'; } >>"$work/xdg-open.log"
exit 0
EOF
    chmod +x "$work/bin/xdg-open"
    export PATH="$work/bin:$PATH"

    # Xvfb takes the first display free (-displayfd), so that test runs side by side,
    # and a desktop of the developer's own, each keep theirs. -noreset: the server would
    # otherwise start over whenever its last client leaves, refusing whoever connects in
    # that moment.
    : >"$work/display"
    own_session Xvfb -displayfd 3 -screen 0 "${kScreenW}x${kScreenH}x24" -nolisten tcp \
        -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    add_server "$xvfb_pid" - Xvfb
    if ! poll 10 display_chosen || ! running "$xvfb_pid"; then
        sed 's/^/    /' "$work/xvfb.log" >&2
        stop_pid "$xvfb_pid"
        xvfb_pid=""
        fail "Xvfb did not start"
    fi
    add_server "$xvfb_pid" "$(cat "$work/display")" Xvfb
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY

    # Alt+F4 closes the focused window, new windows take the focus and a click focuses
    # and raises: the parts of an ordinary desktop the game relies on.
    cat >"$XDG_CONFIG_HOME/openbox/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus>
    <focusNew>yes</focusNew>
    <followMouse>no</followMouse>
  </focus>
  <desktops><number>1</number></desktops>
  <keyboard>
    <keybind key="A-F4"><action name="Close"/></keybind>
  </keyboard>
  <mouse>
    <context name="Client">
      <mousebind button="Left" action="Press">
        <action name="Focus"/>
        <action name="Raise"/>
      </mousebind>
    </context>
  </mouse>
</openbox_config>
EOF
    case $window_manager in
    none) return 0 ;;
    openbox)
        openbox --config-file "$XDG_CONFIG_HOME/openbox/rc.xml" >"$work/openbox.log" 2>&1 &
        wm_pid=$!
        ;;
    *) start_other_window_manager ;;
    esac
    if ewmh_desktop && { ! poll 10 wm_ready || ! running "$wm_pid"; }; then
        sed 's/^/    /' "$work/$window_manager.log" >&2
        fail "$window_manager did not come up on $DISPLAY"
    fi
    # KWin names itself on the root window well before it manages windows, and places a
    # window mapped meanwhile again once it does. A player starts the game on a desktop
    # that is up: ready is a first window framed. (The probe says where it goes, so that
    # twm does not ask for it to be placed by hand.)
    if [ "$window_manager" != openbox ]; then
        xmessage -geometry +0+0 -title "window manager probe" probe >/dev/null 2>&1 &
        local probe=$!
        poll 20 wm_frames_windows || fail "$window_manager frames no window on $DISPLAY"
        kill "$probe" 2>/dev/null || true
        wait "$probe" 2>/dev/null || true
    fi
}

# The probe is framed: it has its frame's extents, or (twm, and i3, which tells a tiled
# window none) a frame window round it.
wm_frames_windows() {
    local id parent root
    id=$(xdotool search --name '^window manager probe$' 2>/dev/null | head -n 1)
    [ -n "$id" ] || return 1
    if ewmh_desktop && [ "$window_manager" != i3 ]; then
        xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='
    else
        parent=$(xwininfo -children -id "$id" 2>/dev/null | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
        root=$(xwininfo -children -id "$id" 2>/dev/null | sed -n 's/.*Root window id: \(0x[0-9a-f]*\).*/\1/p')
        [ -n "$parent" ] && [ "$parent" != "$root" ]
    fi
}

# kwin_x11, mutter or xfwm4 with their own settings, each on a session bus of its own
# that only the window manager sees: the game stays off any bus, as under openbox.
start_other_window_manager() {
    local bus
    bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) ||
        fail "could not start a session bus for $window_manager"
    bus_pid=$(sed -n 2p <<<"$bus")
    # The bus forked itself away: it is no child of ours to wait for, but ends with
    # the servers.
    add_server "$bus_pid" - dbus-daemon
    bus=$(sed -n 1p <<<"$bus")
    case $window_manager in
    kwin_x11)
        DBUS_SESSION_BUS_ADDRESS=$bus kwin_x11 >"$work/kwin_x11.log" 2>&1 &
        ;;
    mutter)
        DBUS_SESSION_BUS_ADDRESS=$bus mutter --x11 --replace --sm-disable \
            >"$work/mutter.log" 2>&1 &
        ;;
    xfwm4)
        # Without its compositor: Xvfb has no GPU for it, and the frames are the same.
        DBUS_SESSION_BUS_ADDRESS=$bus xfwm4 --compositor=off >"$work/xfwm4.log" 2>&1 &
        ;;
    twm | fluxbox | icewm)
        "$window_manager" >"$work/$window_manager.log" 2>&1 &
        ;;
    i3)
        # i3's own configuration would start its first-run wizard: the least of one.
        mkdir -p "$XDG_CONFIG_HOME/i3"
        printf '# i3 config file (v4)\nfont pango:DejaVu Sans 8\nfocus_follows_mouse no\n' \
            >"$XDG_CONFIG_HOME/i3/config"
        i3 -c "$XDG_CONFIG_HOME/i3/config" >"$work/i3.log" 2>&1 &
        ;;
    hostile)
        # shellcheck disable=SC2154 # the script that picks it sets the options
        /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/hostile_wm.py" "${hostile_options[@]}" \
            >"$work/hostile.log" 2>&1 &
        ;;
    esac
    wm_pid=$!
}

# --- The game and its windows ----------------------------------------------------

start_game() {
    local exe=${1:-$game_exe}
    : >"$work/game.log"
    : >"$work/xdg-open.log"
    # game_path, when set, is the PATH the game alone sees.
    if [ "$scale" = 1 ]; then
        PATH="${game_path:-$PATH}" QT_QPA_PLATFORM=xcb "$exe" >>"$work/game.log" 2>&1 &
    else
        PATH="${game_path:-$PATH}" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$exe" \
            >>"$work/game.log" 2>&1 &
    fi
    game_pid=$!
}

stop_game() {
    local rc=0
    # A game that ended on its own still has its exit code to give.
    if [ -n "$game_pid" ] && ended "$game_pid"; then
        wait "$game_pid" 2>/dev/null || rc=$?
    fi
    stop_pid "$game_pid"
    game_pid=""
    expect_no_sanitizer_report "$rc"
}

# --- Sanitizer reports -----------------------------------------------------------

# In the sanitizer build (build-asan) the game writes what AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer find to its error output, game.log here,
# and ends with the exit code ASAN_OPTIONS names. A finding can end the game at a moment
# a scenario does not notice (a window that should go goes all the same), so every
# scenario looks for both once the game is stopped.
readonly kSanitizerReport='ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: [A-Za-z]+Sanitizer'

# The last 20 lines of the game's output, or all of it from the first sanitizer report.
game_output() {
    if grep -qE "$kSanitizerReport" "$work/game.log"; then
        awk -v report="$kSanitizerReport" '$0 ~ report { found = 1 } found' "$work/game.log"
    else
        tail -n 20 "$work/game.log"
    fi
}

expect_no_sanitizer_report() {
    local rc=$1
    if grep -qE "$kSanitizerReport" "$work/game.log"; then
        fail "the sanitizers reported a fault in the game"
    fi
    if [[ ${ASAN_OPTIONS:-} =~ (^|:)exitcode=([0-9]+) ]] && [ "$rc" -eq "${BASH_REMATCH[2]}" ]; then
        fail "the game ended with the sanitizers' exit code $rc"
    fi
}

# A window title as an anchored regular expression (the money title has a '$').
title_regex() {
    printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\\.*^$(){}+?|]/\\&/g')"
}

# "x y width height" of a window, x and y on the screen.
geometry() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        END { print x, y, w, h }'
}

width_of() {
    local x y w h
    read -r x y w h <<<"$(geometry "$1")"
    echo "$w"
}

# True when a and b are at most slack (the placing slack when left out) apart.
near() {
    local slack=${3:-$kPlaceSlack}
    [ $(($1 - $2)) -le "$slack" ] && [ $(($2 - $1)) -le "$slack" ]
}

# Fails unless the window's client area is exactly w x h, times the scale.
expect_size() {
    local id=$1 w h what=$4 x y gw gh
    w=$(scaled "$2") h=$(scaled "$3")
    read -r x y gw gh <<<"$(geometry "$id")"
    near "$gw" "$w" "$kSizeSlack" && near "$gh" "$h" "$kSizeSlack" ||
        fail "$what is ${gw}x${gh}, not ${w}x${h}"
}

# True when the whole window, frame included, is in the middle of the screen.
frame_centred() {
    local x y w h left right top bottom
    read -r x y w h <<<"$(geometry "$1")"
    read -r left right top bottom <<<"$(frame_extents "$1")"
    local outer_w=$((w + ${left:-0} + ${right:-0})) outer_h=$((h + ${top:-0} + ${bottom:-0}))
    near $((x - ${left:-0})) $(((kScreenW - outer_w) / 2)) &&
        near $((y - ${top:-0})) $(((kScreenH - outer_h) / 2))
}

expect_centred() {
    local id=$1 what=$2 x y w h
    if ! poll 2 frame_centred "$id"; then
        read -r x y w h <<<"$(geometry "$id")"
        fail "$what (client ${w}x${h} at $x,$y, frame $(frame_extents "$id")) is not centred on the screen, frame included"
    fi
}

client_at() {
    local x y w h
    read -r x y w h <<<"$(geometry "$1")"
    near "$x" "$2" && near "$y" "$3"
}

# The design places some windows by their client area, from the screen's top-left.
expect_client_at() {
    local id=$1 cx cy what=$4 x y w h
    cx=$(scaled "$2") cy=$(scaled "$3")
    if ! poll 2 client_at "$id" "$cx" "$cy"; then
        read -r x y w h <<<"$(geometry "$id")"
        fail "$what has its client area at $x,$y, not $cx,$cy"
    fi
}

# True when the window carries the game's 32x32 icon, times a whole scale: at 2 the
# 64x64 @2x picture (at a fraction Qt hands over the 32x32 one). The window manager
# gives windows without one its own 48x48 picture.
has_icon() {
    local side=32
    [ "$kSizeSlack" = 1 ] || side=$(scaled 32)
    # grep reads to the end: xprop stopped half-way by a pipe would fail the pipeline.
    xprop -id "$1" _NET_WM_ICON 2>/dev/null | grep -F "Icon ($side x $side)" >/dev/null
}

expect_icon() {
    local id=$1 wanted=$2 what=$3
    if [ "$wanted" = yes ]; then
        has_icon "$id" || fail "$what shows no icon"
    else
        ! has_icon "$id" || fail "$what shows the game's icon, which its design does not give it"
    fi
}

# How wide the title's letters are in the title bar of a window on the screenshot: the
# bright pixels between the frame's icon on the left and its buttons on the right.
title_ink_width() {
    local id=$1 picture=$2 x y w h left right top bottom
    read -r x y w h <<<"$(geometry "$id")"
    read -r left right top bottom <<<"$(frame_extents "$id")"
    local from=$((x - left + 22)) span=$((w + left + right - 22 - 58))
    [ "$span" -gt 0 ] && [ "${top:-0}" -gt 0 ] || { echo 0; return; }
    convert "$picture" -crop "${span}x${top}+${from}+$((y - top))" +repage \
        -colorspace Gray -threshold 88% -trim -format '%w' info: 2>/dev/null || echo 0
}

window_type() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | sed 's/.*= //'; }

# Left, right, top and bottom borders the window manager draws around the window.
frame_extents() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ,; }

# The game's visible windows with the given title, one id a line.
game_windows() {
    xdotool search --all --onlyvisible --pid "$game_pid" --name "$(title_regex "$1")" \
        2>/dev/null || true
}

shown() { xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1"; }
hidden() { ! shown "$1"; }

# Sets found to a visible game window with the title, wider than min_width.
find_window() {
    local title=$1 min_width=$2 w
    running "$game_pid" || fail "the game ended while waiting for '$title'"
    for w in $(timeout 1 xdotool search --sync --all --onlyvisible --pid "$game_pid" \
        --name "$(title_regex "$title")" 2>/dev/null || true); do
        if [ "$(width_of "$w")" -gt "$min_width" ]; then
            found=$w
            return 0
        fi
    done
    return 1
}

# Prints the id of the visible game window with the title (and wider than min_width).
wait_window() {
    local title=$1 min_width=${2:-0} found=""
    poll 10 find_window "$title" "$min_width" || fail "no visible window '$title' after 10s"
    echo "$found"
}

# Sets found to a message box with the title that is none of the windows in others.
find_message_box() {
    local title=$1 others=$2 w
    running "$game_pid" || fail "the game ended while waiting for the box '$title'"
    for w in $(game_windows "$title"); do
        if ! grep -qx "$w" <<<"$others" && [[ $(window_type "$w") == *DIALOG* ]]; then
            found=$w
            return 0
        fi
    done
    return 1
}

wait_message_box() {
    local title=$1 others=${2:-} found=""
    poll 10 find_message_box "$title" "$others" || fail "no message box '$title' after 10s"
    echo "$found"
}

wait_gone() { poll 10 hidden "$1" || fail "$2 is still shown after 10s"; }

has_input_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

activate() {
    if ! ewmh_desktop; then
        # Nobody to ask: the X server's input focus is set directly, as a player's click
        # would have a window manager do.
        xdotool windowraise "$1" windowfocus --sync "$1" >/dev/null 2>&1 ||
            fail "could not focus window $1 ('$(xdotool getwindowname "$1" 2>/dev/null)')"
        return 0
    fi
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 ||
        fail "could not activate window $1 ('$(xdotool getwindowname "$1" 2>/dev/null)')"
    # The keys pressed next reach Qt after the focus does once the X server has given
    # the window its input focus. (A window whose modal box takes the focus at once
    # never gets it: its box then takes the keys, as a player's would.)
    poll 5 has_input_focus "$1" || true
}

# The desktop was handed something: the log holds a whole line (the stand-in writes its
# line in parts).
launch_logged() { [ -s "$work/xdg-open.log" ] && [ -z "$(tail -c 1 "$work/xdg-open.log")" ]; }

on_screen() { DISPLAY=${screen_display:-$DISPLAY} "$@"; }
press() { on_screen xdotool key --clearmodifiers "$@"; }
grab_screen() { on_screen import -window root "$1"; }

# Answers the message box in front with a key and waits for it to go.
answer() {
    local box=$1 key=$2 what=$3
    activate "$box"
    press "$key"
    wait_gone "$box" "$what, answered with $key,"
}

# The window has the keyboard: the window manager calls it active, and the X server's
# input focus is on it; where nobody speaks the desktop hints, the input focus alone.
is_active() {
    if ewmh_desktop; then
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] || return 1
    fi
    has_input_focus "$1"
}

expect_active() {
    poll 2 is_active "$1" ||
        fail "$2 does not have the focus (active: '$(xdotool getactivewindow getwindowname 2>/dev/null)')"
}

# Saves the screen once the window has painted itself: the area it covers must not be
# one flat colour.
painted() {
    local name=$1 x=$2 y=$3 w=$4 h=$5 spread
    grab_screen "$shots/$name.png"
    spread=$(convert "$shots/$name.png" -crop "${w}x${h}+${x}+${y}" +repage \
        -format '%[fx:standard_deviation]' info:)
    awk -v s="$spread" 'BEGIN { exit !(s > 0.02) }'
}

screenshot() {
    local x y w h
    read -r x y w h <<<"$(geometry "$2")"
    poll 3 painted "$1" "$x" "$y" "$w" "$h" || fail "window $2 never painted itself for $1.png"
}

# --- Steps shared by the scenarios -----------------------------------------------

# The window has the focus, as it must for the keys to reach it.
focused() { expect_active "$1" "$2"; }

# The band across the top of the result window, where the score is drawn: a checksum
# of its pixels.
score_band() {
    local x y w h
    read -r x y w h <<<"$(geometry "$1")"
    on_screen import -window root -crop "${w}x$(scaled 72)+${x}+${y}" +repage rgb:- | cksum
}
band_changed() { [ "$(score_band "$1")" != "$2" ]; }

# The splash: 512x343 without a frame, in the middle of the screen.
splash_shown() {
    local splash
    splash=$(wait_window "$kGameTitle")
    expect_size "$splash" 512 343 "the splash"
    [ "$(frame_extents "$splash")" = "0 0 0 0" ] ||
        fail "the splash has a window frame ($(frame_extents "$splash"))"
    expect_centred "$splash" "the splash"
    echo "$splash"
}

money_shown() {
    local money
    money=$(wait_window "$kMoneyTitle")
    [[ $(window_type "$money") == *UTILITY* ]] ||
        fail "the money dialog is not a tool window ($(window_type "$money"))"
    expect_centred "$money" "the money dialog"
    echo "$money"
}

# Types a code into the money box through "Enter Money Again"; every code is taken.
enter_money() {
    local main=$1 code=$2 money box
    activate "$main"
    press ctrl+m
    money=$(money_shown)
    expect_active "$money" "the money dialog"
    press ctrl+a
    xdotool type --delay 30 "$code"
    press Return
    box=$(wait_message_box "$kMessageTitle")
    answer "$box" Return "the 'Good!' box for '$code'"
    wait_gone "$money" "the money dialog, after '$code',"
}

# After 'Good!': the money dialog gone, the main window (wider than the splash) shown.
main_shown() {
    local main x y w h
    main=$(wait_window "$kGameTitle" "$(scaled 600)")
    [ -z "$(game_windows "$kMoneyTitle")" ] || fail "the money dialog stayed open beside the main window"
    read -r x y w h <<<"$(geometry "$main")"
    [ "$w" -eq "$(scaled 792)" ] && [ "$h" -gt "$(scaled 554)" ] && [ "$h" -lt "$(scaled 620)" ] ||
        fail "the main window is ${w}x${h}, not $(scaled 792) wide and $(scaled 554) plus a menu bar high"
    expect_centred "$main" "the main window"
    echo "$main"
}

# Splash, Enter, then Enter on the money dialog as it comes: the main window.
reach_main_window() {
    local splash money box
    splash=$(splash_shown)
    activate "$splash"
    press Return
    wait_gone "$splash" "the splash, after Enter,"
    money=$(money_shown)
    activate "$money"
    press Return
    box=$(wait_message_box "$kMessageTitle")
    answer "$box" Return "the 'Good!' box"
    hidden "$money" || fail "the money dialog refused the amount it starts with"
    main_shown
}

# Runs one scenario on a fresh game process (started from exe, the built game when
# left out) and reports how long it took.
run_scenario() {
    scenario=$1
    local started took
    started=$(now_ms)
    start_game "${3:-}"
    "$2"
    stop_game
    took=$(($(now_ms) - started))
    echo "PASS: $scenario ($((took / 1000)).$((took % 1000 / 100))s)"
}
