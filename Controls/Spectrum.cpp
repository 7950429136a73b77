/*
 * Keeps the state behind a spectrum plot and converts between pixels, frequencies and levels; the
 * painting and mouse handling declared in the class are not defined here. Rows of byte levels
 * arrive under _binsLock, are smoothed into _bins and the peak-hold levels, and then queue one
 * event that becomes a repaint on the UI thread. The frequency conversions start from
 * _plotActiveCenter, the middle of the visible window, which moves separately from
 * _plotCenterFrequency once the plot is zoomed. Tuning, centre and zoom changes therefore have to
 * store their new values in a set order before that window is worked out again.
 */
#include "Controls/Spectrum.h"

#include "Controls/PlotMath.h"
#include "Controls/SpectrumPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <cmath>

using namespace SpectrumPaint;

namespace {

// The id is handed out by Qt at start-up, so it cannot collide with another custom event type
// registered the same way.
const QEvent::Type RedrawEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

Spectrum::Spectrum(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Starts as not opaque because no ground is set yet; SetGround turns it on for a solid colour.
    setAttribute(Qt::WA_OpaquePaintEvent, false);

    _gridPen = MakePen(Argb(0xFF1E1E1E), 1.0);
    _squelchThresholdPen = MakePen(Argb(0xFFFFA500), 1.0, DashPattern, 1.0);
    _bandFramePen = MakePen(Argb(0xFF008000), 1.0, DashPattern, 1.0);
    _plotFillPen = MakePen(Argb(0xFF9370DB), 1.0);
    _backgroundBrush = QBrush(Argb(0x06060606));
}

void Spectrum::SetGround(const QColor& colour)
{
    if (colour == _ground)
        return;
    _ground = colour;
    // The attribute tells Qt not to draw what lies beneath, so it may be set only when every pixel
    // gets covered. An alpha of 254 already leaves it off.
    setAttribute(Qt::WA_OpaquePaintEvent, _ground.isValid() && _ground.alpha() == 255);
    // BackdropKey has no field for the ground, so comparing keys would not notice the new colour.
    // Dropping the image forces a redraw of it.
    _backdrop = QImage();
    update();
}

void Spectrum::SetCovered(const QRegion& covered)
{
    if (covered == _covered)
        return;
    _covered = covered;
    update();
}

Spectrum::~Spectrum()
{
    // A row being delivered right now finishes (and queues its repaint) before the control goes.
    std::lock_guard lock(_binsLock);
    _closing = true;
}

// ---- Properties ----

void Spectrum::SetPlotSpectrumGradientKey(const QString& value)
{
    // QString compares null and empty as equal, so the extra test lets a change from one to the
    // other through. The other text setters use the same test.
    if (value == _plotGradientKey && value.isNull() == _plotGradientKey.isNull())
        return;
    _plotGradientKey = value;
    // Only the key changes here. The colours stay as they are until SetPlotGradient is called.
    emit OnRequestSpectrumGradient(value);
}

void Spectrum::SetPlotCursorLowerFrequency(qint64 value)
{
    if (value == _plotCursorLowerFrequency)
        return;
    _plotCursorLowerFrequency = value;
    Redraw();
}

void Spectrum::SetPlotCursorUpperFrequency(qint64 value)
{
    if (value == _plotCursorUpperFrequency)
        return;
    _plotCursorUpperFrequency = value;
    Redraw();
}

void Spectrum::ChangePlotSpan(double value)
{
    // The stored span is a whole number, so a value with a fraction compares as new each time and
    // runs the operation again.
    if (static_cast<double>(_plotSpan) != value)
        SetPlotSpan(value);
}

void Spectrum::ChangePlotCenterFrequency(qint64 value)
{
    if (value != _plotCenterFrequency)
        SetPlotCenterFrequency(value);
}

void Spectrum::ChangePlotFrequency(qint64 value)
{
    if (value != _plotFrequency)
        SetPlotFrequency(value);
}

void Spectrum::SetPlotFilterBandwidth(qint32 value)
{
    // An INDEPENDENT filter gets its edges from the two cursor frequencies, so a bandwidth has no
    // meaning for it and is dropped.
    if (value == _plotMainFilterBandwidth || _plotMainFilterType == SpectrumFilter::INDEPENDENT)
        return;
    _plotMainFilterBandwidth = value;
    Redraw();
}

void Spectrum::SetPlotFilterType(SpectrumFilter value)
{
    if (value == _plotMainFilterType)
        return;
    _plotMainFilterType = value;
    Redraw();
}

void Spectrum::SetPlotStepSize(double value)
{
    // A step of zero is ignored and the previous step stays in force.
    if (value != _plotFrequencyStep && value != 0.0)
        _plotFrequencyStep = value;
}

void Spectrum::SetPlotStepEnabled(bool value)
{
    _plotStepEnabled = value;
}

void Spectrum::SetPlotStepSnapEnabled(bool value)
{
    _plotSnapToStepEnabled = value;
}

qint32 Spectrum::PlotTopLevel() const
{
    return PlotMath::ToInt32(_plotAxisTopRange);
}

void Spectrum::SetPlotTopLevel(qint32 value)
{
    if (_plotAxisTopRange == static_cast<float>(value))
        return;
    _plotAxisTopRange = static_cast<float>(value);
    Redraw();
}

qint32 Spectrum::PlotBottomLevel() const
{
    return PlotMath::ToInt32(_plotAxisBottomRange);
}

void Spectrum::SetPlotBottomLevel(qint32 value)
{
    if (_plotAxisBottomRange == static_cast<float>(value))
        return;
    _plotAxisBottomRange = static_cast<float>(value);
    Redraw();
}

void Spectrum::SetPlotZoomLevel(qint32 value)
{
    if (value != _plotZoom)
        SetPlotZoom(value);
}

quint32 Spectrum::PlotAveraging() const
{
    // Rounded, not truncated: single precision would read some settings back one lower (29 as 28).
    return PlotMath::ToUInt32(
        PlotMath::RoundHalfEven((1.0f - _plotAveraging.load(std::memory_order_relaxed)) * 100.0f));
}

void Spectrum::SetPlotFftSize(quint32 value)
{
    _plotFftSize = value;
}

void Spectrum::SetPlotShowFilter(bool value)
{
    _plotShowMainFilter = value;
}

void Spectrum::SetPlotShowCenterLine(bool value)
{
    _plotShowMainFilterCenterLine = value;
}

void Spectrum::SetPlotShowFrequencyTicks(bool value)
{
    if (value == _plotShowFrequencyTicks)
        return;
    _plotShowFrequencyTicks = value;
    Redraw();
}

void Spectrum::SetPlotShowStats(bool value)
{
    if (value == _plotShowStats)
        return;
    _plotShowStats = value;
    Redraw();
}

void Spectrum::SetPlotStatsPosition(SpectrumStatsPosition value)
{
    _plotStatsPosition = value;
}

void Spectrum::SetPlotAxisLabel(const QString& value)
{
    if (value == _plotAxisLabel && value.isNull() == _plotAxisLabel.isNull())
        return;
    _plotAxisLabel = value;
    Redraw();
}

void Spectrum::SetPlotEnableSquelchThreshold(bool value)
{
    if (value == _plotEnableSquelchThreshold)
        return;
    _plotEnableSquelchThreshold = value;
    Redraw();
}

void Spectrum::SetPlotSquelchThreshold(float value)
{
    if (value == _plotSquelchThreshold)
        return;
    _plotSquelchThreshold = value;
    Redraw();
}

void Spectrum::SetPlotEnableBandFrame(bool value)
{
    if (value == _plotEnableBandFrame)
        return;
    _plotEnableBandFrame = value;
    Redraw();
}

void Spectrum::SetPlotBandFrameStart(quint64 value)
{
    if (value == _plotBandFrameStart)
        return;
    _plotBandFrameStart = value;
    Redraw();
}

void Spectrum::SetPlotBandFrameEnd(quint64 value)
{
    if (value == _plotBandFrameEnd)
        return;
    _plotBandFrameEnd = value;
    Redraw();
}

void Spectrum::SetPlotBandFrameLabel(const QString& value)
{
    if (value == _plotBandFrameLabel && value.isNull() == _plotBandFrameLabel.isNull())
        return;
    _plotBandFrameLabel = value;
    Redraw();
}

void Spectrum::SetPlotEnableLabel(bool value)
{
    if (value == _plotEnableLabel)
        return;
    _plotEnableLabel = value;
    Redraw();
}

void Spectrum::SetPlotLabel(const QString& value)
{
    if (value == _plotLabel && value.isNull() == _plotLabel.isNull())
        return;
    _plotLabel = value;
    Redraw();
}

void Spectrum::SetPlotEnableNotchEdit(bool value)
{
    if (value == _plotEnableNotchEdit)
        return;
    _plotEnableNotchEdit = value;
    Redraw();
}

void Spectrum::SetPlotActiveNotches(const NotchMap& value)
{
    _notchFilters = value;
    Redraw();
}

void Spectrum::SetPlotSelectedNotch(quint32 value)
{
    if (value == _plotSelectedNotch)
        return;
    _plotSelectedNotch = value;
    Redraw();
}

void Spectrum::SetPlotPeakHoldEnabled(bool value)
{
    if (value == _plotPeakHoldEnabled.load(std::memory_order_relaxed))
        return;
    // Atomic because OnBinsReady reads it on its own thread. Relaxed order is enough, since no
    // other data is handed over along with the flag.
    _plotPeakHoldEnabled.store(value, std::memory_order_relaxed);
    Redraw();
}

void Spectrum::SetPlotDrawLeftAxis(bool value)
{
    if (value == _plotDrawLeftAxis)
        return;
    _plotDrawLeftAxis = value;
    Redraw();
}

void Spectrum::SetPlotDrawRightAxis(bool value)
{
    if (value == _plotDrawRightAxis)
        return;
    _plotDrawRightAxis = value;
    Redraw();
}

void Spectrum::SetPlotStationIdentifier(const QString& value)
{
    if (value == _plotStationIdentifier && value.isNull() == _plotStationIdentifier.isNull())
        return;
    _plotStationIdentifier = value;
    Redraw();
}

void Spectrum::SetPlotDrawStationIdentifier(bool value)
{
    if (value == _plotDrawStationIdentifier)
        return;
    _plotDrawStationIdentifier = value;
    Redraw();
}

void Spectrum::SetPlotFillSpectrum(bool value)
{
    if (value == _plotFillSpectrum)
        return;
    _plotFillSpectrum = value;
    Redraw();
}

void Spectrum::SetPlotPeakDetection(bool value)
{
    if (value == _plotPeakDetectionEnabled)
        return;
    _plotPeakDetectionEnabled = value;
    // Peaks left from an earlier run would otherwise carry their old counts into the new one.
    // Switching off leaves the lists as they are.
    if (value) {
        _plotPeaks.clear();
        _plotLingeringPeaks.clear();
    }
    Redraw();
}

quint32 Spectrum::PlotPeakDetectionThreshold() const
{
    // Rounded for the same reason as PlotAveraging: a percentage stored as a single-precision
    // fraction can come back slightly too low.
    return PlotMath::ToUInt32(PlotMath::RoundHalfEven(_plotPeakDetectionThreshold * 100.0f));
}

void Spectrum::SetPlotPeakDetectionThreshold(quint32 value)
{
    // The percentage becomes a fraction of the strongest level in a row, so 40 is stored as 0.4;
    // PeakDetection applies it.
    const float threshold = static_cast<float>(value) / 100.0f;
    if (threshold == _plotPeakDetectionThreshold)
        return;
    _plotPeakDetectionThreshold = threshold;
    Redraw();
}

// ---- Operations ----

void Spectrum::OnBinsReady(const std::uint8_t* bins, std::size_t count)
{
    std::lock_guard lock(_binsLock);
    // Checked under the lock, because the destructor sets the flag under the same lock.
    if (_closing)
        return;
    // A different row length means the old levels no longer line up with the new columns, so both
    // histories start again.
    if (!_binsPresent || _bins.size() != count) {
        _bins.assign(count, 0.0f);
        _peakHoldBins.assign(count, 0.0f);
        _binsPresent = true;
        // Makes the first row go in as it is. Averaged against the fresh zeros, the trace would
        // climb slowly from the bottom.
        _resetPointAverage = true;
    }
    // Read once so that the whole row is handled with one setting, even if the UI thread changes
    // it meanwhile.
    const float averaging = _plotAveraging.load(std::memory_order_relaxed);
    if (averaging < 1.0f && !_resetPointAverage) {
        ApplyAveragingFilter(_bins.data(), bins, count, averaging);
        // While peak hold is off, this branch leaves the held levels frozen; switching it on again
        // continues from them.
        if (_plotPeakHoldEnabled.load(std::memory_order_relaxed))
            ApplyPeakHold(_peakHoldBins.data(), bins, count);
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            // Taken for the first row and when averaging is off (a constant of 1.0). The held
            // levels then simply follow the row, with no slow decay.
            _bins[i] = static_cast<float>(bins[i]);
            _peakHoldBins[i] = _bins[i];
        }
        _resetPointAverage = false;
    }
    PostRedraw();
}

