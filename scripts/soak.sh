#!/usr/bin/env bash
# The soak run (make soak): the real program under Xvfb on the Test Signal Receiver with three
# virtual receivers playing into a private sound server and an audio recording, the program's own
# headless server on this machine and a network client streaming from it, all for <seconds>
# (default an hour). Then the figures against their goals: resident memory growth per hour after the
# first minute (under 5 %), audio underruns, recording overflows, posted blocks dropped (0) and
# network reconnects. The recording is deleted at the end (its size is printed). Fails when a goal is missed or
# a part of the run failed; everything it printed stays in the folder it names.
#
# usage: scripts/soak.sh <build folder> [seconds]
set -uo pipefail

# All of it is read before it runs, so that an edit of this file meanwhile changes nothing.
main() {

build=$(realpath "${1:?usage: $0 <build folder> [seconds]}")
seconds=${2:-3600}
work=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-soak.XXXXXX")
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
}
trap cleanup EXIT
echo "== soak: $seconds s, logs in $work"
loadBefore=$(cut -d' ' -f1-3 /proc/loadavg)

# An X server of its own.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
display=":$(head -1 "$work/display")"

# A sound server of its own with one null sink, so that the receivers play in real time.
mkdir -p "$work/pulse"
echo "autospawn = no" >"$work/pulse/client.conf"
socket="$work/pulse/socket"
HOME="$work/pulse" XDG_RUNTIME_DIR="$work/pulse" XDG_CONFIG_HOME="$work/pulse" \
    pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --disable-shm=yes --realtime=no \
    --log-target=stderr --log-level=error -L "module-native-protocol-unix auth-anonymous=1 socket=$socket" \
    -L "module-null-sink sink_name=soak rate=48000 channels=2 sink_properties=device.description=Soak" >"$work/pulse.log" 2>&1 &
pids+=($!)
export PULSE_SERVER="unix:$socket" PULSE_CLIENTCONFIG="$work/pulse/client.conf"

# The program's own server, and the client that streams from it.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p "$work/server" "$work/client" "$work/program" "$work/recordings"
XDG_CONFIG_HOME="$work/server" "$build/bin/orvanta" --server --port="$port" --discovery-port=0 \
    --duration=$((seconds + 120)) >"$work/server.log" 2>&1 &
server=$!
pids+=($server)
XDG_CONFIG_HOME="$work/client" "$build/bin/SoakClient" "$port" "$seconds" >"$work/client.log" 2>"$work/client.err" &
client=$!
pids+=($client)
# The server's resident memory, every ten seconds.
(
    start=$SECONDS
    while kill -0 "$server" 2>/dev/null && kill -0 "$client" 2>/dev/null; do
        echo "server: t=$((SECONDS - start)) rss_kb=$(awk '/^RssAnon:/ { print $2 }' "/proc/$server/status" 2>/dev/null)"
        sleep 10
    done
) >"$work/server-memory.log" &
pids+=($!)

DISPLAY="$display" XDG_CONFIG_HOME="$work/program" QT_QPA_PLATFORM=xcb \
    "$build/bin/OrvantaDriver" soak "$work/screenshots" "$seconds" "$work/recordings" >"$work/program.log" \
    2>"$work/program.err"
program=$?
wait "$client"
network=$?

# Growth per hour between the first sample at one minute or later and the last one.
growth() { # <log> <prefix>
    awk -v prefix="$2" '$1 == prefix {
        for (i = 2; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
        if (v["t"] >= 60 && !base) { base = v["rss_kb"]; t0 = v["t"] }
        if (v["rss_kb"] > 0) { last = v["rss_kb"]; t1 = v["t"] }
    } END {
        if (!base || t1 <= t0) { print "- - -"; exit }
        printf "%.1f %.1f %.2f\n", base / 1024, last / 1024, (last - base) / base * 100 * 3600 / (t1 - t0)
    }' "$1"
}
# A counter's value at one minute or later, and the most it reached.
counter() { # <log> <prefix> <name>
    awk -v prefix="$2" -v name="$3" '$1 == prefix {
        for (i = 2; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
        if (v["t"] >= 60 && first == "") first = v[name]
        if (v[name] + 0 > most) most = v[name] + 0
    } END { print (first == "" ? most : first), most + 0 }' "$1"
}
# The longest time between two of the program's ten-second reports: how long it was held up.
stall() {
    awk '$1 == "soak:" && $2 ~ /^t=/ { t = substr($2, 3) + 0; if (seen && t - last > most) most = t - last; last = t; seen = 1 }
        END { print most + 0 }' "$1"
}

failed=0
verdict() { # <ok?>
    if (($1)); then echo "ok"; else
        echo "MISSED"
        failed=1
    fi
}
echo "== soak figures ($seconds s; load average $loadBefore at the start, $(cut -d' ' -f1-3 /proc/loadavg) at the end)"
for part in "program:$work/program.log:soak:" "server:$work/server-memory.log:server:" \
    "client:$work/client.log:client:"; do
    IFS=: read -r name log prefix _ <<<"$part"
    read -r base last rate <<<"$(growth "$log" "$prefix:")"
    if [[ $rate == - ]]; then
        printf '%-38s no samples after the first minute  %s\n' "$name resident (anonymous) memory" "$(verdict 0)"
    else
        printf '%-38s %8s MB at 1 min, %8s MB at the end: %+6s %%/h (goal < 5 %%/h)  %s\n' \
            "$name resident (anonymous) memory" "$base" "$last" "$rate" \
            "$(verdict "$(awk -v r="$rate" 'BEGIN { print (r < 5) }')")"
    fi
done
read -r first last <<<"$(counter "$work/program.log" soak: underruns)"
printf '%-38s %8d in all, %d after the first minute (goal 0)  %s\n' "audio underruns" "$last" $((last - first)) \
    "$(verdict $((last - first == 0)))"
read -r first last <<<"$(counter "$work/program.log" soak: dropped_frames)"
printf '%-38s %8d in all, %d after the first minute\n' "audio frames dropped for latency" "$last" $((last - first))
read -r first last <<<"$(counter "$work/program.log" soak: overflows)"
read -r _ recorded <<<"$(counter "$work/program.log" soak: recorded_kb)"
printf '%-38s %8d in all, %d MB recorded (goal 0)  %s\n' "recording overflows" "$last" $((recorded / 1024)) \
    "$(verdict $((last == 0 && recorded > 0)))"
read -r first last <<<"$(counter "$work/program.log" soak: dropped_blocks)"
printf '%-38s %8d in all (goal 0)  %s\n' "posted blocks dropped" "$last" "$(verdict $((last == 0)))"
read -r first last <<<"$(counter "$work/client.log" client: reconnects)"
printf '%-38s %8d  %s\n' "network reconnects" "$last" "$(verdict $((last == 0)))"
read -r first rows <<<"$(counter "$work/client.log" client: rows)"
printf '%-38s %8d rows streamed  %s\n' "network client" "$rows" "$(verdict $((network == 0)))"
printf '%-38s %8s  %s\n' "program" "exit $program" "$(verdict $((program == 0)))"
printf '%-38s %8d s between two ten-second reports\n' "longest hold-up of the program" "$(stall "$work/program.log")"
grep -h '^check:' "$work/program.log" | head -5
rm -rf "$work/recordings"
exit "$failed"
}
main "$@"
