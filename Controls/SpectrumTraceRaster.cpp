/*
 * Paints one or two traces, given as the top row of each column, into an image kept between calls.
 * Render first compares the drawing mode and the tops with those of the last call, then derives
 * fill tops and outline spans, and repaints blocks of columns: fill first, outlines blended over
 * it. The rows a frame touched are stored for the next one, which has to erase them, so each
 * partial redraw relies on the state left by the call before.
 */
#include "Controls/SpectrumTraceRaster.h"

#include <algorithm>

namespace {

inline QRgb Blend(QRgb src, QRgb dst)
{
    return SpectrumTraceRaster::Over(src, dst);
}

// One row of a block: the fill colour where the row lies at or below the column's fill top, else nothing.
template <int Count>
void FillRow(QRgb* __restrict out, const int* __restrict fillTop, int y, QRgb colour, int count = Count)
{
    // A full block has its length fixed at compile time; with Count 1 the length comes from the
    // argument, for the narrower block at the right edge.
    const int n = Count > 1 ? Count : count;
    // The comparison gives 0 or 1, and 0u minus that is a mask of no bits or all bits. Pixels
    // above the fill are thus written as 0, which also erases an old outline there.
    for (int x = 0; x < n; ++x)
        out[x] = colour & (0u - static_cast<QRgb>(y >= fillTop[x]));
}

} // namespace

// Neighbouring spans meet at the midpoint because lo rounds down and hi rounds up. Tops 10 and 20
// side by side: the first column reaches down to (10 + 20 + 1) / 2 = 15, the second starts at (20
// + 10) / 2 = 15.
void SpectrumTraceRaster::Outline(const std::vector<int>& top, int columns, int rows, std::vector<int>& lo,
                                  std::vector<int>& hi)
{
    // Each column runs from its own point half-way towards its neighbours, so the outline is continuous
    // without stroking a polyline.
    lo.resize(static_cast<std::size_t>(columns));
    hi.resize(static_cast<std::size_t>(columns));
    for (int x = 0; x < columns; ++x) {
        const int here = top[x];
        // Beyond either end the trace counts as lying at the bottom, so the outline drops towards
        // it at both edges.
        const int previous = x > 0 ? top[x - 1] : rows;
        const int next = x + 1 < columns ? top[x + 1] : rows;
        lo[x] = std::max(0, std::min({here, (here + previous) / 2, (here + next) / 2}));
        hi[x] = std::min(rows - 1, std::max({here, (here + previous + 1) / 2, (here + next + 1) / 2}));
    }
}