void Spectrum::PostRedraw()
{
    // exchange returns the previous value, so only the caller that finds false posts an event. Qt
    // takes ownership of the posted event, which must therefore be on the heap. Low priority lets
    // waiting input go first.
    if (!_redrawPending.exchange(true))
        QCoreApplication::postEvent(this, new QEvent(RedrawEvent), Qt::LowEventPriority);
}

bool Spectrum::event(QEvent* event)
{
    if (event->type() == RedrawEvent) {
        // Cleared before the paint runs, so a row that arrives during painting can queue another
        // repaint.
        _redrawPending.store(false);
        update();
        return true;
    }
    return QWidget::event(event);
}

void Spectrum::SetPlotFrequency(qint64 frequency)
{
    // Stored first because GetPlotAdjustedFrequency below reads it.
    _plotFrequency = frequency;
    const auto half = static_cast<std::int64_t>(GetPlotFrequencySpanScaled() / 2);
    const std::int64_t distance = _plotActiveCenter - frequency;
    // The window stays put while the tuned frequency is inside it and moves once it reaches an
    // edge. With 2,000,000 Hz visible around 100,000,000, tuning to 100,999,999 changes nothing,
    // but 101,000,000 recentres.
    if ((distance < 0 ? -distance : distance) >= half) {
        _plotActiveCenter = GetPlotAdjustedFrequency();
        emit OnScaleChanged(_plotActiveCenter - _plotCenterFrequency, _plotScaleFactor, _plotZoom);
    }
    Redraw();
}

