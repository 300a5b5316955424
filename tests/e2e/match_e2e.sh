#!/usr/bin/env bash
# Matches in the built game, played with real clicks and keys: opponent, options,
# pitch report, result and score, then more matches with the choices carried over; the
# tips setting in the player's settings file turning the last two windows off; and
# Alt+F4, which the pitch report refuses and the options take as the end of the match.
# Each scenario starts a fresh game process.
#
#   match_e2e.sh <game executable> <screenshot folder>
#
# The desktop and the helpers come from lib.sh beside this script.
set -euo pipefail
shopt -s inherit_errexit

# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "$@"

readonly kTypeTitle="Match Type"
readonly kOptionsTitle="Match Options"

# Where the settings of the game land for the player (QSettings, ini format).
settings_file() { echo "$HOME/.config/Stumpline/Stumpline.conf"; }

# A fresh settings file: none at all, or one holding the tips setting.
fresh_settings() {
    rm -rf "$(dirname "$(settings_file)")"
    [ $# -eq 0 ] && return 0
    mkdir -p "$(dirname "$(settings_file)")"
    printf '[Options]\nShow%%20Tips%%20at%%20Startup=%s\n' "$1" >"$(settings_file)"
}

# The value of a key in a section of the settings file; empty when it is not there.
setting() {
    local section=$1 key=$2
    [ -f "$(settings_file)" ] || return 0
    awk -v section="[$section]" -v key="$key" '
        /^\[/ { inside = ($0 == section); next }
        inside && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
    ' "$(settings_file)"
}

# --- Windows of a match ----------------------------------------------------------

expect_tool_window() {
    [[ $(window_type "$1") == *UTILITY* ]] || fail "$2 is not a tool window ($(window_type "$1"))"
}

# The window asks the desktop for no close box: its Motif hints list the functions it
# allows, and closing is not among them. (openbox draws the box all the same, which is
# why Alt+F4 has to be refused by the game itself.)
expect_no_close_box() {
    local hints flags functions
    hints=$(xprop -id "$1" _MOTIF_WM_HINTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ,)
    read -r flags functions _ <<<"$hints"
    [ -n "$flags" ] && (((flags & 1) && !(functions & 0x21))) ||
        fail "$2 offers a close box (Motif hints: ${hints:-none})"
}

# Sets found to a visible game window whose title starts with the prefix.
find_titled() {
    local w
    running "$game_pid" || fail "the game ended while waiting for a window '$1...'"
    for w in $(xdotool search --all --onlyvisible --pid "$game_pid" \
        --name "$(title_regex "$1" | sed 's/\$$//')" 2>/dev/null || true); do
        found=$w
        return 0
    done
    return 1
}

# Waits for the window whose title starts like the expected one, then insists on the
# whole title: a wrong one is reported as it is rather than as a window that never came.
wait_title() {
    local title=$1 prefix=$2 found="" actual
    poll 10 find_titled "$prefix" || fail "no visible window '$prefix...' after 10s (expected '$title')"
    actual=$(xdotool getwindowname "$found")
    [ "$actual" = "$title" ] || fail "the window is titled '$actual', not '$title'"
    echo "$found"
}

# The visible game windows, as "id 'title'" words on one line.
visible_game_windows() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$game_pid" --name . 2>/dev/null || true); do
        printf "%s '%s' " "$w" "$(xdotool getwindowname "$w" 2>/dev/null)"
    done
}

only_main_shown() {
    local main=$1 others
    others=$(xdotool search --all --onlyvisible --pid "$game_pid" --name . 2>/dev/null || true)
    [ "$others" = "$main" ]
}

# Ctrl+P on the main window: the opponent window, with the Start button.
open_match_type() {
    local main=$1 type
    activate "$main"
    press ctrl+p
    type=$(wait_window "$kTypeTitle")
    expect_size "$type" 320 133 "the opponent window"
    expect_tool_window "$type" "the opponent window"
    expect_icon "$type" yes "the opponent window"
    echo "$type"
}

# Start pressed one way or another: the options window in place of the opponent window.
options_after_start() {
    local type=$1 how=$2 options
    options=$(wait_window "$kOptionsTitle")
    expect_size "$options" 275 162 "the options window"
    expect_icon "$options" no "the options window"
    wait_gone "$type" "the opponent window, after Start ($how),"
    echo "$options"
}

# OK on the options: the pitch report for the ground, placed by the game, without a
# close box.
conditions_after_ok() {
    local options=$1 ground=$2 conditions
    xdotool mousemove --window "$options" 152 140 click 1
    conditions=$(wait_title "Match Conditions at $ground" "Match Conditions")
    wait_gone "$options" "the options window, after OK,"
    expect_size "$conditions" 442 276 "the conditions window"
    expect_client_at "$conditions" 158 157 "the conditions window"
    expect_tool_window "$conditions" "the conditions window"
    expect_icon "$conditions" no "the conditions window"
    expect_no_close_box "$conditions" "the conditions window"
    echo "$conditions"
}

# OK on the pitch report: the result of the match against the opponent in its place.
results_after_ok() {
    local conditions=$1 opponent=$2 results
    xdotool mousemove --window "$conditions" 72 180 click 1
    results=$(wait_title "India vs $opponent -Match Results" "India vs ")
    wait_gone "$conditions" "the conditions window, after OK,"
    expect_size "$results" 450 238 "the result window"
    expect_client_at "$results" 157 156 "the result window"
    expect_tool_window "$results" "the result window"
    expect_icon "$results" no "the result window"
    expect_no_close_box "$results" "the result window"
    echo "$results"
}

# OK on the result: back to the main window, in front.
back_to_main() {
    local results=$1 main=$2
    xdotool mousemove --window "$results" 64 172 click 1
    wait_gone "$results" "the result window, after OK,"
    shown "$main" || fail "the main window is not shown after the match"
    expect_active "$main" "the main window, after the match,"
}

# --- The score -------------------------------------------------------------------

# The band across the top of the result window, down to the tip box: where the score
# is drawn, and where a second score would show below the first.
readonly kScoreBandH=72

# A checksum of the band's pixels as they are on the screen (with their byte count,
# which is never 0).
score_band() {
    local x y w h sum
    read -r x y w h <<<"$(geometry "$1")"
    sum=$(import -window root -crop "${w}x${kScoreBandH}+${x}+${y}" +repage rgb:- | cksum)
    [ "${sum##* }" -gt 0 ] && echo "$sum"
}

band_settled() {
    local a b
    a=$(score_band "$1") || return 1
    sleep 0.1
    b=$(score_band "$1") || return 1
    [ "$a" = "$b" ] && band=$b
}

# Sets band to the band's checksum once two looks 100 ms apart agree.
settled_band() { poll 3 band_settled "$1" || fail "the top of the result window keeps changing"; }

band_changed() {
    local now
    now=$(score_band "$1") && [ "$now" != "$2" ]
}

# --- Scenarios -------------------------------------------------------------------

# The next entry of a drop-down, picked from its list: a click opens the list, Down
# and Return take the entry below the current one.
pick_next() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
    press Down Return
}

