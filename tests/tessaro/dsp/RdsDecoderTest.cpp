// The radio data decoder: block code, character set, group decoding under damage, and the whole
// decoder behind the receiver chain on a synthesised station.
#include "DspTestSupport.h"

#include "tessaro/dsp/RdsBlockCode.h"
#include "tessaro/dsp/RdsCharacterSet.h"
#include "tessaro/dsp/RdsDecoder.h"
#include "tessaro/dsp/RdsGroupEncoder.h"
#include "tessaro/file/WavIqFile.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <set>

using namespace tessaro::dsp;
using namespace tessaro::dsp::testing;

namespace {

// The centre handed to chain.Process with each block. RdsReceiver adds its offset to it, so a
// station synthesised 300 kHz off the centre is tuned at 98,300,000 Hz.
constexpr std::uint64_t kCentre = 98'000'000;

// What the tests send and compare against. Programme type 10 reads "Pop Music" in the decoder's
// default table and "Country" in the RBDS table, and both names are expected below, so a new type
// here means new strings there.
RdsProgramme Programme()
{
    RdsProgramme p;
    p.piCode = 0xD3C2;
    p.programType = 10;
    p.trafficProgramme = true;
    // Seven characters, one short of the eight a service name fills. The decoder reports the full
    // width, which is why the tests expect "ORVANTA " with a trailing blank.
    p.programService = "ORVANTA";
    // The first text is expected in the A list and the second in the B list. The order matters to
    // the tests that compare textA with index 0 and textB with index 1.
    p.radioTexts = {"Tessaro on the air", "Now in stereo with radio data"};
    return p;
}

// A WFM receiver at `offset` from the centre with the decoder on.
ReceiverChainSettings RdsReceiver(std::int64_t offset)
{
    ReceiverChainSettings settings;
    settings.demodulator = Demodulator::WFM;
    settings.tuneFrequency = static_cast<std::int64_t>(kCentre) + offset;
    settings.filterLower = -96000;
    settings.filterUpper = 96000;
    // Kept equal to filterUpper - filterLower: 96000 - (-96000) = 192000.
    settings.bandwidth = 192000;
    settings.rdsEnable = true;
    return settings;
}

// What the group decoder reported.
struct Updates
{
    // Files each update under its kind and also keeps the whole sequence in `all`, so that a test
    // can check the order and the last update as well as the values. Repeated reports are kept,
    // which lets a test demand that a value was reported exactly once.
    void Take(const RdsGroupDecoderUpdate& u)
    {
        all.push_back(u);
        switch (u.updateType) {
        case RdsUpdateType::PiCode:
            pi.push_back(u.piCode);
            break;
        case RdsUpdateType::Ps:
            ps.push_back(u.programService);
            break;
        case RdsUpdateType::RadioText:
            (u.isAText ? textA : textB).push_back(u.radioText);
            break;
        case RdsUpdateType::Pty:
            pty.push_back(u.programType);
            break;
        // Whatever is not one of the four kinds above counts as a reset.
        default:
            ++resets;
            break;
        }
    }
    std::vector<RdsGroupDecoderUpdate> all;
    std::vector<std::uint16_t> pi;
    std::vector<std::string> ps, textA, textB, pty;
    int resets = 0;
};

} // namespace

// Encodes each word with each of the five offsets, then damages it. An undamaged block must pass
// without the corrected mark; one with a single flipped bit or two adjacent ones must come back
// with its information and with the mark set.
TEST(RdsBlockCode, BlocksPassAndShortBurstsAreMended)
{
    using namespace rds;
    for (std::uint16_t information : {0x0000, 0xD3C2, 0xFFFF, 0x1234}) {
        for (Offset offset : {Offset::A, Offset::B, Offset::C, Offset::CPrime, Offset::D}) {
            const std::uint32_t block = Encode(information, offset);
            EXPECT_EQ(OffsetOf(block), offset);
            const CheckedBlock clean = Check(block, offset);
            EXPECT_TRUE(clean.valid && !clean.corrected);
            EXPECT_EQ(clean.information, information);
            // Moves the burst over every place in the block, check bits included, since an error
            // there must not spoil the information either.
            for (int bit = 0; bit < kBlockBits; ++bit)
                for (std::uint32_t burst : {1u, 3u}) {
                    // The pattern 3 covers `bit` and `bit + 1`, so at the last bit only the
                    // single-bit burst still fits; the double one would reach outside the block.
                    if (bit + (burst == 3u ? 2 : 1) > kBlockBits)
                        continue;
                    // The exclusive or flips just the bits of the burst, one for pattern 1 and two
                    // for pattern 3.
                    const CheckedBlock mended = Check(block ^ (burst << bit), offset);
                    ASSERT_TRUE(mended.valid && mended.corrected) << bit;
                    EXPECT_EQ(mended.information, information);
                }
        }
    }
}