void Spectrum::SetPlotCenterFrequency(qint64 centerFrequency)
{
    // Moves the window by the same amount as the centre, so a zoomed view keeps its offset; the
    // old centre must still be stored at this point. With centre 100,000,000 and window
    // 100,200,000, a new centre of 101,000,000 puts the window at 101,200,000.
    _plotActiveCenter += centerFrequency - _plotCenterFrequency;
    _plotCenterFrequency = centerFrequency;
    _plotCalculateAxis = true;
    Redraw();
}

void Spectrum::SetPlotSpan(double span)
{
    _plotSpan = PlotMath::ToUInt64(span);
    // Marks the frequency scale as out of date, since its divisions depend on the visible span.
    _plotCalculateAxis = true;
    Redraw();
}

void Spectrum::SetPlotMainFilterBandwidth(qint32 bandwidth)
{
    if (_plotMainFilterType == SpectrumFilter::INDEPENDENT)
        return;
    _plotMainFilterBandwidth = bandwidth;
    Redraw();
}

void Spectrum::SetPlotMainFilterType(SpectrumFilter filterType)
{
    _plotMainFilterType = filterType;
    Redraw();
}

void Spectrum::SetPlotFrequencyStepEnable(bool enable)
{
    _plotStepEnabled = enable;
}

