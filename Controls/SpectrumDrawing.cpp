// The control's render pass: the cached backdrop, the trace laid over it and the overlays.
#include "Controls/Spectrum.h"

#include "Controls/PlotLines.h"
#include "Controls/PlotMath.h"
#include "Controls/SpectrumPaint.h"
#include "Controls/SpectrumTraceRaster.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

using namespace SpectrumPaint;

namespace {

// Comparisons with NaN are false, so testing finiteness first makes the rule explicit: NaN,
// infinities and magnitudes from PixelLimit up are rejected. Frequency marks and notches go
// through this before any line is drawn at their x.
bool IsDrawable(double value)
{
    return std::isfinite(value) && std::abs(value) < PixelLimit;
}

// The left edge that keeps a label of `width` between `low` and `high`, as near `x` as it can; a label
// wider than the room starts at `low`.
double KeepBetween(double x, double width, double low, double high)
{
    // The outer max makes `low` win when there is too little room. With width 50, low 2 and high
    // 40 the inner min gives at most -10 and the result is 2; std::clamp would be undefined there
    // because its upper bound would lie below its lower one.
    return std::max(low, std::min(x, high - width));
}

// Room kept between two labels that would otherwise meet, and between a label and the plot's edges.
constexpr double LabelGap = 6.0;
constexpr double LabelInset = 2.0;
// Used both when the caption's plate is painted and when level labels are kept away from it, so
// the two agree on the plate's width.
constexpr double CaptionPlateMargin = 2.0;
// The size of the statistics line and the station identifier.
constexpr double StatsFontSize = 10.0;

// Pixels are blended as premultiplied values, so colours handed to the trace raster are converted
// here. Grey 169 at alpha 51 becomes 34 in each colour channel.
QRgb Premultiplied(const QColor& colour)
{
    return qPremultiply(colour.rgba());
}

// The colour of a gradient at t (0..1), stops in order of position, interpolated unpremultiplied.
QColor GradientAt(const QGradientStops& stops, double t)
{
    // front() and back() below need at least one stop, so an empty list is answered first.
    if (stops.isEmpty())
        return Qt::transparent;
    // Positions before the first stop take its colour, which also lets the loop start with a pair;
    // positions past the last stop fall through to the final return.
    if (t <= stops.front().first)
        return stops.front().second;
    for (qsizetype i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].first) {
            const auto& [p0, c0] = stops[i - 1];
            const auto& [p1, c1] = stops[i];
            // f is the share of the way from the earlier stop to the later one. Between alpha 255
            // at 0.0 and 200 at 0.2, t = 0.1 gives f = 0.5 and 227.5, rounded to 228.
            const double f = p1 > p0 ? (t - p0) / (p1 - p0) : 1.0;
            auto mix = [f](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * f)); };
            return QColor(mix(c0.red(), c1.red()), mix(c0.green(), c1.green()), mix(c0.blue(), c1.blue()),
                          mix(c0.alpha(), c1.alpha()));
        }
    }
    return stops.back().second;
}

} // namespace

// ---- Drawing ----

void Spectrum::paintEvent(QPaintEvent*)
{
    // Sizes are in logical pixels; `ratio` converts to device pixels for the cached images. `ph`
    // is the height of the plot proper, with the frequency scale in the margin beneath it.
    const double w = width();
    const double h = height();
    if (w <= 0 || h <= 0)
        return;
    const double ph = h - SpectrumBottomMargin;
    const double ratio = devicePixelRatioF();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // Background, level grid, frequency scale and band frame change far less often than the trace: they
    // are drawn into a cached backdrop that the trace is laid over.
    if (_plotCalculateAxis) {
        // Must run before UpdateBackdrop, because the marks and divisions it computes are part of
        // the backdrop's key. DrawTrace may raise the flag again later in the same paint, and that
        // request is served by the next one.
        CalculateAxis();
        _plotCalculateAxis = false;
    }
    // DrawTrace needs this first: it takes its limits from the backdrop's size and composes the
    // trace over it.
    UpdateBackdrop(w, h, ph, ratio);
    // Puts a whole image on the widget, so the overlays have to be drawn after it.
    DrawTrace(painter, w, ph, ratio);
    if (_plotPeakDetectionEnabled)
        DrawPeakMarkers(painter, ph);
    if (_plotEnableSquelchThreshold)
        DrawSquelchLine(painter, w, ph);
    DrawStats(painter);
    if (_plotShowTrackingCursor)
        DrawTrackingCursor(painter, w, ph);
    // Notches and the main filter come after the statistics and the cursor, so their lines cross
    // those texts where they meet.
    DrawNotches(painter, ph);
    DrawMainFilter(painter, h, ph);
    DrawLabel(painter, w);
    // Last: the trace and the filter's edges would cross out a stroke ("dBm" read as "cBm").
    DrawAxisCaption(painter);
}