# A match by clicks from the main window and back, against the opponent on the ground
# (pick: after choosing the next entries of both lists).
quick_match() {
    local main=$1 opponent=$2 ground=$3 pick=${4:-} type options conditions results
    type=$(open_match_type "$main")
    [ -z "$pick" ] || pick_next "$type" 172 68
    xdotool mousemove --window "$type" 164 112 click 1
    options=$(options_after_start "$type" "a click")
    [ -z "$pick" ] || pick_next "$options" 192 68
    conditions=$(conditions_after_ok "$options" "$ground")
    results=$(results_after_ok "$conditions" "$opponent")
    back_to_main "$results" "$main"
}

# The whole road of a match, partly by keys and partly by clicks, then three more
# through the windows the first one left behind: the opponent and the ground chosen
# show in the titles, and stay chosen for the next match.
scenario_matches() {
    local main type options conditions results band before after
    main=$(reach_main_window)

    type=$(open_match_type "$main")
    expect_centred "$type" "the opponent window"
    expect_active "$type" "the opponent window"
    screenshot match_type "$type"
    # The badge comes first in tab order and has the focus; Tab moves on to the
    # drop-down, Tab again to Start, and Space presses it.
    press Tab Tab
    press space
    options=$(options_after_start "$type" "Tab and Space")
    expect_centred "$options" "the options window"
    screenshot match_options "$options"

    conditions=$(conditions_after_ok "$options" Lords)
    screenshot match_conditions "$conditions"

    # The pitch report stays until its OK is pressed.
    activate "$conditions"
    press alt+F4
    sleep 0.5
    shown "$conditions" || fail "Alt+F4 closed the conditions window"
    running "$game_pid" || fail "the game ended on Alt+F4 on the conditions window"

    results=$(results_after_ok "$conditions" Australia)
    expect_active "$results" "the result window"
    screenshot match_results "$results"

    # Return draws the score once at the top left; a second Return draws nothing more.
    settled_band "$results"
    before=$band
    press Return
    poll 3 band_changed "$results" "$before" || fail "Return drew no score in the result window"
    settled_band "$results"
    after=$band
    press Return
    sleep 0.5
    [ "$(score_band "$results")" = "$after" ] || fail "a second Return changed the score"
    screenshot match_score "$results"

    back_to_main "$results" "$main"

    # A match with the tips shown leaves the setting in the player's settings file.
    [ "$(setting Options 'Show%20Tips%20at%20Startup')" = 1 ] ||
        fail "the settings file does not hold Show Tips at Startup=1 in [Options]:" \
            "$(cat "$(settings_file)" 2>/dev/null || echo "no $(settings_file)")"

    # The second match: the same opponent, the ground named once in the title.
    quick_match "$main" Australia Lords
    # The third: the opponent after Australia and the ground after Lords, picked from
    # their lists; the fourth keeps them.
    quick_match "$main" Bangladesh MCG pick
    quick_match "$main" Bangladesh MCG
}

