#!/usr/bin/env bash
# Keys typed ahead, as a player who knows the game (or a macro tool) types them: a burst
# of keys across changes of window must leave every key where it lands when the same
# keys are typed one window at a time. Nothing lost, nothing doubled, nothing reaching a
# window the player has left.
#
# Each play is made twice, each time on a fresh game: slowly, waiting for every window
# as the other scripts do, and in bursts, each burst one xdotool call with no gap between
# its keys, waiting only between bursts for the game to settle. The two are compared:
# the windows shown and which one has the keyboard after each burst, every window met on
# the way (its title and size, in order: a burst shows and answers a message box within
# a millisecond or two), what was handed to the desktop, and pictures of the windows at
# the points the play marks (the match options show the money typed; the main window
# shows which of its buttons has the focus). The score is random: only that it is drawn
# is looked at.
#
#   burst_e2e.sh <game executable> <screenshot folder>
#
# WM_WATCH names the wm_watch the build makes (build/tests/wm_watch, taken when it is
# beside the game), which lists every window mapped. Every fault met is reported; the
# script fails at the end if there was any.
#
# The desktop and the helpers come from lib.sh beside this script.
set -euo pipefail
shopt -s inherit_errexit

# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "$@"
if [ -z "${WM_WATCH:-}" ] && [ -x "$game_dir/tests/wm_watch" ]; then
    WM_WATCH=$game_dir/tests/wm_watch
fi
if [ -z "${WM_WATCH:-}" ] || [ ! -x "$WM_WATCH" ]; then
    fail "no wm_watch to list the windows met: build it and name it in WM_WATCH"
fi

# --- The windows, as the plays name them -------------------------------------------

# A window is described by its title and its kind (the first of its window types): the
# main window and the boxes over it share a title.
declare -A kWindow=(
    [splash]="The Wicketvale (frameless)"
    [main]="The Wicketvale (normal)"
    [money]="$kMoneyTitle (utility)"
    # 'Good!' and 'Wrong Money!' alike; the windows met tell them apart by their size.
    [money_box]="Money (dialog)"
    [type]="Match Type (utility)"
    [options]="Match Options (utility)"
    [conditions_lords]="Match Conditions at Lords (utility)"
    [conditions_mcg]="Match Conditions at MCG (utility)"
    [results_bangladesh]="India vs Bangladesh -Match Results (utility)"
    [about]="About The Wicketvale (dialog)"
    # A box over the About box (a code's), or over the main window (its questions).
    [game_box]="The Wicketvale (dialog)"
)

# A window without a frame (the splash) asks for KDE's override type before the usual one.
describe() {
    local type
    type=$(xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null |
        sed -n 's/.*= _\(KDE_\)\{0,1\}NET_WM_WINDOW_TYPE_\([A-Z_]*\).*/\2/p')
    [ "$type" != OVERRIDE ] || type=frameless
    printf '%s (%s)' "$(xdotool getwindowname "$1" 2>/dev/null)" "${type,,}"
}

# "keyboard: <window>; shown: <window>, <window>...": the game's window with the keyboard
# (the window manager's active window, holding the X server's input focus), then every
# visible game window, sorted.
game_state() {
    local w active="none of the game's windows" shown=()
    w=$(xdotool getactivewindow 2>/dev/null) || w=""
    if [ -n "$w" ] && has_input_focus "$w" &&
        [ "$(xprop -id "$w" _NET_WM_PID 2>/dev/null | sed -n 's/.*= //p')" = "$game_pid" ]; then
        active=$(describe "$w")
    fi
    for w in $(xdotool search --all --onlyvisible --pid "$game_pid" --name . 2>/dev/null || true); do
        shown+=("$(describe "$w")")
    done
    printf 'keyboard: %s; shown: ' "$active"
    printf '%s\n' "${shown[@]}" | sort | paste -sd, - | sed 's/,/, /g'
}

# The state a step names: the window with the keyboard first, then the others shown.
expected_state() {
    local token shown=()
    for token in "$@"; do
        [ -n "${kWindow[$token]:-}" ] || fail "the play names an unknown window '$token'"
        shown+=("${kWindow[$token]}")
    done
    printf 'keyboard: %s; shown: ' "${kWindow[$1]}"
    printf '%s\n' "${shown[@]}" | sort | paste -sd, - | sed 's/,/, /g'
}

# --- Faults ------------------------------------------------------------------------

faults=()
fault() {
    faults+=("[$scenario] $*")
    echo "  FAULT: $*" >&2
}

# --- Waiting for the game ----------------------------------------------------------

