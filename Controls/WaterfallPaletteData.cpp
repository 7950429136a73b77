/*
 * Builds seven colour tables from short lists of key colours. Ramps serves tables whose key
 * colours sit at chosen rows, Gradient those whose colours are evenly spaced. Each accessor keeps
 * its table in a function-local static, so the first call computes it, concurrent first calls are
 * serialised by the language, and the returned reference stays valid until static destruction.
 */
#include "Controls/WaterfallPaletteData.h"

#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

using Rgb = std::array<std::uint8_t, 3>;
using Table = WaterfallPaletteData::Table;

// A key colour fixed to a table row. Ramps needs Index strictly ascending and within 0..255; the
// first must be 0 and the last 255 for the whole table to be covered, since rows outside the
// anchors stay zero.
struct Anchor
{
    int Index;
    Rgb Colour;
};

// Straight ramps between anchor rows, each channel interpolated by index and rounded to nearest.
Table Ramps(std::initializer_list<Anchor> anchors)
{
    const std::vector<Anchor> points(anchors);
    Table table{};
    for (std::size_t p = 0; p + 1 < points.size(); ++p) {
        const Anchor& from = points[p];
        const Anchor& to = points[p + 1];
        // Both ends are included, so an inner anchor row is written twice, first with f = 1 and
        // then with f = 0, and gets the anchor's exact colour both times.
        for (int i = from.Index; i <= to.Index; ++i) {
            // The cast forces a fractional division, and equal indices would divide by zero. In
            // the first ramp of LogPaletteData, row 5 has f = 5/13, about 0.385, which turns {2,
            // 6, 42} into {1, 2, 16}.
            const double f = static_cast<double>(i - from.Index) / (to.Index - from.Index);
            for (int c = 0; c < 3; ++c)
                table[i][c] =
                    static_cast<std::uint8_t>(std::lround(from.Colour[c] + (to.Colour[c] - from.Colour[c]) * f));
        }
    }
    return table;
}

// Colour k of n at position k / n, sampled at (x + 0.5) / 255 and clamped to the end colours; exact
// rational arithmetic, an exact half rounded towards the next colour.
Table Gradient(std::initializer_list<Rgb> colours)
{
    const std::vector<Rgb> list(colours);
    const int n = static_cast<int>(list.size());
    Table table{};
    for (int x = 0; x < 256; ++x) {
        // t·n = (2x + 1)·n / 510
        const int scaled = (2 * x + 1) * n;
        const int k = scaled / 510;
        // At x = 255 the quotient can reach n, so this test also keeps k + 1 inside the list. With
        // six colours, scaled reaches 2550 at x = 212, so rows 212..255 all hold the last colour.
        if (k >= n - 1) {
            table[x] = list.back();
            continue;
        }
        // The distance past colour k in 510ths, from 0 to 509. With six colours, x = 42 gives
        // scaled = 510, so k = 1, the numerator is 0 and the row is exactly colour 1.
        const int numerator = scaled - 510 * k;
        for (int c = 0; c < 3; ++c) {
            const int a = list[k][c];
            const int b = list[k + 1][c];
            // Never negative, even for a falling channel, because it equals a * (510 - numerator)
            // + b * numerator. The integer division below therefore rounds down and the remainder
            // is 0..509.
            const int value = a * 510 + (b - a) * numerator;
            int quotient = value / 510;
            const int remainder = value - quotient * 510;
            // Row 127 of the Specticle table lies halfway between red 46 and 255: 150 remainder
            // 255, an exact half on a rising channel, so it becomes 151. A fall from 10 to 5 would
            // stop at 7 instead of 8, again nearer the next colour.
            if (2 * remainder > 510 || (2 * remainder == 510 && b > a))
                ++quotient;
            table[x][c] = static_cast<std::uint8_t>(quotient);
        }
    }
    return table;
}

} // namespace

// No channel falls from one row to the next, so the colours brighten steadily from black to white.
const Table& WaterfallPaletteData::LogPaletteData()
{
    static const Table table = Ramps({{0, {0, 0, 0}},
                                      {13, {2, 6, 42}},
                                      {33, {11, 18, 86}},
                                      {64, {33, 43, 131}},
                                      {107, {73, 83, 174}},
                                      {174, {148, 155, 218}},
                                      {255, {255, 255, 255}}});
    return table;
}

