#!/usr/bin/env bash
# The sanitizer build promises that whatever AddressSanitizer, LeakSanitizer or
# UndefinedBehaviorSanitizer find in the game process fails the end-to-end scenario,
# even one that saw nothing wrong on the screen. A stand-in game with one planted fault
# a run (planted_faults.cpp) checks that promise through the scenarios' own lib.sh.
#
#   reports_fail_e2e.sh <stand-in game> <screenshot folder>
set -euo pipefail
shopt -s inherit_errexit

# shellcheck source-path=SCRIPTDIR source=../e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
e2e_setup "$@"

# Notices nothing: it only waits for the game to end by itself.
scenario_wait_for_the_end() {
    poll 10 ended "$game_pid" || fail "the stand-in game did not end"
}

# Runs the scenario with the fault planted; prints its output.
scenario_with() {
    export STUMPLINE_PLANTED_FAULT=$1
    run_scenario "planted fault: $1" scenario_wait_for_the_end 2>&1
}

output=$(scenario_with none) || {
    echo "FAIL: the scenario failed without a fault planted:" >&2
    echo "$output" | sed 's/^/    /' >&2
    exit 1
}
echo "PASS: no fault, no failure"

for fault in leak heap-overflow signed-overflow; do
    if output=$(scenario_with "$fault"); then
        echo "FAIL: the scenario passed with a planted $fault:" >&2
        echo "$output" | sed 's/^/    /' >&2
        exit 1
    fi
    if ! grep -q 'the sanitizers reported a fault in the game' <<<"$output"; then
        echo "FAIL: the scenario with a planted $fault failed, but not for the sanitizers' report:" >&2
        echo "$output" | sed 's/^/    /' >&2
        exit 1
    fi
    echo "PASS: a planted $fault fails the scenario"
done