void Spectrum::UpdateBackdrop(double w, double h, double ph, double ratio)
{
    // Text null-ness is stored beside each text because QString compares a null and an empty
    // string as equal, while DrawBandFrame treats them differently: a null label suppresses the
    // frame, an empty one does not.
    const BackdropKey key{w,
                          h,
                          ratio,
                          _plotAxisTopRange,
                          _plotAxisBottomRange,
                          _plotDrawLeftAxis,
                          _plotDrawRightAxis,
                          _plotAxisLabel,
                          _plotAxisLabel.isNull(),
                          _divStep,
                          _firstMark,
                          _markStart,
                          _markEnd,
                          _mDivStep,
                          _gridStep,
                          _plotSpan,
                          _plotScaleFactor,
                          _plotShowFrequencyTicks,
                          _plotEnableBandFrame,
                          _plotBandFrameStart,
                          _plotBandFrameEnd,
                          _plotBandFrameLabel,
                          _plotBandFrameLabel.isNull(),
                          _plotActiveCenter};
    // Inputs outside the key, such as the background brush, the pen colours and _ground, do not
    // cause a redraw by themselves. A change to them shows once _backdrop is null or a keyed value
    // changes.
    if (!_backdrop.isNull() && key == _backdropKey)
        return;
    _backdropKey = key;
    // Rounded up so that a fractional scale leaves no uncovered strip: 801 logical pixels at 1.25
    // are 1001.25 device pixels, giving an image 1002 wide.
    const int deviceWidth = std::max(1, ToPixel(std::ceil(w * ratio)));
    const int deviceHeight = std::max(1, ToPixel(std::ceil(h * ratio)));
    // Laid over an opaque ground, the backdrop holds no transparency and is copied rather than blended.
    const bool grounded = _ground.isValid() && _ground.alpha() == 255;
    _backdrop =
        QImage(deviceWidth, deviceHeight, grounded ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is opened, so that the drawing functions below can work in logical
    // pixels on an image sized in device pixels.
    _backdrop.setDevicePixelRatio(ratio);
    _backdrop.fill(grounded ? _ground : QColor(Qt::transparent));
    QPainter painter(&_backdrop);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(0, 0, w, h), _backgroundBrush);
    // Besides drawing, this refills _levelLabels. The list therefore stays valid for as long as
    // the cached backdrop does, and DrawPeakMarkers relies on it in paints that skip this redraw.
    DrawLevelGrid(painter, w, ph);
    DrawFrequencyScale(painter, w, h, ph);
    DrawBandFrame(painter, w, h, ph);
}

