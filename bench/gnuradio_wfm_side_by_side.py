#!/usr/bin/python3
"""The WFM chain beside GNU Radio 3.10's wfm_rcv (mono) and wfm_rcv_pll (stereo), on the benchmarks'
fixture (two WFM stereo stations with radio data over noise at -40 dB of full scale, 2.4 MS/s, made by
the engine's own generator when this runs), each pinned to one core, taking turns, five runs each.

    bench/gnuradio_wfm_side_by_side.py [build/bin] [core]

Prints "<name>: <median> <unit> (<low> .. <high> over 5 runs; goal ...; what it includes)" lines.
GNU Radio is a yardstick only: where its Debian package (gnuradio) is missing, the script says so and
ends with success. GNU Radio's chain is the usual one: a frequency-translating FIR channel filter
(100 kHz cut-off, 50 kHz transition, Hamming) down to 240 kHz, then wfm_rcv or wfm_rcv_pll with
decimation 5 to 48 kHz. Its processor time is the whole process's (all its block threads) while the
flow graph runs; ours is the chain's thread. The de-emphasis of wfm_rcv, which takes no time constant,
is measured from its output and ours is set to match.
"""
import math
import os
import resource
import subprocess
import sys
import tempfile

RATE = 2_400_000
OFFSET = 400_000  # the stronger station of the fixture
SECONDS = 6.0
RUNS = 5
SETTLE = 48000  # audio frames left out of the measurements (1 s)


