#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/ and runs each of them in turn.
#
#   scripts/fuzz.sh [SECONDS]   each target for SECONDS (60 when left out), from a random
#                               seed: for looking harder
#   scripts/fuzz.sh --runs N    each target for N inputs from a fixed seed, so every run
#                               tries the same inputs: what scripts/test.sh does
#
# Inputs that break a target are saved in build-fuzz/crashes/<target>/; run the target
# on one to see the failure again:  build-fuzz/tests/fuzz/<target> <input file>.
# Inputs that reached new code are kept in build-fuzz/corpus/<target>/ for the next run,
# beside the seeds in tests/fuzz/corpus/<target>/. Each target's output is in
# build-fuzz/logs/<target>.log.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: $0 [SECONDS] | $0 --runs N" >&2
    exit 2
}

limit=(-max_total_time=60)
if [ "${1:-}" = --runs ]; then
    [ $# -eq 2 ] || usage
    [[ $2 =~ ^[1-9][0-9]*$ ]] || usage
    limit=(-runs="$2" -seed=1)
elif [ $# -eq 1 ]; then
    [[ $1 =~ ^[1-9][0-9]*$ ]] || usage
    limit=(-max_total_time="$1")
elif [ $# -ne 0 ]; then
    usage
fi

scripts/install-deps.sh --tests

# The newest clang installed with its libFuzzer runtime: Debian's default one, or a newer
# clang-N beside it. Each Debian LLVM lives in /usr/lib/llvm-N; a clang found elsewhere
# only on PATH is the last resort.
llvm=""
while read -r dir; do
    if [ -x "$dir/bin/clang++" ] &&
        compgen -G "$dir/lib/clang/*/lib/*/libclang_rt.fuzzer*" >/dev/null; then
        llvm=$dir
        break
    fi
done < <(compgen -G "/usr/lib/llvm-*" | sort -V -r)
compiler=${llvm:+$llvm/bin/}clang++
[ -n "$llvm" ] || compiler=$(command -v clang++ || echo clang++)
echo "Fuzzing with $compiler"
# Another compiler than the one build-fuzz was configured with (a newer clang installed)
# needs a fresh configuration: cmake would otherwise empty its cache and drop the options
# below.
fresh=()
cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' build-fuzz/CMakeCache.txt 2>/dev/null || true)
[ -z "$cached" ] || [ "$cached" = "$compiler" ] || fresh=(--fresh)
cmake "${fresh[@]}" -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="$compiler" -DSTUMPLINE_FUZZ=ON \
    -DBUILD_TESTING=OFF -DSTUMPLINE_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz --target fuzzers

# Stacks with names and lines, by the symbolizer of the same LLVM; the unversioned
# llvm-symbolizer is not always there.
symbolizer=${llvm:-/usr}/bin/llvm-symbolizer
[ ! -x "$symbolizer" ] || export ASAN_SYMBOLIZER_PATH="$symbolizer"
export UBSAN_OPTIONS=print_stacktrace=1

failed=()
while read -r target; do
    [ -n "$target" ] || continue
    seeds=tests/fuzz/corpus/$target
    [ -d "$seeds" ] || {
        echo "FAIL: $target has no seed inputs in $seeds" >&2
        failed+=("$target")
        continue
    }
    corpus=build-fuzz/corpus/$target
    crashes=build-fuzz/crashes/$target
    log=build-fuzz/logs/$target.log
    mkdir -p "$corpus" "$crashes" "$(dirname "$log")"
    # A slow input is a fault too; 1 KiB holds every line end, mark and number
    # form the targets look at, and keeps each input quick.
    if "build-fuzz/tests/fuzz/$target" "${limit[@]}" -max_len=1024 -timeout=30 \
        -artifact_prefix="$crashes/" "$corpus" "$seeds" >"$log" 2>&1; then
        echo "PASS: $target ($(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" || echo finished))"
    else
        echo "FAIL: $target; its log is $log" >&2
        awk '/^BROKEN:|ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer)|runtime error:/ { found = 1 }
             found' "$log" | head -n 60 | sed 's/^/    /' >&2
        echo "  the input that broke it is the newest file in $crashes/" >&2
        failed+=("$target")
    fi
done <build-fuzz/tests/fuzz/targets.txt

if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing failed: ${failed[*]}" >&2
    exit 1
fi
