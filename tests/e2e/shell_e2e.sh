#!/usr/bin/env bash
# The built game on a private X server with a small window manager, driven with real
# clicks and keys the way a player would: splash, money dialog, main window, leaving
# the game and opening the help page. Each scenario starts a fresh game process.
#
#   shell_e2e.sh <game executable> <screenshot folder>
#
# The desktop and the helpers come from lib.sh beside this script.
set -euo pipefail
shopt -s inherit_errexit

# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "$@"

# --- Steps of these scenarios ----------------------------------------------------

# Refused money: the dialog stays, and no main window turns up, not even a moment later.
still_in_money() {
    local money=$1 why=$2 main
    shown "$money" || fail "the money dialog closed: $why"
    for _ in 1 2 3 4 5 6; do
        for main in $(game_windows "$kGameTitle"); do
            fail "the main window opened: $why ($(geometry "$main"))"
        done
        sleep 0.05
    done
}

# The exit question: a second box titled like the main window, over it.
exit_question() { wait_message_box "$kGameTitle" "$1"; }

# --- Scenarios -------------------------------------------------------------------

# The splash comes alone; a click on it leads to the money dialog, whose box holds the
# focus and an amount the game takes.
scenario_splash_click() {
    local splash money box others
    splash=$(splash_shown)
    others=$(xdotool search --all --onlyvisible --pid "$game_pid" --name '.' 2>/dev/null || true)
    [ "$others" = "$splash" ] || fail "more than the splash is shown at start: ${others//$'\n'/ }"
    screenshot splash "$splash"

    xdotool mousemove --window "$splash" 40 300 click 1
    wait_gone "$splash" "the splash, after a click,"
    money=$(money_shown)
    expect_active "$money" "the money dialog"
    expect_icon "$splash" no "the splash"
    expect_icon "$money" no "the money dialog"
    screenshot money "$money"

    # Keys reach the box: without its first letter the amount is refused...
    press Home Delete Return
    box=$(wait_message_box "$kMessageTitle")
    answer "$box" Return "the 'Wrong Money!' box"
    still_in_money "$money" "Home, Delete and Return did not change the amount in the box"
    # ...and with a letter back in front, taken.
    activate "$money"
    press Home b Return
    box=$(wait_message_box "$kMessageTitle")
    answer "$box" Return "the 'Good!' box"
    main_shown >/dev/null
}

# A refused amount keeps the player in the money dialog; an accepted one opens the
# main window in its place.
scenario_money() {
    local splash money box main
    splash=$(splash_shown)
    xdotool mousemove --window "$splash" 40 300 click 1
    money=$(money_shown)
    activate "$money"

    press ctrl+a
    xdotool type --delay 30 100
    press Return
    box=$(wait_message_box "$kMessageTitle")
    screenshot wrong_money "$box"
    local wrong_title good_title
    wrong_title=$(title_ink_width "$box" "$shots/wrong_money.png")
    answer "$box" Return "the 'Wrong Money!' box"
    still_in_money "$money" "100 was taken"
    expect_active "$money" "the money dialog, after the refusal,"

    press ctrl+a
    xdotool type --delay 30 b100
    press Return
    box=$(wait_message_box "$kMessageTitle")
    screenshot good_money "$box"
    good_title=$(title_ink_width "$box" "$shots/good_money.png")
    # A short verdict must not cost the box its title: "Money" in full over both.
    [ "$good_title" -ge 20 ] && [ "$good_title" -eq "$wrong_title" ] ||
        fail "the title 'Money' is $good_title pixels wide over 'Good!' and $wrong_title over 'Wrong Money!'"
    answer "$box" Return "the 'Good!' box"
    main=$(main_shown)
    expect_active "$main" "the main window, after 'Good!',"
    expect_icon "$main" yes "the main window"
    screenshot main "$main"
}