def spread(values):
    ordered = sorted(values)
    n = len(ordered)
    median = ordered[n // 2] if n % 2 else 0.5 * (ordered[n // 2 - 1] + ordered[n // 2])
    return median, ordered[0], ordered[-1]


def headline(name, values, unit, goal, includes, decimals=2):
    median, low, high = spread(values)
    print(f"{name}: {median:.{decimals}f} {unit} ({low:.{decimals}f} .. {high:.{decimals}f} over {len(values)} runs; "
          f"goal {goal}; {includes})", flush=True)


def tone_amplitudes_and_noise(np, samples, tones, ignored=()):
    """Power of the tones (a few bins either side) and of everything else from 50 Hz to 15 kHz.

    Through a Blackman-Harris window, as the chain benchmark's own measure: its main lobe stays within
    the tones' bins and its side lobes 90 dB down. (A Blackman window's side lobes leak a 1 kHz tone,
    which falls between bins, into the band at 60 dB under it, which is most of what it then reads as
    the noise of either receiver.)"""
    size = 1 << 16
    x = 2 * math.pi * np.arange(size) / size
    window = 0.35875 - 0.48829 * np.cos(x) + 0.14128 * np.cos(2 * x) - 0.01168 * np.cos(3 * x)
    x = samples[-size:] * window
    spectrum = np.abs(np.fft.rfft(x)) ** 2
    bin_hz = 48000.0 / size
    k = np.arange(len(spectrum))
    band = (k >= int(50 / bin_hz)) & (k <= int(15000 / bin_hz))
    near = lambda f: np.abs(k - f / bin_hz) <= 4.5
    tone_mask = np.zeros(len(spectrum), bool)
    for f in tones:
        tone_mask |= near(f)
    ignore_mask = np.zeros(len(spectrum), bool)
    for f in ignored:
        ignore_mask |= near(f)
    tone = spectrum[band & tone_mask].sum()
    rest = spectrum[band & ~tone_mask & ~ignore_mask].sum()
    return tone, rest


def snr_db(np, samples, tones, ignored=()):
    tone, rest = tone_amplitudes_and_noise(np, samples, tones, ignored)
    return 10 * math.log10(tone / rest)


def amplitude(np, samples, frequency):
    n = len(samples)
    t = np.arange(n) / 48000.0
    w = np.hanning(n)
    return 2 * abs(np.sum(samples * w * np.exp(-2j * math.pi * frequency * t))) / w.sum()


def deemphasis_of(np, mono):
    """The time constant that makes 3 kHz stand to 1 kHz as in `mono` (both tones sent alike)."""
    ratio = amplitude(np, mono, 3000.0) / amplitude(np, mono, 1000.0)
    best = None
    for tau_us in range(0, 151):
        tau = tau_us * 1e-6
        h = lambda f: 1 / math.sqrt(1 + (2 * math.pi * f * tau) ** 2)
        error = abs(20 * math.log10(h(3000) / h(1000)) - 20 * math.log10(ratio))
        if best is None or error < best[0]:
            best = (error, tau_us)
    return best[1]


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
    before = resource.getrusage(resource.RUSAGE_SELF)
    tb.run()
    after = resource.getrusage(resource.RUSAGE_SELF)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def gnuradio_child(arguments):
    fixture, stereo, tau, left, right = arguments
    seconds = run_gnuradio(fixture, stereo == "1", float(tau), left, right)
    print(f"cpu_seconds: {seconds:.6f}")


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--gnuradio-child":
        return gnuradio_child(sys.argv[2:])
    try:
        import numpy as np
        from gnuradio import analog  # noqa: F401
    except ImportError as error:
        print(f"gnuradio_side_by_side: skipped ({error}; Debian packages gnuradio and python3-numpy)")
        return 0
    binaries = sys.argv[1] if len(sys.argv) > 1 else "build/bin"
    core = sys.argv[2] if len(sys.argv) > 2 else "2"
    chain_bench = os.path.join(binaries, "bench_WfmChainBench")
    pin = ["taskset", "-c", core]
    with tempfile.TemporaryDirectory() as folder:
        fixture = os.path.join(folder, "fixture.cf32")
        subprocess.run([chain_bench, "--write-fixture", fixture, str(SECONDS)], check=True)
        paths = {name: os.path.join(folder, name + ".f32") for name in ("gr_mono", "gr_left", "gr_right")}

        def gnuradio(stereo, tau):
            # In a process of its own, pinned like ours, so that its threads share one core.
            out = subprocess.run(pin + [sys.executable, __file__, "--gnuradio-child", fixture, "1" if stereo else "0",
                                        str(tau), paths["gr_left" if stereo else "gr_mono"], paths["gr_right"]],
                                 check=True, capture_output=True, text=True).stdout
            return float(out.split("cpu_seconds:")[1])

        def ours(tau_us):
            out = subprocess.run(pin + [chain_bench, "--side-by-side", fixture, str(tau_us), folder], check=True,
                                 capture_output=True, text=True).stdout
            values = dict(line.split(": ") for line in out.strip().splitlines())
            return float(values["mono_cpu_seconds"]), float(values["stereo_cpu_seconds"])

        # wfm_rcv's time constant, measured once; wfm_rcv_pll takes it as given.
        gnuradio(False, 0.0)
        gr_mono_audio = np.fromfile(paths["gr_mono"], np.float32)[SETTLE:]
        tau_us = deemphasis_of(np, gr_mono_audio)
        tau_us = 50 if abs(tau_us - 50) <= abs(tau_us - 75) else 75
        tau = tau_us * 1e-6
        print(f"gnuradio_wfm_rcv_deemphasis: {tau_us} us (measured from its output; ours set alike)")

        gr_mono, gr_stereo, our_mono, our_stereo = [], [], [], []
        for _ in range(RUNS):
            gr_mono.append(gnuradio(False, tau))
            mono, stereo = ours(tau_us)
            our_mono.append(mono)
            our_stereo.append(stereo)
            gr_stereo.append(gnuradio(True, tau))
        includes = (f"processor seconds for {SECONDS:.0f} s of 2.4 MS/s I/Q, one core each, GNU Radio's with its "
                    "channel filter and every block thread")
        headline("wfm_mono_over_gnuradio_wfm_rcv", [g / o for g, o in zip(gr_mono, our_mono)], "x",
                 "at least 4 x", includes)
        headline("wfm_stereo_over_gnuradio_wfm_rcv_pll", [g / o for g, o in zip(gr_stereo, our_stereo)], "x",
                 "at least 5 x", includes)
        headline("gnuradio_wfm_rcv_load", [100 * g / SECONDS for g in gr_mono], "% of one core", "none", includes)
        headline("gnuradio_wfm_rcv_pll_load", [100 * g / SECONDS for g in gr_stereo], "% of one core", "none",
                 includes)
        headline("ours_wfm_mono_load", [100 * o / SECONDS for o in our_mono], "% of one core", "none", includes)
        headline("ours_wfm_stereo_load", [100 * o / SECONDS for o in our_stereo], "% of one core", "none",
                 includes)

        # Audio: the tones against the noise between 50 Hz and 15 kHz, the same measure on both.
        ours_mono_audio = np.fromfile(os.path.join(folder, "ours_mono.f32"), np.float32)[2 * SETTLE:]
        ours_stereo_audio = np.fromfile(os.path.join(folder, "ours_stereo.f32"), np.float32)[2 * SETTLE:]
        gr_left = np.fromfile(paths["gr_left"], np.float32)[SETTLE:]
        gr_right = np.fromfile(paths["gr_right"], np.float32)[SETTLE:]
        ours_left, ours_right = ours_stereo_audio[0::2], ours_stereo_audio[1::2]
        measures = [
            ("wfm_mono_audio_snr", snr_db(np, ours_mono_audio[0::2], (1000, 3000)),
             snr_db(np, gr_mono_audio, (1000, 3000))),
            ("wfm_stereo_audio_snr_left", snr_db(np, ours_left, (1000,), (3000,)),
             snr_db(np, gr_left, (1000,), (3000,))),
            ("wfm_stereo_audio_snr_right", snr_db(np, ours_right, (3000,), (1000,)),
             snr_db(np, gr_right, (3000,), (1000,))),
            ("wfm_stereo_separation_left",
             20 * math.log10(amplitude(np, ours_left, 1000) / amplitude(np, ours_left, 3000)),
             20 * math.log10(amplitude(np, gr_left, 1000) / amplitude(np, gr_left, 3000))),
        ]
        for name, our, theirs in measures:
            print(f"{name}: {our:.2f} dB, GNU Radio {theirs:.2f} dB (deterministic, one run; {tau_us} us de-emphasis; "
                  f"goal at least GNU Radio's)", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
