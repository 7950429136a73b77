#!/usr/bin/python3
"""The WFM chain beside GNU Radio 3.10's wfm_rcv (mono) and wfm_rcv_pll (stereo), on the benchmarks'
fixture (two WFM stereo stations with radio data over noise at -40 dB of full scale, 2.4 MS/s, made by
the engine's own generator when this runs).

    bench/gnuradio_wfm_side_by_side.py [build/bin] [--rounds N]

Both programs run in the same rounds, taking turns (the order swaps every round), each pinned to cores
of its own: our chain (one thread) to one core; GNU Radio, whose scheduler runs a thread for every
block, once on one core of its own (its threads then share it) and once on as many cores of its own as
it runs threads (counted while it runs), as far as this machine has them. Its ratio is taken against
the cheaper of the two, per round. Two sets of rounds are made; a figure whose two medians lie further
apart than the wider of their ranges is printed as unstable instead of as a figure.

Prints the command, the machine's load average and the cores, then
"<name>: <median> <unit> (<low> .. <high> over <n> rounds; goal ...; what it includes)" lines.
GNU Radio is a yardstick only: where its Debian package (gnuradio) is missing, the script says so and
ends with success. GNU Radio's chain is the usual one: a frequency-translating FIR channel filter
(100 kHz cut-off, 50 kHz transition, Hamming) down to 240 kHz, then wfm_rcv or wfm_rcv_pll with
decimation 5 to 48 kHz. Its processor time is the whole process's (all its block threads, its file
source and sinks) while the flow graph runs; ours is the chain's thread.

De-emphasis: wfm_rcv has no time constant of its own to set: its fm_deemph runs at 75 us. Both sides
therefore run 75 us (wfm_rcv_pll and our chain set to it). The two filters differ in shape (GNU Radio's
is a bilinear transform of the analogue curve, ours follows the analogue curve), so the SNR lines also
give both weighted by the same curve, the analogue 75 us one: ours run without de-emphasis and weighted
by it, GNU Radio's divided by its own filter's response and weighted by it.
"""
import math
import os
import resource
import shlex
import subprocess
import sys
import tempfile
import time

from side_by_side import headline

RATE = 2_400_000
OFFSET = 400_000  # the stronger station of the fixture
SECONDS = 6.0
ROUNDS = 5
SETTLE = 48000  # audio frames left out of the measurements (1 s)
TAU_US = 75
AUDIO_RATE = 48000.0


def band_powers(np, samples, tones, ignored=(), weight=None):
    """Power of the tones (a few bins either side) and of everything else from 50 Hz to 15 kHz.

    Through a Blackman-Harris window, as the chain benchmark's own measure: its main lobe stays within
    the tones' bins and its side lobes 90 dB down. `weight`: a power weight per frequency, applied to
    the spectrum first."""
    size = 1 << 16
    x = 2 * math.pi * np.arange(size) / size
    window = 0.35875 - 0.48829 * np.cos(x) + 0.14128 * np.cos(2 * x) - 0.01168 * np.cos(3 * x)
    spectrum = np.abs(np.fft.rfft(samples[-size:] * window)) ** 2
    bin_hz = AUDIO_RATE / size
    k = np.arange(len(spectrum))
    if weight is not None:
        spectrum = spectrum * weight(k * bin_hz)
    band = (k >= int(50 / bin_hz)) & (k <= int(15000 / bin_hz))
    near = lambda f: np.abs(k - f / bin_hz) <= 4.5
    tone_mask = np.zeros(len(spectrum), bool)
    for f in tones:
        tone_mask |= near(f)
    ignore_mask = np.zeros(len(spectrum), bool)
    for f in ignored:
        ignore_mask |= near(f)
    return spectrum[band & tone_mask].sum(), spectrum[band & ~tone_mask & ~ignore_mask].sum()


def snr_db(np, samples, tones, ignored=(), weight=None):
    tone, rest = band_powers(np, samples, tones, ignored, weight)
    return 10 * math.log10(tone / rest)


def amplitude(np, samples, frequency):
    n = len(samples)
    t = np.arange(n) / AUDIO_RATE
    w = np.hanning(n)
    return 2 * abs(np.sum(samples * w * np.exp(-2j * math.pi * frequency * t))) / w.sum()