// Reads single codes as UTF-8 and, where the code can be told from the character, goes back the
// other way. The set is not ASCII throughout: 0x24 gives the currency sign, and the dollar sits at
// 0xAB.
TEST(RdsCharacterSet, CodesReadAsUnicodeAndControlsAsBlanks)
{
    const struct
    {
        std::uint8_t code;
        const char* text;
    } cases[] = {{0x41, "A"},      {0x7A, "z"}, {0x24, "\u00A4"}, {0x5E, "\u2015"}, {0x7E, "\u00AF"},
                 {0x8D, "\u00DF"}, {0xAB, "$"}, {0xA9, "\u20AC"}, {0xC2, "\u00C9"}, {0xE5, "\u00DD"},
                 {0x0D, " "},      {0x00, " "}, {0x7F, " "},      {0xFF, " "}};
    for (const auto& c : cases) {
        EXPECT_EQ(rds::ToUtf8(&c.code, 1), c.text) << int(c.code);
        // Several codes read as a blank (0x00, 0x0D, 0x7F and 0xFF here), so a blank cannot lead
        // back to the code it came from. Only 0x20 itself could make the round trip.
        if (c.text[0] != ' ' || c.code == 0x20) {
            EXPECT_EQ(rds::FromUnicode(rds::ToUnicode(c.code)), c.code);
        }
    }
}

