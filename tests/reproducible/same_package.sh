#!/usr/bin/env bash
# The package is the same whoever builds it: builds the Debian package a second time,
# in another folder, later, with another umask and locale, and compares it byte for
# byte with the one a first build made. On a difference it shows diffoscope's report.
#
#   same_package.sh <first build folder, its package made> <folder for the second build>
#
# Needs git (the last commit's time) and diffoscope (scripts/install-deps.sh --tests).
set -euo pipefail
shopt -s inherit_errexit

if [ $# -ne 2 ]; then
    echo "usage: $0 <first build folder> <second build folder>" >&2
    exit 2
fi
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
first=$(cd "$1" && pwd)
second=$2

packages() { find "$1" -maxdepth 1 -name 'stumpline_*.deb' | sort; }
first_package=$(packages "$first")
[ "$(printf '%s\n' "$first_package" | grep -c .)" -eq 1 ] ||
    { echo "FAIL: expected one package in $first, found: ${first_package:-none}" >&2; exit 1; }

echo "=== a second package, in $second"
rm -rf "$second"
(
    umask 0077
    export LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=Pacific/Kiritimati
    cmake -S "$source_dir" -B "$second" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING=OFF -DSTUMPLINE_BENCHMARKS=OFF >/dev/null
    cmake --build "$second" --target package >/dev/null
)
second_package=$(packages "$second")
[ "$(basename "$second_package")" = "$(basename "$first_package")" ] ||
    { echo "FAIL: the second build made '$second_package', not $(basename "$first_package")" >&2; exit 1; }

if cmp -s "$first_package" "$second_package"; then
    echo "PASS: both builds made the same $(basename "$first_package") ($(sha256sum <"$first_package" | cut -c1-16)...)"
    exit 0
fi
echo "FAIL: two builds of one commit made different packages:" >&2
command -v diffoscope >/dev/null || { echo "  (diffoscope is not installed)" >&2; exit 1; }
diffoscope --text - "$first_package" "$second_package" >&2 || true
exit 1
