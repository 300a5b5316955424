#!/usr/bin/env bash
# Start-up benchmark: time from process start to the first paint of the splash window,
# and peak memory, for the game and for a minimal Qt Widgets window, run alternately
# in the same session and reported as ratios against that reference. A third row, the
# minimal window with the splash picture and one caption, shows what a splash with
# text costs in any Qt program here: the floor under the game's own figure.
#
#   bench/startup.sh BUILD_DIR [RUNS] [--offscreen]
#
# BUILD_DIR is a build configured with -DSTUMPLINE_BENCHMARKS=ON: the benchmark programs
# are built only when asked for.
# RUNS defaults to 20 per program. The programs run on a private Xvfb screen
# (1280x1024x24) unless --offscreen asks for Qt's offscreen platform instead.
# The table is printed and written, with every run's figures, to
# BUILD_DIR/bench-startup.txt. The targets are reported, never enforced: the exit
# status is non-zero only when a program could not be run.
set -euo pipefail

usage() {
    echo "usage: $0 BUILD_DIR [RUNS] [--offscreen]" >&2
    exit 2
}

build_dir=""
runs=20
offscreen=0
for arg in "$@"; do
    case "$arg" in
    --offscreen) offscreen=1 ;;
    -h | --help) usage ;;
    *)
        if [ -z "$build_dir" ]; then
            build_dir=$arg
        elif [[ "$arg" =~ ^[1-9][0-9]*$ ]]; then
            runs=$arg
        else
            usage
        fi
        ;;
    esac
done
[ -n "$build_dir" ] || usage
build_dir=$(cd "$build_dir" && pwd)

reference="$build_dir/bench/bench_reference_window"
game="$build_dir/bench/bench_splash_first_paint"
picture="$(cd "$(dirname "$0")/.." && pwd)/resources/splash.jpg"
for program in "$reference" "$game"; do
    if [ ! -x "$program" ]; then
        echo "$program is missing: configure with -DSTUMPLINE_BENCHMARKS=ON and build first" >&2
        exit 2
    fi
done
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (Debian package: time)" >&2; exit 2; }

time_limit=60 # seconds one program may take to paint before the run counts as failed
time_ratio_target=1.2
memory_target_mib=10

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Both programs see the same environment; only the display differs between setups.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_DEBUG_PLUGINS

if [ "$offscreen" -eq 1 ]; then
    export QT_QPA_PLATFORM=offscreen
    unset DISPLAY
    platform="offscreen"
else
    command -v Xvfb >/dev/null || { echo "Xvfb is needed (Debian package: xvfb)" >&2; exit 2; }
    # Xvfb picks a free display itself and writes its number once it accepts clients.
    # -noreset: a server that resets between runs can refuse the next one. setpriv: the
    # server ends (and takes its lock with it) should this script be killed outright.
    setpriv --pdeathsig TERM Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -s "$work/display" ]; then
        echo "Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    DISPLAY=":$(tr -dc 0-9 <"$work/display")"
    export DISPLAY
    export QT_QPA_PLATFORM=xcb
    platform="Xvfb $DISPLAY 1280x1024x24"
fi

# One run of PROGRAM [ARGUMENT...]: appends "milliseconds KiB" to FILE. The start is
# stamped in the shell that then execs the program, so loading its libraries counts;
# /usr/bin/time waits on that same process and reports its peak resident set.
run_once() {
    local file=$1 program=$2
    shift 2
    local out="$work/out" rss="$work/rss" err="$work/err"
    # shellcheck disable=SC2016 # expanded by the inner shell, at the last moment
    if ! timeout "$time_limit" /usr/bin/time -f %M -o "$rss" \
        bash -c 'export STUMPLINE_BENCH_T0=${EPOCHREALTIME//[!0-9]/}000; exec "$0" "$@"' \
        "$program" "$@" >"$out" 2>"$err"; then
        echo "$(basename "$program") failed or did not paint within ${time_limit}s:" >&2
        cat "$err" >&2
        exit 1
    fi
    local ms kib
    ms=$(head -n 1 "$out")
    kib=$(tail -n 1 "$rss")
    if ! [[ "$ms" =~ ^[0-9]+(\.[0-9]+)?$ && "$kib" =~ ^[0-9]+$ ]]; then
        echo "$(basename "$program") gave no usable figures (time '$ms', memory '$kib')" >&2
        cat "$err" >&2
        exit 1
    fi
    [ -z "$file" ] || echo "$ms $kib" >>"$file"
}

