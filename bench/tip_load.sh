#!/usr/bin/env bash
# Loading tip files: the first load of each against `cat FILE >/dev/null`, and a reload
# of it unchanged against the same. The files are the game's own MATCH.TXT and
# RESULTS.TXT (a few kilobytes each), and four generated in a temporary folder, as big
# as the game reads (BYTES, tips::kLargestFile by default), one at a time:
#   one line        'x' without a line end
#   empty lines     CR bytes: an empty line for every byte
#   short lines     a letter and a CR: a line with text for every two bytes
#   ordinary lines  ~65-byte lines ended by CR LF
#
#     bench/tip_load.sh BUILD_DIR [RUNS] [BYTES]      (20 runs by default)
#
# BUILD_DIR is a build configured with -DSTUMPLINE_BENCHMARKS=ON: the benchmark programs
# are built only when asked for.
set -euo pipefail
build=${1:?usage: bench/tip_load.sh BUILD_DIR [RUNS] [BYTES]}
runs=${2:-20}
program="$build/bench/bench_tip_load"
[ -x "$program" ] || { echo "$program is missing: build with -DSTUMPLINE_BENCHMARKS=ON" >&2; exit 1; }
bytes=${3:-$("$program" --largest 2>/dev/null)}
resources="$(cd "$(dirname "$0")/../resources" && pwd)"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
file="$folder/MATCH.TXT"

generate() {
    case $1 in
    own-match) cat "$resources/MATCH.TXT" ;;
    own-results) cat "$resources/RESULTS.TXT" ;;
    one) head -c "$bytes" /dev/zero | tr '\0' x ;;
    empty) head -c "$bytes" /dev/zero | tr '\0' '\r' ;;
    short) { yes $'x\r' | tr -d '\n' || true; } | head -c "$bytes" ;;
    ordinary)
        (awk -v n=$((bytes / 60 + 1)) 'BEGIN { for (i = 0; i < n; i++)
            printf "Tip %d: the pitch is dry, bounce is low, outfield is quick\r\n", i }' || true) |
            head -c "$bytes" ;;
    esac >"$file"
}

milliseconds() { awk -v s="$1" -v e="$2" 'BEGIN { printf "%.3f", (e - s) / 1e6 }'; }
smallest() { sort -g | head -n 1; }

echo "Tip files; times are the least of $runs runs; $(nproc) cores; generated files of $bytes bytes"
echo
printf '%-15s %8s %8s %8s %11s %7s %9s %7s\n' "" bytes lines "cat ms" "1st load ms" ratio \
    "reload ms" ratio
for kind in own-match own-results one empty short ordinary; do
    generate "$kind"
    cat "$file" >/dev/null # into the page cache, for both
    cats=() firsts=() reloads=()
    for ((run = 0; run < runs; run++)); do
        start=$(date +%s%N)
        cat "$file" >/dev/null
        end=$(date +%s%N)
        cats+=("$(milliseconds "$start" "$end")")
        out=$("$program" "$file" 3 2>/dev/null) || { echo "$kind: $out" >&2; exit 1; }
        firsts+=("$(awk '/^load 1:/ { print $3 }' <<<"$out")")
        reloads+=("$(awk '/^load [23]:/ { print $3 }' <<<"$out" | smallest)")
    done
    lines=$(awk -F'[ ,]+' '/^lines:/ { print $2 / 3 }' <<<"$out") # three loads
    cat_ms=$(printf '%s\n' "${cats[@]}" | smallest)
    first_ms=$(printf '%s\n' "${firsts[@]}" | smallest)
    reload_ms=$(printf '%s\n' "${reloads[@]}" | smallest)
    case $kind in
    own-match) name="own MATCH.TXT" ;; own-results) name="own RESULTS.TXT" ;;
    one) name="one line" ;; empty) name="empty lines" ;; short) name="short lines" ;;
    ordinary) name="ordinary lines" ;;
    esac
    awk -v name="$name" -v size="$(stat -c %s "$file")" -v lines="$lines" -v c="$cat_ms" \
        -v f="$first_ms" -v r="$reload_ms" 'BEGIN {
        printf "%-15s %8d %8d %8.3f %11.3f %6.2fx %9.3f %6.2fx\n",
               name, size, lines, c, f, f / c, r, r / c }'
    rm -f "$file"
done
echo
echo "target: first load within 4x of cat for the game's own files"