void Spectrum::SetPlotSnapToStepEnable(bool enable)
{
    _plotSnapToStepEnabled = enable;
}

void Spectrum::SetPlotFrequencyStep(double frequencyStep)
{
    if (frequencyStep != 0.0)
        _plotFrequencyStep = frequencyStep;
}

void Spectrum::SetAveragingConstant(quint32 avgValue)
{
    // A setting of 55 gives 0.45, the default. A setting of 0 gives 1.0, which OnBinsReady treats
    // as no averaging.
    const float averaging = 1.0f - static_cast<float>(avgValue) / 100.0f;
    if (averaging != _plotAveraging.load(std::memory_order_relaxed))
        _plotAveraging.store(averaging, std::memory_order_relaxed);
}

void Spectrum::SetPlotGradient(const std::optional<SpectrumGradient>& gradient)
{
    _plotGradient = gradient;
    // A separate flag is needed because an empty gradient is itself a valid choice and cannot
    // stand for "not built yet".
    _plotGradientInvalid = true;
}

void Spectrum::SetPlotZoom(qint32 zoom)
{
    const std::int32_t clamped = PlotMath::ToInt32(std::clamp(static_cast<double>(zoom), 0.0, 15.0));
    // Compared after clamping, so asking for 20 while already at 15 emits nothing.
    if (clamped == _plotZoom)
        return;
    _plotZoom = clamped;
    // Each step magnifies by about 1.41: zoom 0 gives 1, zoom 10 about 31.6 and zoom 15 about 178.
    // It must be set before the next line, which uses it to find the width of the window.
    _plotScaleFactor = static_cast<float>(std::pow(10.0, 0.15 * clamped));
    _plotActiveCenter = GetPlotAdjustedFrequency();
    _plotCalculateAxis = true;
    emit OnScaleChanged(_plotActiveCenter - _plotCenterFrequency, _plotScaleFactor, _plotZoom);
    Redraw();
}

