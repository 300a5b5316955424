#!/usr/bin/env bash
# The game on a Wayland session: weston, with XWayland, runs as a window of a private
# X server (its X11 back end, which passes the keyboard on), and the game starts with
# the session's WAYLAND_DISPLAY and XWayland's DISPLAY, as a desktop would start it.
#
# Left to itself the game runs through XWayland: the splash and the centred windows are
# centred and the pitch report and the result sit where their designs put them, a match
# is played by keyboard alone, and the window class names the desktop entry. A player
# who asks for Wayland itself (QT_QPA_PLATFORM=wayland) gets it, with the app id of the
# desktop entry.
#
#   wayland_e2e.sh <game executable> <screenshot folder>
#
# The desktop and the helpers come from lib.sh beside this script.
set -euo pipefail
shopt -s inherit_errexit

# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "$@"

readonly kDesktopEntry="$(dirname "${BASH_SOURCE[0]}")/../../packaging/stumpline.desktop"

for tool in weston Xwayland; do
    command -v "$tool" >/dev/null || fail "'$tool' is not installed (scripts/install-deps.sh --tests)"
done
[ -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so ] ||
    fail "Qt's Wayland platform (qt6-wayland) is not installed (scripts/install-deps.sh --tests)"

xwayland_display() { sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log"; }
xwayland_ready() {
    local display
    display=$(xwayland_display)
    [ -n "$display" ] && xdpyinfo -display "$display" >/dev/null 2>&1
}

# weston fills the private X server's screen; the window manager lib.sh started would
# only frame it, so it goes. From here on DISPLAY is XWayland's, where the game's
# windows are found; keys and screenshots go through the private X server.
start_weston() {
    screen_display=$DISPLAY
    stop_pid "$wm_pid"
    wm_pid=""
    # weston takes XWayland's display (the first free) and its lock itself, and gives
    # them up when it ends on SIGTERM: lib.sh's cleanup ends it so, before Xvfb.
    own_session weston --backend=x11-backend.so --width="$kScreenW" --height="$kScreenH" \
        --no-config --idle-time=0 --socket=stumpline-wayland --xwayland >"$work/weston.log" 2>&1 &
    local weston_pid=$!
    add_server "$weston_pid" - weston
    # XWayland starts when its first client connects: xdpyinfo is that client.
    poll 10 xwayland_ready || {
        sed 's/^/    /' "$work/weston.log" >&2
        fail "weston with XWayland did not come up"
    }
    export DISPLAY
    DISPLAY=$(xwayland_display)
    add_server "$weston_pid" "${DISPLAY#:}" weston
    export WAYLAND_DISPLAY=stumpline-wayland XDG_SESSION_TYPE=wayland
    # The weston output's window gets the keyboard.
    local output
    output=$(xwininfo -display "$screen_display" -root -children |
        awk '/^ +0x[0-9a-f]+ .*[0-9]+x[0-9]+\+0\+0/ { print $1; exit }')
    [ -n "$output" ] || fail "weston's output window is not on $screen_display"
    on_screen xdotool windowfocus "$output"
}


# Starts the game as the session would: no QT_QPA_PLATFORM unless the scenario sets one.
start_game() {
    : >"$work/game.log"
    PATH="${game_path:-$PATH}" "$game_exe" >>"$work/game.log" 2>&1 &
    game_pid=$!
}

# weston tells X clients nothing of the frame it draws around their windows (there is
# no _NET_FRAME_EXTENTS), so the game places each frame by its client area: the client
# lies right and below where the whole window would, by weston's border and title bar.
readonly kWestonBorder=8 kWestonTitle=32
placed_near() {
    local id=$1 cx=$2 cy=$3 x y w h
    read -r x y w h <<<"$(geometry "$id")"
    [ $((x - cx)) -ge 0 ] && [ $((x - cx)) -le $kWestonBorder ] &&
        [ $((y - cy)) -ge 0 ] && [ $((y - cy)) -le $kWestonTitle ]
}
expect_placed() {
    local id=$1 cx=$2 cy=$3 what=$4 x y w h
    if ! poll 2 placed_near "$id" "$cx" "$cy"; then
        read -r x y w h <<<"$(geometry "$id")"
        fail "$what has its client area at $x,$y, not at $cx,$cy within weston's frame"
    fi
}
expect_centred_client() {
    local id=$1 what=$2 x y w h
    read -r x y w h <<<"$(geometry "$id")"
    expect_placed "$id" $(((kScreenW - w) / 2)) $(((kScreenH - h) / 2)) "$what"
}

scenario_xwayland() {
    local splash money box main type options conditions results wm_class
    splash=$(wait_window "$kGameTitle")
    expect_size "$splash" 512 343 "the splash"
    client_at "$splash" $(((kScreenW - 512) / 2)) $(((kScreenH - 343) / 2)) ||
        fail "the splash is not in the middle of the screen: $(geometry "$splash")"
    screenshot wayland_splash "$splash"
    wm_class=$(xprop -id "$splash" WM_CLASS | sed 's/.*= //')
    grep -qx "StartupWMClass=$(sed 's/.*, "\(.*\)"/\1/' <<<"$wm_class")" "$kDesktopEntry" ||
        fail "the window class $wm_class is not the desktop entry's StartupWMClass"
    press Return
    wait_gone "$splash" "the splash, after Enter,"
    money=$(wait_window "$kMoneyTitle")
    expect_centred_client "$money" "the money dialog"
    focused "$money" "the money dialog"
    screenshot wayland_money "$money"
    press Return
    box=$(wait_message_box "$kMessageTitle")
    focused "$box" "the 'Good!' box"
    press Return
    wait_gone "$box" "the 'Good!' box"
    main=$(wait_window "$kGameTitle" 600)
    expect_centred_client "$main" "the main window"
    focused "$main" "the main window"
    screenshot wayland_main "$main"

    press ctrl+p
    type=$(wait_window "Match Type")
    expect_centred_client "$type" "the opponent window"
    focused "$type" "the opponent window"
    press Tab Tab Return
    options=$(wait_window "Match Options")
    wait_gone "$type" "the opponent window, after Enter on Start,"
    expect_centred_client "$options" "the options window"
    focused "$options" "the options window"
    screenshot wayland_options "$options"
    press Tab Tab space
    conditions=$(wait_window "Match Conditions at Lords")
    wait_gone "$options" "the options window, after Space on OK,"
    expect_placed "$conditions" 158 157 "the conditions window"
    focused "$conditions" "the conditions window"
    screenshot wayland_conditions "$conditions"
    press Return
    results=$(wait_window "India vs Australia -Match Results")
    expect_placed "$results" 157 156 "the result window"
    focused "$results" "the result window"
    before=$(score_band "$results")
    press Return
    poll 10 band_changed "$results" "$before" || fail "Return drew no score in the result window"
    screenshot wayland_score "$results"
    press space
    wait_gone "$results" "the result window, after Space on OK,"
    focused "$main" "the main window, after the match,"

    press ctrl+c
    box=$(wait_message_box "$kGameTitle" "$main")
    focused "$box" "the exit question"
    press Return
    poll 2 ended "$game_pid" || fail "the game still runs 2s after Yes to the exit question"
    game_pid=""
}

# The player's own choice of platform stands: no window on XWayland, and the Wayland
# surface carries the desktop entry's name as its app id.
has_app_id() { grep -q 'set_app_id("stumpline")' "$work/game.log"; }
scenario_wayland_chosen() {
    poll 10 has_app_id || fail "no Wayland window with the app id 'stumpline' after 10s"
    sleep 0.5
    [ -z "$(xdotool search --all --pid "$game_pid" --name . 2>/dev/null)" ] ||
        fail "the game opened X11 windows though the player chose Wayland"
    grab_screen "$shots/wayland_native_splash.png"
}

start_desktop
start_weston
echo "weston on $WAYLAND_DISPLAY with XWayland on $DISPLAY, inside $screen_display; screenshots in $shots"
run_scenario "a match by keyboard through XWayland, the session's default" scenario_xwayland
QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client \
    run_scenario "Wayland itself when the player asks for it" scenario_wayland_chosen
