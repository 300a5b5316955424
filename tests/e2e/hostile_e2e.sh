#!/usr/bin/env bash
# The game under a window manager that tells it lies, or dies: hostile_wm.py beside this
# script, with one bad habit at a time. Under each, the whole game by the keyboard: the
# splash, the money and its 'Good!' box, the main window, a match from the opponent to the
# score and back, and the About box. Every window must come on the screen (its client
# area, and its frame's top as the window manager really draws it, whatever extents it
# tells) and with the keyboard. When the window manager dies holding a window's map
# request, a well-behaved one started after it must see that window come back, on the
# screen and with the keyboard, and a whole match must still be played.
#
#   hostile_e2e.sh <game executable> <screenshot folder> [habit...]
#
# The habits are the keys of kHabits below; with none named, each is played in turn by a
# run of this script of its own. The faults of one play are reported together at its end.
#
# The desktop and the helpers come from lib.sh beside this script.
set -euo pipefail
shopt -s inherit_errexit

# Each habit and the options hostile_wm.py takes for it. Both deaths come on the fifth
# window mapped: the splash, the money dialog, its 'Good!' box and the main window are
# the first four, and the opponent window, or the About box, the fifth.
readonly kDyingMap=5
declare -rA kHabits=(
    [well_behaved]=""
    [extents_huge]="--extents huge"
    [extents_negative]="--extents negative"
    [extents_malformed]="--extents malformed"
    [workarea_zero]="--workarea zero"
    [workarea_off]="--workarea off"
    [workarea_negative]="--workarea negative"
    [dies_at_opponent]="--die-on-map $kDyingMap"
    [dies_at_about]="--die-on-map $kDyingMap"
)
readonly kAllHabits=(well_behaved extents_huge extents_negative extents_malformed
    workarea_zero workarea_off workarea_negative dies_at_opponent dies_at_about)