# Waits for the state; sets state to the last one seen. Gives up after 10 s, or once
# the game has stayed in another state for quiet ms (4000 unless given): keys it lost
# will not come back.
reach_state() {
    local wanted=$1 quiet=${2:-4000} end changed now previous=""
    end=$(($(now_ms) + 10000))
    changed=$(now_ms)
    while :; do
        running "$game_pid" || { state="the game ended"; return 1; }
        state=$(game_state)
        [ "$state" != "$wanted" ] || return 0
        now=$(now_ms)
        [ "$state" = "$previous" ] || changed=$now
        previous=$state
        [ "$now" -lt "$end" ] && [ $((now - changed)) -lt "$quiet" ] || return 1
        sleep 0.05
    done
}

# Reached, and still so a moment later: a burst is taken once nothing more happens.
settled() {
    reach_state "$1" || return 1
    sleep 0.3
    state=$(game_state)
    [ "$state" = "$1" ]
}

# --- What the plays leave behind ---------------------------------------------------

# wm_watch ends with the X server, should the script end in the middle of a play.
maps_pid=""
start_maps() {
    "$WM_WATCH" --maps >"$work/maps_$1.txt" 2>/dev/null &
    maps_pid=$!
    poll 5 grep -qx ready "$work/maps_$1.txt" || fail "wm_watch --maps did not start"
}
stop_maps() {
    stop_pid "$maps_pid"
    maps_pid=""
}

# The windows met, one "<width>x<height> <title>" a line, in order.
met() { grep -vx ready "$work/maps_$1.txt" || true; }

# A picture of the window with the keyboard once two looks 100 ms apart agree; sets
# picture to its file and sum to its pixels' checksum.
window_settled() {
    local x y w h a b
    read -r x y w h <<<"$(geometry "$1")"
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$work/look.png" || return 1
    a=$(convert "$work/look.png" rgb:- | cksum) || return 1
    sleep 0.1
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$picture" || return 1
    b=$(convert "$picture" rgb:- | cksum) || return 1
    [ "$a" = "$b" ] && sum="${w}x${h} $b"
}

# The pictures of a play are numbered in the order taken: a table may name a window twice.
take_picture() {
    local name=$1 how=$2 w
    pictures_count[$how]=$((${pictures_count[$how]:-0} + 1))
    name="${pictures_count[$how]}_$name"
    picture="$shots/burst_${case_tag}_${name}_$how.png"
    sum=""
    w=$(xdotool getactivewindow 2>/dev/null) || w=""
    if [ -z "$w" ] || ! poll 3 window_settled "$w"; then
        [ "$how" = burst ] || fail "no steady picture of the window with the keyboard at '$name'"
        sum="no steady picture"
    fi
    pictures_taken[$how]+="$name $sum"$'\n'
}

# --- Playing a table ---------------------------------------------------------------

# A play is a table, one line a step or a mark:
#   slow | burst            the steps after it, up to the next mark, are typed key by
#                           key (in both plays), or as one burst (in the burst play);
#   picture <name>          the window with the keyboard is photographed (as settled);
#   <keys> > <windows> [> <check>]
#                           a step: the keys, then the windows shown once they are
#                           taken, the one with the keyboard first, and a check made
#                           when the step is played slowly ("score": the result window
#                           draws the score).
# The keys are xdotool's names, letters and digits one a key: a single xdotool key call
# then types the whole burst, with no process started between two keys.
# Every play starts on the splash.

# Sends the keys gathered as one burst, once the game rests where the player sees it
# (at), and waits for the state the last of them leads to; false when it never came.
send_burst() {
    local keys=$1 wanted=$2
    [ -n "$keys" ] || return 0
    settled "$at" || {
        fault "before the burst '$keys' the game did not rest at $at: $state"
        return 1
    }
    # A watcher held up (as on a busy machine) meets the windows of the burst only once
    # they are gone: it must list them all the same.
    [ -z "$hold_watcher" ] || kill -STOP "$maps_pid"
    # No --clearmodifiers: nothing is held down, and the keys go as they are listed.
    # shellcheck disable=SC2086 # one word a key
    xdotool key --delay 0 $keys
    local reached=yes
    settled "$wanted" || reached=""
    [ -z "$hold_watcher" ] || kill -CONT "$maps_pid"
    if [ -z "$reached" ]; then
        fault "after the burst '$keys': $state; typed slowly: $wanted." \
            "Windows met in the burst play: $(met burst | paste -sd, -)"
        return 1
    fi
    at=$wanted
}