const QImage& SpectrumTraceRaster::Render(const Trace& trace)
{
    const int rows = std::max(trace.Rows, 0);
    int columns = std::max(trace.Columns, 0);
    // Limiting the columns to the shorter list keeps the indexing below inside both.
    columns = std::min<int>(columns, static_cast<int>(trace.Live->size()));
    if (trace.Peak != nullptr)
        columns = std::min<int>(columns, static_cast<int>(trace.Peak->size()));
    const bool fill = trace.Fill && (trace.Peak != nullptr ||
                                     (trace.FillRows != nullptr && static_cast<int>(trace.FillRows->size()) >= rows));

    const Key key{trace.FillVersion, fill, trace.Peak != nullptr, trace.PeakColour, trace.OutlineColour, rows, columns};
    const bool full = !_valid || !(key == _key);
    _key = key;
    _valid = true;
    if (full) {
        _image = QImage(std::max(columns, 1), std::max(rows, 1), QImage::Format_ARGB32_Premultiplied);
        _image.fill(Qt::transparent);
    }
    _redrawn = full;
    _changedFirst.assign(static_cast<std::size_t>(columns), 0);
    _changedLast.assign(static_cast<std::size_t>(columns), -1);
    // The same trace again (a repaint of something over it): nothing to do.
    const auto same = [columns](const std::vector<int>& now, const std::vector<int>& before) {
        // The four-iterator form also compares lengths, so a stored row of another width counts as
        // different.
        return now.size() >= static_cast<std::size_t>(columns) && std::equal(now.begin(), now.begin() + columns, before.begin(), before.end());
    };
    if (!full && same(*trace.Live, _lastLive) && (trace.Peak == nullptr || same(*trace.Peak, _lastPeak)))
        return _image;
    _lastLive.assign(trace.Live->begin(), trace.Live->begin() + columns);
    if (trace.Peak != nullptr)
        _lastPeak.assign(trace.Peak->begin(), trace.Peak->begin() + columns);
    // Starts at the value for an empty image and is lowered by the columns below.
    _topRow = rows;
    if (rows == 0 || columns == 0)
        return _image;

    // This frame's extent per column.
    const std::vector<int>& filled = trace.Peak != nullptr ? *trace.Peak : *trace.Live;
    _fillTop.resize(static_cast<std::size_t>(columns));
    for (int x = 0; x < columns; ++x)
        _fillTop[x] = fill ? std::clamp(filled[x], 0, rows) : rows;
    Outline(*trace.Live, columns, rows, _liveLo, _liveHi);
    if (trace.Peak != nullptr)
        Outline(*trace.Peak, columns, rows, _peakLo, _peakHi);
    _newLo.resize(static_cast<std::size_t>(columns));
    _newHi.resize(static_cast<std::size_t>(columns));
    for (int x = 0; x < columns; ++x) {
        int lo = std::min(_fillTop[x], _liveLo[x]);
        // Only the fill's top row counts as touched, since the rows further down look the same in
        // both frames. A fill top equal to rows means no fill, hence -1.
        int hi = std::max(_fillTop[x] < rows ? _fillTop[x] : -1, _liveHi[x]);
        if (trace.Peak != nullptr) {
            lo = std::min(lo, _peakLo[x]);
            hi = std::max(hi, _peakHi[x]);
        }
        _newLo[x] = lo;
        _newHi[x] = hi;
        _topRow = std::min(_topRow, lo);
    }

    const qsizetype stride = _image.bytesPerLine() / 4;
    // Taken after the image may have been replaced. The non-const access detaches it from copies a
    // caller still holds, so those keep their picture.
    QRgb* bits = reinterpret_cast<QRgb*>(_image.bits());
    for (int x0 = 0; x0 < columns; x0 += Block) {
        const int x1 = std::min(columns, x0 + Block);
        // The rows where this block's old or new trace lies; everything from the trace down when all is new.
        int first = rows;
        int last = -1;
        for (int x = x0; x < x1; ++x) {
            // Old rows 40 to 42 and new rows 30 to 33 give 30 to 42, and the whole block takes the
            // widest range of its columns.
            first = std::min(first, full ? _newLo[x] : std::min(_touchedLo[x], _newLo[x]));
            last = std::max(last, full ? (fill ? rows - 1 : _newHi[x]) : std::max(_touchedHi[x], _newHi[x]));
        }
        first = std::max(first, 0);
        last = std::min(last, rows - 1);
        for (int y = first; y <= last; ++y) {
            const QRgb colour = !fill ? 0 : trace.Peak != nullptr ? trace.PeakColour : (*trace.FillRows)[y];
            QRgb* out = bits + y * stride + x0;
            if (x1 - x0 == Block)
                FillRow<Block>(out, _fillTop.data() + x0, y, colour);
            else
                FillRow<1>(out, _fillTop.data() + x0, y, colour, x1 - x0);
        }
        // The outlines over the fill, while the block's rows are still in the cache.
        for (int x = x0; x < x1; ++x) {
            // The live outline goes last and so lies on top. Blending relies on the fill having
            // just rewritten these rows; otherwise translucent outlines would build up from frame
            // to frame.
            if (trace.Peak != nullptr)
                for (int y = _peakLo[x]; y <= _peakHi[x]; ++y)
                    bits[y * stride + x] = Blend(trace.PeakColour, bits[y * stride + x]);
            for (int y = _liveLo[x]; y <= _liveHi[x]; ++y)
                bits[y * stride + x] = Blend(trace.OutlineColour, bits[y * stride + x]);
        }
    }
    if (!full)
        for (int x = 0; x < columns; ++x) {
            _changedFirst[x] = std::max(0, std::min(_touchedLo[x], _newLo[x]));
            _changedLast[x] = std::min(rows - 1, std::max(_touchedHi[x], _newHi[x]));
        }
    // This frame's spans become the ones the next call must erase; swapping reuses both buffers.
    _touchedLo.swap(_newLo);
    _touchedHi.swap(_newHi);
    return _image;
}