def analogue_power(np, tau):
    """|H(f)|^2 of the analogue de-emphasis 1 / (1 + j 2 pi f tau)."""
    return lambda f: 1.0 / (1.0 + (2 * math.pi * np.asarray(f) * tau) ** 2)


def gnuradio_power(np, tau, fs=AUDIO_RATE):
    """|H(f)|^2 of GNU Radio's fm_deemph at `fs`: its bilinear transform, b0 (1 + z^-1) / (1 - p1 z^-1)."""
    w_ca = 2.0 * fs * math.tan(1.0 / tau / (2.0 * fs))
    k = -w_ca / (2.0 * fs)
    p1 = (1.0 + k) / (1.0 - k)
    b0 = -k / (1.0 - k)

    def power(f):
        z = np.exp(-2j * math.pi * np.asarray(f) / fs)
        return np.abs(b0 * (1 + z) / (1 - p1 * z)) ** 2

    return power


def run_gnuradio(fixture, stereo, tau, out_left, out_right):
    from gnuradio import analog, blocks, filter, gr
    from gnuradio.fft import window
    from gnuradio.filter import firdes

    tb = gr.top_block()
    source = blocks.file_source(gr.sizeof_gr_complex, fixture, False)
    taps = firdes.low_pass(1.0, RATE, 100e3, 50e3, window.WIN_HAMMING)
    channel = filter.freq_xlating_fir_filter_ccf(10, taps, OFFSET, RATE)
    tb.connect(source, channel)
    if stereo:
        receiver = analog.wfm_rcv_pll(240e3, 5, tau)
        tb.connect(channel, receiver)
        tb.connect((receiver, 0), blocks.file_sink(gr.sizeof_float, out_left))
        tb.connect((receiver, 1), blocks.file_sink(gr.sizeof_float, out_right))
    else:
        receiver = analog.wfm_rcv(240e3, 5)
        tb.connect(channel, receiver)
        tb.connect(receiver, blocks.file_sink(gr.sizeof_float, out_left))
    threads_before = len(os.listdir("/proc/self/task"))
    before = resource.getrusage(resource.RUSAGE_SELF)
    tb.start()
    time.sleep(0.05)
    threads = len(os.listdir("/proc/self/task")) - threads_before
    tb.wait()
    after = resource.getrusage(resource.RUSAGE_SELF)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime), threads


def gnuradio_child(arguments):
    fixture, stereo, tau, left, right = arguments
    seconds, threads = run_gnuradio(fixture, stereo == "1", float(tau), left, right)
    print(f"cpu_seconds: {seconds:.6f}\nthreads: {threads}")


