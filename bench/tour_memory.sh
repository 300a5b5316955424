#!/usr/bin/env bash
# Peak memory of a tour of the game: every one of the twelve windows opened and three
# matches played (bench_tour, real services, driven by clicks and keys), against a bare
# Qt window showing one label (bench_bare_label), alternating in one Xvfb session. Also
# the game stopped at its main window. Reports medians and the differences in MiB.
#
#   bench/tour_memory.sh BUILD_DIR [RUNS] [MATCHES]
#
# RUNS defaults to 5, MATCHES to 3. The target (tour at most 10 MiB above the bare
# window) is reported, never enforced. BUILD_DIR is a build configured with
# -DSTUMPLINE_BENCHMARKS=ON: the benchmark programs are built only when asked for.
set -euo pipefail
build=$(cd "${1:?usage: bench/tour_memory.sh BUILD_DIR [RUNS] [MATCHES]}" && pwd)
runs=${2:-5}
matches=${3:-3}
bare="$build/bench/bench_bare_label"
tour="$build/bench_tour"
for program in "$bare" "$tour"; do
    [ -x "$program" ] || { echo "$program is missing: build with -DSTUMPLINE_BENCHMARKS=ON" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (Debian package: time)" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; } || true
    rm -rf "$work"
}
trap cleanup EXIT

# A private home, so the tour neither reads nor changes the player's settings.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
# Xvfb picks a free display itself; setpriv: it ends (and takes its lock with it) should
# this script be killed outright.
setpriv --pdeathsig TERM Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(tr -dc 0-9 <"$work/display")" QT_QPA_PLATFORM=xcb

# Peak RSS in KiB of one run of PROGRAM [ARG...], appended to FILE.
peak() {
    local file=$1
    shift
    if ! timeout 120 /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>"$work/err"; then
        echo "$(basename "$1") failed:" >&2
        cat "$work/err" >&2
        exit 1
    fi
    [ -z "$file" ] || tail -n 1 "$work/rss" >>"$file"
}

peak "" "$bare"
peak "" "$tour" main
for _ in $(seq "$runs"); do
    peak "$work/bare" "$bare"
    peak "$work/main" "$tour" main
    peak "$work/tour" "$tour" "$matches"
done

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
b=$(median "$work/bare")
m=$(median "$work/main")
t=$(median "$work/tour")
awk -v b="$b" -v m="$m" -v t="$t" -v n="$runs" -v k="$matches" 'BEGIN {
    printf "Peak RSS, median of %d runs each, Xvfb %s\n\n", n, ENVIRON["DISPLAY"]
    printf "    %-44s %8.1f MiB\n", "bare window with one label", b / 1024
    printf "    %-44s %8.1f MiB  %+5.1f MiB  %.2fx\n", "game at its main window", m / 1024, (m - b) / 1024, m / b
    printf "    %-44s %8.1f MiB  %+5.1f MiB  %.2fx\n", sprintf("game: all twelve windows, %d matches", k),
           t / 1024, (t - b) / 1024, t / b
    printf "\n    tour - bare = %+.1f MiB (target <= 10 MiB: %s)\n", (t - b) / 1024,
           (t - b) <= 10 * 1024 ? "within" : "OVER"
}'