# The result window, which has the keyboard, draws the score: the band across its top
# changes.
check_score() {
    local results
    results=$(xdotool getactivewindow)
    case $1 in
    before) band_before=$(score_band "$results") ;;
    after)
        poll 3 band_changed "$results" "$band_before" || {
            state="a result window that drew no score"
            return 1
        }
        ;;
    esac
}

# A step went wrong: typed slowly, the play is no reference (the script ends); in the
# burst play, the play stops.
step_failed() {
    [ "$1" = burst ] || fail "$2"
    fault "$2"
    stopped=yes
}

# Plays the table (how: slow or burst) on the game just started. In the burst play a
# burst the game does not settle after ends the play (the keys after it would land
# elsewhere for that reason alone); stopped is then set.
play_table() {
    local how=$1 table=$2 line keys windows check wanted mode=slow pending="" pending_at=""
    stopped=""
    at=$(expected_state splash)
    reach_state "$at" 10000 || fail "the splash did not come with the keyboard: $state"
    while IFS= read -r line; do
        line=$(sed 's/^ *//; s/ *$//' <<<"$line")
        [ -n "$line" ] || continue
        case $line in
        slow | burst | picture\ *)
            if [ "$how" = burst ] && ! send_burst "$pending" "$pending_at"; then
                stopped=yes
                return 0
            fi
            pending=""
            case $line in
            picture\ *) take_picture "${line#picture }" "$how" ;;
            *) mode=$line ;;
            esac
            continue
            ;;
        esac
        IFS='>' read -r keys windows check <<<"$line"
        keys=$(xargs <<<"$keys") check=$(xargs <<<"$check")
        # shellcheck disable=SC2086 # one word a window
        wanted=$(expected_state $windows)
        if [ "$how" = burst ] && [ "$mode" = burst ]; then
            pending+="${pending:+ }$keys"
            pending_at=$wanted
            continue
        fi
        [ -z "$check" ] || "check_$check" before
        # shellcheck disable=SC2086 # one word a key
        press --delay 30 $keys
        if ! reach_state "$wanted" 10000 || { [ -n "$check" ] && ! "check_$check" after; }; then
            step_failed "$how" "typed slowly, '$keys' left $state, not $wanted"
            return 0
        fi
        at=$wanted
    done <<<"$table"$'\nslow'
}

# One play on a fresh game, the windows met and the desktop's log kept by the play's name.
one_play() {
    local how=$1 table=$2
    start_maps "$how"
    start_game
    play_table "$how" "$table"
    cp "$work/xdg-open.log" "$work/launches_$how.txt"
    stop_game
    stop_maps
}

# What the burst play did that the slow one did not: everything that differs, each
# named. A play stopped early is only asked what it handed to the desktop that the slow
# play did not: its windows could not be the same.
compare_plays() {
    local slow burst extra
    if [ -n "$stopped" ]; then
        extra=$(grep -Fvxf "$work/launches_slow.txt" "$work/launches_burst.txt" || true)
        [ -z "$extra" ] || fault "the desktop was handed $(paste -sd, - <<<"$extra"), which typed slowly it was not"
        return 0
    fi
    if [ "$(cat "$work/launches_burst.txt")" != "$(cat "$work/launches_slow.txt")" ]; then
        fault "the desktop was handed:" \
            "$(paste -sd, - <"$work/launches_burst.txt" | sed 's/^$/nothing/');" \
            "typed slowly: $(paste -sd, - <"$work/launches_slow.txt" | sed 's/^$/nothing/')"
    fi
    slow=$(met slow) burst=$(met burst)
    [ "$burst" = "$slow" ] ||
        fault "the windows met differ: $(paste -sd, - <<<"$burst");" \
            "typed slowly: $(paste -sd, - <<<"$slow")"
    local name sum slow_sum
    while read -r name sum; do
        [ -n "$name" ] || continue
        slow_sum=$(awk -v n="$name" '$1 == n { $1 = ""; sub(/^ /, ""); print }' <<<"${pictures_taken[slow]}")
        [ "$sum" = "$slow_sum" ] ||
            fault "the window with the keyboard at '$name' looks otherwise than typed slowly:" \
                "$shots/burst_${case_tag}_${name}_burst.png against burst_${case_tag}_${name}_slow.png"
    done <<<"${pictures_taken[burst]}"
}

# How the keys of a burst queue up in the game varies from run to run: a key typed ahead
# may land right in one run and astray in the next. The burst play is made twice, unless
# the first already goes astray.
readonly kBurstRounds=2