void Spectrum::PerformCenterOffsetDragCallback(qint64 centerOffset)
{
    const auto half = static_cast<qint64>(GetPlotFrequencySpanScaled()) / 2;
    // The argument is taken as an absolute frequency, and the signal carries its distance from the
    // window's middle, limited to half the visible span. With 2,000,000 Hz visible around
    // 100,000,000, a value of 101,500,000 is reported as 1,000,000.
    emit OnDisplayOffsetChanged(std::clamp<qint64>(centerOffset - _plotActiveCenter, -half, half));
}

// ---- Conversions ----

float Spectrum::GetPlotPixelWidth() const
{
    return static_cast<float>(width());
}

float Spectrum::GetPlotPixelHeight() const
{
    return static_cast<float>(height());
}

float Spectrum::GetPlotScaleFactor() const
{
    // Hz per pixel: a span of 2,000,000 on 1000 pixels at zoom 0 gives 2000. GetPlotXIncrement is
    // its reciprocal, 0.0005 pixels per Hz.
    return static_cast<float>(_plotSpan) / _plotScaleFactor / GetPlotPixelWidth();
}

quint64 Spectrum::GetPlotFrequencySpanScaled() const
{
    return PlotMath::ToUInt64(static_cast<float>(_plotSpan) / _plotScaleFactor);
}

float Spectrum::GetPlotXIncrement() const
{
    return _plotScaleFactor * GetPlotPixelWidth() / static_cast<float>(_plotSpan);
}

