#!/usr/bin/env bash
# make test-stress: shakes out the tests that fail by chance. Runs the tests of every build given
# at once (ctest, <jobs> at a time each) beside STRESS_LOAD busy loops (half the cores), so that every
# core stays busy to the end; that STRESS_RUNS times (3). Then one line for each test that failed in
# any run, with how often; each run's output is in <build>/stress/run-<n>.log. Fails when any test
# failed. The caller's environment reaches the tests (the sanitizers' options).
#
# usage: scripts/stress.sh <jobs> <build folder>...
set -uo pipefail

jobs=${1:?usage: $0 <jobs> <build folder>...}
shift
builds=("$@")
((${#builds[@]})) || {
    echo "stress: no build folder given" >&2
    exit 2
}
runs=${STRESS_RUNS:-3}
load=${STRESS_LOAD:-$(($(nproc) / 2))}

spinners=()
stop_spinners() {
    local pid
    for pid in "${spinners[@]}"; do
        kill "$pid" 2>/dev/null
    done
    spinners=()
}
trap stop_spinners EXIT

declare -A failures=()
for ((run = 1; run <= runs; ++run)); do
    for ((i = 0; i < load; ++i)); do
        bash -c 'while :; do :; done' &
        spinners+=($!)
    done
    start=$SECONDS
    suites=()
    for build in "${builds[@]}"; do
        mkdir -p "$build/stress"
        rm -f "$build/Testing/Temporary/LastTestsFailed.log"
        (cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 1200 >"stress/run-$run.log" 2>&1) &
        suites+=($!)
    done
    wait "${suites[@]}"
    stop_spinners
    line="stress: run $run of $runs took $((SECONDS - start)) s"
    for build in "${builds[@]}"; do
        failed="$build/Testing/Temporary/LastTestsFailed.log"
        count=0
        if [[ -f $failed ]]; then
            while IFS=: read -r _ name; do
                [[ -n $name ]] || continue
                failures["$(basename "$build") $name"]+=x
                ((++count))
            done <"$failed"
        fi
        line+="; $(basename "$build"): $count failed"
    done
    echo "$line"
done

if ((${#failures[@]} == 0)); then
    echo "stress: no test failed in $runs runs"
    exit 0
fi
echo "stress: tests that failed (build, test, runs of $runs):"
for key in "${!failures[@]}"; do
    printf '  %s %d\n' "$key" "${#failures[$key]}"
done | sort
exit 1
