#!/usr/bin/python3
# Makes an FM stereo broadcast recording whose radio data come from another encoder than ours: the
# groups from GNU Radio's RDS encoder (Debian package gr-rds), modulated with GNU Radio's own blocks.
#
#   make_rds_iq.py OUTPUT.wav [SECONDS]
#
# The recording is two-channel 16-bit IQ at 912 kS/s; the station sits 200 kHz above the centre with
# 1 kHz on the left, 3 kHz on the right, the pilot and the radio data on their 57 kHz subcarrier:
# PI 0xD3C2, service name "ORVANTA", programme type 10, radio text "Radio data from another encoder".
import sys

from gnuradio import analog, blocks, digital, filter, gr
from gnuradio.filter import firdes
import rds

MPX_RATE = 228000  # four samples a subcarrier cycle, 192 a bit
IQ_RATE = 4 * MPX_RATE
OFFSET = 200000
DEVIATION = 75000


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: make_rds_iq.py OUTPUT.wav [SECONDS]")
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0

    tb = gr.top_block()
    # Programme type 10 (European table), music, "no AF" given as 89.8 MHz, TP on, TA off, PI D 3 C2.
    encoder = rds.encoder(0, 10, True, "ORVANTA", 89.8e6, True, False, 13, 3, 0xC2,
                          "Radio data from another encoder")
    differential = digital.diff_encoder_bb(2)
    symbols = blocks.char_to_float(1, 0.5)  # 0 / 1 to 0 / 2
    bipolar = blocks.add_const_ff(-1.0)
    samples_per_bit = MPX_RATE * 2 // 2375
    biphase = filter.interp_fir_filter_fff(samples_per_bit,
                                           [1.0] * (samples_per_bit // 2) + [-1.0] * (samples_per_bit // 2))
    shaping = filter.fir_filter_fff(1, firdes.low_pass(1.0, MPX_RATE, 2400, 1200))
    subcarrier = analog.sig_source_f(MPX_RATE, analog.GR_SIN_WAVE, 57000, 1.0)
    radio_data = blocks.multiply_ff()
    injection = blocks.multiply_const_ff(0.03)

    left = analog.sig_source_f(MPX_RATE, analog.GR_SIN_WAVE, 1000, 0.45)
    right = analog.sig_source_f(MPX_RATE, analog.GR_SIN_WAVE, 3000, 0.45)
    total = blocks.add_ff()
    difference = blocks.sub_ff()
    carrier38 = analog.sig_source_f(MPX_RATE, analog.GR_SIN_WAVE, 38000, 1.0)
    stereo = blocks.multiply_ff()
    pilot = analog.sig_source_f(MPX_RATE, analog.GR_SIN_WAVE, 19000, 0.1)
    multiplex = blocks.add_ff()

    modulator = analog.frequency_modulator_fc(2.0 * 3.141592653589793 * DEVIATION / MPX_RATE)
    upsample = filter.rational_resampler_ccc(4, 1)
    shift = analog.sig_source_c(IQ_RATE, analog.GR_COS_WAVE, OFFSET, 0.3)
    shifted = blocks.multiply_cc()
    noise = analog.noise_source_c(analog.GR_GAUSSIAN, 0.002, 14)
    noisy = blocks.add_cc()
    head = blocks.head(gr.sizeof_gr_complex, int(IQ_RATE * seconds))
    parts = blocks.complex_to_float()
    sink = blocks.wavfile_sink(sys.argv[1], 2, IQ_RATE, blocks.FORMAT_WAV, blocks.FORMAT_PCM_16, False)

    tb.connect(encoder, differential, symbols, bipolar, biphase, shaping, (radio_data, 0))
    tb.connect(subcarrier, (radio_data, 1))
    tb.connect(radio_data, injection, (multiplex, 0))
    tb.connect(left, (total, 0))
    tb.connect(right, (total, 1))
    tb.connect(left, (difference, 0))
    tb.connect(right, (difference, 1))
    tb.connect(total, (multiplex, 1))
    tb.connect(difference, (stereo, 0))
    tb.connect(carrier38, (stereo, 1))
    tb.connect(stereo, (multiplex, 2))
    tb.connect(pilot, (multiplex, 3))
    tb.connect(multiplex, modulator, upsample, (shifted, 0))
    tb.connect(shift, (shifted, 1))
    tb.connect(shifted, (noisy, 0))
    tb.connect(noise, (noisy, 1))
    tb.connect(noisy, head, parts)
    tb.connect((parts, 0), (sink, 0))
    tb.connect((parts, 1), (sink, 1))
    tb.run()
    sink.close()


if __name__ == "__main__":
    main()
