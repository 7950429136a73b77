#!/usr/bin/python3
"""The whole program beside Gqrx, both playing the same recording: the benchmarks' fixture (two WFM
stereo stations with radio data over noise, the stronger at the centre, 2.4 MS/s, 12 s over and over,
made by the engine's own generator when this runs), demodulated as WFM stereo with the radio data
decoder on and 25 spectrum rows a second, on a display of their own (Xvfb, 1920 x 1080), each playing
into the null sink of a private sound server (PulseAudio).

    bench/gqrx_side_by_side.py [build/bin] [--rounds N] [--cores K]

Both run in the same rounds, taking turns (the order swaps every round), each pinned to K cores of its
own (4 unless told; the X server and the sound server run on the others, and their time is counted for
neither). Our program is the end-to-end driver's "bench" scenario (the program itself playing the
user: it opens the recording and starts WFM at 25 rows a second); Gqrx reads the same samples as 32-bit
floats (it takes no 16-bit WAV) from its file source, throttled to the sample rate, and is started and
set to WFM stereo with the radio data on through its remote control. Each is measured over 4 s after a
second to settle: user plus system time of the whole process. Two sets of rounds are made; a figure
whose two medians lie further apart than the wider of their ranges is printed as unstable instead.

Gqrx is a yardstick only. Where it is missing (Debian package gqrx-sdr) the script installs it when it
runs as root or with sudo, and otherwise says so and ends with success; so it does without Xvfb or
PulseAudio.
"""
import array
import os
import shlex
import shutil
import socket
import subprocess
import sys
import tempfile
import time

from side_by_side import headline

ROUNDS = 5
CORES = 4
SETTLE = 1.0
MEASURE = 4.0
REMOTE_PORT = 17356
CENTRE = 98_000_000
RATE = 2_400_000


def gqrx_or_install():
    """The path of gqrx, installed when missing and the script may; None otherwise."""
    found = shutil.which("gqrx")
    if found:
        return found
    prefix = [] if os.geteuid() == 0 else (["sudo", "-n"] if shutil.which("sudo") else None)
    if prefix is None:
        return None
    environment = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    for command in (["apt-get", "update", "-qq"],
                    ["apt-get", "install", "-y", "-qq", "--no-install-recommends", "gqrx-sdr"]):
        if subprocess.run(prefix + command, env=environment).returncode != 0:
            return None
    return shutil.which("gqrx")


def load_average():
    one, five, fifteen = os.getloadavg()
    return f"{one:.2f} {five:.2f} {fifteen:.2f}"


def processor_seconds(pid):
    """User plus system time of a process and all its threads."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def use_over(pid, seconds):
    """The process's processor use over `seconds`, in % of one core."""
    before, start = processor_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return 100.0 * (processor_seconds(pid) - before) / (time.monotonic() - start)


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def start_xvfb():
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    deadline = time.monotonic() + 60
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        chunk = os.read(read, 16)
        if not chunk:
            break
        number += chunk
    os.close(read)
    return server, ":" + number.decode().strip()


