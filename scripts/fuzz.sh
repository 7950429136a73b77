#!/usr/bin/env bash
# The long fuzz pass (make fuzz): each target of the fuzz build, or those named, runs on its own for
# FUZZ_TIME seconds or until FUZZ_RUNS executions, as FUZZ_JOBS processes at low priority that share
# one corpus (the committed seeds and what earlier passes found). Then one line per target: its
# executions, time, coverage and what it found. Fails when any target found a crash, a leak, a
# hang or a sanitizer report; their inputs are in <build>/fuzz-out/<target>/artifacts/.
#
# FUZZ_RUNS=0 replays the seeds only, each once, in one process per target (seconds in all).
#
# usage: scripts/fuzz.sh <fuzz build folder> [target name...]
set -uo pipefail

build=$(realpath "${1:?usage: $0 <fuzz build folder> [target name...]}")
shift
wanted=("$@")
runs=${FUZZ_RUNS:-}
time=${FUZZ_TIME:-}
jobs=${FUZZ_JOBS:-3}
[[ -z $runs && -z $time ]] && time=300
list="$build/fuzz-targets.txt"
[[ -f $list ]] || {
    echo "fuzz: no $list (make fuzz-build)" >&2
    exit 2
}
out="$build/fuzz-out"
# The palette targets write their input as a user file: into memory, not onto the shared disk.
scratch=$(mktemp -d "${FUZZ_SCRATCH:-/dev/shm}/orvanta-fuzz.XXXXXX" 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT

summary=()
failed=0
while read -r program seeds dict; do
    [[ -n $program ]] || continue
    name=${program#fuzz_}
    if ((${#wanted[@]})) && [[ " ${wanted[*]} " != *" $name "* ]]; then
        continue
    fi
    work="$out/$name"
    mkdir -p "$work/corpus" "$work/artifacts" "$work/logs"
    rm -f "$work"/logs/fuzz-*.log
    options=(-max_len=16384 -timeout=30 -rss_limit_mb=2048 -malloc_limit_mb=256 -print_final_stats=1
        -artifact_prefix="$work/artifacts/")
    corpora=("$work/corpus" "$seeds")
    if [[ $runs == 0 ]]; then
        # One process that runs each seed once and stops.
        options+=(-runs=0)
        corpora=("$seeds")
        : >"$work/logs/fuzz-0.log"
    else
        options+=(-jobs="$jobs" -workers="$jobs")
        [[ -n $runs ]] && options+=(-runs=$(((runs + jobs - 1) / jobs)))
        [[ -n $time ]] && options+=(-max_total_time="$time")
        [[ -n $dict && -f $dict ]] && options+=(-dict="$dict")
    fi
    # A copy of the program runs, so that a rebuild meanwhile changes nothing under the pass.
    cp "$build/bin/$program" "$work/$program"
    findings() { find "$work/artifacts" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l; }
    slow() { find "$work/artifacts" -type f -name 'slow-unit-*' | wc -l; }
    before=$(findings)
    slowBefore=$(slow)
    if [[ $runs == 0 ]]; then
        echo "== $name: its seeds once"
    else
        echo "== $name: ${runs:+$runs executions }${time:+$time s }on $jobs cores"
    fi
    start=$SECONDS
    (cd "$work/logs" && TMPDIR="$scratch" QT_QPA_PLATFORM=offscreen \
        ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        nice -n 10 "$work/$program" "${options[@]}" "${corpora[@]}" \
        >"$work/logs/driver.log" 2>&1)
    status=$?
    # A replay runs in the one process: its log is the driver's.
    [[ $runs == 0 ]] && cp "$work/logs/driver.log" "$work/logs/fuzz-0.log"
    took=$((SECONDS - start))
    logs=("$work"/logs/fuzz-*.log)
    executions=0
    for log in "${logs[@]}"; do
        n=$(grep -ao 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
        # A job that stopped on a finding prints no final statistics: its last progress line counts.
        [[ -z $n ]] && n=$(grep -aoE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
        executions=$((executions + ${n:-0}))
    done
    coverage=$(grep -ahoE 'cov: [0-9]+ ft: [0-9]+' "${logs[@]}" | awk '{ if ($2 > c) c = $2; if ($4 > f) f = $4 } END { print c + 0, f + 0 }')
    counters=$(grep -ahoE '\([0-9]+ inline 8-bit counters' "${logs[@]}" | head -1 | awk '{ print substr($1, 2) }')
    corpus=$(find "$work/corpus" -type f | wc -l)
    found=$(($(findings) - before))
    # A unit that took seconds on a loaded machine is kept too; it is no finding by itself.
    slowUnits=$(($(slow) - slowBefore))
    reports=$(grep -alE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|SUMMARY: ' "${logs[@]}" | wc -l)
    verdict=clean
    ((slowUnits > 0)) && verdict="clean ($slowUnits slow units)"
    if ((found > 0 || reports > 0 || (runs == 0 && status != 0))); then
        verdict="FOUND $found inputs, $reports reports (see $work)"
        failed=1
    fi
    rate=$((took > 0 ? executions / took : executions))
    line=$(printf '%-18s %11d executions %6d s %7d/s  cov %6s of %s counters (ft %s)  corpus %5d  %s' "$name" \
        "$executions" "$took" "$rate" "${coverage% *}" "${counters:-?}" "${coverage#* }" "$corpus" "$verdict")
    echo "$line"
    summary+=("$line")
done <"$list"

((${#summary[@]})) || {
    echo "fuzz: no target of that name in $list" >&2
    exit 2
}
echo "== fuzz pass"
printf '%s\n' "${summary[@]}"
exit "$failed"