# With the tips setting at 0 the match ends after the options: no pitch report, no
# result, the main window left as it was, the setting untouched, and the next match
# starts as usual.
scenario_tips_off() {
    local main type options watch_end
    main=$(reach_main_window)
    type=$(open_match_type "$main")
    xdotool mousemove --window "$type" 164 112 click 1
    options=$(options_after_start "$type" "a click")
    xdotool mousemove --window "$options" 152 140 click 1
    wait_gone "$options" "the options window, after OK,"
    watch_end=$(($(now_ms) + 1500))
    while [ "$(now_ms)" -lt "$watch_end" ]; do
        only_main_shown "$main" ||
            fail "with tips off, more than the main window is shown after the options:" \
                "$(visible_game_windows)"
        sleep 0.05
    done
    running "$game_pid" || fail "the game ended after the options with tips off"
    expect_active "$main" "the main window, after the options with tips off,"
    [ "$(setting Options 'Show%20Tips%20at%20Startup')" = 0 ] ||
        fail "the tips setting changed: $(cat "$(settings_file)" 2>/dev/null || echo "no file")"

    type=$(open_match_type "$main")
    expect_active "$type" "the opponent window of the next match"
}

# Alt+F4 leaves a match while the options are open (unlike the pitch report): the
# main window takes over, and the game goes on.
scenario_alt_f4_options() {
    local main type options
    main=$(reach_main_window)
    type=$(open_match_type "$main")
    xdotool mousemove --window "$type" 164 112 click 1
    options=$(options_after_start "$type" "a click")
    activate "$options"
    press alt+F4
    wait_gone "$options" "the options window, after Alt+F4,"
    only_main_shown "$main" || fail "after Alt+F4 on the options: $(visible_game_windows)"
    expect_active "$main" "the main window, after Alt+F4 on the options,"
    running "$game_pid" || fail "the game ended on Alt+F4 on the options"
}

start_desktop
echo "Desktop on $DISPLAY; screenshots in $shots"
fresh_settings
run_scenario "a match from opponent to score, then three more" scenario_matches
fresh_settings 0
run_scenario "tips off: the match ends after the options" scenario_tips_off
fresh_settings
run_scenario "Alt+F4 on the options ends the match" scenario_alt_f4_options