def start_sound_server(folder):
    """A private PulseAudio server with a 48 kHz null sink, as the audio tests start one."""
    socket_path = os.path.join(folder, "native")
    with open(os.path.join(folder, "client.conf"), "w") as conf:
        conf.write("autospawn = no\n")
    environment = dict(os.environ, HOME=folder, XDG_RUNTIME_DIR=folder, XDG_CONFIG_HOME=folder)
    server = subprocess.Popen(
        ["pulseaudio", "-n", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1", "--disable-shm=yes",
         "--realtime=no", "--high-priority=no", "--log-target=stderr", "--log-level=error", "-L",
         f"module-native-protocol-unix auth-anonymous=1 socket={socket_path}", "-L",
         "module-null-sink sink_name=bench rate=48000 channels=2 format=float32le"],
        env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    client = {"PULSE_SERVER": "unix:" + socket_path, "PULSE_CLIENTCONFIG": os.path.join(folder, "client.conf")}
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        if subprocess.run(["pactl", "info"], env=dict(os.environ, **client), stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            return server, client
        time.sleep(0.1)
    stop(server)
    return None, None


def write_recordings(binaries, folder):
    """The fixture as the 16-bit WAV our program plays and as the 32-bit floats Gqrx reads."""
    wav = os.path.join(folder, "fixture.wav")
    subprocess.run([os.path.join(binaries, "bench_StartupBench"), "--write-fixture", wav], check=True)
    samples = array.array("h")
    with open(wav, "rb") as data:
        data.seek(44)
        samples.frombytes(data.read())
    floats = array.array("f", (s / 32768.0 for s in samples))
    raw = os.path.join(folder, "fixture.cf32")
    with open(raw, "wb") as out:
        floats.tofile(out)
    return wav, raw


def run_ours(binaries, cores, environment, folder, wav):
    config = tempfile.mkdtemp(dir=folder)
    program = subprocess.Popen(["taskset", "-c", cores, os.path.join(binaries, "OrvantaDriver"), "bench", config,
                                wav, str(int((SETTLE + MEASURE + 2) * 1000))],
                               env=dict(environment, XDG_CONFIG_HOME=config), stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    try:
        for line in program.stdout:
            if line.strip() == "playing":
                time.sleep(SETTLE)
                return use_over(program.pid, MEASURE)
        return None
    finally:
        stop(program)


def run_gqrx(gqrx, cores, environment, folder, raw):
    home = tempfile.mkdtemp(dir=folder)
    os.makedirs(os.path.join(home, ".config", "gqrx"))
    with open(os.path.join(home, ".config", "gqrx", "bench.conf"), "w") as conf:
        conf.write(f"""[General]
configversion=4
crashed=false

[input]
device="file={raw},freq={CENTRE},rate={RATE},repeat=true,throttle=true"
frequency={CENTRE}
sample_rate={RATE}

[fft]
fft_rate=25

[remote_control]
enabled=true
port={REMOTE_PORT}
allowed_hosts=127.0.0.1
""")
    program = subprocess.Popen(["taskset", "-c", cores, gqrx, "-c", "bench.conf"],
                               env=dict(environment, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config")),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 60
        remote = None
        while remote is None and time.monotonic() < deadline and program.poll() is None:
            try:
                remote = socket.create_connection(("127.0.0.1", REMOTE_PORT), timeout=5)
            except OSError:
                time.sleep(0.1)
        if remote is None:
            return None
        with remote:
            for command in ("U DSP 1", "M WFM_ST 0", "U RDS 1"):
                remote.sendall((command + "\n").encode())
                if not remote.recv(64).startswith(b"RPRT 0"):
                    return None
        time.sleep(SETTLE)
        return use_over(program.pid, MEASURE)
    finally:
        stop(program)


def main():
    arguments = sys.argv[1:]
    options = {"--rounds": ROUNDS, "--cores": CORES}
    for option in options:
        if option in arguments:
            at = arguments.index(option)
            options[option] = int(arguments[at + 1])
            del arguments[at:at + 2]
    rounds = max(5, options["--rounds"])
    binaries = arguments[0] if arguments else "build/bin"
    print("command: " + " ".join(shlex.quote(a) for a in [sys.executable] + sys.argv), flush=True)
    gqrx = gqrx_or_install()
    if not gqrx:
        print("gqrx_side_by_side: skipped (no gqrx, and it could not be installed: Debian package gqrx-sdr)")
        return 0
    for tool in ("Xvfb", "pulseaudio", "pactl", "taskset"):
        if not shutil.which(tool):
            print(f"gqrx_side_by_side: skipped (no {tool})")
            return 0
    available = sorted(os.sched_getaffinity(0))
    k = max(1, min(options["--cores"], (len(available) - 1) // 2))
    ours_cores = ",".join(map(str, available[-k:]))
    gqrx_cores = ",".join(map(str, available[-2 * k:-k]))
    others = ",".join(map(str, available[:-2 * k])) or ours_cores
    print(f"load_average: {load_average()} (1, 5, 15 min) at the start, on {os.cpu_count()} cores", flush=True)
    print(f"cores: ours on {ours_cores}, Gqrx on {gqrx_cores}, the X server and the sound server on {others}; the "
          "machine's other processes are not kept off these cores", flush=True)
    os.sched_setaffinity(0, [int(c) for c in others.split(",")])

    with tempfile.TemporaryDirectory() as folder:
        xvfb, display = start_xvfb()
        sound, client = start_sound_server(folder)
        try:
            if sound is None:
                print("gqrx_side_by_side: skipped (the private sound server does not start)")
                return 0
            wav, raw = write_recordings(binaries, folder)
            environment = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                               DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(folder, "no-bus"), **client)
            sets = []
            for _ in range(2):
                ours, theirs = [], []
                for r in range(rounds):
                    steps = [lambda: ours.append(run_ours(binaries, ours_cores, environment, folder, wav)),
                             lambda: theirs.append(run_gqrx(gqrx, gqrx_cores, environment, folder, raw))]
                    for step in (steps if r % 2 == 0 else steps[::-1]):
                        step()
                    if ours[-1] is None or theirs[-1] is None:
                        print(f"gqrx_side_by_side: a round failed (ours {ours[-1]}, Gqrx {theirs[-1]})")
                        return 1
                sets.append((ours, theirs))
        finally:
            if sound is not None:
                stop(sound)
            stop(xvfb)
    print(f"load_average: {load_average()} (1, 5, 15 min) at the end", flush=True)
    includes = (f"the whole process, user plus system time over {MEASURE:.0f} s, playing the fixture with WFM stereo "
                f"and radio data at 25 rows a second into a private sound server, {k} cores each")
    headline("program_over_gqrx_cpu", [[o / t for o, t in zip(ours, theirs)] for ours, theirs in sets], "x",
             "at most 0.1 x", includes, 3)
    headline("program_cpu_playing_wfm_iq", [ours for ours, _ in sets], "% of one core", "none of its own", includes, 1)
    headline("gqrx_cpu_playing_wfm_iq", [theirs for _, theirs in sets], "% of one core", "none of its own", includes,
             1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
