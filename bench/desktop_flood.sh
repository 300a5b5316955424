#!/usr/bin/env bash
# Floods of desktop properties, against the game and against a plain Qt program: for 5
# seconds another X client changes the root's _NET_SUPPORTING_WM_CHECK (each value a
# believable window manager) or the program's window's _NET_FRAME_EXTENTS, 100,000
# times a second; then Enter is pressed, and the time to the program's answer (the
# game's money dialog, the plain program's second window) is taken, with the program's
# resident memory before, at its peak during the flood, and after. A quiet row (no
# flood) is the baseline. Medians of RUNS runs; the game's figures beside the plain
# program's, as ratios.
#
#   bench/desktop_flood.sh BUILD_DIR [RUNS] [--rate CHANGES_PER_S] [--seconds S] [WM...]
#
# RUNS defaults to 3. Window managers: none (the X server alone) and openbox, unless
# named. Every run has an Xvfb (1280x1024x24) and window manager of its own: a flood
# can keep a window manager busy long after it ends. BUILD_DIR is a build configured
# with -DSTUMPLINE_BENCHMARKS=ON (the flooder and the plain program are benchmark
# programs). The table is printed and written, with every run, to
# BUILD_DIR/bench-desktop-flood.txt. Nothing is enforced: the exit status is non-zero
# only when a program could not be run.
set -euo pipefail

usage() {
    echo "usage: $0 BUILD_DIR [RUNS] [--rate CHANGES_PER_S] [--seconds S] [WM...]" >&2
    exit 2
}
[ $# -ge 1 ] || usage
build_dir=$(cd "$1" && pwd)
shift
runs=3
rate=100000
seconds=5
wms=()
while [ $# -gt 0 ]; do
    case $1 in
    --rate) rate=${2:?}; shift ;;
    --seconds) seconds=${2:?}; shift ;;
    none | openbox) wms+=("$1") ;;
    [1-9]*) runs=$1 ;;
    *) usage ;;
    esac
    shift
