#!/usr/bin/env bash
# The money dialog's "Good!" box when the desktop's work area (_NET_WORKAREA on the root
# window, which any X program may write) is empty, off the screen, negative or too small
# for it: the box must still come, at the size it has on an ordinary desktop, wholly on
# the screen and about its middle, and the game must go on to the main window.
#
#   workarea_e2e.sh <game executable> <screenshot folder> [openbox|none]
#
# The desktop and the helpers come from lib.sh beside this script.
set -euo pipefail
shopt -s inherit_errexit

window_manager=${3:-${window_manager:-openbox}}
if [ $# -gt 2 ]; then set -- "$1" "$2"; fi

# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "$@"

# The box cannot know its own frame before it is mapped: it guesses it from the money
# dialog's, which may be a few pixels taller at the bottom.
readonly kFrameGuess=3
ordinary_size=""

set_work_area() {
    xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "$1" ||
        fail "could not set the work area to $1"
}

# The splash, Enter, the money dialog, Enter: the "Good!" box, whose id is printed. The
# other windows follow the work area and may stand off the screen, so the keys go to them
# wherever they are.
good_box() {
    local splash money
    splash=$(wait_window "$kGameTitle")
    activate "$splash"
    press Return
    wait_gone "$splash" "the splash, after Enter,"
    money=$(wait_window "$kMoneyTitle")
    activate "$money"
    press Return
    wait_message_box "$kMessageTitle"
}

# The whole frame on the screen and centred on it, but for the frame's guess.
frame_placed() {
    local x y w h left right top bottom
    read -r x y w h <<<"$(geometry "$1")"
    read -r left right top bottom <<<"$(frame_extents "$1")"
    left=${left:-0} right=${right:-0} top=${top:-0} bottom=${bottom:-0}
    local fx=$((x - left)) fy=$((y - top)) fw=$((w + left + right)) fh=$((h + top + bottom))
    [ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] &&
        [ $((fx + fw)) -le "$kScreenW" ] && [ $((fy + fh)) -le "$kScreenH" ] &&
        near "$fx" $(((kScreenW - fw) / 2)) "$kFrameGuess" &&
        near "$fy" $(((kScreenH - fh) / 2)) "$kFrameGuess"
}

# Answered, the box lets the game go on to its main window.
go_on_to_main_window() {
    answer "$1" Return "the 'Good!' box"
    wait_window "$kGameTitle" "$(scaled 600)" >/dev/null
}

scenario_ordinary() {
    local box x y w h
    box=$(good_box)
    read -r x y w h <<<"$(geometry "$box")"
    ordinary_size="${w}x${h}"
    screenshot "workarea_${window_manager}_ordinary" "$box"
    go_on_to_main_window "$box"
}

scenario_bad_area() {
    local box x y w h
    box=$(good_box)
    read -r x y w h <<<"$(geometry "$box")"
    [ "${w}x${h}" = "$ordinary_size" ] ||
        fail "the box is ${w}x${h}, not $ordinary_size as on an ordinary desktop"
    if ! poll 2 frame_placed "$box"; then
        fail "the box (client ${w}x${h} at $x,$y, frame $(frame_extents "$box")) is not wholly on the ${kScreenW}x${kScreenH} screen about its middle"
    fi
    screenshot "workarea_${window_manager}_${case_name}" "$box"
    go_on_to_main_window "$box"
}

start_desktop
echo "Desktop on $DISPLAY under $window_manager; screenshots in $shots"
# Under openbox the area openbox wrote; with no window manager, none at all.
run_scenario "the box on the desktop's own work area" scenario_ordinary
[ -n "$ordinary_size" ] || fail "the ordinary box was not measured"

# A name, then the work area: x, y, width and height (X keeps them unsigned). The table
# comes on its own descriptor: the game started in the loop keeps away from it.
while read -r -u 3 case_name area; do
    set_work_area "$area"
    run_scenario "work area $case_name ($area)" scenario_bad_area
done 3<<EOF
zero 0,0,0,0
off_the_screen $((kScreenW + 100)),$((kScreenH + 100)),800,600
negative -2000,-1500,800,600
smaller_than_the_box 0,0,100,100
EOF
