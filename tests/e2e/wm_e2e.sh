#!/usr/bin/env bash
# The game under the window managers players run: a match by the keyboard alone from the
# splash to the score and back, several times, the About box, the links and World Cup
# pages, and the gallery's code; under openbox, the About box once more with openbox gone
# (and the code after it). Every window must have the keyboard when it appears, and the
# main window again after each goes; its client area must be at its design place, appear
# where it settles rather than hop there, and a tool window (and the About box) must
# offer no minimize or maximize.
#
#   wm_e2e.sh <game executable> <screenshot folder>
#             [openbox|kwin_x11|mutter|xfwm4|fluxbox|icewm|i3|twm|none]
#
# The checks of one play are gathered and reported together at the end, so a run names
# every fault it meets rather than the first. rounds (5 unless set) is how many matches
# are played. WM_WATCH names the wm_watch the build makes (build/tests/wm_watch, taken
# when it is beside the game), which catches hops a shell loop is too slow for.
#
# The desktop and the helpers come from lib.sh beside this script.
set -euo pipefail
shopt -s inherit_errexit

window_manager=${3:-${window_manager:-openbox}}
if [ $# -gt 2 ]; then set -- "$1" "$2"; fi
rounds=${rounds:-5}

# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "$@"
# A build makes wm_watch beside the game's tests.
if [ -z "${WM_WATCH:-}" ] && [ -x "$game_dir/tests/wm_watch" ]; then
    WM_WATCH=$game_dir/tests/wm_watch
fi

# How far a client area may be from its design place, and from where it settles.
readonly kWmSlack=2
faults=()

fault() {
    faults+=("$*")
    echo "  FAULT: $*" >&2
}

# --- Where a window appears ----------------------------------------------------------

# A title is matched whole; one ending in "..." by its beginning (the ground and the
# opponent the game remembers from the last match change the rest).
title_pattern() {
    if [[ $1 == *... ]]; then
        title_regex "${1%...}" | sed 's/\$$//'
    else
        title_regex "$1"
    fi
}

# The ids of the visible game windows with the title, one a line.
visible_with_title() {
    xdotool search --all --onlyvisible --pid "$game_pid" --name "$(title_pattern "$1")" \
        2>/dev/null || true
}

# Sets found to the first visible game window with the title.
find_visible() {
    running "$game_pid" || fail "the game ended while waiting for '$1'"
    found=$(visible_with_title "$1" | head -n 1)
    [ -n "$found" ]
}

# Waits (in the background) for a new visible window with the title, none of the ids in
# known, and writes every distinct place of its client area in its first 300 ms to the
# file, one "milliseconds x y" a line from the moment it was seen.
track_new_window() {
    local title=$1 known=$2 out=$3 id="" w end started now x y last="" g
    end=$(($(now_ms) + 10000))
    : >"$out"
    while [ -z "$id" ] && [ "$(now_ms)" -lt "$end" ]; do
        for w in $(visible_with_title "$title"); do
            grep -qx "$w" <<<"$known" || id=$w
        done
    done
    [ -n "$id" ] || return 0
    started=$(now_ms)
    while now=$(now_ms) && [ $((now - started)) -lt 300 ]; do
        g=$(xwininfo -id "$id" 2>/dev/null | awk '
            /Absolute upper-left X:/ { x = $NF }
            /Absolute upper-left Y:/ { y = $NF }
            /Map State:/ { m = $NF }
            END { if (m == "IsViewable") print x, y }') || true
        if [ -z "$g" ] || [ "$g" = "$last" ]; then continue; fi
        echo "$((now - started)) $g" >>"$out"
        last=$g
    done
}

tracker_pid=""
# Watches for the next window with the title; with a second argument "any", also one
# already shown. wm_watch (WM_WATCH names it) looks every millisecond; without it a
# shell loop looks as often as xdotool and xwininfo allow, every 10-100 ms.
start_tracking() {
    local known="" prefix
    if [ -n "${WM_WATCH:-}" ]; then
        prefix=${1%...}
        "$WM_WATCH" "$prefix" 300 "${2:-new}" >"$work/watch.txt" &
        tracker_pid=$!
        poll 5 grep -qx ready "$work/watch.txt" || fail "wm_watch did not start"
        return 0
    fi
    [ "${2:-}" = any ] || known=$(visible_with_title "$1")
    track_new_window "$1" "$known" "$work/watch.txt" &
    tracker_pid=$!
}

# After the window has come: every place the tracker saw must be its settled place.
expect_no_hop() {
    local id=$1 what=$2 x y w h t tx ty places=""
    wait "$tracker_pid" 2>/dev/null || true
    tracker_pid=""
    read -r x y w h <<<"$(geometry "$id")"
    while read -r t tx ty; do
        places+=" ${t}ms:$tx,$ty"
        if ! near "$tx" "$x" "$kWmSlack" || ! near "$ty" "$y" "$kWmSlack"; then
            hop=yes
        fi
    done < <(grep -v '^ready$\|^seen ' "$work/watch.txt")
    echo "  $what: client $w x $h, places seen:${places:- none} (settled at $x,$y)"
    [ "${hop:-}" != yes ] || fault "$what appeared away from where it settled:$places (settled at $x,$y)"
    hop=""
}
hop=""

# --- Where a window settles ----------------------------------------------------------

# "x y width height" of the area windows are centred in: the work area, which leaves
# out a desktop's top bar or panel.
work_area() {
    local area
    area=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= //p' | tr -d , | cut -d' ' -f1-4)
    echo "${area:-0 0 $kScreenW $kScreenH}"
}

# "x y width height" of where the window was placed: its client area, except under i3,
# which puts a floating window's frame where the window asks for its client area and
# tells no frame (_NET_FRAME_EXTENTS) the game could allow for: there the frame's corner
# and the client's size.
placed_geometry() {
    local x y w h window=$1 tree parent root
    read -r x y w h <<<"$(geometry "$1")"
    if [ "$window_manager" = i3 ]; then
        # i3's frame is the window's outermost ancestor below the root.
        while tree=$(xwininfo -children -id "$window" 2>/dev/null); do
            parent=$(sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$tree")
            root=$(sed -n 's/.*Root window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$tree")
            [ -n "$parent" ] && [ "$parent" != "$root" ] || break
            window=$parent
        done
        read -r x y _ _ <<<"$(geometry "$window")"
    fi
    echo "$x $y $w $h"
}

# Under i3 the main window is tiled, as that desktop's windows are.
tiled() { [ "$window_manager" = i3 ] && [ "$(width_of "$1")" -gt "$(scaled 800)" ]; }

frame_centred_in_work_area() {
    local x y w h left right top bottom ax ay aw ah
    read -r x y w h <<<"$(placed_geometry "$1")"
    read -r left right top bottom <<<"$(frame_extents "$1")"
    read -r ax ay aw ah <<<"$(work_area)"
    local outer_w=$((w + ${left:-0} + ${right:-0})) outer_h=$((h + ${top:-0} + ${bottom:-0}))
    near $((x - ${left:-0})) $((ax + (aw - outer_w) / 2)) "$kWmSlack" &&
        near $((y - ${top:-0})) $((ay + (ah - outer_h) / 2)) "$kWmSlack"
}

check_centred() {
    local id=$1 what=$2 x y w h
    if tiled "$id"; then
        echo "  $what is tiled by i3"
        return 0
    fi
    if [ "$window_manager" = i3 ] && [ "$what" = "the splash" ]; then
        # A window without a frame floats a border and a title bar's height from where it
        # asked to be, with neither drawn.
        echo "  $what is placed by i3's own rule"
        return 0
    fi
    if ! poll 2 frame_centred_in_work_area "$id"; then
        read -r x y w h <<<"$(geometry "$id")"
        fault "$what (client ${w}x${h} at $x,$y, frame $(frame_extents "$id"), work area $(work_area)) is not centred, frame included"
    fi
}

client_near() {
    local x y w h
    read -r x y w h <<<"$(placed_geometry "$1")"
    near "$x" "$2" "$kWmSlack" && near "$y" "$3" "$kWmSlack"
}

check_client_at() {
    local id=$1 cx=$2 cy=$3 what=$4 x y w h
    if ! poll 2 client_near "$id" "$cx" "$cy"; then
        read -r x y w h <<<"$(geometry "$id")"
        fault "$what has its client area at $x,$y, not $cx,$cy (frame $(frame_extents "$id"))"
    fi
}

# --- What a window offers ------------------------------------------------------------

# What the game asks of every window manager: Motif hints whose functions leave out
# minimize and maximize, and decorations, where they name them, without their buttons.
motif_asks_no_min_max() {
    local id=$1 hints flags functions decorations
    hints=$(xprop -id "$id" _MOTIF_WM_HINTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ,)
    read -r flags functions decorations _ <<<"$hints"
    [ -n "$flags" ] && ((flags & 1)) && !((functions & 0x19)) &&
        !(((flags & 2) && (decorations & 0x61)))
}

# Whether the window can be resized: its normal hints give no equal minimum and maximum.
resizable() {
    local hints min max
    hints=$(xprop -id "$1" WM_NORMAL_HINTS 2>/dev/null)
    min=$(sed -n 's/.*minimum size: //p' <<<"$hints")
    max=$(sed -n 's/.*maximum size: //p' <<<"$hints")
    [ -z "$min" ] || [ "$min" != "$max" ]
}

# A tool window, and the About box, offer neither minimize nor maximize. Two window
# managers decide that by their own rules, whatever a window asks; there the Motif
# hints the game sends are what counts, and the rule is named:
# - openbox lists both among the allowed actions of every window;
# - KWin and fluxbox offer maximize on every window that can be resized (the sizable tool
#   windows),
#   and minimize on every dialog (the About box) and on a window shown while no main
#   window of its program is (the money dialog, before the main window exists).
check_no_min_max() {
    local id=$1 what=$2 actions type offered=""
    actions=$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | sed -n 's/.*= //p')
    echo "  $what allows: ${actions//_NET_WM_ACTION_/}"
    if [ "$window_manager" = openbox ]; then
        motif_asks_no_min_max "$id" ||
            fault "$what asks for minimize or maximize (Motif hints: $(xprop -id "$id" _MOTIF_WM_HINTS 2>/dev/null))"
        return 0
    fi
    type=$(xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null)
    if [[ $actions == *MAXIMIZE* ]]; then
        if { [ "$window_manager" = kwin_x11 ] || [ "$window_manager" = fluxbox ]; } &&
            resizable "$id"; then
            echo "  $what: maximize is $window_manager's for a window that can be resized"
        else
            offered+="maximize "
        fi
    fi
    if [[ $actions == *MINIMIZE* ]]; then
        if [ "$window_manager" = kwin_x11 ] &&
            { [[ $type == *DIALOG* ]] || [ "${3:-}" = "before the main window" ]; }; then
            echo "  $what: minimize is KWin's for a dialog or a window with no main window shown"
        else
            offered+="minimize "
        fi
    fi
    [ -z "$offered" ] || fault "$what offers ${offered}(allowed: ${actions//_NET_WM_ACTION_/})"
    # Where the window manager decides by its own rule, the game still asks for neither.
    motif_asks_no_min_max "$id" ||
        fault "$what asks for minimize or maximize (Motif hints: $(xprop -id "$id" _MOTIF_WM_HINTS 2>/dev/null))"
}

# --- The keyboard --------------------------------------------------------------------

# The window has the keyboard: the window manager made it the active one, and the game's
# keys reach it (the next key the script sends proves that by what it opens).
check_focused() {
    local id=$1 what=$2
    if ! poll 2 is_active "$id"; then
        fault "$what does not have the keyboard (active: '$(xdotool getactivewindow getwindowname 2>/dev/null)')"
        return 1
    fi
}

# Sets win to the window once it has come, and checks it came where it settled. (Not
# in a command substitution: the faults and the tracker belong to this shell.)
win=""
arrived() {
    local title=$1 what=$2 found=""
    if [ -n "${3:-}" ]; then
        win=$(wait_window "$title" "$3")
    else
        poll 10 find_visible "$title" || fail "no visible window '$title' after 10s"
        win=$found
    fi
    expect_no_hop "$win" "$what"
}

# When the keyboard stayed elsewhere, the script hands it over itself so that the play
# can go on and meet the faults further on.
focus_for_play() {
    check_focused "$1" "$2" || activate "$1"
}

# --- The play ------------------------------------------------------------------------

# Sets main to the main window.
main=""
to_main_window() {
    local splash money box
    start_tracking "$kGameTitle" any
    arrived "$kGameTitle" "the splash"
    splash=$win
    check_centred "$splash" "the splash"
    focus_for_play "$splash" "the splash"
    press Return
    wait_gone "$splash" "the splash, after Enter,"
    money=$(wait_window "$kMoneyTitle")
    check_centred "$money" "the money dialog"
    focus_for_play "$money" "the money dialog"
    check_no_min_max "$money" "the money dialog" "before the main window"
    screenshot "wm_${window_manager}_money" "$money"
    press Return
    box=$(wait_message_box "$kMessageTitle")
    focus_for_play "$box" "the 'Good!' box"
    start_tracking "$kGameTitle"
    press Return
    wait_gone "$box" "the 'Good!' box, after Enter,"
    arrived "$kGameTitle" "the main window" "$(scaled 600)"
    main=$win
    check_centred "$main" "the main window"
    focus_for_play "$main" "the main window"
}

# One match by the keyboard, as keyboard_e2e.sh plays it.
keyboard_match() {
    local main=$1 round=$2 type options conditions results before
    start_tracking "Match Type"
    press ctrl+p
    arrived "Match Type" "the opponent window ($round)"
    type=$win
    check_centred "$type" "the opponent window ($round)"
    check_no_min_max "$type" "the opponent window"
    focus_for_play "$type" "the opponent window ($round)"
    start_tracking "Match Options"
    press Tab Down Tab Return
    arrived "Match Options" "the options window ($round)"
    options=$win
    wait_gone "$type" "the opponent window, after Enter on Start,"
    check_centred "$options" "the options window ($round)"
    check_no_min_max "$options" "the options window"
    if check_focused "$options" "the options window, after Start ($round)"; then
        options_focused=$((options_focused + 1))
    else
        activate "$options"
    fi
    start_tracking "Match Conditions at ..."
    press Up Tab Down Tab space
    arrived "Match Conditions at ..." "the conditions window ($round)"
    conditions=$win
    wait_gone "$options" "the options window, after Space on OK,"
    check_client_at "$conditions" 158 157 "the conditions window ($round)"
    check_no_min_max "$conditions" "the conditions window"
    focus_for_play "$conditions" "the conditions window ($round)"
    start_tracking "India vs ..."
    press Return
    arrived "India vs ..." "the result window ($round)"
    results=$win
    wait_gone "$conditions" "the conditions window, after Enter on OK,"
    check_client_at "$results" 157 156 "the result window ($round)"
    check_no_min_max "$results" "the result window"
    focus_for_play "$results" "the result window ($round)"
    sleep 0.3
    before=$(score_band "$results")
    press Return
    poll 3 band_changed "$results" "$before" || fail "Enter drew no score in the result window"
    [ "$round" != 1 ] || screenshot "wm_${window_manager}_score" "$results"
    press space
    wait_gone "$results" "the result window, after Space on OK,"
    focus_for_play "$main" "the main window, after the match ($round)"
}

about_box() {
    local main=$1 about
    start_tracking "About The Wicketvale"
    press F2
    arrived "About The Wicketvale" "the About box"
    about=$win
    check_centred "$about" "the About box"
    check_no_min_max "$about" "the About box"
    focus_for_play "$about" "the About box"
    screenshot "wm_${window_manager}_about" "$about"
    press Return
    wait_gone "$about" "the About box, after Enter on OK,"
    focus_for_play "$main" "the main window, after the About box"
}

# The links page, closed by Escape, and the World Cup page, closed by OK: the main window
# has the keyboard again after each. The World Cup page (as the readme) asks the
# taskbars to leave it out.
pages() {
    local main=$1 links cup
    press ctrl+l
    links=$(wait_window "Links")
    focus_for_play "$links" "the links page"
    press Escape
    wait_gone "$links" "the links page, after Escape,"
    focus_for_play "$main" "the main window, after the links page"
    press ctrl+w
    cup=$(wait_window "World Cup 2003")
    focus_for_play "$cup" "the World Cup page"
    if ewmh_desktop && ! xprop -id "$cup" _NET_WM_STATE 2>/dev/null | grep -q SKIP_TASKBAR; then
        fault "the World Cup page does not ask to stay out of the taskbar ($(xprop -id "$cup" _NET_WM_STATE 2>/dev/null))"
    fi
    press Return
    wait_gone "$cup" "the World Cup page, after Enter on OK,"
    focus_for_play "$main" "the main window, after the World Cup page"
}

# The window manager goes while the game runs (it is killed), leaving its desktop hints
# on the root window: the About box comes at its place with no frame to allow for, with
# the keyboard, and hands it back to the main window as it goes.
window_manager_gone() {
    local main=$1 about
    stop_pid "$wm_pid"
    wm_pid=""
    window_manager=none
    focus_for_play "$main" "the main window, with the window manager gone"
    press F2
    about=$(wait_window "About The Wicketvale")
    check_centred "$about" "the About box, with the window manager gone"
    focus_for_play "$about" "the About box, with the window manager gone"
    press Return
    wait_gone "$about" "the About box, with the window manager gone, after Enter on OK,"
    focus_for_play "$main" "the main window, after the About box, with the window manager gone"
}

# The gallery's code typed into the money box: the About box's OK opens the gallery in its
# place, with the keyboard, and Escape on the gallery gives it back to the main window.
hidden_code() {
    local main=$1 money box about gallery
    press ctrl+m
    money=$(wait_window "$kMoneyTitle")
    focus_for_play "$money" "the money dialog, again"
    press ctrl+a
    xdotool type --delay 30 Parvel
    press Return
    box=$(wait_message_box "$kMessageTitle")
    focus_for_play "$box" "the 'Good!' box for the gallery's code"
    press Return
    wait_gone "$money" "the money dialog, after the gallery's code,"
    focus_for_play "$main" "the main window, after the gallery's code"
    press F2
    about=$(wait_window "About The Wicketvale")
    focus_for_play "$about" "the About box, with the gallery's code"
    press Return
    gallery=$(wait_window "Easter Egg")
    wait_gone "$about" "the About box, after OK with the gallery's code,"
    focus_for_play "$gallery" "the gallery"
    press Escape
    wait_gone "$gallery" "the gallery, after Escape,"
    focus_for_play "$main" "the main window, after the gallery"
}

options_focused=0

scenario_play() {
    local round
    to_main_window
    for round in $(seq 1 "$rounds"); do
        keyboard_match "$main" "$round"
    done
    echo "  the options window had the keyboard after Start in $options_focused of $rounds rounds"
    about_box "$main"
    pages "$main"
    [ "$window_manager" != openbox ] || window_manager_gone "$main"
    hidden_code "$main"
    if [ ${#faults[@]} -gt 0 ]; then
        printf '  %s\n' "${faults[@]}" >&2
        fail "${#faults[@]} faults under $window_manager"
    fi
}

start_desktop
echo "Desktop ($window_manager) on $DISPLAY; screenshots in $shots"
# twm gives the keyboard to the window under the pointer whenever the pointer enters one
# (a window that goes uncovers another below the pointer): the player's pointer rests
# on the desktop, where twm leaves the keyboard to the windows the game activates.
[ "$window_manager" != twm ] || xdotool mousemove 0 0
run_scenario "a match by the keyboard under $window_manager" scenario_play