qint64 Spectrum::GetPlotFrequencyFromX(double x) const
{
    // Single precision throughout: click-to-tune results depend on it.
    const float hzPerPixel = GetPlotScaleFactor();
    const float frequency =
        hzPerPixel * (static_cast<float>(x) - GetPlotPixelWidth() * 0.5f) + static_cast<float>(_plotActiveCenter);
    // Near 100 MHz a float holds only multiples of 8 Hz, so the result is that coarse. On a 1000
    // pixel plot showing 2,000,000 Hz, x 750 lies 500,000 Hz above the middle.
    return PlotMath::ToInt64(frequency);
}

double Spectrum::GetPlotXFromFrequency(qint64 frequency) const
{
    // Wrapping difference: a frame edge far outside the frequency range must not overflow.
    const auto difference = static_cast<std::int64_t>(static_cast<std::uint64_t>(frequency) -
                                                      static_cast<std::uint64_t>(_plotActiveCenter));
    // The difference is taken in whole numbers first and only then made a float, which keeps small
    // offsets exact even at high frequencies.
    const float offset = static_cast<float>(difference) * GetPlotXIncrement();
    return static_cast<double>(offset) + static_cast<double>(GetPlotPixelWidth()) * 0.5;
}

double Spectrum::PlotLevelRange() const
{
    // Equal levels scale one decibel, as the engine does for the rows it sends.
    const double range = static_cast<double>(_plotAxisBottomRange - _plotAxisTopRange);
    // Normally negative, because the bottom level is the lower one: -136 less -24 gives -112.
    // Callers divide by it, so it must not be zero.
    return range == 0.0 ? -1.0 : range;
}

float Spectrum::GetPlotDbFromY(double y) const
{
    // y 0 is the top level and the plot ends SpectrumBottomMargin above the widget's lower edge.
    // At height 338 the plot is 300 high, so y 150 with the default levels gives -112 / 300 * 150
    // - 24 = -80.
    return static_cast<float>(PlotLevelRange() / (height() - SpectrumBottomMargin) * y + _plotAxisTopRange);
}

qint32 Spectrum::GetPlotYFromDb(float db) const
{
    // The inverse of GetPlotDbFromY: -80 dB at height 338 gives 150.5 before conversion to a
    // pixel. Levels outside the axis are not clamped and land outside the plot.
    const double y =
        static_cast<double>(db - _plotAxisTopRange) * (height() - SpectrumBottomMargin) / PlotLevelRange() + 0.5;
    return ToPixel(y);
}

qint64 Spectrum::GetLowestFrequency() const
{
    const double visible = static_cast<double>(static_cast<float>(_plotSpan) / _plotScaleFactor);
    return PlotMath::ToInt64(static_cast<double>(_plotActiveCenter) - visible * 0.5);
}

qint64 Spectrum::GetHighestFrequency() const
{
    const double visible = static_cast<double>(static_cast<float>(_plotSpan) / _plotScaleFactor);
    return PlotMath::ToInt64(static_cast<double>(_plotActiveCenter) + visible * 0.5);
}

qint64 Spectrum::GetLowerClamp(qint64 frequency) const
{
    const std::int64_t lowEdge = _plotCenterFrequency - static_cast<std::int64_t>(_plotSpan / 2);
    const float halfVisible = static_cast<float>(_plotSpan) / _plotScaleFactor * 0.5f;
    // How far a window centred on the given frequency would stick out below the received span;
    // zero or less means it fits. With centre 100,000,000 and span 2,000,000 at zoom 0, 99,500,000
    // sticks out by 500,000.
    return lowEdge - PlotMath::ToInt64(static_cast<float>(frequency) - halfVisible);
}

qint64 Spectrum::GetUpperClamp(qint64 frequency) const
{
    const std::int64_t highEdge = _plotCenterFrequency + static_cast<std::int64_t>(_plotSpan / 2);
    const float halfVisible = static_cast<float>(_plotSpan) / _plotScaleFactor * 0.5f;
    return PlotMath::ToInt64(halfVisible + static_cast<float>(frequency)) - highEdge;
}

