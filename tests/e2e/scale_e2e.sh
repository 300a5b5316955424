#!/usr/bin/env bash
# The built game at twice the size (QT_SCALE_FACTOR=2) on a screen twice as big, as on
# a dense display: every one of the twelve windows is opened the way a player would,
# checked to be its design size times two, and photographed for a person to look at.
#
#   scale_e2e.sh <game executable> <screenshot folder>
#
# The desktop and the helpers come from lib.sh beside this script.
set -euo pipefail
shopt -s inherit_errexit

# Read by lib.sh; STUMPLINE_E2E_SCALE tries another scale by hand (1.5, say).
scale=${STUMPLINE_E2E_SCALE:-2}
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "$@"

# A click at a place in the window's client area, given as its design names it.
click_at() { xdotool mousemove --window "$1" "$(scaled "$2")" "$(scaled "$3")" click 1; }

# A menu shortcut on the main window, and the window it opens, its size checked and
# photographed.
open_from_main() {
    local main=$1 key=$2 title=$3 w=$4 h=$5 shot=$6 page
    activate "$main"
    press "$key"
    page=$(wait_window "$title")
    expect_size "$page" "$w" "$h" "the window '$title'"
    screenshot "$shot" "$page"
    echo "$page"
}

scenario_every_window() {
    local splash money box main page type options conditions results before
    splash=$(splash_shown)
    screenshot splash "$splash"
    activate "$splash"
    press Return
    wait_gone "$splash" "the splash, after Enter,"

    money=$(money_shown)
    expect_size "$money" 250 68 "the money dialog"
    screenshot money "$money"
    activate "$money"
    press Return
    box=$(wait_message_box "$kMessageTitle")
    screenshot good_money "$box"
    answer "$box" Return "the 'Good!' box"

    main=$(main_shown)
    expect_icon "$main" yes "the main window"
    screenshot main "$main"

    # A match, to the score.
    type=$(open_from_main "$main" ctrl+p "Match Type" 320 133 match_type)
    expect_icon "$type" yes "the opponent window"
    click_at "$type" 164 112
    options=$(wait_window "Match Options")
    expect_size "$options" 275 162 "the options window"
    screenshot match_options "$options"
    click_at "$options" 152 140
    conditions=$(wait_window "Match Conditions at Lords")
    expect_size "$conditions" 442 276 "the conditions window"
    expect_client_at "$conditions" 158 157 "the conditions window"
    screenshot match_conditions "$conditions"
    click_at "$conditions" 72 180
    results=$(wait_window "India vs Australia -Match Results")
    expect_size "$results" 450 238 "the result window"
    expect_client_at "$results" 157 156 "the result window"
    screenshot match_results "$results"
    before=$(score_band "$results")
    activate "$results"
    press Return
    poll 10 band_changed "$results" "$before" || fail "Return drew no score in the result window"
    screenshot match_score "$results"
    click_at "$results" 64 172
    wait_gone "$results" "the result window, after OK,"

    page=$(open_from_main "$main" F2 "About The Wicketvale" 407 239 about)
    expect_icon "$page" yes "the About box"
    click_at "$page" 344 188
    wait_gone "$page" "the About box, after OK,"

    open_from_main "$main" ctrl+l Links 477 537 links >/dev/null
    page=$(open_from_main "$main" ctrl+r Readme 522 400 readme)
    click_at "$page" 244 380
    wait_gone "$page" "the readme, after OK,"
    page=$(open_from_main "$main" ctrl+w "World Cup 2003" 312 171 world_cup)
    activate "$page"
    press Return
    wait_gone "$page" "the World Cup page, after Enter,"

    # The gallery: the About box's OK with the code in the money box.
    enter_money "$main" Parvel
    page=$(open_from_main "$main" F2 "About The Wicketvale" 407 239 about_again)
    click_at "$page" 344 188
    page=$(wait_window "Easter Egg")
    expect_size "$page" 461 373 "the gallery"
    screenshot gallery "$page"
}

start_desktop
echo "Desktop on $DISPLAY at scale $scale; screenshots in $shots"
run_scenario "every window at scale $scale" scenario_every_window
