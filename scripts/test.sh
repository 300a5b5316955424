#!/usr/bin/env bash
# Sets everything up and runs every test, in four stages:
#   1. the game as it ships (build/): unit, windows and end-to-end tests; screenshots of
#      the end-to-end run land in build/screenshots;
#   2. the Debian package made from that build: checked with lintian, installed with
#      apt-get (through sudo when not root), the installed game played under Xvfb, then
#      removed again (tests/e2e/package_e2e.sh; screenshots in build/screenshots/package);
#      a stumpline package the test did not install fails this stage and stays as it is;
#      then built a second time in build-repro/ and compared byte for byte
#      (tests/reproducible/same_package.sh);
#   3. the same tests on a build with AddressSanitizer and UndefinedBehaviorSanitizer
#      (build-asan/), where any finding, a leak included, fails the test;
#   4. each fuzz target for a fixed number of inputs (build-fuzz/, scripts/fuzz.sh).
# Arguments go to both ctest runs (e.g. -L unit). Every stage runs even when one before
# it fails; the times of each are printed at the end.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
scripts/install-deps.sh --tests || exit 1

# Inputs each fuzz target tries: a minute or two for all of them on two cores.
readonly kFuzzRuns=50000

failed=()
times=()
stage() {
    local name=$1 started=$SECONDS
    shift
    echo "=== $name"
    if ! "$@"; then
        failed+=("$name")
    fi
    times+=("$(printf '%-34s %3d:%02d' "$name" $(((SECONDS - started) / 60)) $(((SECONDS - started) % 60)))")
}

# The benchmark programs as build/ was configured: off unless asked for there, as no test
# needs them.
plain_build() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null &&
        cmake --build build &&
        ctest --test-dir build --output-on-failure "$@"
}

# The package of stage 1's build (the package target brings that build up to date first),
# then the same package built again in build-repro/ and compared byte for byte.
package_build() {
    cmake --build build --target package &&
        tests/e2e/package_e2e.sh build build/screenshots/package &&
        tests/reproducible/same_package.sh build build-repro
}

# gcc, as Qt itself is built with it. A debug build keeps the game's own assertions on.
sanitizer_build() {
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++ \
        -DSTUMPLINE_SANITIZE=ON -DSTUMPLINE_BENCHMARKS=OFF >/dev/null &&
        cmake --build build-asan &&
        ctest --test-dir build-asan --output-on-failure "$@"
}

stage "build and tests" plain_build "$@"
stage "package build, install and play" package_build
stage "sanitizer build and tests" sanitizer_build "$@"
stage "fuzz build and $kFuzzRuns runs each" scripts/fuzz.sh --runs "$kFuzzRuns"

echo "=== times"
printf '%s\n' "${times[@]}"
if [ ${#failed[@]} -gt 0 ]; then
    printf 'FAILED: %s\n' "${failed[@]}" >&2
    exit 1
fi