// Red stays 0 up to row 115, and the top row is {188, 48, 92}, so the highest level is not the
// brightest colour. Closely spaced anchors reproduce uneven steps, such as blue 24 to 52 between
// rows 4 and 7.
const Table& WaterfallPaletteData::CinderPaletteData()
{
    static const Table table =
        Ramps({{0, {0, 0, 0}},         {2, {0, 0, 12}},        {3, {0, 0, 22}},        {4, {0, 0, 24}},
               {7, {0, 0, 52}},        {8, {0, 0, 70}},        {10, {0, 0, 86}},       {12, {0, 0, 114}},
               {16, {0, 0, 152}},      {17, {0, 0, 157}},      {19, {0, 1, 185}},      {21, {0, 8, 194}},
               {39, {0, 52, 212}},     {41, {0, 54, 213}},     {46, {0, 72, 216}},     {64, {0, 109, 223}},
               {71, {0, 131, 226}},    {91, {0, 178, 238}},    {102, {0, 203, 240}},   {107, {0, 225, 243}},
               {115, {0, 248, 250}},   {121, {14, 255, 254}},  {137, {54, 255, 229}},  {152, {108, 255, 192}},
               {164, {157, 254, 168}}, {172, {184, 254, 154}}, {178, {199, 254, 145}}, {195, {252, 254, 110}},
               {200, {255, 252, 104}}, {210, {246, 214, 99}},  {222, {227, 166, 94}},  {233, {211, 128, 94}},
               {235, {208, 123, 94}},  {236, {207, 114, 93}},  {239, {203, 105, 93}},  {242, {198, 88, 92}},
               {253, {188, 55, 92}},   {255, {188, 48, 92}}});
    return table;
}

// Green stays 0 up to row 97. The blue of 1 in row 0 does not reach a palette, because MakePalette
// sets entry 0 to 0.
const Table& WaterfallPaletteData::FullDynPaletteData()
{
    static const Table table =
        Ramps({{0, {0, 0, 1}},        {8, {0, 0, 17}},        {24, {2, 0, 62}},       {34, {2, 0, 97}},
               {63, {3, 0, 174}},     {68, {13, 0, 183}},     {91, {106, 0, 213}},    {97, {130, 0, 213}},
               {103, {150, 6, 197}},  {118, {193, 19, 123}},  {127, {225, 25, 82}},   {136, {246, 37, 23}},
               {141, {251, 47, 3}},   {183, {249, 177, 0}},   {201, {247, 230, 1}},   {207, {250, 244, 11}},
               {214, {252, 251, 39}}, {249, {251, 254, 230}}, {254, {252, 254, 247}}, {255, {255, 255, 255}}});
    return table;
}

// Row 0 is already dark blue here. MakePalette drops it, so the finished palette steps from 0
// straight to {0, 4, 57} at entry 1.
const Table& WaterfallPaletteData::FullDyn2PaletteData()
{
    static const Table table =
        Ramps({{0, {0, 4, 56}},       {5, {0, 5, 61}},        {13, {0, 19, 95}},      {24, {13, 40, 146}},
               {47, {35, 75, 216}},   {54, {39, 87, 220}},    {58, {35, 96, 204}},    {64, {27, 112, 162}},
               {69, {19, 125, 123}},  {76, {14, 143, 85}},    {83, {17, 163, 61}},    {88, {28, 182, 53}},
               {94, {49, 197, 53}},   {100, {73, 199, 52}},   {107, {103, 189, 49}},  {113, {144, 165, 44}},
               {118, {185, 129, 31}}, {123, {221, 85, 15}},   {126, {233, 65, 8}},    {130, {241, 55, 3}},
               {154, {247, 52, 3}},   {164, {246, 55, 4}},    {169, {247, 71, 11}},   {180, {250, 122, 35}},
               {188, {252, 139, 42}}, {202, {251, 160, 41}},  {213, {250, 191, 33}},  {218, {252, 206, 43}},
               {228, {252, 227, 99}}, {247, {251, 245, 200}}, {252, {250, 249, 220}}, {255, {250, 255, 255}}});
    return table;
}

// Each step between neighbouring colours changes a single channel by 255, and the six colours lie
// 42.5 rows apart.
const Table& WaterfallPaletteData::RGBPaletteData()
{
    static const Table table =
        Gradient({{0, 0, 0}, {0, 0, 255}, {0, 255, 255}, {0, 255, 0}, {255, 255, 0}, {255, 0, 0}});
    return table;
}

// Equal channels keep every row grey. The ten greys are 25.5 rows apart but unevenly stepped, and
// rows 229..255 are white.
const Table& WaterfallPaletteData::BlackAndWhitePaletteData()
{
    static const Table table = Gradient({{0, 0, 0},
                                         {49, 49, 49},
                                         {105, 105, 105},
                                         {163, 163, 163},
                                         {198, 198, 198},
                                         {211, 211, 211},
                                         {224, 224, 224},
                                         {236, 236, 236},
                                         {251, 251, 251},
                                         {255, 255, 255}});
    return table;
}

// Nine colours, so rows 227..255 hold the last one, {255, 0, 124}.
const Table& WaterfallPaletteData::SpecticlePaletteData()
{
    static const Table table = Gradient({{0, 0, 0},
                                         {0, 0, 231},
                                         {0, 148, 255},
                                         {0, 255, 184},
                                         {46, 255, 0},
                                         {255, 255, 0},
                                         {255, 136, 0},
                                         {255, 0, 0},
                                         {255, 0, 124}});
    return table;
}