# One discarded run of each first, so both start with warm file and font caches.
run_once "" "$reference"
run_once "" "$game"
run_once "" "$reference" "$picture"

: >"$work/reference"
: >"$work/game"
: >"$work/floor"
for i in $(seq "$runs"); do
    [ ! -t 2 ] || printf '\rrun %d/%d' "$i" "$runs" >&2
    # Alternate which goes first, so neither always follows the other.
    if ((i % 2)); then
        run_once "$work/reference" "$reference"
        run_once "$work/game" "$game"
        run_once "$work/floor" "$reference" "$picture"
    else
        run_once "$work/floor" "$reference" "$picture"
        run_once "$work/game" "$game"
        run_once "$work/reference" "$reference"
    fi
done
[ ! -t 2 ] || printf '\r%*s\r' 20 '' >&2

# Median and minimum of column COLUMN of FILE.
median() { awk -v c="$2" '{print $c}' "$1" | sort -g |
    awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
minimum() { awk -v c="$2" '{print $c}' "$1" | sort -g | head -n 1; }

ref_ms=$(median "$work/reference" 1)
ref_ms_min=$(minimum "$work/reference" 1)
ref_kib=$(median "$work/reference" 2)
ref_kib_min=$(minimum "$work/reference" 2)
game_ms=$(median "$work/game" 1)
game_ms_min=$(minimum "$work/game" 1)
game_kib=$(median "$work/game" 2)
game_kib_min=$(minimum "$work/game" 2)
floor_ms=$(median "$work/floor" 1)
floor_ms_min=$(minimum "$work/floor" 1)
floor_kib=$(median "$work/floor" 2)
floor_kib_min=$(minimum "$work/floor" 2)

report="$build_dir/bench-startup.txt"
awk -v runs="$runs" -v platform="$platform" -v when="$(date '+%Y-%m-%d %H:%M:%S')" \
    -v rm="$ref_ms" -v rmn="$ref_ms_min" -v rk="$ref_kib" -v rkn="$ref_kib_min" \
    -v gm="$game_ms" -v gmn="$game_ms_min" -v gk="$game_kib" -v gkn="$game_kib_min" \
    -v fm="$floor_ms" -v fmn="$floor_ms_min" -v fk="$floor_kib" -v fkn="$floor_kib_min" \
    -v tt="$time_ratio_target" -v mt="$memory_target_mib" 'BEGIN {
    printf "Start-up to first paint, %d runs each, %s, %s\n\n", runs, platform, when
    printf "%-18s %18s   %18s\n", "", "first paint (ms)", "peak RSS (MiB)"
    printf "%-18s %8s %9s   %8s %9s\n", "", "median", "min", "median", "min"
    printf "%-18s %8.1f %9.1f   %8.1f %9.1f\n", "reference window", rm, rmn, rk / 1024, rkn / 1024
    printf "%-18s %8.1f %9.1f   %8.1f %9.1f\n", "game splash", gm, gmn, gk / 1024, gkn / 1024
    printf "%-18s %8.1f %9.1f   %8.1f %9.1f\n", "picture + caption", fm, fmn, fk / 1024, fkn / 1024
    ratio = gm / rm
    diff = (gk - rk) / 1024
    printf "\ntime:   game / reference = %.2fx   (target <= %.1fx: %s; minima give %.2fx)\n",
        ratio, tt, ratio <= tt ? "within" : "OVER", gmn / rmn
    printf "memory: game - reference = %+.1f MiB (target <= %d MiB: %s)\n", diff, mt,
        diff <= mt ? "within" : "OVER"
    printf "floor:  picture + caption / reference = %.2fx; game / floor = %.2fx\n", fm / rm, gm / fm
}' | tee "$report"

{
    printf '\nEvery run, in the order run (odd runs start with the reference)\n'
    printf '%-4s %14s %14s   %14s %14s   %14s %14s\n' run "reference ms" "reference KiB" \
        "game ms" "game KiB" "floor ms" "floor KiB"
    paste -d ' ' "$work/reference" "$work/game" "$work/floor" |
        awk '{printf "%-4d %14.3f %14d   %14.3f %14d   %14.3f %14d\n", NR, $1, $2, $3, $4, $5, $6}'
} >>"$report"
echo "(written to $report, with every run)"
