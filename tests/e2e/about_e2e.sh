#!/usr/bin/env bash
# The About box in the built game, driven with real clicks and keys: F2 opens it, its
# system information button starts the system information program found on PATH or
# says it is unavailable, and codes typed into the money box make its OK button open
# the picture gallery or show a joke. Each scenario starts a fresh game process.
#
#   about_e2e.sh <game executable> <screenshot folder>
#
# The desktop and the helpers come from lib.sh beside this script.
set -euo pipefail
shopt -s inherit_errexit

# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "$@"

readonly kAboutTitle="About The Wicketvale"
readonly kUnavailable="Stumpline"

# F2 on the main window: the About box, in front of it.
open_about() {
    local main=$1 about
    activate "$main"
    press F2
    about=$(wait_window "$kAboutTitle")
    expect_size "$about" 407 239 "the About box"
    echo "$about"
}

# The System Info button: 280,205 in the About box's client area, 123 by 23.
press_system_info() { xdotool mousemove --window "$1" 341 216 click 1; }
# The OK picture button: 280,176, 129 by 25.
press_ok() { xdotool mousemove --window "$1" 344 188 click 1; }

started() { [ -s "$work/sysinfo.log" ]; }

scenario_system_info_missing() {
    local main about box
    main=$(reach_main_window)
    about=$(open_about "$main")
    expect_icon "$about" yes "the About box"
    screenshot about "$about"
    press_system_info "$about"
    box=$(wait_message_box "$kUnavailable" "$main")
    screenshot system_info_unavailable "$box"
    answer "$box" Return "the unavailable message"
    shown "$about" || fail "the About box closed after the unavailable message"
}

scenario_system_info_found() {
    local main about
    main=$(reach_main_window)
    about=$(open_about "$main")
    press_system_info "$about"
    poll 5 started || fail "the system information program was not started within 5s"
    sleep 0.2
    [ "$(cat "$work/sysinfo.log")" = "0" ] ||
        fail "the system information program got arguments: $(cat "$work/sysinfo.log")"
    [ -z "$(game_windows "$kUnavailable")" ] || fail "an unavailable message came as well"
}

scenario_gallery() {
    local main about gallery
    main=$(reach_main_window)
    enter_money "$main" Parvel
    about=$(open_about "$main")
    press_ok "$about"
    gallery=$(wait_window "Easter Egg")
    wait_gone "$about" "the About box, after the gallery code,"
    expect_size "$gallery" 461 373 "the gallery"
    expect_icon "$gallery" no "the gallery"
    screenshot gallery "$gallery"
}

scenario_not_bribed() {
    local main about box
    main=$(reach_main_window)
    enter_money "$main" wb
    about=$(open_about "$main")
    press_ok "$about"
    box=$(wait_message_box "Match Result")
    screenshot not_bribed "$box"
    answer "$box" Return "the 'Match Result' box"
    sleep 0.3
    shown "$about" || fail "the About box closed after 'Match Result'"
}

start_desktop
echo "Desktop on $DISPLAY; screenshots in $shots"
# The stand-in system information program records how many arguments it got. The game
# looks for it on PATH when it starts; the other scenarios run with a PATH that holds
# only the stand-in browser, so no real one is found either.
mkdir -p "$work/sysinfo"
cat >"$work/sysinfo/hardinfo" <<EOS
#!/bin/sh
printf '%s' "\$#" >"$work/sysinfo.log"
EOS
chmod +x "$work/sysinfo/hardinfo"
game_path="$work/bin" run_scenario "System Info without a program: unavailable" scenario_system_info_missing
game_path="$work/sysinfo:$work/bin" run_scenario "System Info starts the program on PATH" scenario_system_info_found
game_path="$work/bin" run_scenario "Parvel opens the gallery and closes the About box" scenario_gallery
game_path="$work/bin" run_scenario "wb: 'Match Result', the About box stays" scenario_not_bribed