# The Start button clicked with the mouse; later "Enter Money Again" from the menu:
# what the player types goes into the money box, not to the button.
scenario_money_again() {
    local main money box
    main=$(reach_main_window)
    activate "$main"
    press ctrl+m
    money=$(money_shown)
    expect_active "$money" "the money dialog, shown again,"
    # Start is at 80,32 in the dialog's client area, 100 by 34.
    xdotool mousemove --window "$money" 130 49 click 1
    box=$(wait_message_box "$kMessageTitle")
    answer "$box" Return "the 'Good!' box after a click on Start"
    wait_gone "$money" "the money dialog, after 'Good!',"
    expect_active "$main" "the main window, after 'Good!',"

    press ctrl+m
    money=$(money_shown)
    expect_active "$money" "the money dialog, shown a third time,"
    # Typed straight away, as a player would: 100 is refused and the dialog stays.
    press ctrl+a
    xdotool type --delay 30 100
    press Return
    box=$(wait_message_box "$kMessageTitle")
    answer "$box" Return "the box after typing 100"
    sleep 0.3
    shown "$money" || fail "the money dialog closed: the typed 100 did not reach the money box"
}

# Closing the main window asks first; No keeps the game going.
scenario_close_no() {
    local main question
    main=$(reach_main_window)
    activate "$main"
    press alt+F4
    question=$(exit_question "$main")
    answer "$question" Escape "the exit question"
    sleep 0.3
    running "$game_pid" || fail "the game ended although the player answered No"
    shown "$main" || fail "the main window went away after No"
}

# Ctrl+C asks the same question; Yes ends the game at once and without an error.
scenario_exit_yes() {
    local main question rc=0
    main=$(reach_main_window)
    activate "$main"
    press ctrl+c
    question=$(exit_question "$main")
    activate "$question"
    press Return
    poll 1 ended "$game_pid" || fail "the game still runs 1s after Yes"
    wait "$game_pid" || rc=$?
    game_pid=""
    [ "$rc" -eq 0 ] || fail "the game ended with exit code $rc after Yes"
}

has_log() { launch_logged; }

# F1 hands the help page beside the executable to the desktop, whole, as one argument:
# help_target, the page where the program really is.
scenario_help() {
    local main expected
    main=$(reach_main_window)
    activate "$main"
    press F1
    poll 5 has_log || fail "F1 did not run xdg-open within 5s"
    sleep 0.2 # a second call would be a fault too
    expected="1 [$help_target]"
    [ "$(cat "$work/xdg-open.log")" = "$expected" ] ||
        fail "xdg-open was run as: $(cat "$work/xdg-open.log") (expected: $expected)"
}

# F1 with relative folders first on PATH (the current folder, empty, ./bin): an xdg-open
# planted in the folder the game was started from, or below it, is never run; the one in
# the absolute folder after them is.
scenario_help_relative_path() {
    local main expected
    main=$(reach_main_window)
    activate "$main"
    press F1
    poll 5 has_log || fail "F1 did not run the xdg-open on PATH within 5s"
    sleep 0.2
    [ ! -e "$work/planted.log" ] ||
        fail "F1 ran an xdg-open from a relative PATH entry: $(cat "$work/planted.log")"
    expected="1 [$game_dir/help.htm]"
    [ "$(cat "$work/xdg-open.log")" = "$expected" ] ||
        fail "xdg-open was run as: $(cat "$work/xdg-open.log") (expected: $expected)"
}

[ -f "$game_dir/help.htm" ] || fail "there is no help.htm beside the executable in $game_dir"
odd_dir="$work/Wicket vale's \"game\" & co"
mkdir -p "$odd_dir" "$work/link"
cp "$game_exe" "$game_dir/help.htm" "$odd_dir/"
ln -s "$odd_dir/$(basename "$game_exe")" "$work/link/stumpline"