void Spectrum::ComposeFrame(const QImage& trace)
{
    // Kept between frames: only the pixels the trace raster changed are laid over the backdrop again,
    // and the frame goes to the screen in one copy (where the backdrop was a copy and the trace a blend).
    const bool fresh = _frame.size() != _backdrop.size() || _frame.format() != _backdrop.format() ||
                       _frameBackdrop != _backdrop.cacheKey() || _traceRaster.Redrawn();
    // A new backdrop, a changed size or format, or a full redraw by the raster makes the
    // per-column change ranges insufficient. The frame then restarts from a deep copy, so writing
    // to it leaves the backdrop untouched.
    if (fresh) {
        _frame = _backdrop.copy();
        _frame.setDevicePixelRatio(_backdrop.devicePixelRatio());
        _frameBackdrop = _backdrop.cacheKey();
    }
    // Limits both loops to pixels that exist in the trace and in the frame, whose sizes may
    // differ.
    const int columns = std::min(trace.width(), _frame.width());
    const int rows = std::min(trace.height(), _frame.height());
    // Read access goes through constBits because bits() counts as a modification: on the backdrop
    // it would change cacheKey and force a full recomposition in each frame.
    const auto* traceBits = reinterpret_cast<const QRgb*>(trace.constBits());
    const auto* groundBits = reinterpret_cast<const QRgb*>(_backdrop.constBits());
    auto* frameBits = reinterpret_cast<QRgb*>(_frame.bits());
    // Strides are in pixels, not bytes; both backdrop formats use four bytes a pixel. Image rows
    // may be padded, so the stride rather than the width steps from row to row.
    const qsizetype traceStride = trace.bytesPerLine() / 4;
    const qsizetype stride = _frame.bytesPerLine() / 4;
    if (fresh) {
        // Rows above TopRow need no blending, as the copy already holds the plain backdrop there.
        for (int y = _traceRaster.TopRow(); y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                frameBits[y * stride + x] =
                    SpectrumTraceRaster::Over(traceBits[y * traceStride + x], groundBits[y * stride + x]);
        return;
    }
    // Each column has its own inclusive range of changed rows, and one whose first row lies after
    // its last is skipped. Blending starts from the backdrop pixel, not the previous frame's, so
    // translucent colours do not build up from frame to frame.
    const std::vector<int>& first = _traceRaster.ChangedFirst();
    const std::vector<int>& last = _traceRaster.ChangedLast();
    for (int x = 0; x < std::min<int>(columns, static_cast<int>(first.size())); ++x)
        for (int y = first[x]; y <= std::min(last[x], rows - 1); ++y)
            frameBits[y * stride + x] =
                SpectrumTraceRaster::Over(traceBits[y * traceStride + x], groundBits[y * stride + x]);
}

// Picks the dB step between grid lines from the height of 10 dB on screen; the second value asks
// the caller to keep every other line.
std::pair<int, bool> Spectrum::LevelGridStep() const
{
    // Y grows downwards, so the lower level minus the higher one gives a positive height. At 60
    // pixels per 10 dB the step is 5 dB and lines stand 30 pixels apart.
    const int m = GetPlotYFromDb(_plotAxisBottomRange) - GetPlotYFromDb(_plotAxisBottomRange + 10.0f);
    if (m >= 110)
        return {1, false};
    if (m >= 80)
        return {2, false};
    if (m >= 40)
        return {5, false};
    // At 12 pixels per 10 dB the flag is set, and dropping every second line leaves 20 dB steps 24
    // pixels apart.
    return {10, m <= 15};
}

void Spectrum::DrawLevelGrid(QPainter& painter, double w, double ph)
{
    const QColor labelColour = Argb(0xFFF5F5F5);
    _levelLabels.clear();
    // Equal levels leave no scale to draw.
    if (_plotAxisTopRange != _plotAxisBottomRange) {
        const auto [step, everySecond] = LevelGridStep();
        int count = 0;
        // On a short plot the lines stand closer than a label is high: a label goes only where it clears
        // the one below it, and the axis caption.
        std::optional<double> lastLabelTop;
        const QRectF caption = AxisCaptionRect().adjusted(-CaptionPlateMargin, 0, CaptionPlateMargin, 0);
        // Runs from the lowest level upwards, so on screen each label is compared with the one
        // placed beneath it.
        for (float level = SpectrumMinimumRange; level <= 0.0f; level += static_cast<float>(step)) {
            const int y = GetPlotYFromDb(level);
            // The middle of the pixel row, so that a one-pixel line fills that row instead of
            // straddling two.
            const double c = static_cast<double>(static_cast<float>(y) + 0.5f);
            // Levels outside the plot are skipped before being counted, so the every-second
            // pattern starts at the lowest visible line.
            if (!(c <= ph && c > 0.5))
                continue;
            const bool draw = !everySecond || count % 2 == 0;
            ++count;
            if (!draw)
                continue;
            PlotLines::Horizontal(painter, c, 0, w, _gridPen.color());
            const QString text = PlotText::FormatInteger(PlotMath::ToInt32(level));
            const QSizeF size = _typeFace.Measure(text, SpectrumDefaultFontSize);
            const double ty = c - size.height() / 2 - 2.5;
            if (lastLabelTop && ty + size.height() > *lastLabelTop)
                continue;
            for (const auto& [drawn, x] : {std::pair{_plotDrawLeftAxis, 20.0}, std::pair{_plotDrawRightAxis, w - 40}}) {
                const QRectF place(QPointF(x, ty), size);
                if (!drawn || place.intersects(caption))
                    continue;
                _typeFace.Draw(painter, place.topLeft(), text, SpectrumDefaultFontSize, labelColour);
                // Kept for DrawPeakMarkers, which steers its labels and markers around these
                // places.
                _levelLabels.append(place);
                lastLabelTop = ty;
            }
        }
    }
}

QRectF Spectrum::AxisCaptionRect() const
{
    // An empty rectangle means no caption. The level grid, the peak labels and DrawAxisCaption all
    // ask here, so space is reserved exactly when the caption is drawn.
    if (_plotAxisLabel.isEmpty() || !(_plotDrawLeftAxis || _plotDrawRightAxis) || width() <= 0 || height() <= 0)
        return {};
    // With both axes shown the left one carries the caption.
    const QPointF at = _plotDrawLeftAxis ? QPointF(45, 5) : QPointF(width() - 65, 5);
    return {at, _typeFace.Measure(_plotAxisLabel, SpectrumDefaultFontSize)};
}

void Spectrum::DrawAxisCaption(QPainter& painter)
{
    const QRectF place = AxisCaptionRect();
    if (place.isEmpty())
        return;
    // On a plate of the plot's dark, so that the trace beneath leaves it readable.
    painter.fillRect(place.adjusted(-CaptionPlateMargin, 0, CaptionPlateMargin, 0), Argb(0xFF101010));
    _typeFace.Draw(painter, place.topLeft(), _plotAxisLabel, SpectrumDefaultFontSize, Argb(0xFFF5F5F5));
}

// Chooses the spacing of the frequency marks and the first mark's position; DrawFrequencyScale
// does the drawing from these results.
void Spectrum::CalculateAxis()
{
    const std::int64_t lowest = GetLowestFrequency();
    const std::int64_t highest = GetHighestFrequency();
    // An empty or reversed range leaves the previous scale in place. Before the first usable range
    // _divStep may still be zero, which DrawFrequencyScale treats as nothing to draw.
    if (highest <= lowest)
        return;
    // The division is the entry of _divVal nearest to this target. The strict comparison below
    // keeps the earlier entry on a tie.
    const float target = 8.0f * GetPlotScaleFactor();
    float division = _divVal[0];
    float best = std::abs(division - target);
    for (std::size_t i = 1; i < _divVal.size(); ++i) {
        const float distance = std::abs(_divVal[i] - target);
        if (distance < best) {
            best = distance;
            division = _divVal[i];
        }
    }
    // Steps are held in thousandths of a hertz so that marks can be tested with an integer
    // remainder. A division of 100 Hz gives 500000 here and a grid step of 1000000: a long tick
    // every 500 Hz, a label every 1000 Hz.
    _mDivStep = PlotMath::ToInt32(division * 5.0f * 1000.0f + 0.5f);
    _gridStep = 2.0f * static_cast<float>(_mDivStep);
    // For a lowest frequency of 1050 and a division of 100, q is 10 and the first mark is 1100. A
    // non-negative range starts strictly above its lowest frequency, so 1000 also gives 1100; a
    // negative one starts at or below it.
    const double q = std::floor(static_cast<double>(static_cast<float>(lowest) / division));
    _firstMark = lowest >= 0 ? (q + 1.0) * division : q * division;
    _markStart = lowest;
    _markEnd = highest;
    _divStep = division;
}

void Spectrum::DrawFrequencyScale(QPainter& painter, double w, double h, double ph)
{
    // Besides meaning that no scale exists yet, a zero division would keep the mark loop below
    // from advancing.
    if (_divStep == 0.0f)
        return;
    // The strip's gradient depends on where the plot ends, so the brush is kept until ph changes.
    if (!_frequencyBandBrush || _frequencyBandBrush->start().y() != ph) {
        QLinearGradient strip(QPointF(0, ph), QPointF(0, h));
        strip.setStops(
            {{0.0, Argb(0xFF0A0A0A)}, {0.6, Argb(0xFF1E1E1E)}, {0.7, Argb(0xFF282828)}, {1.0, Argb(0xFF2D2D2D)}});
        _frequencyBandBrush = strip;
    }
    painter.fillRect(QRectF(0, ph, w, SpectrumBottomMargin), QBrush(*_frequencyBandBrush));

    const double division = _divStep;
    const std::int64_t gridStep = PlotMath::ToInt64(_gridStep);
    // The span is a divisor and both steps are used in remainders, so a zero in any of them skips
    // the marks. The line under the plot is still drawn.
    if (_plotSpan != 0 && _mDivStep != 0 && gridStep != 0) {
        // For a width of 1000, a scale factor of 1 and a span of 10000 Hz this is 0.1, which puts
        // marks 100 Hz apart at 10-pixel intervals.
        const double pixelsPerHz = w * static_cast<double>(_plotScaleFactor) / static_cast<double>(_plotSpan);
        const QColor labelColour = Argb(0xFFF5F5F5);
        // Labels at the ends are moved in to show whole; one that would then meet its neighbour is left out.
        double previousRight = -PixelLimit;
        for (double f = _firstMark; f <= static_cast<double>(_markEnd); f += division) {
            const double x = pixelsPerHz * (f - static_cast<double>(_markStart));
            // Rounding absorbs the error that builds up from adding the division repeatedly,
            // without which the remainder tests could miss. The absolute value makes negative
            // frequencies round and divide like positive ones.
            const std::int64_t milli = PlotMath::ToInt64(std::abs(f * 1000.0) + 0.5);
            if (!IsDrawable(x))
                continue;
            if (_plotShowFrequencyTicks) {
                const double length = milli % _mDivStep == 0 ? 6.0 : 3.0;
                PlotLines::Vertical(painter, x, ph, ph + length, Qt::white);
            }
            if (milli % gridStep == 0) {
                const QString text = PlotText::FormatShortest(f / 1000.0);
                const QSizeF size = _typeFace.Measure(text, SpectrumFrequencyMarkerFontSize);
                // The grid line is left out within 50 pixels of either side, where the level
                // labels begin; the frequency label is still considered.
                if (50 < x && x < w - 50)
                    PlotLines::Vertical(painter, x, 0, ph, _gridPen.color());
                const double left = KeepBetween(x - size.width() / 2, size.width(), LabelInset, w - LabelInset);
                // If the previous label ends at 120, the next has to start at 126 or later. A
                // skipped label leaves previousRight alone, so the following one is measured
                // against the last label really drawn.
                if (left < previousRight + LabelGap)
                    continue;
                previousRight = left + size.width();
                _typeFace.Draw(painter, {left, ph + size.height()}, text, SpectrumFrequencyMarkerFontSize, labelColour);
            }
        }
    }
    PlotLines::Horizontal(painter, ph, 0, w, _gridPen.color());
}

void Spectrum::DrawBandFrame(QPainter& painter, double w, double h, double ph)
{
    if (!_plotEnableBandFrame || _plotBandFrameLabel.isNull() || _plotSpan == 0)
        return;
    double xs = GetPlotXFromFrequency(static_cast<std::int64_t>(_plotBandFrameStart));
    const double xe = GetPlotXFromFrequency(static_cast<std::int64_t>(_plotBandFrameEnd));
    const double xm = GetPlotXFromFrequency(
        static_cast<std::int64_t>(_plotBandFrameStart + (_plotBandFrameEnd - _plotBandFrameStart) / 2));
    // NaN would slip through the comparisons and clamps that follow, so any unusable coordinate
    // drops the whole frame.
    if (!std::isfinite(xs) || !std::isfinite(xe) || !std::isfinite(xm))
        return;
    const double right = static_cast<double>(static_cast<float>(w));
    if (0 <= xs && xs <= right)
        PlotLines::DashedVertical(painter, xs, 80, ph, _bandFramePen.color(), 1.0, DashPattern, 1.0);
    if (0 <= xe && xe <= right)
        PlotLines::DashedVertical(painter, xe, 80, ph, _bandFramePen.color(), 1.0, DashPattern, 1.0);
    // Moved to the plot's edge only after the edge lines are handled. A band from -30 to 200 is
    // shaded from 0 to 200 but gets no dashed line at 0, since its real edge is out of view.
    xs = std::max(xs, 0.0);
    const double frameWidth = std::min(xe, right) - xs;
    const double frameHeight = h - 80 - SpectrumBottomMargin;
    if (frameWidth > 0 && frameHeight > 0)
        painter.fillRect(QRectF(xs, 80, frameWidth, frameHeight), Argb(0x1E323232));
    // The label and its darker strip need height; shorter controls show just the shading and the
    // edge lines.
    if (h > 240) {
        if (frameWidth > 0)
            painter.fillRect(QRectF(xs, ph - 40, frameWidth, 40), Argb(0x50505050));
        // Centred on the band, but kept in the part of its frame that shows, and in the plot.
        const QSizeF size = _typeFace.Measure(_plotBandFrameLabel, 24);
        const double shownEnd = std::min(xe, right);
        double left = std::clamp(xm, -PixelLimit, PixelLimit) - size.width() / 2;
        if (shownEnd - xs >= size.width())
            left = KeepBetween(left, size.width(), xs, shownEnd);
        // Applied last so that the plot's edge wins over the frame's. For a 90-pixel label, a
        // frame from 700 to 800 and a plot 800 wide, the frame step gives 710 at most and this one
        // brings it to 708.
        left = KeepBetween(left, size.width(), LabelInset, right - LabelInset);
        _typeFace.Draw(painter, {left, ph - 40}, _plotBandFrameLabel, 24, Argb(0x32FFFFFF));
    }
}

// Derives the gradient brush, the outline pen and the per-row colour table together, so that they
// describe the same gradient and plot height.
void Spectrum::RebuildFillBrush(double ph, double ratio)
{
    QLinearGradient gradient(QPointF(0, 0), QPointF(0, ph));
    QGradientStops stops;
    if (_plotGradient) {
        // Positions are clamped because QGradient ignores stops outside 0 to 1.
        for (const auto& stop : _plotGradient->Stops)
            stops.append({std::clamp(stop.Stop, 0.0, 1.0), QColor(stop.R, stop.G, stop.B, stop.A)});
        // Outline: red in the top byte, alpha in the lowest.
        const std::uint32_t outline = _plotGradient->OutlineColour;
        _plotFillPen =
            MakePen(QColor((outline >> 24) & 0xFF, (outline >> 16) & 0xFF, (outline >> 8) & 0xFF, outline & 0xFF), 1.0);
    } else {
        stops = {{0.0, Argb(0xFF7C65A9)}, {0.2, Argb(0xC87C65A9)},  {0.3, Argb(0xB47C65A9)},
                 {0.4, Argb(0xA07C65A9)}, {0.85, Argb(0x8C7C65A9)}, {1.0, Argb(0x80000000)}};
        _plotFillPen = MakePen(Argb(0xFF9370DB), 1.0);
    }
    // GradientAt expects ascending positions. The stable sort keeps stops at the same position in
    // their given order, which decides the colour on each side of a hard step.
    std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Qt paints a gradient without stops from black to white, so an empty list is replaced by
    // transparent stops. GradientAt already answers an empty list with transparent.
    gradient.setStops(stops.isEmpty() ? QGradientStops{{0.0, Qt::transparent}, {1.0, Qt::transparent}} : stops);
    _plotFillBrush = gradient;
    _plotGradientInvalid = false;

    // One colour per plot row (device pixels), sampled at the row's centre.
    const int rows = std::max(0, ToPixel(std::floor(ph * ratio)));
    // The count must follow the same formula as the check in DrawTrace; a difference would rebuild
    // the table in each paint.
    _fillRows.resize(static_cast<std::size_t>(rows));
    // For a plot 400 device rows high, row 0 samples the gradient at 0.00125 and row 399 at
    // 0.99875.
    for (int row = 0; row < rows; ++row)
        _fillRows[static_cast<std::size_t>(row)] = Premultiplied(GradientAt(stops, (row + 0.5) / (ph * ratio)));
    // Passed to the raster with each trace, so that a new colour table can be told from the old
    // one although the vector's address is the same.
    ++_fillVersion;
}

void Spectrum::DrawTrace(QPainter& painter, double w, double ph, double ratio)
{
    // One bin is wanted per logical pixel of width; DrawPeakMarkers depends on this when it uses a
    // bin number as an x coordinate.
    const auto columnsWanted = static_cast<std::size_t>(std::ceil(w));
    bool present = false;
    bool resize = false;
    {
        // Held just long enough to read the state and released before ResizeSpectrum is called.
        // The bins may change before the lock is taken again, so the later block reads their size
        // afresh.
        std::lock_guard lock(_binsLock);
        present = _binsPresent;
        resize = present && _bins.size() != columnsWanted;
    }
    if (resize) {
        ResizeSpectrum(columnsWanted);
        // The axis for this paint has already been calculated, so this takes effect in the next
        // one.
        _plotCalculateAxis = true;
    }
    const int rows = std::min(ToPixel(std::floor(ph * ratio)), _backdrop.height());
    // Without bins, or with less than one row of plot, the backdrop alone is shown.
    if (!present || rows < 1) {
        painter.drawImage(QPointF(0, 0), _backdrop);
        return;
    }
    // Any of these makes the fill stale: changed gradient settings, no brush yet, another plot
    // height, or another number of device rows after a change of scale.
    if (_plotGradientInvalid || !_plotFillBrush || _plotFillBrush->finalStop().y() != ph ||
        _fillRows.size() != static_cast<std::size_t>(std::max(0, ToPixel(std::floor(ph * ratio)))))
        RebuildFillBrush(ph, ratio);

    // Read once for the whole paint. The flag is atomic, and a second read could differ, leaving
    // _peakTop unfilled while the raster is told to use it.
    const bool peakHold = _plotPeakHoldEnabled.load(std::memory_order_relaxed);
    // Level to the first device row whose centre lies below the trace point.
    const double k = ph / SpectrumBinScale;
    // With ph 400 at ratio 1, a level 100.3 pixels high gives y = 299.7 and row 300, whose centre
    // at 300.5 is the first below it. Level 0 gives `rows`, one past the last row, so nothing is
    // filled.
    auto toRow = [k, ph, ratio, rows](float level) {
        const double y = (ph - static_cast<double>(level) * k) * ratio;
        return std::clamp(ToPixel(std::ceil(y - 0.5)), 0, rows);
    };
    int columns = 0;
    {
        std::lock_guard lock(_binsLock);
        if (!peakHold && _plotPeakDetectionEnabled)
            PeakDetection(_bins);
        // With no levels, columns becomes 0 and the loop does not run; otherwise `levels - 1`
        // would wrap round, as the type is unsigned.
        const std::size_t levels = std::min(_bins.size(), columnsWanted);
        columns =
            levels == 0 ? 0 : std::min(_backdrop.width(), ToPixel(std::ceil(static_cast<double>(levels) * ratio)));
        _traceTop.resize(static_cast<std::size_t>(columns));
        if (peakHold)
            _peakTop.resize(static_cast<std::size_t>(columns));
        for (int x = 0; x < columns; ++x) {
            // Spreads bins over device columns: at ratio 1.5, columns 0 and 1 show bin 0, column 2
            // shows bin 1, columns 3 and 4 show bin 2. The min keeps the last column, rounded up,
            // inside the bins.
            const auto bin = std::min(levels - 1, static_cast<std::size_t>(x / ratio));
            _traceTop[x] = toRow(_bins[bin]);
            // The same index is used for both arrays, so _peakHoldBins must hold at least as many
            // entries as the levels shown here.
            if (peakHold)
                _peakTop[x] = toRow(_peakHoldBins[bin]);
        }
    }
    SpectrumTraceRaster::Trace trace;
    trace.Rows = rows;
    trace.Columns = columns;
    // The raster gets the row numbers copied above rather than the bins, so rendering runs without
    // the lock. These pointers refer to members that must stay unchanged during Render.
    trace.Live = &_traceTop;
    trace.Peak = peakHold ? &_peakTop : nullptr;
    trace.Fill = _plotFillSpectrum;
    trace.FillRows = &_fillRows;
    trace.FillVersion = _fillVersion;
    // The peak-hold trace: #FFA9A9A9 at opacity 0.2, fill and outline.
    trace.PeakColour = Premultiplied(QColor(0xA9, 0xA9, 0xA9, 51));
    trace.OutlineColour = Premultiplied(_plotFillPen.color());
    ComposeFrame(_traceRaster.Render(trace));
    painter.drawImage(QPointF(0, 0), _frame);
    // Covers the bottom edge of the trace.
    painter.fillRect(QRectF(0, ph - 3, std::trunc(w), 4), Qt::black);
}

void Spectrum::DrawPeakMarkers(QPainter& painter, double ph)
{
    // Cleared before the early return so that no label places from an earlier paint remain.
    _peakLabels.clear();
    if (ph < 1)
        return;
    const QPen trianglePen = MakePen(Argb(0xFFF5F5F5), 1.0);
    const double k = ph / SpectrumBinScale;
    QList<const SpectrumPeak*> peaks;
    // The list holds pointers into _plotLingeringPeaks, which must not change until this function
    // ends; as_const avoids a detach that would move the elements. Peaks seen fewer times than the
    // linger setting are left out.
    for (const SpectrumPeak& peak : std::as_const(_plotLingeringPeaks))
        if (peak._count >= _plotPeakDetectionLingerTime)
            peaks.append(&peak);
    // Every marker is drawn; labels go strongest first, and one that would meet another label, a marker, the
    // other texts of the plot or a widget lying over it is left out.
    QList<QRectF> taken = _levelLabels;
    for (const QRectF& text : {AxisCaptionRect(), StatsRect(), StationIdentifierRect()})
        if (!text.isEmpty())
            taken.append(text);
    // _covered holds the places of widgets lying over the plot.
    for (const QRect& part : _covered)
        taken.append(QRectF(part));
    QList<std::pair<const SpectrumPeak*, QRectF>> markers;
    // A marker at the plot's edge is left out where it crosses a level label.
    QRegion clear(rect());
    // toAlignedRect rounds outwards, so a label's partly covered pixels are protected too.
    for (const QRectF& label : std::as_const(_levelLabels))
        clear -= label.toAlignedRect();
    painter.save();
    // Intersecting keeps any clip already set. The surrounding save and restore limit this one to
    // the markers, as the peak labels below rely on their own overlap test.
    painter.setClipRegion(clear, Qt::IntersectClip);
    for (const SpectrumPeak* peak : std::as_const(peaks)) {
        const double x = peak->_bin;
        const double y = ph - static_cast<double>(peak->_power) * k;
        PlotLines::DashedVertical(painter, x, 0, y - 8, Argb(0xFF008000), 0.8, DashPattern, 1.0);
        painter.setPen(trianglePen);
        painter.drawLine(QPointF(x - 4, y - 14), QPointF(x + 4, y - 14));
        painter.drawLine(QPointF(x - 4, y - 14), QPointF(x, y - 5));
        painter.drawLine(QPointF(x, y - 6), QPointF(x + 4, y - 14));
        // Matches the triangle just drawn: 8 wide, from 14 to 5 pixels above the peak.
        markers.append({peak, QRectF(x - 4, y - 14, 8, 9)});
    }
    painter.restore();
    // Sorting comes after the markers are drawn, as it matters just for which labels win a place.
    // Peaks of equal power keep their order.
    std::stable_sort(peaks.begin(), peaks.end(),
                     [](const SpectrumPeak* a, const SpectrumPeak* b) { return a->_power > b->_power; });
    for (const SpectrumPeak* peak : std::as_const(peaks)) {
        const double x = peak->_bin;
        const double y = ph - static_cast<double>(peak->_power) * k;
        // The level is read back from the whole pixel row, as the cursor readout does, so both
        // show the same value for the same row.
        const QString text = PlotText::FormatOneOrTwoDecimals(GetPlotDbFromY(PlotMath::ToInt32(y)));
        const QSizeF size = _typeFace.Measure(text, 9);
        // Above the marker, or as high as the plot allows for a peak near its top.
        const double top = std::clamp(y - size.height() - 20, LabelInset, std::max(LabelInset, ph - size.height()));
        const QRectF label(
            QPointF(KeepBetween(x - size.width() / 2, size.width(), LabelInset, width() - LabelInset), top), size);
        // The extra 3 pixels on each side serve the test alone; the label's own rectangle is what
        // gets recorded.
        const QRectF clearance = label.adjusted(-LabelGap / 2, 0, LabelGap / 2, 0);
        const auto meets = [&clearance](const QRectF& other) { return other.intersects(clearance); };
        // A peak's own marker is exempt because the two may overlap near the top: at y = 10 the
        // label is held at 2 while its marker reaches down to 5. Without the exemption such a peak
        // would lose its label.
        if (std::any_of(taken.cbegin(), taken.cend(), meets) ||
            std::any_of(markers.cbegin(), markers.cend(),
                        [&](const auto& marker) { return marker.first != peak && meets(marker.second); }))
            continue;
        taken.append(label);
        _peakLabels.append(label);
        _typeFace.Draw(painter, label.topLeft(), text, 9, Argb(0xFFF5F5F5));
    }
}

void Spectrum::DrawSquelchLine(QPainter& painter, double w, double ph)
{
    if (_plotAxisTopRange == _plotAxisBottomRange)
        return;
    const int y = GetPlotYFromDb(_plotSquelchThreshold);
    // A threshold below the plot would put the line across the frequency scale, so it is not
    // drawn.
    if (y < ph)
        PlotLines::DashedHorizontal(painter, y, 0, w, _squelchThresholdPen.color(), 1.0, DashPattern, 1.0);
}

// An empty rectangle means the line is not shown. DrawStats draws at this place, while the peak
// labels and the station identifier use it to keep clear.
QRectF Spectrum::StatsRect() const
{
    const double w = width();
    const double ph = height() - SpectrumBottomMargin;
    if (!_plotShowStats || height() < SpectrumStatsMinimumHeight || w <= 0)
        return {};
    const QSizeF size = _typeFace.Measure(StatsText(), StatsFontSize);
    const double x = w - size.width() - SpectrumStatsRightMargin;
    // At the top the text starts one text height down; otherwise it ends 10 pixels above the
    // frequency scale.
    const double y = _plotStatsPosition == SpectrumStatsPosition::Top ? size.height() : ph - size.height() - 10;
    return {QPointF(x, y), size};
}

QString Spectrum::StatsText() const
{
    float spanKhz = 0.0f;
    std::uint32_t points = 0;
    float resolution = 0.0f;
    // If any value is missing the line still appears, with zeros. A span of 192000 at scale factor
    // 2 with 4096 points gives 96 kHz shown, and a resolution of 46.875 Hz, which uses the full
    // span because zooming does not change the bin width.
    if (_plotSpan != 0 && _plotFftSize != 0 && _plotScaleFactor != 0.0f) {
        spanKhz = static_cast<float>(_plotSpan) / _plotScaleFactor / 1000.0f;
        points = _plotFftSize;
        resolution = static_cast<float>(_plotSpan) / static_cast<float>(points);
    }
    return QStringLiteral("Span %1 kHz FFT %2 Pts  RBW %3 Hz")
        .arg(PlotText::FormatOneOrTwoDecimals(spanKhz), PlotText::FormatInteger(points),
             PlotText::FormatOneOrTwoDecimals(resolution));
}

void Spectrum::DrawStats(QPainter& painter)
{
    const QRectF place = StatsRect();
    if (!place.isEmpty())
        _typeFace.Draw(painter, place.topLeft(), StatsText(), StatsFontSize, Argb(0xFFF5F5F5));
}

void Spectrum::DrawReadout(QPainter& painter, const QString& text, int mx, int my, double offset)
{
    const QSizeF size = _typeFace.Measure(text, 10);
    const double boxWidth = size.width() + 20;
    const double boxHeight = size.height() + 6;
    // The box stays inside the plot when the pointer is at its top or bottom.
    const double ph = height() - SpectrumBottomMargin;
    // The box starts 2 pixels above `my`, so for ph 400 and a box 20 high the limit is 382 and the
    // box ends at 400. The inner max keeps the clamp's bounds in order when the plot is shorter
    // than the box.
    my = static_cast<int>(std::clamp(static_cast<double>(my), 2.0, std::max(2.0, ph - boxHeight + 2)));
    // Smoothing is wanted for the rounded corners alone and is switched off again below, so later
    // lines stay sharp.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Argb(0x50646464));
    painter.drawRoundedRect(QRectF(mx + offset - 8, my - 2, boxWidth, boxHeight), std::min(boxWidth / 2, 10.0),
                            std::min(boxHeight / 2, 10.0));
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    _typeFace.Draw(painter, {mx + offset, static_cast<double>(my)}, text, 10, Argb(0xFFF5F5F5));
}

void Spectrum::DrawTrackingCursor(QPainter& painter, double w, double ph)
{
    if (!_plotMouseIsActive)
        return;
    const int mx = _plotMouseCursorX;
    const int my = _plotMouseCursorY;
    // While notches are edited the cursor is a bare line, shown when nothing is being dragged, and
    // no readout appears.
    if (_plotEnableNotchEdit) {
        if (_plotCurrentAction == SpectrumAction::None) {
            PlotLines::Vertical(painter, mx, 0, ph, Argb(0xFFFFFF00));
        }
        return;
    }
    double offset = 20;
    if (_plotCurrentAction == SpectrumAction::None) {
        if (_plotCursorType == Qt::ArrowCursor) {
            PlotLines::Vertical(painter, mx, 0, ph, Argb(0xFFF5F5F5));
        }
        if (my < ph) {
            const QString text =
                PlotText::FormatOneOrTwoDecimals(static_cast<double>(GetPlotFrequencyFromX(mx)) / 1000.0) +
                QStringLiteral(" kHz ") + PlotText::FormatOneOrTwoDecimals(GetPlotDbFromY(my)) + QStringLiteral(" dB");
            const QSizeF size = _typeFace.Measure(text, 10);
            // Flips the readout to the pointer's left when it would not fit. For a width of 800,
            // the pointer at 720 and text 60 wide, the offset becomes -80 and the text runs from
            // 640 to 700.
            if (w < mx + 40 + size.width())
                offset = -std::trunc(size.width()) - 20;
            DrawReadout(painter, text, mx, my, offset);
        }
    }
    // These actions exclude None, so the offset is still 20 here and the fit test matches the one
    // above.
    if (_plotCurrentAction == SpectrumAction::DragBandwidth ||
        _plotCurrentAction == SpectrumAction::DragIndependentEdgeLower ||
        _plotCurrentAction == SpectrumAction::DrawIndependentEdgeUpper) {
        // An independent filter's width is the distance between its two edges; other types carry a
        // bandwidth of their own.
        const double bandwidth = _plotMainFilterType == SpectrumFilter::INDEPENDENT
                                     ? static_cast<double>(_plotCursorUpperFrequency - _plotCursorLowerFrequency)
                                     : static_cast<double>(_plotMainFilterBandwidth);
        const QString text =
            QStringLiteral("BW ") + PlotText::FormatOneOrTwoDecimals(bandwidth / 1000.0) + QStringLiteral(" kHz");
        const QSizeF size = _typeFace.Measure(text, 10);
        if (w < mx + 2 * offset + size.width())
            offset = -offset - std::trunc(size.width());
        DrawReadout(painter, text, mx, my, offset);
    }
}

void Spectrum::DrawNotches(QPainter& painter, double ph)
{
    if (_plotSpan == 0)
        return;
    for (auto it = _notchFilters.cbegin(); it != _notchFilters.cend(); ++it) {
        // Each notch stores its offset from the centre frequency first and its width in hertz
        // second.
        const double x = GetPlotXFromFrequency(_plotCenterFrequency + it.value().first);
        if (!IsDrawable(x))
            continue;
        QColor colour = Qt::white;
        if (_plotEnableNotchEdit) {
            // Selection is tested before highlighting, so a notch that is both shows as selected.
            if (it.key() == _plotSelectedNotch)
                colour = Argb(0xFF008000);
            else if (it.key() == _plotHighlightedNotch)
                colour = Argb(0xFFFF0000);
            else
                colour = Argb(0xFF0000FF);
        }
        if (_plotEnableNotchEdit) {
            PlotLines::Vertical(painter, x, 0, ph, colour);
        } else {
            PlotLines::DashedVertical(painter, x, 0, ph, colour, 1.0, DashDotPattern, 1.0);
        }
        if (_plotEnableNotchEdit) {
            painter.setPen(MakePen(colour, 1.0));
            painter.setBrush(Qt::NoBrush);
            // The flag hangs to the right of the notch line from the plot's top edge and carries
            // the width.
            painter.drawRect(QRectF(x, 0, SpectrumNotchFlagWidth, SpectrumNotchFlagHeight));
            const QString text = PlotText::FormatInteger(it.value().second) + QStringLiteral("Hz");
            const QSizeF size = _typeFace.Measure(text, 8);
            _typeFace.Draw(painter, {x + 15 - size.width() / 2, 6 - size.height() / 2}, text, 8, Qt::white);
        }
    }
}

void Spectrum::DrawMainFilter(QPainter& painter, double h, double ph)
{
    if (_plotSpan == 0 || width() == 0)
        return;
    int center = 0, left = 0, right = 0, filterWidth = 0;
    GetMainFilterCoordinates(center, left, right, filterWidth);
    if (_plotShowMainFilter && filterWidth > 0 && ph > 0) {
        // The gradient spans the full control height although the fill stops at ph, so the brush
        // is kept until h changes.
        if (!_mainFilterBrush || _mainFilterBrush->finalStop().y() != h) {
            QLinearGradient passband(QPointF(0, 0), QPointF(0, h));
            for (std::size_t i = 0; i < _passbandGradientSteps.size(); ++i) {
                QColor colour = Argb(_passbandGradientSteps[i]);
                colour.setAlphaF(colour.alphaF() * 0.95f);
                // Steps are a fifth apart, so the sixth lands at 1.0, the end of the range
                // QGradient accepts.
                passband.setColorAt(static_cast<double>(i) / 5.0, colour);
            }
            _mainFilterBrush = passband;
        }
        painter.fillRect(QRectF(left, 0, filterWidth, ph), QBrush(*_mainFilterBrush));
    }
    if (_plotShowMainFilterCenterLine) {
        const QColor tuningPen = _plotEnableNotchEdit ? QColor(Qt::white) : Argb(0xFFFF0000);
        const QColor edgePen = _plotCursorType == Qt::SizeHorCursor ? Argb(0xFFA9A9A9) : Argb(0xFF2F4F4F);
        auto line = [&](int x, const QColor& colour) { PlotLines::Vertical(painter, x, 0, ph, colour); };
        // Shows the edges that belong to each filter type. Where a tuning line is drawn it comes
        // last, so it stays visible if an edge falls on the same column.
        switch (_plotMainFilterType) {
        case SpectrumFilter::INDEPENDENT:
            // An independent filter has no centre line; its two edges take the tuning colour
            // instead.
            line(left, tuningPen);
            line(right, tuningPen);
            break;
        case SpectrumFilter::DSB:
            line(left, edgePen);
            line(right, edgePen);
            line(center, tuningPen);
            break;
        case SpectrumFilter::USB:
            line(right, edgePen);
            line(center, tuningPen);
            break;
        case SpectrumFilter::LSB:
            line(left, edgePen);
            line(center, tuningPen);
            break;
        }
    }
    // Drawn even when the filter and its lines are hidden, since its place depends just on the
    // filter's coordinates.
    const QRectF station = StationIdentifierRect();
    if (!station.isEmpty())
        _typeFace.Draw(painter, station.topLeft(), _plotStationIdentifier, StatsFontSize, Argb(0xFFF5F5F5));
}

QRectF Spectrum::StationIdentifierRect() const
{
    const double w = width();
    const double ph = height() - SpectrumBottomMargin;
    if (!_plotDrawStationIdentifier || _plotStationIdentifier.isEmpty() || _plotSpan == 0 || w <= 0)
        return {};
    int center = 0, left = 0, right = 0, filterWidth = 0;
    GetMainFilterCoordinates(center, left, right, filterWidth);
    const QSizeF size = _typeFace.Measure(_plotStationIdentifier, StatsFontSize);
    QRectF place(QPointF(KeepBetween(center - size.width() / 2, size.width(), LabelInset, w - LabelInset),
                         ph - size.height() - 30),
                 size);
    // Lifted above the statistics line where the two would meet.
    const QRectF stats = StatsRect();
    // For text 16 high and statistics at the bottom of a plot with ph 400, the statistics start at
    // 374 and the identifier ends at 370. That is less than the 6-pixel gap, so it is moved up to
    // end at 368. Texts far enough apart sideways are left alone.
    if (!stats.isEmpty() && place.right() > stats.left() - LabelGap && place.left() < stats.right() + LabelGap &&
        place.bottom() > stats.top() - LabelGap && place.top() < stats.bottom() + LabelGap)
        place.moveBottom(stats.top() - LabelGap);
    return place;
}

void Spectrum::DrawLabel(QPainter& painter, double w)
{
    if (!_plotEnableLabel || _plotLabel.isEmpty())
        return;
    const QSizeF size = _typeFace.Measure(_plotLabel, 16);
    // Centred across the control with its middle at y 50. It is not held inside the edges, so a
    // label wider than the control runs off both sides equally.
    _typeFace.Draw(painter,
                   {static_cast<double>(static_cast<float>(w) * 0.5f) - size.width() / 2, 50 - size.height() / 2},
                   _plotLabel, 16, Argb(0x50808080));
}
