/*
 * Holds the built-in bands as a compile-time table and turns it into Band objects on request. Rows
 * is constant data of plain types, so it needs no QString before a caller asks for one.
 * BuiltInBands walks it from first to last and makes one Band per row, which means the order of
 * the rows here is the order of the resulting list. Edits to the bands belong in the table, as the
 * function only copies fields.
 */
#include "viewmodels/BandControlViewModel.h"

#include <array>

namespace {

using G = Band::Groups;
using D = ITessaroBackend::Demodulator;
using R = IARU::Region;

// One row for one band in one region. The rows are brace-initialised by position, so the fields
// must stay in the order in which the table writes its values.
struct Row
{
    // Part of what tells rows apart: "60m" and "15m" each stand under both HamLower and Broadcast,
    // with different edges and demodulators.
    G group;
    // Plain ASCII text. The array length 59 is fixed in the type of Rows: one row more fails to
    // compile, while a larger length without a row leaves a zeroed entry whose name is null.
    const char* name;
    // Lower edge in Hz; adding the bandwidth gives the upper edge, so 20m ends at 14000000 +
    // 350000 = 14350000. Zero is a real edge here, as in "0-500kHz", and does not mean a missing
    // value.
    std::uint64_t start;
    // Not tied to the bandwidth and sometimes smaller: 70cm in the Americas pairs a rate of
    // 6000000 with a width of 30000000.
    double sampleRate;
    double bandwidth;
    // Stated per row, not computed from the edges: 160m in Africa has its middle at 1905000 but
    // 1900000 here. The rows with a non-zero value all end at or below 2000000.
    std::uint64_t hdrCenter;
    D demodulator;
    // A band bound to regions has a row for each region that has it, so 1.25m and 33cm, with an
    // Americas row alone, have no entry for the other two.
    R region;
};

// Group, name, start, sample rate, bandwidth, HDR centre (0: none), demodulator, IARU region (None:
// every region). Names repeat per region variant and across groups.
constexpr std::array<Row, 59> Rows{{
    {G::HamLower, "2200m", 135700, 62500, 2100, 135000, D::CW, R::None},
    {G::HamLower, "630m", 472000, 62500, 7000, 475000, D::CW, R::None},
    {G::HamLower, "160m", 1810000, 250000, 190000, 1900000, D::LSB, R::Africa},
    {G::HamLower, "160m", 1800000, 250000, 200000, 1900000, D::LSB, R::Americas},
    {G::HamLower, "160m", 1800000, 250000, 200000, 1900000, D::LSB, R::Australia},
    {G::HamLower, "80m", 3500000, 1000000, 300000, 0, D::LSB, R::Africa},
    {G::HamLower, "80m", 3500000, 1000000, 500000, 0, D::LSB, R::Americas},
    {G::HamLower, "80m", 3500000, 1000000, 400000, 0, D::LSB, R::Australia},
    {G::HamLower, "60m", 5258500, 250000, 148000, 0, D::USB, R::None},
    {G::HamLower, "40m", 7000000, 1000000, 200000, 0, D::LSB, R::Africa},
    {G::HamLower, "40m", 7000000, 1000000, 300000, 0, D::LSB, R::Americas},
    {G::HamLower, "40m", 7000000, 1000000, 200000, 0, D::LSB, R::Australia},
    {G::HamLower, "30m", 10100000, 62500, 50000, 0, D::CW, R::Africa},
    {G::HamLower, "30m", 10100000, 62500, 50000, 0, D::CW, R::Americas},
    {G::HamLower, "30m", 10110000, 62500, 40000, 0, D::CW, R::Australia},
    {G::HamLower, "20m", 14000000, 1000000, 350000, 0, D::USB, R::None},
    {G::HamLower, "17m", 18068000, 125000, 100000, 0, D::USB, R::None},
    {G::HamLower, "15m", 21000000, 1000000, 450000, 0, D::USB, R::None},
    {G::HamUpper, "12m", 24890000, 125000, 100000, 0, D::USB, R::None},
    {G::HamUpper, "10m", 28000000, 2000000, 1700000, 0, D::USB, R::None},
    {G::HamUpper, "6m", 50000000, 6000000, 4000000, 0, D::USB, R::None},
    {G::HamUpper, "4m", 70000000, 1000000, 550000, 0, D::USB, R::None},
    {G::HamUpper, "2m", 144000000, 5000000, 2000000, 0, D::NFM, R::Africa},
    {G::HamUpper, "2m", 144000000, 5000000, 4000000, 0, D::NFM, R::Americas},
    {G::HamUpper, "2m", 144000000, 5000000, 4000000, 0, D::NFM, R::Australia},
    {G::HamUpper, "1.25m", 219000000, 7000000, 6000000, 0, D::NFM, R::Americas},
    {G::HamUpper, "70cm", 430000000, 6000000, 10000000, 0, D::NFM, R::Africa},
    {G::HamUpper, "70cm", 420000000, 6000000, 30000000, 0, D::NFM, R::Americas},
    {G::HamUpper, "70cm", 430000000, 6000000, 10000000, 0, D::NFM, R::Australia},
    {G::HamUpper, "33cm", 902000000, 6000000, 28600000, 0, D::NFM, R::Americas},
    {G::HamUpper, "23cm", 1240000000, 6000000, 60000000, 0, D::NFM, R::None},
    {G::Broadcast, "LW", 148500, 250000, 135000, 175000, D::AM, R::None},
    {G::Broadcast, "MW", 535000, 2000000, 1170000, 875000, D::AM, R::None},
    {G::Broadcast, "75m", 3900000, 250000, 100000, 0, D::AM, R::None},
    {G::Broadcast, "60m", 4750000, 1000000, 245000, 0, D::AM, R::None},
    {G::Broadcast, "49m", 5900000, 1000000, 300000, 0, D::AM, R::None},
    {G::Broadcast, "41m", 7200000, 1000000, 250000, 0, D::AM, R::None},
    {G::Broadcast, "31m", 9400000, 1000000, 500000, 0, D::AM, R::None},
    {G::Broadcast, "25m", 11600000, 1000000, 500000, 0, D::AM, R::None},
    {G::Broadcast, "22m", 13570000, 1000000, 300000, 0, D::AM, R::None},
    {G::Broadcast, "19m", 15100000, 2000000, 730000, 0, D::AM, R::None},
    {G::Broadcast, "16m", 17480000, 1000000, 420000, 0, D::AM, R::None},
    {G::Broadcast, "15m", 18900000, 250000, 120000, 0, D::AM, R::None},
    {G::Broadcast, "13m", 21450000, 1000000, 400000, 0, D::AM, R::None},
    {G::Broadcast, "11m", 25670000, 1000000, 430000, 0, D::AM, R::None},
    {G::Broadcast, "FM", 88000000, 8000000, 20000000, 0, D::WFM, R::None},
    {G::Other, "0-500kHz", 0, 1000000, 500000, 250000, D::AM, R::None},
    {G::Other, "LFER", 143750, 125000, 62500, 175000, D::CW, R::None},
    {G::Other, "NDBL", 173333, 500000, 333333, 340000, D::CW, R::None},
    {G::Other, "NDBH", 484750, 250000, 62500, 516000, D::CW, R::None},
    {G::Other, "0-1750kHz", 0, 2000000, 1750000, 875000, D::AM, R::None},
    {G::Other, "CB-HF", 27600000, 1000000, 400000, 0, D::NFM, R::None},
    {G::Other, "CB-HF US", 26960000, 1000000, 450000, 0, D::AM, R::None},
    {G::Other, "VOR/ILS", 108500000, 10000000, 9000000, 0, D::AM, R::None},
    {G::Other, "PolarSat", 137000000, 1000000, 1000000, 0, D::CW, R::None},
    {G::Other, "Marine", 156000000, 7000000, 6000000, 0, D::NFM, R::None},
    {G::Other, "NOAA", 162375000, 2000000, 1000000, 0, D::NFM, R::None},
    {G::Other, "PMR446", 446000000, 250000, 200000, 0, D::NFM, R::None},
    {G::Other, "CB-UHF", 476420000, 2000000, 1000000, 0, D::NFM, R::Australia},
}};

} // namespace

// Each call builds a new list, so a caller can mark bands as in use in its own list without
// changing the table or another caller's bands.
QList<Band> BandControlViewModel::BuiltInBands()
{
    QList<Band> bands;
    // Room for the whole table is taken once, before the appends. The cast is there because
    // std::array counts unsigned and QList signed.
    bands.reserve(static_cast<qsizetype>(Rows.size()));
    // Sample rate and bandwidth are both doubles next to each other, so swapping them would still
    // compile. The closing false is the in-use mark.
    for (const Row& row : Rows)
        bands.append(Band(row.group, QString::fromLatin1(row.name), row.start, row.sampleRate, row.bandwidth,
                          row.hdrCenter, row.demodulator, row.region, false));
    return bands;
}
