#!/usr/bin/env bash
# Big tip files: the first load of each against `cat FILE >/dev/null`, a reload of it
# unchanged against the same, and the peak memory of a process that loads it against
# the file's size. Three files are generated in a temporary folder, one at a time, and
# removed afterwards:
#   one line        MB megabytes of 'x' without a line end
#   empty lines     MB megabytes of CR bytes: MB million empty lines
#   ordinary lines  MB megabytes of ~65-byte lines ended by CR LF
#
#     bench/tip_load.sh BUILD_DIR [MB] [RUNS]      (200 MB and 5 runs by default)
#
# BUILD_DIR is a build configured with -DSTUMPLINE_BENCHMARKS=ON: the benchmark programs
# are built only when asked for.
set -euo pipefail
build=${1:?usage: bench/tip_load.sh BUILD_DIR [MB] [RUNS]}
megabytes=${2:-200}
runs=${3:-5}
program="$build/bench/bench_tip_load"
[ -x "$program" ] || { echo "$program is missing: build with -DSTUMPLINE_BENCHMARKS=ON" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 1; }

bytes=$((megabytes * 1000000))
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
file="$folder/MATCH.TXT"

generate() {
    case $1 in
    one) head -c "$bytes" /dev/zero | tr '\0' x ;;
    empty) head -c "$bytes" /dev/zero | tr '\0' '\r' ;;
    ordinary)
        (awk -v n=$((bytes / 60 + 1)) 'BEGIN { for (i = 0; i < n; i++)
            printf "Tip %d: the pitch is dry, bounce is low, outfield is quick\r\n", i }' || true) |
            head -c "$bytes" ;;
    esac >"$file"
}

milliseconds() { awk -v s="$1" -v e="$2" 'BEGIN { printf "%.1f", (e - s) / 1e6 }'; }
smallest() { sort -g | head -n 1; }
# Peak resident memory in KiB of one run of the program.
peak() {
    /usr/bin/time -f %M -o "$folder/peak" "$program" "$file" "$1" >/dev/null 2>&1
    cat "$folder/peak"
}

printf 'x\r\n' >"$file"
baseline=$(peak 1)

echo "Big tip files, $megabytes MB each; times are the least of $runs runs; $(nproc) cores"
echo "memory of the program with a one-line file: $((baseline / 1024)) MiB (in every peak below)"
echo
printf '%-15s %10s %8s %11s %7s %9s %7s %9s %8s\n' "" lines "cat ms" "1st load ms" ratio \
    "reload ms" ratio "peak MiB" "/ size"
for kind in one empty ordinary; do
    generate "$kind"
    cat "$file" >/dev/null # into the page cache, for both
    cats=() firsts=() reloads=()
    for ((run = 0; run < runs; run++)); do
        start=$(date +%s%N)
        cat "$file" >/dev/null
        end=$(date +%s%N)
        cats+=("$(milliseconds "$start" "$end")")
        out=$("$program" "$file" 3 2>/dev/null)
        firsts+=("$(awk '/^load 1:/ { print $3 }' <<<"$out")")
        reloads+=("$(awk '/^load [23]:/ { print $3 }' <<<"$out" | smallest)")
    done
    lines=$(awk -F'[ ,]+' '/^lines:/ { print $2 / 3 }' <<<"$out") # three loads
    cat_ms=$(printf '%s\n' "${cats[@]}" | smallest)
    first_ms=$(printf '%s\n' "${firsts[@]}" | smallest)
    reload_ms=$(printf '%s\n' "${reloads[@]}" | smallest)
    rss=$(peak 3)
    case $kind in one) name="one line" ;; empty) name="empty lines" ;; ordinary) name="ordinary lines" ;; esac
    awk -v name="$name" -v lines="$lines" -v c="$cat_ms" -v f="$first_ms" -v r="$reload_ms" \
        -v rss="$rss" -v size="$bytes" 'BEGIN {
        printf "%-15s %10d %8.1f %11.1f %6.2fx %9.1f %6.2fx %9.1f %7.2fx\n",
               name, lines, c, f, f / c, r, r / c, rss / 1024, rss * 1024 / size }'
    rm -f "$file"
done
echo
echo "targets: first load <= 2x cat; peak memory <= 1.5x the file size (three loads in one run)"
