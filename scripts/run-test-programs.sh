#!/usr/bin/env bash
# Runs each test program of a build whole, all its tests in one process, several programs at a time.
# Usage: scripts/run-test-programs.sh <build folder> [programs at once]. Prints the output of each
# program that fails and ends with 1 when any did.
set -uo pipefail

build=${1:?usage: run-test-programs.sh <build folder> [jobs]}
jobs=${2:-$(nproc)}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

programs=("$build"/bin/test_*)
if [[ ! -x ${programs[0]} ]]; then
    echo "test-programs: no test programs in $build/bin" >&2
    exit 1
fi

run_one() {
    local program=$1 logs=$2
    local name
    name=$(basename "$program")
    if QT_QPA_PLATFORM=offscreen timeout 1800 "$program" >"$logs/$name.log" 2>&1; then
        echo "test-programs: $name passed"
    else
        echo "test-programs: $name FAILED (exit $?)"
        touch "$logs/$name.failed"
    fi
}
export -f run_one

printf '%s\n' "${programs[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$1" "$2"' _ {} "$logs"

failed=0
for marker in "$logs"/*.failed; do
    [[ -e $marker ]] || continue
    failed=1
    name=$(basename "$marker" .failed)
    echo "==== $name, run whole:"
    tail -n 60 "$logs/$name.log"
done
exit $failed
