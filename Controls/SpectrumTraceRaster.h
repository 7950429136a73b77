#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

// The spectrum trace as an image with a transparent background, kept between frames: a new frame redraws
// only the rows near the old and the new top of each column, since everything below both is fill in both
// frames and everything above both is empty, and the same trace again redraws nothing. The whole image is
// redrawn when its size, the fill colours or the drawing mode change.
class SpectrumTraceRaster
{
public:
    struct Trace
    {
        int Rows = 0;                                // plot rows (device pixels)
        int Columns = 0;                             // device columns
        const std::vector<int>* Live = nullptr;      // top row of the live trace per column
        const std::vector<int>* Peak = nullptr;      // top row of the peak-hold trace per column, or none
        bool Fill = true;                            // fill under the trace (the peak-hold one when present)
        const std::vector<QRgb>* FillRows = nullptr; // premultiplied fill colour per row (live fill)
        std::uint64_t FillVersion = 0;               // changes whenever FillRows change
        QRgb PeakColour = 0;                         // premultiplied fill and outline of the peak-hold trace
        QRgb OutlineColour = 0;                      // premultiplied outline of the live trace
    };

    // Brings the image (Columns x Rows) up to date with `trace`.
    const QImage& Render(const Trace& trace);
    // The first row that holds anything after the last Render (Rows when the image is empty).
    int TopRow() const { return _topRow; }

    // The rows of each column that the last Render changed, first to last (none where first > last);
    // after a redraw of the whole image, any row may have.
    const std::vector<int>& ChangedFirst() const { return _changedFirst; }
    const std::vector<int>& ChangedLast() const { return _changedLast; }
    bool Redrawn() const { return _redrawn; }

    // src over dst, both premultiplied.
    static QRgb Over(QRgb src, QRgb dst) { return src + ByteMul(dst, 255u - qAlpha(src)); }

    // Each byte of x times a / 255, rounded (two bytes at a time).
    static QRgb ByteMul(QRgb x, unsigned a)
    {
        unsigned low = (x & 0x00FF00FFu) * a;
        low = ((low + ((low >> 8) & 0x00FF00FFu) + 0x00800080u) >> 8) & 0x00FF00FFu;
        unsigned high = ((x >> 8) & 0x00FF00FFu) * a;
        high = (high + ((high >> 8) & 0x00FF00FFu) + 0x00800080u) & 0xFF00FF00u;
        return high | low;
    }

private:
    struct Key
    {
        std::uint64_t FillVersion = 0;
        bool Fill = false;
        bool Peak = false;
        QRgb PeakColour = 0;
        QRgb OutlineColour = 0;
        int Rows = 0;
        int Columns = 0;
        bool operator==(const Key&) const = default;
    };

    // Columns redrawn together, row by row; a full block takes a fixed-length loop the compiler vectorises.
    static constexpr int Block = 16;

    static void Outline(const std::vector<int>& top, int columns, int rows, std::vector<int>& lo, std::vector<int>& hi);

    QImage _image;
    bool _valid = false;
    Key _key;
    int _topRow = 0;
    std::vector<int> _changedFirst, _changedLast;
    std::vector<int> _lastLive, _lastPeak; // the tops drawn last
    bool _redrawn = false;
    // Per column: the fill top, the outline spans of both traces, and the rows touched last and now.
    std::vector<int> _fillTop;
    std::vector<int> _liveLo, _liveHi, _peakLo, _peakHi;
    std::vector<int> _touchedLo, _touchedHi;
    std::vector<int> _newLo, _newHi;
};
