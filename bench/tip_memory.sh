#!/usr/bin/env bash
# Memory a tip list holds for a tip file as big as the game reads (tips::kLargestFile),
# of three make-ups, after one match and after MATCHES matches with the file unchanged;
# then the peak memory of a whole run of each, from /usr/bin/time, less that of a run
# with a one-line file.
#
#     bench/tip_memory.sh BUILD_DIR [MATCHES] [BYTES]    (1,000 matches by default)
#
# BUILD_DIR is a build configured with -DSTUMPLINE_BENCHMARKS=ON: the benchmark programs
# are built only when asked for.
set -euo pipefail
build=${1:?usage: bench/tip_memory.sh BUILD_DIR [MATCHES] [BYTES]}
matches=${2:-1000}
bytes=${3:-}
program="$build/bench/bench_tip_memory"
[ -x "$program" ] || { echo "$program is missing: build with -DSTUMPLINE_BENCHMARKS=ON" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 1; }

peak() { /usr/bin/time -f %M "$program" "$@" 2>&1 >/dev/null | tail -n 1; }
baseline=$(peak ordinary 1 3)
printf '%-9s %8s %12s %9s %14s %12s\n' kind lines "held KiB" "/ file" "KiB a reload" "peak +MiB"
for kind in ordinary short empty; do
    out=$("$program" "$kind" "$matches" $bytes 2>/dev/null)
    rss=$(peak "$kind" "$matches" $bytes)
    awk -v kind="$kind" -v rss="$rss" -v base="$baseline" '
        /^kind/ { lines = $6 }
        /^held after one load/ { held = $5; ratio = $7; sub(/^\(/, "", ratio) }
        /^held after [0-9]+ loads/ { reload = $7; sub(/^\(/, "", reload) }
        END { printf "%-9s %8d %12d %9s %14s %12.1f\n", kind, lines, held, ratio, reload,
                     (rss - base) / 1024 }' <<<"$out"
done
echo "($matches matches each; peak +MiB: peak RSS of the run less that of a one-line file's)"