// Sends a minute of damaged bits through block sync and group decoder and demands that each name,
// text, code and type reported is right. Damage may delay a report, but a wrong one fails the
// test.
TEST(RdsGroupDecoder, FlippedBitsDroppedRepeatedAndMislabelledBlocksNeverGiveAWrongCharacter)
{
    const RdsProgramme programme = Programme();
    const std::vector<std::uint8_t> round = RdsGroupEncoder::Round(programme);
    RdsBlockSync sync;
    RdsGroupDecoder groups;
    Updates updates;
    groups.SetUpdateCallback([&](const RdsGroupDecoderUpdate& u) { updates.Take(u); });
    // The sync hands each group it finds to the group decoder, which in turn reports to `updates`.
    // Both callbacks hold references to locals and run inside sync.Execute.
    sync.SetGroupCallback([&](const RdsGroup& g) { groups.ExecuteGroup(g); });

    // 60 s of bits with 1 % of them flipped; once a second a block is dropped, repeated, or sent with
    // the offset word of the block that follows it.
    std::mt19937 random(7);
    // With 1 % of the bits flipped, a block of 26 bits arrives whole with a chance of 0.99^26,
    // about 0.77, so nearly one in four is damaged. The generator's fixed seed makes each run see
    // the same flips.
    std::bernoulli_distribution flip(0.01);
    const auto perSecond = static_cast<std::size_t>(RdsDemodulator::kBitRate);
    std::vector<std::uint8_t> stream;
    std::size_t at = 0;
    for (int second = 0; second < 60; ++second) {
        std::vector<std::uint8_t> bits;
        // The place in the round of bits[0], kept because `at` moves on while the second is
        // filled. Both count bits of the undamaged round, so a dropped or repeated block does not
        // upset the search for block boundaries in later seconds.
        const std::size_t start = at;
        while (bits.size() < perSecond) {
            bits.push_back(round[at]);
            at = (at + 1) % round.size();
        }
        // Starts at the middle of the second and moves on to the next block boundary. With start =
        // 1187 and 1187 bits, 593 gives 1780, which is 12 past a multiple of 26, so blockStart
        // becomes 607 and the sum 1794 = 69 * 26. After a wrap this holds only because the round
        // is a whole number of blocks.
        std::size_t blockStart = bits.size() / 2;
        while ((start + blockStart) % rds::kBlockBits != 0)
            ++blockStart;
        const auto first = bits.begin() + static_cast<std::ptrdiff_t>(blockStart);
        // The three kinds of damage take turns, so each comes 20 times in the 60 seconds.
        switch (second % 3) {
        case 0:
            // The bits after the gap move up by one whole block: the bit alignment stays, but the
            // sequence of offset words skips a place.
            bits.erase(first, first + rds::kBlockBits);
            break;
        case 1:
            bits.insert(first, first, first + rds::kBlockBits);
            break;
        default: {
            // The offset word of the next place instead of its own.
            std::uint32_t word = 0;
            // Gathers the block with its first bit as the most significant, the order in which the
            // loop below writes it back.
            for (int b = 0; b < rds::kBlockBits; ++b)
                word = (word << 1) | bits[blockStart + static_cast<std::size_t>(b)];
            // This needs an undamaged word, which is why the random flips are applied only after
            // the switch.
            const auto own = rds::OffsetOf(word);
            ASSERT_TRUE(own);
            const auto next = static_cast<std::size_t>(*own) == 4 ? 0 : (static_cast<std::size_t>(*own) + 1) % 5;
            // An offset word is added to the check bits by exclusive or, so applying the own one
            // again removes it and the other one takes its place. The information stays as it was,
            // and the block looks intact but out of place.
            word ^= rds::kOffsetWords[static_cast<std::size_t>(*own)] ^ rds::kOffsetWords[next];
            for (int b = 0; b < rds::kBlockBits; ++b)
                bits[blockStart + static_cast<std::size_t>(b)] =
                    static_cast<std::uint8_t>((word >> (rds::kBlockBits - 1 - b)) & 1u);
            break;
        }
        }
        // Flips come last, so they also hit the blocks that were repeated or relabelled above.
        for (auto& bit : bits)
            bit = static_cast<std::uint8_t>(bit ^ (flip(random) ? 1 : 0));
        stream.insert(stream.end(), bits.begin(), bits.end());
    }
    sync.Execute(stream.data(), stream.size());

    const std::set<std::string> texts(programme.radioTexts.begin(), programme.radioTexts.end());
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(updates.ps.empty());
    for (const std::string& ps : updates.ps)
        EXPECT_EQ(ps, "ORVANTA ");
    for (const auto* list : {&updates.textA, &updates.textB}) {
        ASSERT_FALSE(list->empty());
        for (const std::string& text : *list)
            EXPECT_TRUE(texts.count(text)) << text;
    }
    EXPECT_EQ(updates.textA.front(), programme.radioTexts[0]);
    EXPECT_EQ(updates.textB.front(), programme.radioTexts[1]);
    for (std::uint16_t pi : updates.pi)
        EXPECT_EQ(pi, 0xD3C2);
    for (const std::string& pty : updates.pty)
        EXPECT_EQ(pty, "Pop Music");
    EXPECT_TRUE(groups.TrafficProgramme());
}

// Feeds two group decoders, which differ only in their table, the same groups and compares their
// updates one by one. Only the name of the programme type may differ.
TEST(RdsGroupDecoder, TheRbdsTableChangesOnlyTheProgrammeType)
{
    // The same groups through a decoder on each table.
    Updates rds, rbds;
    RdsGroupDecoder rdsGroups, rbdsGroups;
    rdsGroups.SetUpdateCallback([&](const RdsGroupDecoderUpdate& u) { rds.Take(u); });
    rbdsGroups.SetUpdateCallback([&](const RdsGroupDecoderUpdate& u) { rbds.Take(u); });
    rbdsGroups.SetIsRbdsPtyStandard(true);
    RdsBlockSync sync;
    // One sync serves both decoders, so they see identical groups in the same order and their
    // update lists can be paired by index.
    sync.SetGroupCallback([&](const RdsGroup& g) {
        rdsGroups.ExecuteGroup(g);
        rbdsGroups.ExecuteGroup(g);
    });
    const std::vector<std::uint8_t> round = RdsGroupEncoder::Round(Programme());
    for (int i = 0; i < 2; ++i)
        sync.Execute(round.data(), round.size());

    // An assertion, because the loop indexes rbds.all by the length of rds.all.
    ASSERT_EQ(rds.all.size(), rbds.all.size());
    for (std::size_t i = 0; i < rds.all.size(); ++i) {
        const auto& a = rds.all[i];
        const auto& b = rbds.all[i];
        EXPECT_EQ(a.updateType, b.updateType);
        // Compares the fields of an update other than programType, which is the one that is
        // allowed to differ.
        EXPECT_EQ(std::tie(a.piCode, a.programService, a.radioText, a.isAText),
                  std::tie(b.piCode, b.programService, b.radioText, b.isAText));
    }
    // The type was sent over two rounds but is expected once: the decoder reports it when it
    // changes, not each time it arrives.
    EXPECT_EQ(rds.pty, std::vector<std::string>{"Pop Music"});
    EXPECT_EQ(rbds.pty, std::vector<std::string>{"Country"});

    // Switching the table names the current type afresh, and nothing else.
    const std::size_t before = rds.all.size();
    // No group is executed after this call, so the one extra update must come from the setter
    // itself.
    rdsGroups.SetIsRbdsPtyStandard(true);
    ASSERT_EQ(rds.all.size(), before + 1);
    EXPECT_EQ(rds.all.back().programType, "Country");
}