qint64 Spectrum::GetPlotAdjustedFrequency() const
{
    // Finds where the visible window should be centred to show the tuned filter without leaving
    // the span. USB and LSB filters lie on one side of the tuned frequency, so the middle shifts
    // by half the bandwidth, 5000 Hz for the default 10000.
    std::int64_t frequency = _plotFrequency;
    if (_plotMainFilterType == SpectrumFilter::USB)
        frequency += _plotMainFilterBandwidth / 2;
    else if (_plotMainFilterType == SpectrumFilter::LSB)
        frequency -= _plotMainFilterBandwidth / 2;
    const std::int64_t lower = GetLowerClamp(frequency);
    if (lower > 0)
        frequency += lower + SpectrumOffset;
    // Tested on the value the lower check may have moved, so the upper edge has the last word. At
    // zoom 0 with centre 100,000,000 and span 2,000,000, tuning to 101,000,000 sticks out by
    // 1,000,000 and comes back to 99,999,990, including the extra 10 Hz.
    const std::int64_t upper = GetUpperClamp(frequency);
    if (upper > 0)
        frequency -= upper + SpectrumOffset;
    return frequency;
}

void Spectrum::GetMainFilterCoordinates(int& center, int& left, int& right, int& width) const
{
    const float pixelsPerHz = GetPlotXIncrement();
    const float cx = GetPlotPixelWidth() * 0.5f + pixelsPerHz * static_cast<float>(_plotFrequency - _plotActiveCenter);
    center = ToPixel(cx);
    // Filters narrower than the minimum are measured as if they had that width.
    const int bandwidth =
        ToPixel(pixelsPerHz * static_cast<float>(std::max(_plotMainFilterBandwidth, _plotFilterBandwidthMin)));
    // With 0.0005 pixels per Hz, a 200,000 Hz filter at x 500 is 100 pixels wide: 450 to 550 for
    // DSB, 400 to 500 for LSB and 500 to 600 for USB. A new filter type needs its own case, or
    // left stays unset.
    switch (_plotMainFilterType) {
    case SpectrumFilter::DSB:
        left = ToPixel(cx - static_cast<float>(bandwidth / 2));
        break;
    case SpectrumFilter::LSB:
        left = ToPixel(cx - static_cast<float>(bandwidth));
        break;
    case SpectrumFilter::USB:
        left = ToPixel(cx);
        break;
    case SpectrumFilter::INDEPENDENT:
        left = ToPixel(GetPlotXFromFrequency(_plotCursorLowerFrequency));
        right = ToPixel(GetPlotXFromFrequency(_plotCursorUpperFrequency));
        width = right - left;
        // Returns early because the cursors already give both edges; the lines below would replace
        // them with the bandwidth.
        return;
    }
    right = left + bandwidth;
    width = bandwidth;
}

// ---- Frame pipeline ----

void Spectrum::ApplyAveragingFilter(float* history, const std::uint8_t* input, std::size_t length, float averaging)
{
    PlotMath::AverageRow(history, input, length, averaging);
}

void Spectrum::ApplyPeakHold(float* peakHold, const std::uint8_t* input, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        const float value = static_cast<float>(input[i]);
        // A higher level is taken at once, and otherwise the held one loses 0.9 percent per row:
        // 200 becomes 198.2 and halves after about 77 rows. The decay is counted in rows, so it
        // runs faster when rows arrive faster. It compares with the raw input, not the smoothed
        // level.
        peakHold[i] = value > peakHold[i] ? value : peakHold[i] * 0.991f;
    }
}