def load_average():
    one, five, fifteen = os.getloadavg()
    return f"{one:.2f} {five:.2f} {fifteen:.2f}"


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--gnuradio-child":
        return gnuradio_child(sys.argv[2:])
    arguments = sys.argv[1:]
    rounds = ROUNDS
    if "--rounds" in arguments:
        at = arguments.index("--rounds")
        rounds = max(5, int(arguments[at + 1]))
        del arguments[at:at + 2]
    binaries = arguments[0] if arguments else "build/bin"
    print("command: " + " ".join(shlex.quote(a) for a in [sys.executable] + sys.argv), flush=True)
    try:
        import numpy as np
        from gnuradio import analog  # noqa: F401
    except ImportError as error:
        print(f"gnuradio_side_by_side: skipped ({error}; Debian packages gnuradio and python3-numpy)")
        return 0
    chain_bench = os.path.join(binaries, "bench_WfmChainBench")
    available = sorted(os.sched_getaffinity(0))
    if len(available) < 2:
        print("gnuradio_side_by_side: skipped (needs two cores at least)")
        return 0
    ours_core = available[-1]
    gr_one = available[-2]
    tau = TAU_US * 1e-6
    with tempfile.TemporaryDirectory() as folder:
        fixture = os.path.join(folder, "fixture.cf32")
        subprocess.run([chain_bench, "--write-fixture", fixture, str(SECONDS)], check=True)
        paths = {name: os.path.join(folder, name + ".f32") for name in ("gr_mono", "gr_left", "gr_right")}

        def gnuradio(stereo, cores):
            out = subprocess.run(["taskset", "-c", ",".join(map(str, cores)), sys.executable, __file__,
                                  "--gnuradio-child", fixture, "1" if stereo else "0", str(tau),
                                  paths["gr_left" if stereo else "gr_mono"], paths["gr_right"]],
                                 check=True, capture_output=True, text=True).stdout
            values = dict(line.split(": ") for line in out.strip().splitlines())
            return float(values["cpu_seconds"]), int(values["threads"])

        def ours(tau_us, audio_folder):
            out = subprocess.run(["taskset", "-c", str(ours_core), chain_bench, "--side-by-side", fixture,
                                  str(tau_us), audio_folder], check=True, capture_output=True, text=True).stdout
            values = dict(line.split(": ") for line in out.strip().splitlines())
            return float(values["mono_cpu_seconds"]), float(values["stereo_cpu_seconds"])

        # How many threads GNU Radio's flow graphs run, and as many cores of their own as there are.
        _, mono_threads = gnuradio(False, [gr_one])
        _, stereo_threads = gnuradio(True, [gr_one])
        others = [c for c in available if c != ours_core]
        gr_mono_cores = others[:max(1, min(mono_threads, len(others)))]
        gr_stereo_cores = others[:max(1, min(stereo_threads, len(others)))]
        print(f"load_average: {load_average()} (1, 5, 15 min) at the start, on {os.cpu_count()} cores", flush=True)
        print(f"cores: ours on core {ours_core}; GNU Radio on core {gr_one} alone, and on "
              f"{len(gr_mono_cores)} cores ({','.join(map(str, gr_mono_cores))}) for wfm_rcv's {mono_threads} "
              f"threads, {len(gr_stereo_cores)} cores ({','.join(map(str, gr_stereo_cores))}) for wfm_rcv_pll's "
              f"{stereo_threads} threads; the machine's other processes are not kept off these cores", flush=True)

        sets = []
        for _ in range(2):
            figures = {key: [] for key in ("mono", "stereo", "gr_mono_1", "gr_mono_n", "gr_stereo_1", "gr_stereo_n")}
            for r in range(rounds):
                steps = [lambda: figures["gr_mono_1"].append(gnuradio(False, [gr_one])[0]),
                         lambda: figures["gr_mono_n"].append(gnuradio(False, gr_mono_cores)[0]),
                         lambda: figures["gr_stereo_1"].append(gnuradio(True, [gr_one])[0]),
                         lambda: figures["gr_stereo_n"].append(gnuradio(True, gr_stereo_cores)[0])]
                mine = lambda: [figures[k].append(v) for k, v in zip(("mono", "stereo"), ours(TAU_US, folder))]
                for step in ([mine] + steps if r % 2 == 0 else steps + [mine]):
                    step()
            sets.append(figures)
        print(f"load_average: {load_average()} (1, 5, 15 min) at the end", flush=True)

        def per_round(f):
            return [[f(s, i) for i in range(rounds)] for s in sets]

        includes = (f"processor seconds for {SECONDS:.0f} s of 2.4 MS/s I/Q, {TAU_US} us de-emphasis on both; GNU "
                    "Radio's with its channel filter, file source and sinks and every block thread, on one core or "
                    "on a core a thread, whichever costs it less in the round")
        headline("wfm_mono_over_gnuradio_wfm_rcv",
                 per_round(lambda s, i: min(s["gr_mono_1"][i], s["gr_mono_n"][i]) / s["mono"][i]), "x",
                 "at least 3 x", includes)
        headline("wfm_stereo_over_gnuradio_wfm_rcv_pll",
                 per_round(lambda s, i: min(s["gr_stereo_1"][i], s["gr_stereo_n"][i]) / s["stereo"][i]), "x",
                 "at least 3 x, the radio data kept out of our stereo audio", includes)
        load = "processor seconds per second of the fixture, in % of one core"
        for name, key, where in (("gnuradio_wfm_rcv_load_one_core", "gr_mono_1", f"core {gr_one}"),
                                 ("gnuradio_wfm_rcv_load_own_cores", "gr_mono_n", f"{len(gr_mono_cores)} cores"),
                                 ("gnuradio_wfm_rcv_pll_load_one_core", "gr_stereo_1", f"core {gr_one}"),
                                 ("gnuradio_wfm_rcv_pll_load_own_cores", "gr_stereo_n", f"{len(gr_stereo_cores)} cores"),
                                 ("ours_wfm_mono_load", "mono", f"core {ours_core}"),
                                 ("ours_wfm_stereo_load", "stereo", f"core {ours_core}")):
            headline(name, per_round(lambda s, i: 100 * s[key][i] / SECONDS), "% of one core", "none",
                     f"{load}, on {where}")

        # Audio, the same measure on both: the tones against the noise between 50 Hz and 15 kHz. Ours
        # once more without de-emphasis, for the weighted figures.
        flat = os.path.join(folder, "flat")
        os.mkdir(flat)
        ours(0, flat)
        read = lambda path: np.fromfile(path, np.float32)
        ours_mono = read(os.path.join(folder, "ours_mono.f32"))[2 * SETTLE:][0::2]
        ours_stereo = read(os.path.join(folder, "ours_stereo.f32"))[2 * SETTLE:]
        flat_mono = read(os.path.join(flat, "ours_mono.f32"))[2 * SETTLE:][0::2]
        flat_stereo = read(os.path.join(flat, "ours_stereo.f32"))[2 * SETTLE:]
        gr_mono = read(paths["gr_mono"])[SETTLE:]
        gr_left, gr_right = read(paths["gr_left"])[SETTLE:], read(paths["gr_right"])[SETTLE:]
        ours_left, ours_right = ours_stereo[0::2], ours_stereo[1::2]
        flat_left, flat_right = flat_stereo[0::2], flat_stereo[1::2]
        reference = analogue_power(np, tau)
        theirs = gnuradio_power(np, tau)
        gr_weight = lambda f: reference(f) / theirs(f)
        as_run = (f"as run: ours {TAU_US} us on the analogue curve, GNU Radio's fm_deemph {TAU_US} us "
                  "(its bilinear curve)")
        weighted = (f"both weighted by the same curve, the analogue {TAU_US} us one: ours run flat and weighted, "
                    "GNU Radio's own curve divided out and the analogue one applied")
        measures = [
            ("wfm_mono_audio_snr", snr_db(np, ours_mono, (1000, 3000)), snr_db(np, gr_mono, (1000, 3000)), as_run,
             "at least GNU Radio's"),
            ("wfm_mono_audio_snr_same_curve", snr_db(np, flat_mono, (1000, 3000), weight=reference),
             snr_db(np, gr_mono, (1000, 3000), weight=gr_weight), weighted, "at most 0.2 dB under GNU Radio's"),
            ("wfm_stereo_audio_snr_left", snr_db(np, ours_left, (1000,), (3000,)),
             snr_db(np, gr_left, (1000,), (3000,)), as_run, "at least GNU Radio's"),
            ("wfm_stereo_audio_snr_left_same_curve", snr_db(np, flat_left, (1000,), (3000,), reference),
             snr_db(np, gr_left, (1000,), (3000,), gr_weight), weighted, "at least GNU Radio's"),
            ("wfm_stereo_audio_snr_right", snr_db(np, ours_right, (3000,), (1000,)),
             snr_db(np, gr_right, (3000,), (1000,)), as_run, "at least GNU Radio's"),
            ("wfm_stereo_audio_snr_right_same_curve", snr_db(np, flat_right, (3000,), (1000,), reference),
             snr_db(np, gr_right, (3000,), (1000,), gr_weight), weighted, "at least GNU Radio's"),
            ("wfm_stereo_separation_left",
             20 * math.log10(amplitude(np, ours_left, 1000) / amplitude(np, ours_left, 3000)),
             20 * math.log10(amplitude(np, gr_left, 1000) / amplitude(np, gr_left, 3000)), as_run,
             "at least GNU Radio's"),
        ]
        for name, our, other, how, goal in measures:
            print(f"{name}: {our:.2f} dB, GNU Radio {other:.2f} dB, difference {our - other:+.2f} dB "
                  f"(deterministic, one run; {how}; goal {goal})", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