# Plays the table slowly, then in bursts, each on a fresh game, and compares the two.
# launched is what the slow play must hand to the desktop (nothing when left out). With
# hold_watcher set, wm_watch is stopped while each burst is typed and taken.
declare -A pictures_taken pictures_count
hold_watcher=""
run_case() {
    local name=$1 table=$3 launched=${4:-} started took round before=${#faults[@]}
    case_tag=$2
    scenario=$name
    started=$(now_ms)
    pictures_taken=([slow]="")
    pictures_count=([slow]=0)
    one_play slow "$table"
    [ "$(cat "$work/launches_slow.txt")" = "$launched" ] ||
        fail "typed slowly, the play handed the desktop '$(cat "$work/launches_slow.txt")', not '$launched'"
    for round in $(seq 1 "$kBurstRounds"); do
        pictures_taken[burst]=""
        pictures_count[burst]=0
        one_play burst "$table"
        compare_plays
        [ "${#faults[@]}" -eq "$before" ] || break
    done
    took=$(($(now_ms) - started))
    local new=$((${#faults[@]} - before))
    if [ "$new" -eq 0 ]; then
        echo "PASS: $name ($((took / 1000)).$((took % 1000 / 100))s)"
    else
        echo "FAIL: $name ($new faults, in burst play $round of $kBurstRounds)"
    fi
}

# --- The plays ---------------------------------------------------------------------

# The whole game: the splash, money, a match to the score and back, money again with
# the code that makes the About box's OK show a box and hand a page to the desktop, and
# the About box closed. Each burst crosses windows.
readonly kWholeGame='
burst
    Return                      > money
    ctrl+a x y z 9              > money
    Return                      > money_box money
    Return                      > main
picture main
burst
    ctrl+p                      > type main
    Tab Down Tab Return         > options main
picture options
burst
    Up Tab Down Tab space       > conditions_mcg main
    Return                      > results_bangladesh main
    Return                      > results_bangladesh main   > score
    space                       > main
burst
    ctrl+m                      > money main
    ctrl+a K R T 4 7            > money main
    Return                      > money_box money main
    Return                      > main
burst
    F2                          > about main
    Return                      > game_box about main
    Return                      > about main
    Escape                      > main
picture main
'

# Each case: a name saying what it checks, a short tag for its pictures, and its play.
readonly kMoneyTyped='
burst
    Return                      > money
    ctrl+a x y z 9              > money
slow
    Return                      > money_box money
    Return                      > main
    ctrl+p                      > type main
    Tab Tab space               > options main
picture options
'
readonly kGoodAnswered='
slow
    Return                      > money
burst
    Return                      > money_box money
    Return                      > main
picture main
'
readonly kOpponentKeys='
slow
    Return                      > money
    Return                      > money_box money
    Return                      > main
burst
    ctrl+p                      > type main
    Tab Down Tab Return         > options main
picture options
slow
    Tab Tab space               > conditions_lords main
    Return                      > results_bangladesh main
'
readonly kMoneyAgain='
slow
    Return                      > money
    Return                      > money_box money
    Return                      > main
burst
    ctrl+m                      > money main
    Return                      > money_box money main
picture good
'
readonly kAboutCode='
slow
    Return                      > money
    ctrl+a K R T 4 7            > money
    Return                      > money_box money
    Return                      > main
burst
    F2                          > about main
    Return                      > game_box about main
    Return                      > about main
    Escape                      > main
picture main
'

start_desktop
echo "Desktop on $DISPLAY; screenshots in $shots"
# The game finds no browser but the stand-in.
game_path="$work/bin"
readonly kBestGamePage="1 [https://best-cricket-game.stumpline.example.org/]"
run_case "the whole game, typed slowly and in bursts" whole "$kWholeGame" "$kBestGamePage"
run_case "Enter on the splash, then Ctrl+A and xyz9: the money box holds xyz9" money_typed "$kMoneyTyped"
run_case "Enter twice on the money dialog: 'Good!' is answered, the main window has the keyboard" \
    good_answered "$kGoodAnswered"
hold_watcher=yes
run_case "Enter twice on the money dialog while the list of windows met is held up: the 'Good!' box is listed" \
    good_answered_held "$kGoodAnswered"
hold_watcher=""
run_case "Ctrl+P, then Tab Down Tab Return: the opponent window takes them, no web site question" \
    opponent_keys "$kOpponentKeys"
run_case "Ctrl+M, then Return: the money dialog's 'Good!' box, no e-mail question" \
    money_again "$kMoneyAgain"
run_case "F2, Return, Return, Escape with a code: one box, one page, back to the main window" \
    about_code "$kAboutCode" "$kBestGamePage"

if [ ${#faults[@]} -gt 0 ]; then
    scenario="keys typed in bursts"
    printf '  %s\n' "${faults[@]}" >&2
    fail "${#faults[@]} faults"
fi