# The command line, before any desktop: usage and version on standard output, exit 0,
# no window; without a display, one line that says so and exit 1.
expect_command_line() {
    local expected_rc=$1 expected_out=$2 expected_err=$3 rc=0
    shift 3
    timeout 20 "$@" >"$work/cli.out" 2>"$work/cli.err" || rc=$?
    [ "$rc" -eq "$expected_rc" ] || fail "'${*: -1}' ended with $rc, not $expected_rc: $(cat "$work/cli.err")"
    if [ -z "$expected_out" ]; then
        [ ! -s "$work/cli.out" ] || fail "'${*: -1}' printed '$(cat "$work/cli.out")'"
    else
        grep -qE "$expected_out" "$work/cli.out" ||
            fail "'${*: -1}' printed '$(cat "$work/cli.out")', not /$expected_out/"
    fi
    [ "$(cat "$work/cli.err")" = "$expected_err" ] ||
        fail "'${*: -1}' wrote to its error output: $(cat "$work/cli.err")"
}
version=$(sed -n 's/^project(Stumpline VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
for option in --help -h; do
    expect_command_line 0 '^Usage: stumpline \[--help\] \[--version\]$' "" \
        env -u DISPLAY -u WAYLAND_DISPLAY "$game_exe" "$option"
done
for option in --version -v; do
    expect_command_line 0 "^stumpline ${version//./\\.}\$" "" \
        env -u DISPLAY -u WAYLAND_DISPLAY "$game_exe" "$option"
done
expect_command_line 1 "" "stumpline: cannot open a display; start the game on a desktop" \
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$game_exe"
expect_command_line 1 "" "stumpline: cannot open a display; start the game on a desktop" \
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:987 "$game_exe"
echo "PASS: --help and --version print and exit; no display is one line and exit 1"

# A platform that does not exist is not a missing display: Qt's own words reach the
# player, and the game still exits with 1.
rc=0
timeout 20 env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$game_exe" -platform nosuch \
    >"$work/cli.out" 2>"$work/cli.err" || rc=$?
[ "$rc" -eq 1 ] || fail "'-platform nosuch' ended with $rc, not 1: $(cat "$work/cli.err")"
grep -qF 'Could not find the Qt platform plugin "nosuch"' "$work/cli.err" ||
    fail "'-platform nosuch' did not pass on what Qt said: $(cat "$work/cli.err")"
! grep -q 'cannot open a display' "$work/cli.err" ||
    fail "'-platform nosuch' blamed the display: $(cat "$work/cli.err")"
echo "PASS: an unknown platform is reported in Qt's words"

start_desktop
echo "Desktop on $DISPLAY; screenshots in $shots"
# What neither the game nor Qt knows is named, with the way to the usage, before any
# window opens. Qt's options are taken and the game refuses only the rest.
for arguments in "--bogus" "-style windows --bogus" "-display $DISPLAY --bogus"; do
    # shellcheck disable=SC2086 # one word per option
    expect_command_line 2 "" "stumpline: unknown option '--bogus'; 'stumpline --help' shows the usage" \
        "$game_exe" $arguments
done
expect_command_line 2 "" "stumpline: unexpected argument 'MATCH.TXT'; 'stumpline --help' shows the usage" \
    "$game_exe" MATCH.TXT
echo "PASS: an unknown option or argument is named, with exit 2"
run_scenario "splash alone, a click opens the money dialog" scenario_splash_click
run_scenario "money refused, then taken" scenario_money
run_scenario "money again: typing reaches the box after a click on Start" scenario_money_again
run_scenario "close box and No keep the game" scenario_close_no
run_scenario "Ctrl+C and Yes end the game" scenario_exit_yes
# From a folder whose name a shell would split, through a link as the installed game is.
help_target="$odd_dir/help.htm" run_scenario "F1 opens the help page beside the executable" \
    scenario_help "$work/link/stumpline"
# From a folder whose name is not UTF-8: no text names it, so the page goes as a file URL
# of the folder's bytes.
latin1_dir="$work/caf"$'\xe9'
mkdir -p "$latin1_dir"
cp "$game_exe" "$game_dir/help.htm" "$latin1_dir/"
help_target="file://$(/usr/bin/python3 -c 'import sys, urllib.parse
print(urllib.parse.quote(sys.argv[1].encode("utf-8", "surrogateescape"), safe="/~"))' \
    "$latin1_dir")/help.htm" run_scenario "F1 from a folder whose name is not UTF-8" \
    scenario_help "$latin1_dir/$(basename "$game_exe")"

mkdir -p "$work/start/bin"
for planted in "$work/start/xdg-open" "$work/start/bin/xdg-open"; do
    printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$planted" "$work/planted.log" >"$planted"
    chmod +x "$planted"
done
cd "$work/start"
game_path=".::bin:./bin:$work/bin:/usr/bin:/bin" \
    run_scenario "F1 with relative folders on PATH runs no xdg-open from them" \
    scenario_help_relative_path
cd - >/dev/null
