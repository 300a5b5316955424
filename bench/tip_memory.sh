#!/usr/bin/env bash
# Memory held by a tip list after many matches with an unchanged tip file, against
# after one match, in one process; plus the peak of the whole run next to a run of a
# single match, both measured by /usr/bin/time.
#
#   bench/tip_memory.sh BUILD_DIR [MATCHES] [LINES]     (1,000 and 10,000 by default)
#
# BUILD_DIR is a build configured with -DSTUMPLINE_BENCHMARKS=ON: the benchmark programs
# are built only when asked for.
set -euo pipefail
build=${1:?usage: bench/tip_memory.sh BUILD_DIR [matches] [lines]}
matches=${2:-1000}
lines=${3:-10000}
program="$build/bench/bench_tip_memory"
[ -x "$program" ] || { echo "$program is missing: build with -DSTUMPLINE_BENCHMARKS=ON" >&2; exit 1; }

"$program" "$matches" "$lines"
peak() { /usr/bin/time -f %M "$program" "$1" "$lines" 2>&1 >/dev/null | tail -n 1; }
one=$(peak 1)
many=$(peak "$matches")
awk -v one="$one" -v many="$many" -v n="$matches" 'BEGIN {
    printf "peak RSS: %.1f MiB after one match, %.1f MiB after %d (ratio %.3f)\n",
           one / 1024, many / 1024, n, many / one }'