done
[ ${#wms[@]} -gt 0 ] || wms=(none openbox)

game=$build_dir/Stumpline
plain=$build_dir/bench/bench_key_window
flooder=$build_dir/bench/bench_desktop_flood
for program in "$game" "$plain" "$flooder"; do
    [ -x "$program" ] || { echo "$program is missing: configure with -DSTUMPLINE_BENCHMARKS=ON and build first" >&2; exit 2; }
done
tools=(Xvfb xdotool xprop setpriv)
[[ " ${wms[*]} " != *" openbox "* ]] || tools+=(openbox)
for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/install-deps.sh --tests)" >&2; exit 2; }
done

floods=(quiet wm-check frame-extents)
declare -A flood_name=([quiet]="quiet" [wm-check]="root _NET_SUPPORTING_WM_CHECK"
    [frame-extents]="window _NET_FRAME_EXTENTS")
declare -A window_title=([game]="The Wicketvale" [plain]="Plain window")
# shellcheck disable=SC2016 # the dollar is the title's own
declare -A answer_title=([game]='Enter Money in US $s' [plain]="Plain answer")
declare -A executable=([game]=$game [plain]=$plain)

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
program_pid=""
# Ends a process of ours: a window manager deep in a flood's backlog may not get round
# to its TERM.
stop() {
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null || true
    for _ in $(seq 40); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.05
    done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
stop_all() {
    stop "$program_pid"
    stop "$wm_pid"
    stop "$xvfb_pid"
    program_pid="" wm_pid="" xvfb_pid=""
}
cleanup() {
    stop_all
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# A private home, so that neither program reads nor changes the player's settings.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_STYLE_OVERRIDE
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY SESSION_MANAGER XAUTHORITY

start_desktop() {
    local wm=$1
    : >"$work/display"
    # setpriv: the server ends should this script be killed outright.
    setpriv --pdeathsig TERM Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
        3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    DISPLAY=":$(tr -dc 0-9 <"$work/display")"
    export DISPLAY
    [ "$wm" = openbox ] || return 0
    setpriv --pdeathsig TERM openbox >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    echo "openbox did not start" >&2
    cat "$work/openbox.log" >&2
    exit 1
}

# One run of PROGRAM (game or plain) under WM with FLOOD: appends the flooder's line,
# or "failed", to work/WM.FLOOD.PROGRAM.
run_once() {
    local wm=$1 flood=$2 program=$3 window="" line
    start_desktop "$wm"
    QT_QPA_PLATFORM=xcb "${executable[$program]}" >"$work/program.log" 2>&1 &
    program_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$program_pid" \
        --name "^${window_title[$program]}\$" 2>/dev/null | head -n 1) || true
    if [ -z "$window" ]; then
        echo "$program showed no window '${window_title[$program]}':" >&2
        cat "$work/program.log" >&2
        exit 1
    fi
    # The key goes where the X server's input focus is.
    if [ "$wm" = none ]; then
        xdotool windowfocus --sync "$window" >/dev/null 2>&1 || true
    else
        xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    fi
    # Start-up done: memory and processor settle before the flood.
    sleep 1
    if line=$("$flooder" "$program_pid" "$window" "$flood" "$seconds" "$rate" \
        "${answer_title[$program]}" 2>>"$work/flooder.log"); then
        echo "$line" >>"$work/$wm.$flood.$program"
    else
        # No answer: the line has the rest all the same.
        echo "${line:-failed}" >>"$work/$wm.$flood.$program"
    fi
    stop_all
}

total=$((runs * ${#wms[@]} * ${#floods[@]} * 2))
done_runs=0
for i in $(seq "$runs"); do
    for wm in "${wms[@]}"; do
        for flood in "${floods[@]}"; do
            # Alternate which goes first, so neither always follows the other.
            order=(game plain)
            ((i % 2)) || order=(plain game)
            for program in "${order[@]}"; do
                [ ! -t 2 ] || printf '\rrun %d/%d' $((++done_runs)) "$total" >&2
                run_once "$wm" "$flood" "$program"
            done
        done
    done
done
[ ! -t 2 ] || printf '\r%*s\r' 20 '' >&2

# The median of column COLUMN of FILE; a run without an answer counts as slower than
# any ("-" when that is the median).
median() {
    awk -v c="$2" '$1 != "failed" { v = $c; if (c == 7 && v < 0) v = 1e99; print v }' "$1" | sort -g |
        awk '{ v[NR] = $1 } END { if (NR == 0) { print "-"; exit }
              m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              print (m >= 1e98) ? "-" : m }'
}
# Growth in KiB, run by run: column A less column B.
growth() { awk -v a="$2" -v b="$3" '$1 != "failed" { print $a - $b }' "$1"; }
median_of() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

report=$build_dir/bench-desktop-flood.txt
{
    printf 'Desktop property floods: %s changes/s asked for %s s, median of %d runs, Xvfb 1280x1024x24, %s\n' \
        "$rate" "$seconds" "$runs" "$(date '+%Y-%m-%d %H:%M:%S')"
    printf 'game = %s, plain = %s\n' "$game" "$plain"
    for wm in "${wms[@]}"; do
        echo
        [ "$wm" = none ] && echo "no window manager" || echo "$wm"
        printf '  %-30s %9s   %-22s   %-22s   %-13s\n' "" "changes" "key to answer (ms)" \
            "memory growth (MiB)" "CPU in flood (s)"
        printf '  %-30s %9s   %6s %6s %8s   %6s %6s %8s   %6s %6s\n' "" "a second" \
            game plain ratio game plain ratio game plain
        for flood in "${floods[@]}"; do
            g=$work/$wm.$flood.game
            p=$work/$wm.$flood.plain
            achieved=-
            [ "$flood" = quiet ] || achieved=$(cat "$g" "$p" | awk '$1 != "failed" && $2 > 0 { print $1 / $2 }' | median_of)
            gk=$(median "$g" 7) pk=$(median "$p" 7)
            # Growth: the peak during the flood over the resident memory just before it.
            gm=$(growth "$g" 5 4 | median_of) pm=$(growth "$p" 5 4 | median_of)
            gc=$(median "$g" 3) pc=$(median "$p" 3)
            awk -v name="${flood_name[$flood]}" -v r="$achieved" -v gk="$gk" -v pk="$pk" \
                -v gm="$gm" -v pm="$pm" -v gc="$gc" -v pc="$pc" '
                function num(v, f) { return v == "-" ? "-" : sprintf(f, v) }
                function ratio(a, b) { return (a == "-" || b == "-" || b <= 0) ? "-" : sprintf("%.2fx", a / b) }
                BEGIN {
                    printf "  %-30s %9s   %6s %6s %8s   %6s %6s %8s   %6s %6s\n", name, num(r, "%.0f"),
                        num(gk, "%.1f"), num(pk, "%.1f"), ratio(gk, pk),
                        num(gm == "-" ? "-" : gm / 1024, "%.2f"), num(pm == "-" ? "-" : pm / 1024, "%.2f"),
                        ratio(gm, pm), num(gc == "-" ? "-" : gc / 1000, "%.2f"), num(pc == "-" ? "-" : pc / 1000, "%.2f")
                }'
        done
    done
    echo
    echo "key to answer \"-\": no answer within 10 s in most runs."
} | tee "$report"

{
    printf '\nEvery run: changes seconds cpu_ms rss_before hwm_flood rss_flood key_ms hwm_final rss_final (KiB)\n'
    for wm in "${wms[@]}"; do
        for flood in "${floods[@]}"; do
            for program in game plain; do
                sed "s/^/$wm $flood $program: /" "$work/$wm.$flood.$program"
            done
        done
    done
    if [ -s "$work/flooder.log" ]; then
        printf '\nThe flooder said:\n'
        cat "$work/flooder.log"
    fi
} >>"$report"
echo "(written to $report, with every run)"
