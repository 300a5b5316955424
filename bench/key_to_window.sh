#!/usr/bin/env bash
# How long a window takes to come after the key that asks for it, under each window
# manager, as a ratio to openbox's: the About box (F2), the first of its kind in a run,
# whose frame the game must learn, and the same box again, whose frame it knows.
# Optionally a second build of the game (an earlier commit's, say) is timed in the same
# run, for a before and after.
#
#   bench/key_to_window.sh BUILD_DIR [RUNS] [--before OTHER_GAME] [WM...]
#
# RUNS (3 unless given) games are started per window manager and game; each opens the
# About box twice. Window managers: openbox kwin_x11 mutter xfwm4 fluxbox icewm i3 twm
# none, unless named. The time runs from the moment wm_watch (BUILD_DIR/tests/wm_watch)
# is ready, just before xdotool presses the key, to the moment it first finds the window
# mapped; it looks every millisecond. A run that does not reach the About box within a
# minute gives no figure ("-"). The figures are reported, never enforced. It needs no
# benchmark program: BUILD_DIR is an ordinary build with its tests (BUILD_TESTING on, the
# default), which make wm_watch.
set -euo pipefail

usage() {
    echo "usage: $0 BUILD_DIR [RUNS] [--before OTHER_GAME] [WM...]" >&2
    exit 2
}
[ $# -ge 1 ] || usage
build_dir=$(cd "$1" && pwd)
shift
runs=3
before=""
wms=()
while [ $# -gt 0 ]; do
    case $1 in
    --before) before=$(readlink -f "$2"); shift ;;
    [1-9]*) runs=$1 ;;
    *) wms+=("$1") ;;
    esac
    shift
done
[ ${#wms[@]} -gt 0 ] || wms=(openbox kwin_x11 mutter xfwm4 fluxbox icewm i3 twm none)
here=$(cd "$(dirname "$0")" && pwd)
watch=$build_dir/tests/wm_watch
[ -x "$watch" ] || { echo "$watch is missing: build BUILD_DIR with its tests (BUILD_TESTING on) and Xvfb installed" >&2; exit 2; }
games=("$build_dir/Stumpline")
[ -z "$before" ] || games=("$before" "${games[@]}")
out=$build_dir/bench-key-to-window.txt
: >"$out"

# One game under one window manager, in a shell of its own (lib.sh arranges its cleanup
# on exit): prints the milliseconds to the first About box and to the second.
one_run() {
    # A game that never shows its main window (one whose windows twm asks the player to
    # place by hand) gives no figure.
    window_manager=$1 timeout 60 bash -c '
        set -euo pipefail
        shopt -s inherit_errexit
        . "$0/../tests/e2e/lib.sh"
        e2e_setup "$1" "$2"
        start_desktop >/dev/null
        [ "$window_manager" != twm ] || xdotool mousemove 0 0
        start_game
        splash=$(wait_window "$kGameTitle")
        activate "$splash"; press Return; wait_gone "$splash" "the splash"
        money=$(wait_window "$kMoneyTitle")
        activate "$money"; press Return
        box=$(wait_message_box "$kMessageTitle")
        answer "$box" Return "the Good! box"
        main=$(wait_window "$kGameTitle" "$(scaled 600)")
        times=""
        for round in 1 2; do
            activate "$main"
            "$3" "About The Wicketvale" 100 >"$work/watch.txt" &
            watcher=$!
            poll 5 grep -qx ready "$work/watch.txt"
            press F2
            wait "$watcher"
            times+=" $(sed -n "s/^seen //p" "$work/watch.txt")"
            about=$(wait_window "About The Wicketvale")
            activate "$about"; press Return; wait_gone "$about" "the About box"
        done
        echo $times
        stop_game' "$here" "$2" "$build_dir/bench-shots" "$watch"
}

median() { { grep . || true; } | sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

declare -A first later
for game in "${games[@]}"; do
    for wm in "${wms[@]}"; do
        firsts=() laters=()
        for _ in $(seq 1 "$runs"); do
            read -r a b <<<"$(one_run "$wm" "$game" 2>>"$out.log" || echo "- -")"
            [ "$a" = - ] || firsts+=("$a")
            [ "$b" = - ] || laters+=("$b")
        done
        first[$game,$wm]=$(printf '%s\n' "${firsts[@]}" | median)
        later[$game,$wm]=$(printf '%s\n' "${laters[@]}" | median)
        echo "$game $wm first: ${firsts[*]} again: ${laters[*]}" >>"$out"
    done
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || a == "" || b == "" || b == 0) print "-"; else printf "%.2f", a / b }'; }
{
    echo "Key to the About box mapped, median of $runs runs (ms), and ratio to openbox"
    for game in "${games[@]}"; do
        echo
        echo "$game"
        printf '  %-9s %8s %6s %8s %6s\n' "" first ratio again ratio
        for wm in "${wms[@]}"; do
            printf '  %-9s %8s %6s %8s %6s\n' "$wm" "${first[$game,$wm]}" \
                "$(ratio "${first[$game,$wm]}" "${first[$game,openbox]:--}")" \
                "${later[$game,$wm]}" "$(ratio "${later[$game,$wm]}" "${later[$game,openbox]:--}")"
        done
    done
} | tee -a "$out"