namespace {

// A WFM stereo station with radio data before a receiver chain with the decoder on.
struct ChainFixture : CollectingSink
{
    // The chain is the first member and is given the fixture as its sink while the other members
    // are not yet built. Configure is called in the constructor's body, when `updates` and the
    // rest exist and can take what it may report.
    explicit ChainFixture(double rate = 2'000'000.0) : chain(*this), rate(rate)
    {
        SynthStation station;
        station.kind = StationKind::WFM;
        station.offsetHz = 300'000.0;
        station.levelDb = -40.0f;
        station.rdsBits = std::make_shared<std::vector<std::uint8_t>>(RdsGroupEncoder::Round(Programme()));
        synth.Configure(rate, 1000.0, {station}, -150.0f);
        settings = RdsReceiver(300'000);
        chain.Configure(settings);
    }
    void Run(double seconds)
    {
        std::vector<Complex> iq(16384);
        // Runs in whole blocks, so it ends a little late: at 2 MS/s a block lasts 8.192 ms, and
        // Run(5.0) takes 611 of them, about 5.005 s.
        for (double t = 0.0; t < seconds; t += static_cast<double>(iq.size()) / rate) {
            synth.Generate(iq.data(), iq.size());
            chain.Process(iq.data(), iq.size(), rate, kCentre);
            // Moved on only after Process, so an update is stamped with the start of the block
            // that brought it.
            streamSeconds += static_cast<double>(iq.size()) / rate;
        }
    }
    void OnRdsUpdate(const RdsGroupDecoderUpdate& u) override
    {
        updates.Take(u);
        // A negative psSeconds means that no name has come yet; only the first one sets the time.
        if (u.updateType == RdsUpdateType::Ps && psSeconds < 0.0)
            psSeconds = streamSeconds;
    }
    void OnRdsConstellation(const float* points, std::size_t floats) override
    {
        ++blocks;
        lastBlock.assign(points, points + floats);
    }

    ReceiverChain chain;
    double rate;
    SignalSynthesizer synth;
    ReceiverChainSettings settings;
    Updates updates;
    double streamSeconds = 0.0, psSeconds = -1.0;
    int blocks = 0;
    std::vector<float> lastBlock;
};

} // namespace

TEST(RdsDecoder, TheConstellationRangeIsTheProgramsPlotScale)
{
    EXPECT_EQ(kRdsConstellationRange, 1e-6f);
}

TEST(RdsDecoder, ReadsAStationWithinFiveSecondsAndDrawsTwoClustersOnTheInPhaseAxis)
{
    // These device rates give channel rates of 250, 300 and 312.5 kHz for WFM, so the decoder is
    // tried at three different input rates.
    for (double rate : {2'000'000.0, 2'400'000.0, 10'000'000.0}) {
        ChainFixture f(rate);
        f.Run(5.0);
        ASSERT_FALSE(f.updates.ps.empty()) << rate;
        EXPECT_EQ(f.updates.ps.back(), "ORVANTA ");
        EXPECT_LT(f.psSeconds, 5.0);
        EXPECT_EQ(f.updates.pi, std::vector<std::uint16_t>{0xD3C2});
        EXPECT_EQ(f.updates.textA, std::vector<std::string>{"Tessaro on the air"});
        EXPECT_EQ(f.updates.pty, std::vector<std::string>{"Pop Music"});
        // 1187.5 points a second in blocks of 256.
        EXPECT_NEAR(f.blocks, 5.0 * 1187.5 / 256.0, 2.0);
        ASSERT_EQ(f.lastBlock.size(), 2 * RdsDecoder::kConstellationPoints);
        double inPhase = 0.0, quadrature = 0.0;
        for (std::size_t i = 0; i < f.lastBlock.size(); i += 2) {
            EXPECT_LT(std::abs(f.lastBlock[i]), kRdsConstellationRange);
            EXPECT_LT(std::abs(f.lastBlock[i + 1]), kRdsConstellationRange);
            // Absolute values, because the two clusters lie on either side of zero and a plain sum
            // would cancel.
            inPhase += std::abs(f.lastBlock[i]);
            quadrature += std::abs(f.lastBlock[i + 1]);
        }
        const double points = static_cast<double>(RdsDecoder::kConstellationPoints);
        // The clusters must lie about half way out: a mean between 0.4 and 0.6 of the range, or
        // 4e-7 to 6e-7. The quadrature mean has to stay below 2e-7.
        EXPECT_NEAR(inPhase / points, 0.5 * kRdsConstellationRange, 0.1 * kRdsConstellationRange);
        EXPECT_LT(quadrature / points, 0.2 * kRdsConstellationRange);
    }
}

TEST(RdsDecoder, OffDeliversNothingAndARetuneOrResetStartsOver)
{
    ChainFixture f;
    // The fixture's constructor configured the chain with the decoder on; it is switched off here
    // before the first sample is processed.
    f.settings.rdsEnable = false;
    f.chain.Configure(f.settings);
    f.Run(2.0);
    EXPECT_EQ(f.blocks, 0);
    EXPECT_TRUE(f.updates.all.empty());

    f.settings.rdsEnable = true;
    f.chain.Configure(f.settings);
    f.Run(3.0);
    ASSERT_FALSE(f.updates.all.empty());
    EXPECT_EQ(f.updates.all.front().updateType, RdsUpdateType::Reset);
    EXPECT_GT(f.blocks, 0);
    EXPECT_EQ(f.updates.pi.size(), 1u);

    // The unary plus turns each lambda into a plain function pointer, which gives both the same
    // type and lets one list hold them. The first retunes by 1 kHz, near enough for the station
    // still to be read; the second only raises the reset counter.
    for (auto change : {+[](ReceiverChainSettings& s) { s.tuneFrequency += 1000; },
                        +[](ReceiverChainSettings& s) { ++s.rdsResets; }}) {
        const int resets = f.updates.resets;
        change(f.settings);
        f.chain.Configure(f.settings);
        f.Run(1.0);
        EXPECT_EQ(f.updates.resets, resets + 1);
        // Something has been decoded since the reset, or the reset would still be the last update.
        EXPECT_EQ(f.updates.all.back().updateType == RdsUpdateType::Reset, false);
    }
    // One report of the code from the first start and one after each of the two restarts, since a
    // restart forgets the code it had.
    EXPECT_EQ(f.updates.pi.size(), 3u);
}

TEST(RdsDecoder, ReadsARecordingMadeByAnotherEncoder)
{
    // The groups come from GNU Radio's encoder, the modulation from GNU Radio's blocks (the script
    // says how); setup installs them.
    QTemporaryDir dir;
    // The centre in the file name is the same 98 MHz as kCentre, which the chain is given below.
    const std::string path = dir.path().toStdString() + "/other_98000000HZ.wav";
    const std::string script = std::string(ORVANTA_TEST_FIXTURES) + "/../tessaro/dsp/make_rds_iq.py";
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + path + "' 8 > /dev/null 2>&1").c_str()), 0)
        << "the recording could not be made (is gr-rds installed?)";
    std::unique_ptr<tessaro::WavIqFile> file;
    std::string why;
    ASSERT_EQ(tessaro::WavIqFile::Open(path, file, why), tessaro::WavIqFile::OpenStatus::Ok) << why;

    struct Sink : CollectingSink
    {
        void OnRdsUpdate(const RdsGroupDecoderUpdate& u) override
        {
            updates.Take(u);
            if (u.updateType == RdsUpdateType::Ps && psSeconds < 0.0)
                psSeconds = seconds;
            if (u.updateType == RdsUpdateType::RadioText && textSeconds < 0.0)
                textSeconds = seconds;
        }
        Updates updates;
        double seconds = 0.0, psSeconds = -1.0, textSeconds = -1.0;
    } sink;
    ReceiverChain chain(sink);
    chain.Configure(RdsReceiver(200'000));
    std::vector<std::complex<float>> iq(16384);
    // The step is the number of frames read, so a short last read is handled like the others.
    for (std::uint64_t at = 0; at < file->Frames();) {
        const std::size_t got = file->Read(at, iq.data(), iq.size());
        // A read of nothing would leave `at` where it is and the loop without an end.
        ASSERT_GT(got, 0u);
        // Reinterprets the buffer, which requires Complex to have the layout of
        // std::complex<float>: two floats, real part first.
        chain.Process(reinterpret_cast<const Complex*>(iq.data()), got, file->SampleRate(), kCentre);
        at += got;
        sink.seconds = static_cast<double>(at) / file->SampleRate();
    }
    EXPECT_EQ(sink.updates.pi, std::vector<std::uint16_t>{0xD3C2});
    EXPECT_EQ(sink.updates.ps, std::vector<std::string>{"ORVANTA "});
    ASSERT_FALSE(sink.updates.textA.empty());
    EXPECT_EQ(sink.updates.textA.front(), "Radio data from another encoder");
    EXPECT_EQ(sink.updates.pty, std::vector<std::string>{"Pop Music"});
    // psSeconds started at -1, but the name has been checked above, so here it holds a real time.
    EXPECT_LT(sink.psSeconds, 5.0);
    EXPECT_LT(sink.textSeconds, 5.0);
}

TEST(RdsDecoder, ShowsTheServiceNameAsSoonAsItsSegmentsHaveComeInAndNeverAWrongCharacter)
{
    // A station at 1 MS/s over noise at -100 dB of full scale a hertz (-47 dB in the channel), strong,
    // and weak enough that about one block in five needs mending. The name's four segments go out in
    // the round's first 0.7 s; the first text, of five segments, in its first 0.9 s, twice more until
    // 2.6 s, and again 6.8 s on.
    struct Case
    {
        float levelDb;
        double psBy, textBy; // seconds
    };
    // Over -47 dB of noise in the channel the two levels stand 27 dB and 19.5 dB clear. The weaker
    // station gets more time, above all for the text, which must wait for a later repeat if a
    // segment is lost.
    for (const Case& c : {Case{-20.0f, 1.0, 2.0}, Case{-27.5f, 2.5, 20.0}}) {
        SCOPED_TRACE(c.levelDb);
        struct Sink : CollectingSink
        {
            void OnRdsUpdate(const RdsGroupDecoderUpdate& u) override
            {
                updates.Take(u);
                if (u.updateType == RdsUpdateType::Ps && psSeconds < 0.0)
                    psSeconds = seconds;
                // Counts A texts only, so that the time belongs to the programme's first text.
                if (u.updateType == RdsUpdateType::RadioText && u.isAText && textSeconds < 0.0)
                    textSeconds = seconds;
            }
            Updates updates;
            double seconds = 0.0, psSeconds = -1.0, textSeconds = -1.0;
        } sink;
        SynthStation station;
        station.kind = StationKind::WFM;
        station.offsetHz = 200'000.0;
        station.levelDb = c.levelDb;
        station.rdsBits = std::make_shared<std::vector<std::uint8_t>>(RdsGroupEncoder::Round(Programme()));
        SignalSynthesizer synth;
        synth.Configure(1'000'000.0, 1000.0, {station}, -100.0f);
        ReceiverChain chain(sink);
        chain.Configure(RdsReceiver(200'000));
        std::vector<Complex> iq(16384);
        // Stops as soon as both the name and the text are in, and at c.textBy at the latest, so a
        // decoder that finds nothing still ends the loop.
        while (sink.seconds < c.textBy && (sink.psSeconds < 0.0 || sink.textSeconds < 0.0)) {
            synth.Generate(iq.data(), iq.size());
            chain.Process(iq.data(), iq.size(), synth.SampleRate(), kCentre);
            sink.seconds += static_cast<double>(iq.size()) / synth.SampleRate();
        }
        // The starting value of -1 would satisfy the upper limit by itself; this check tells
        // "early" from "never".
        EXPECT_GE(sink.psSeconds, 0.0);
        EXPECT_LT(sink.psSeconds, c.psBy);
        EXPECT_GE(sink.textSeconds, 0.0);
        EXPECT_LT(sink.textSeconds, c.textBy);
        for (const std::string& ps : sink.updates.ps)
            EXPECT_EQ(ps, "ORVANTA ");
        for (const std::string& text : sink.updates.textA)
            EXPECT_EQ(text, Programme().radioTexts[0]);
        for (const std::string& text : sink.updates.textB)
            EXPECT_EQ(text, Programme().radioTexts[1]);
    }
}