if [ $# -eq 2 ]; then
    failed=()
    for habit in "${kAllHabits[@]}"; do
        "$0" "$1" "$2" "$habit" || failed+=("$habit")
    done
    if [ ${#failed[@]} -gt 0 ]; then
        echo "FAIL: ${#failed[@]} of ${#kAllHabits[@]} habits: ${failed[*]}" >&2
        exit 1
    fi
    exit 0
fi
if [ $# -ne 3 ] || [ -z "${kHabits[$3]+set}" ]; then
    echo "usage: $0 <game executable> <screenshot folder> [${kAllHabits[*]}]" >&2
    exit 2
fi
habit=$3
set -- "$1" "$2"

# The desktop comes up under a well-behaved instance; each play starts its own.
window_manager=hostile
hostile_options=()
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "$@"
/usr/bin/python3 -c 'import Xlib' 2>/dev/null ||
    { echo "FAIL: python3-xlib is not installed (scripts/install-deps.sh --tests)" >&2; exit 1; }
kWm=$(dirname "${BASH_SOURCE[0]}")/hostile_wm.py
readonly kWm

faults=()
fault() {
    faults+=("$*")
    echo "  FAULT: $*" >&2
}

# A play the game leaves stuck ends in lib.sh's fail: the faults met before it are
# reported with it.
eval "lib_$(declare -f fail)"
fail() {
    if [ ${#faults[@]} -gt 0 ]; then
        echo "  the play's faults:" >&2
        printf '    %s\n' "${faults[@]}" >&2
    fi
    lib_fail "$@"
}

# --- The window manager --------------------------------------------------------------

# A window manager has come: the root names a check window that is there and names itself.
wm_up() {
    local check
    running "$wm_pid" || return 1
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
    [ -n "$check" ] &&
        xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id # $check\$"
}

wm_runs=0
# Ends the window manager there is and starts hostile_wm.py with the options; its log is
# hostile_<n>.log in the work folder.
start_hostile_wm() {
    stop_pid "$wm_pid"
    wm_runs=$((wm_runs + 1))
    wm_log=$work/hostile_$wm_runs.log
    /usr/bin/python3 "$kWm" "$@" >"$wm_log" 2>&1 &
    wm_pid=$!
    add_server "$wm_pid" - python3
    if ! poll 10 wm_up; then
        sed 's/^/    /' "$wm_log" >&2
        fail "hostile_wm.py $* did not come up"
    fi
}

# --- Each window ---------------------------------------------------------------------

# "x y width height" of the frame the window manager really drew round the window; the
# client area when it drew none.
real_frame() {
    local frame
    frame=$(xprop -id "$1" _HOSTILE_WM_FRAME 2>/dev/null | sed -n 's/.*window id # //p')
    if [ -n "$frame" ] && xwininfo -id "$frame" >/dev/null 2>&1; then
        geometry "$frame"
    else
        geometry "$1"
    fi
}

# The client area lies on the screen, and so does the frame's top, its title bar.
on_the_screen() {
    local x y w h fx fy fw fh
    read -r x y w h <<<"$(geometry "$1")"
    read -r fx fy fw fh <<<"$(real_frame "$1")"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$kScreenW" ] &&
        [ $((y + h)) -le "$kScreenH" ] &&
        [ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] && [ $((fx + fw)) -le "$kScreenW" ]
}

told_extents() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p'; }

# The window is on the screen and has the keyboard. When the game left the keyboard
# elsewhere it is handed over here, so that the play goes on to meet the next fault.
check_window() {
    local id=$1 what=$2 x y w h fx fy fw fh
    if ! poll 2 on_the_screen "$id"; then
        read -r x y w h <<<"$(geometry "$id")"
        read -r fx fy fw fh <<<"$(real_frame "$id")"
        fault "$what is off the ${kScreenW}x${kScreenH} screen: client ${w}x${h} at $x,$y," \
            "frame ${fw}x${fh} at $fx,$fy (extents told: $(told_extents "$id"))"
    fi
    if ! poll 2 is_active "$id"; then
        fault "$what does not have the keyboard (active: $(xdotool getactivewindow 2>/dev/null)," \
            "input focus: $(xdotool getwindowfocus 2>/dev/null), the window: $id)"
        timeout 5 xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
        poll 2 has_input_focus "$id" || true
    fi
    # A window off the screen has nothing there to photograph.
    ! on_the_screen "$id" || screenshot "hostile_${habit}_$3" "$id"
}

# --- The play ------------------------------------------------------------------------

main=""
to_main_window() {
    local splash money box
    splash=$(wait_window "$kGameTitle")
    check_window "$splash" "the splash" splash
    press Return
    wait_gone "$splash" "the splash, after Enter,"
    money=$(wait_window "$kMoneyTitle")
    check_window "$money" "the money dialog" money
    press Return
    box=$(wait_message_box "$kMessageTitle")
    check_window "$box" "the 'Good!' box" good
    press Return
    wait_gone "$box" "the 'Good!' box, after Enter,"
    main=$(wait_window "$kGameTitle" "$(scaled 600)")
    check_window "$main" "the main window" main
}

# The opponent window has come: Tab to the list, Down for the next opponent, Tab to Start
# and Enter; the options: Up, Tab, Down for the ground after Lords, Tab to OK and Space;
# the pitch report: Enter; the result: Enter draws the score, Space on OK goes back.
match_from_opponent() {
    local type=$1 options conditions results before
    check_window "$type" "the opponent window" opponent
    press Tab Down Tab Return
    options=$(wait_window "Match Options")
    wait_gone "$type" "the opponent window, after Enter on Start,"
    check_window "$options" "the options window" options
    press Up Tab Down Tab space
    conditions=$(wait_window "Match Conditions at MCG")
    wait_gone "$options" "the options window, after Space on OK,"
    check_window "$conditions" "the conditions window" conditions
    press Return
    results=$(wait_window "India vs Bangladesh -Match Results")
    wait_gone "$conditions" "the conditions window, after Enter on OK,"
    check_window "$results" "the result window" results
    if on_the_screen "$results"; then
        sleep 0.3
        before=$(score_band "$results")
        press Return
        poll 3 band_changed "$results" "$before" || fault "Enter drew no score in the result window"
    else
        press Return
    fi
    press space
    wait_gone "$results" "the result window, after Space on OK,"
    check_window "$main" "the main window, after the match," main_after_match
}

about_box() {
    local about=$1
    check_window "$about" "the About box" about
    press Return
    wait_gone "$about" "the About box, after Enter on OK,"
    check_window "$main" "the main window, after the About box," main_after_about
}

# The faults of the play, together.
report() {
    if [ ${#faults[@]} -gt 0 ]; then
        fail "${#faults[@]} faults under hostile_wm.py ${kHabits[$habit]:-(well-behaved)}"
    fi
}

# (A window is waited for in an assignment of its own: a failure in the argument of a
# command would not end the play.)
play() {
    local window
    to_main_window
    press ctrl+p
    window=$(wait_window "Match Type")
    match_from_opponent "$window"
    press F2
    window=$(wait_window "About The Wicketvale")
    about_box "$window"
    report
}

# The window manager dies on the map request that the key makes the game send, holding
# the window named in its log; a well-behaved one takes over, and the window must come
# back. Sets back to it.
back=""
dies_on() {
    local key=$1 title=$2 what=$3 asked found=""
    press "$key"
    poll 10 ended "$wm_pid" || fail "hostile_wm.py did not die on the map request after $key"
    asked=$(sed -n "s/^hostile_wm: map request $kDyingMap: [^ ]* '\\(.*\\)'\$/\\1/p" "$wm_log")
    # Else the play's count of windows is wrong, not the game.
    [ "$asked" = "$title" ] ||
        fail "hostile_wm.py died on map request $kDyingMap, for '$asked', not for '$title':" \
            "the game mapped windows the play does not count on"
    wait "$wm_pid" 2>/dev/null || true
    start_hostile_wm
    poll 10 find_window "$title" 0 ||
        fail "$what, whose map request went with the window manager, did not come back" \
            "within 10s of a new one"
    back=$found
}

play_dies_at_opponent() {
    to_main_window
    dies_on ctrl+p "Match Type" "the opponent window"
    match_from_opponent "$back"
    report
}

play_dies_at_about() {
    local window
    to_main_window
    dies_on F2 "About The Wicketvale" "the About box"
    about_box "$back"
    press ctrl+p
    window=$(wait_window "Match Type")
    match_from_opponent "$window"
    report
}

start_desktop
# shellcheck disable=SC2086 # the options are words
start_hostile_wm ${kHabits[$habit]}
echo "Desktop on $DISPLAY, hostile_wm.py ${kHabits[$habit]:-(well-behaved)}; screenshots in $shots"
case $habit in
dies_at_opponent | dies_at_about) run_scenario "$habit" "play_$habit" ;;
*) run_scenario "$habit" play ;;
esac
