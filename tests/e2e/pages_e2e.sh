#!/usr/bin/env bash
# The pages opened from the main window's menus, in the built game, driven with real
# keys and clicks: the World Cup 2003 page answers Enter and ignores Escape; the links
# page opens a link on a double click only. Each scenario starts
# a fresh game process.
#
#   pages_e2e.sh <game executable> <screenshot folder>
#
# The desktop and the helpers come from lib.sh beside this script.
set -euo pipefail
shopt -s inherit_errexit

# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "$@"

readonly kWorldCupTitle="World Cup 2003"

scenario_world_cup() {
    local main page
    main=$(reach_main_window)
    activate "$main"
    press ctrl+w
    page=$(wait_window "$kWorldCupTitle")
    expect_size "$page" 312 171 "the World Cup page"
    [[ $(window_type "$page") == *UTILITY* ]] || fail "the World Cup page is not a tool window"
    expect_centred "$page" "the World Cup page"
    expect_icon "$page" yes "the World Cup page"
    expect_active "$page" "the World Cup page"
    screenshot world_cup "$page"
    # Escape is no one's key here; Enter is OK's.
    press Escape
    sleep 0.3
    shown "$page" || fail "Escape closed the World Cup page"
    press Return
    wait_gone "$page" "the World Cup page, after Enter,"
    expect_active "$main" "the main window, after OK on the World Cup page,"
    # Again: the same page comes back.
    press ctrl+w
    [ "$(wait_window "$kWorldCupTitle")" = "$page" ] || fail "a second World Cup page was made"
}

launched() { launch_logged; }

# The links page: a single click on "Cricinfo" opens nothing, a double click hands its
# address to the desktop.
scenario_links() {
    local main page
    main=$(reach_main_window)
    activate "$main"
    press ctrl+l
    page=$(wait_window "Links")
    expect_size "$page" 477 537 "the links page"
    expect_icon "$page" yes "the links page"
    # A fixed frame with a title bar and a close box: the desktop is asked for neither a
    # minimize nor a maximize button, nor may it offer those functions (Motif hints:
    # flags, functions, decorations).
    local hints flags functions decorations
    hints=$(xprop -id "$page" _MOTIF_WM_HINTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ,)
    read -r flags functions decorations _ <<<"$hints"
    [ -n "$decorations" ] && ((flags & 2)) && !((decorations & 0x60)) &&
        { !((flags & 1)) || !((functions & 0x18)); } ||
        fail "the links page asks for minimize or maximize buttons (Motif hints: ${hints:-none})"
    screenshot links "$page"
    # "Cricinfo" sits at 24,104, 81 by 27.
    xdotool mousemove --window "$page" 64 117 click 1
    sleep 0.6
    ! launched || fail "a single click launched: $(cat "$work/xdg-open.log")"
    xdotool click --repeat 2 --delay 80 1
    poll 5 launched || fail "a double click on Cricinfo launched nothing within 5s"
    sleep 0.2
    [ "$(cat "$work/xdg-open.log")" = "1 [https://cricinfo.stumpline.example.org/]" ] ||
        fail "the double click launched: $(cat "$work/xdg-open.log")"
    shown "$page" || fail "the links page closed after a launch"
}

# The readme: its text painted in the box, and OK back to the main window.
scenario_readme() {
    local main page x y w h
    main=$(reach_main_window)
    activate "$main"
    press ctrl+r
    page=$(wait_window "Readme")
    expect_size "$page" 522 400 "the readme"
    read -r x y w h <<<"$(geometry "$page")"
    expect_icon "$page" no "the readme"
    screenshot readme "$page"
    # The first line of the text box (at 32,16) holds ink: the title.
    poll 3 painted readme_top $((x + 36)) $((y + 18)) 120 14 ||
        fail "the readme's first line is blank"
    # OK sits at 176,368, 137 by 25.
    xdotool mousemove --window "$page" 244 380 click 1
    wait_gone "$page" "the readme, after OK,"
    expect_active "$main" "the main window, after OK on the readme,"
}

start_desktop
echo "Desktop on $DISPLAY; screenshots in $shots"
run_scenario "World Cup 2003: Enter closes, Escape does not" scenario_world_cup
run_scenario "Links: a double click on Cricinfo opens its address" scenario_links
run_scenario "Readme: the text, and OK back to the main window" scenario_readme
