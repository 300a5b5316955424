#!/usr/bin/env bash
# The whole game with the keyboard alone, in the built game: no clicks, and no window is
# brought forward by hand; every key goes to whatever has the focus. Through the splash
# and the money, a match to the score and back, the web site button, the About box with
# its credit link, the gallery through its code, a link of the links page, the readme,
# the World Cup page, the help page and the exit.
#
#   keyboard_e2e.sh <game executable> <screenshot folder>
#
# The desktop and the helpers come from lib.sh beside this script.
set -euo pipefail
shopt -s inherit_errexit

# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "$@"

# Answers the message box, which must have the focus, with a key.
key_answer() {
    local box=$1 key=$2 what=$3
    focused "$box" "$what"
    press "$key"
    wait_gone "$box" "$what, answered with $key,"
}

has_launched() { grep -Fxq "1 [$1]" "$work/xdg-open.log"; }

expect_launched() {
    poll 5 has_launched "$1" ||
        fail "$2 did not hand '$1' to the desktop; it got: $(cat "$work/xdg-open.log")"
}

# Splash and money by Enter; the main window takes the focus.
keyboard_to_main() {
    local splash money box main
    splash=$(splash_shown)
    focused "$splash" "the splash"
    press Return
    wait_gone "$splash" "the splash, after Enter,"
    money=$(money_shown)
    focused "$money" "the money dialog"
    press Return
    box=$(wait_message_box "$kMessageTitle")
    key_answer "$box" Return "the 'Good!' box"
    main=$(main_shown)
    focused "$main" "the main window"
    echo "$main"
}

# Opponent: Tab to the list, Down for the next opponent, Tab to Start, Enter. Options:
# Up for 40 overs, Tab, Down for the ground after Lords, Tab to OK, Space. The pitch
# report: Enter on OK. The result: Enter draws the score, Space on OK goes back.
keyboard_match() {
    local main=$1 type options conditions results before
    press ctrl+p
    type=$(wait_window "Match Type")
    focused "$type" "the opponent window"
    press Tab Down Tab
    screenshot keyboard_match_type "$type"
    press Return
    options=$(wait_window "Match Options")
    wait_gone "$type" "the opponent window, after Enter on Start,"
    focused "$options" "the options window"
    press Up Tab Down Tab
    press space
    conditions=$(wait_window "Match Conditions at MCG")
    wait_gone "$options" "the options window, after Space on OK,"
    focused "$conditions" "the conditions window"
    screenshot keyboard_match_conditions "$conditions"
    press Return
    results=$(wait_window "India vs Bangladesh -Match Results")
    wait_gone "$conditions" "the conditions window, after Enter on OK,"
    focused "$results" "the result window"
    screenshot keyboard_match_results "$results"
    before=$(score_band "$results")
    press Return
    poll 3 band_changed "$results" "$before" || fail "Enter drew no score in the result window"
    screenshot keyboard_match_score "$results"
    press space
    wait_gone "$results" "the result window, after Space on OK,"
    focused "$main" "the main window, after the match,"
}

# The main window's buttons: the e-mail one has the focus, Tab moves to the web site
# one, Enter asks, and Enter (Yes) opens the site.
keyboard_web_site() {
    local main=$1 box
    press Tab Return
    box=$(wait_message_box "$kGameTitle" "$main")
    key_answer "$box" Return "the web site question"
    expect_launched "https://stumpline.example.org/wicketvale/" "Enter on the web site button"
    focused "$main" "the main window, after the web site question,"
}

# The gallery's code typed into the money box, then the About box: Tab twice to the
# developer's name and Enter mails him; back to OK with Shift+Tab and Enter opens the
# gallery; Tab steps through its pictures and Escape closes it.
keyboard_about_and_gallery() {
    local main=$1 money box about gallery
    press ctrl+m
    money=$(money_shown)
    focused "$money" "the money dialog, again"
    press ctrl+a
    xdotool type --delay 30 Parvel
    press Return
    box=$(wait_message_box "$kMessageTitle")
    key_answer "$box" Return "the 'Good!' box for the gallery's code"
    wait_gone "$money" "the money dialog, after the gallery's code,"
    focused "$main" "the main window, after the money"
    press F2
    about=$(wait_window "About The Wicketvale")
    focused "$about" "the About box"
    press Tab Tab
    screenshot keyboard_about "$about"
    press Return
    expect_launched "mailto:kiran.covedrive@stumpline.example.org?subject=TheWicketvale" \
        "Enter on the developer's name"
    press shift+Tab shift+Tab Return
    gallery=$(wait_window "Easter Egg")
    wait_gone "$about" "the About box, after OK with the gallery's code,"
    focused "$gallery" "the gallery"
    press Tab Tab Tab
    screenshot keyboard_gallery "$gallery"
    press Escape
    wait_gone "$gallery" "the gallery, after Escape,"
    focused "$main" "the main window, after the gallery"
}

# The links page: the banner has the focus, Tab reaches the first text link and Enter
# opens it; Escape closes the page.
keyboard_links() {
    local main=$1 page
    press ctrl+l
    page=$(wait_window "Links")
    focused "$page" "the links page"
    press Tab
    screenshot keyboard_links "$page"
    press Return
    expect_launched "https://cricinfo.stumpline.example.org/" "Enter on Cricinfo"
    shown "$page" || fail "the links page closed after a link opened"
    press Escape
    wait_gone "$page" "the links page, after Escape,"
    focused "$main" "the main window, after the links page"
}

# The readme scrolls with Page Down; Tab to OK and Enter go back.
keyboard_readme() {
    local main=$1 page
    press ctrl+r
    page=$(wait_window "Readme")
    focused "$page" "the readme"
    press Next Next
    screenshot keyboard_readme "$page"
    press Tab Return
    wait_gone "$page" "the readme, after Enter on OK,"
    focused "$main" "the main window, after the readme"
}

keyboard_world_cup() {
    local main=$1 page
    press ctrl+w
    page=$(wait_window "World Cup 2003")
    focused "$page" "the World Cup page"
    press Return
    wait_gone "$page" "the World Cup page, after Enter,"
    focused "$main" "the main window, after the World Cup page"
}

has_help() { grep -q '/help\.htm\]$' "$work/xdg-open.log"; }

scenario_keyboard() {
    local main question rc=0
    main=$(keyboard_to_main)
    keyboard_match "$main"
    keyboard_web_site "$main"
    keyboard_about_and_gallery "$main"
    keyboard_links "$main"
    keyboard_readme "$main"
    keyboard_world_cup "$main"
    press F1
    poll 5 has_help || fail "F1 did not open the help page: $(cat "$work/xdg-open.log")"
    press ctrl+c
    question=$(wait_message_box "$kGameTitle" "$main")
    focused "$question" "the exit question"
    press Return
    poll 2 ended "$game_pid" || fail "the game still runs 2s after Yes to the exit question"
    wait "$game_pid" || rc=$?
    game_pid=""
    [ "$rc" -eq 0 ] || fail "the game ended with exit code $rc after Yes"
}

start_desktop
echo "Desktop on $DISPLAY; screenshots in $shots"
game_path="$work/bin" run_scenario "the whole game with the keyboard alone" scenario_keyboard