void Spectrum::ResizeSpectrum(std::size_t newWidth)
{
    {
        // Rows may arrive on another thread while both vectors are replaced.
        std::lock_guard lock(_binsLock);
        const std::size_t oldWidth = _bins.size();
        std::vector<float> resized(newWidth, 0.0f);
        // With no earlier levels the new row simply stays at zero.
        if (oldWidth > 0) {
            const float ratio = static_cast<float>(oldWidth) / static_cast<float>(newWidth);
            for (std::size_t i = 0; i < newWidth; ++i) {
                // Picks the nearest old column. Going from 100 to 200 columns the ratio is 0.5, so
                // column 3 reads old column 2, while column 199 works out as 100 and needs the
                // clamp to stay at 99.
                const double source = static_cast<double>(ratio * static_cast<float>(i)) + 0.5;
                const auto j =
                    std::clamp<std::int64_t>(PlotMath::ToInt64(source), 0, static_cast<std::int64_t>(oldWidth) - 1);
                resized[i] = _bins[static_cast<std::size_t>(j)];
            }
        }
        // Copied before the move below empties the vector. Peak hold restarts from the smoothed
        // levels, so earlier held peaks are lost.
        _peakHoldBins = resized;
        _bins = std::move(resized);
    }
    // Peaks are stored by column, and those numbers mean nothing at the new width. The lists
    // belong to the UI thread and need no lock.
    _plotPeaks.clear();
    _plotLingeringPeaks.clear();
}

void Spectrum::PeakDetection(const std::vector<float>& bins)
{
    // Works on the row passed in rather than on _bins, so no lock is held during the search.
    _plotPeaks.clear();
    float maximum = 0.0f;
    float sum = 0.0f;
    for (const float level : bins) {
        maximum = std::max(maximum, level);
        sum += level;
    }
    const float mean = bins.empty() ? 0.0f : sum / static_cast<float>(bins.size());
    // A level must exceed the mean by this much. With a maximum of 200, a mean of 50 and a
    // threshold of 0.4 the limit is 80, so only levels above 130 count.
    const float limit = maximum * _plotPeakDetectionThreshold;

    std::uint32_t last = 0;
    for (std::uint32_t i = 0; i < bins.size(); ++i) {
        const float level = bins[i];
        if (!(level - mean > limit))
            continue;
        // Within 10 bins of the last peak a candidate competes with it, in the first bins as anywhere.
        if (_plotPeaks.isEmpty() || i - last > 10) {
            _plotPeaks.append(SpectrumPeak(i, level, 0));
            last = i;
        } else if (_plotPeaks.back()._power < level) {
            // The stronger candidate takes over and the 10-bin distance is then counted from it.
            // With 150 at bin 100, 170 at 108 and 160 at 117, only 108 remains, since 117 is 9
            // bins away and weaker. On equal levels the earlier one stays.
            _plotPeaks.removeLast();
            _plotPeaks.append(SpectrumPeak(i, level, 0));
            last = i;
        }
    }

    // Built from this frame's peaks alone, so a peak that is not found again drops out at once,
    // whatever its count.
    QList<SpectrumPeak> lingering;
    lingering.reserve(_plotPeaks.size());
    for (const SpectrumPeak& peak : std::as_const(_plotPeaks)) {
        // Matched by exact column; a peak that drifts by one column starts again at count 0.
        auto found = std::find_if(_plotLingeringPeaks.begin(), _plotLingeringPeaks.end(),
                                  [&peak](const SpectrumPeak& old) { return old._bin == peak._bin; });
        if (found != _plotLingeringPeaks.end()) {
            SpectrumPeak kept = *found;
            // Capped so that the count stops at the linger time instead of growing for as long as
            // the peak lasts.
            if (kept._count < _plotPeakDetectionLingerTime)
                ++kept._count;
            // The count carries over, but the level is always the current one.
            kept._power = peak._power;
            lingering.append(kept);
        } else {
            lingering.append(peak);
        }
    }
    _plotLingeringPeaks = std::move(lingering);
}

std::vector<float> Spectrum::Bins() const
{
    // The copy is made under the lock, so the caller gets one complete row and can use it without
    // holding anything.
    std::lock_guard lock(_binsLock);
    return _bins;
}

std::vector<float> Spectrum::PeakHoldBins() const
{
    std::lock_guard lock(_binsLock);
    return _peakHoldBins;
}
