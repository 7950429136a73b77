#pragma once

#include "Controls/PlotText.h"
#include "Controls/SpectrumTraceRaster.h"
#include "engine/SpectrumGradient.h"

#include <QBrush>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QMap>
#include <QPen>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// One spectrum display: display rows go in through OnBinsReady (any thread), are smoothed and drawn with a
// level grid, a frequency scale and overlays. Gestures never change the tuning, filter or notches: they are
// raised as signals with the proposed value and the owner writes the accepted value back. Zoom and the
// recentring of the visible window are the control's own.
//
// The property setters compare and store; those whose value shows request a repaint. Three properties share
// their name with an operation of their own: the operations SetPlotFrequency, SetPlotCenterFrequency and
// SetPlotSpan always run, the property writers ChangePlotFrequency, ChangePlotCenterFrequency and
// ChangePlotSpan only for a new value.
class Spectrum : public QWidget
{
    Q_OBJECT

public:
    enum class SpectrumFilter : std::int32_t { USB = 0, LSB = 1, DSB = 2, INDEPENDENT = 3 };
    Q_ENUM(SpectrumFilter)
    enum class SpectrumStatsPosition : std::int32_t { Top = 0, Bottom = 1 };
    Q_ENUM(SpectrumStatsPosition)
    // RemoveNotch (notch editing on) and DragIndependentEdgeLower (notch editing off) share a value.
    enum class SpectrumAction : std::int32_t {
        None = 0,
        DragFrequency = 1,
        DragBandwidth = 2,
        DragCenter = 3,
        DragAxis = 4,
        ClickFrequency = 5,
        InsertNotch = 6,
        SelectNotch = 7,
        DragNotch = 8,
        RemoveNotch = 9,
        DragIndependentEdgeLower = 9,
        DrawIndependentEdgeUpper = 10,
        TouchButtons = 11,
    };

    struct SpectrumPeak
    {
        SpectrumPeak(std::uint32_t bin, float power, std::uint32_t count) : _bin(bin), _power(power), _count(count) {}

        std::uint32_t _bin;   // pixel column
        float _power;         // level 0..255
        std::uint32_t _count; // frames found again, capped at the linger time
    };

    // Notch id -> (offset from PlotCenterFrequency in Hz, bandwidth in Hz).
    using NotchMap = QMap<std::uint32_t, std::pair<std::int64_t, std::uint32_t>>;

    static constexpr int SpectrumStatsMinimumHeight = 160;
    static constexpr int SpectrumFilterExcess = 10;
    static constexpr float SpectrumMinimumRange = -160.0f;
    static constexpr int SpectrumBottomMargin = 38;
    static constexpr int SpectrumOffset = 10;
    static constexpr float SpectrumBinScale = 255.0f;
    static constexpr std::uint64_t SpectrumDefaultSpan = 2000000;
    static constexpr int SpectrumDefaultMinBandwidth = 10;
    static constexpr double SpectrumDefaultFontSize = 12.0;
    static constexpr double SpectrumFrequencyMarkerFontSize = 12.0;
    static constexpr float SpectrumDefaultAveraging = 0.45f;
    static constexpr int SpectrumStatsRightMargin = 60;
    static constexpr int SpectrumNotchFlagWidth = 30;
    static constexpr int SpectrumNotchFlagHeight = 12;

private:
    Q_PROPERTY(QString PlotSpectrumGradientKey READ PlotSpectrumGradientKey WRITE SetPlotSpectrumGradientKey)
    Q_PROPERTY(qint64 PlotCursorLowerFrequency READ PlotCursorLowerFrequency WRITE SetPlotCursorLowerFrequency)
    Q_PROPERTY(qint64 PlotCursorUpperFrequency READ PlotCursorUpperFrequency WRITE SetPlotCursorUpperFrequency)
    Q_PROPERTY(double PlotSpan READ PlotSpan WRITE ChangePlotSpan)
    Q_PROPERTY(qint64 PlotCenterFrequency READ PlotCenterFrequency WRITE ChangePlotCenterFrequency)
    Q_PROPERTY(qint64 PlotFrequency READ PlotFrequency WRITE ChangePlotFrequency)
    Q_PROPERTY(qint32 PlotFilterBandwidth READ PlotFilterBandwidth WRITE SetPlotFilterBandwidth)
    Q_PROPERTY(SpectrumFilter PlotFilterType READ PlotFilterType WRITE SetPlotFilterType)
    Q_PROPERTY(double PlotStepSize READ PlotStepSize WRITE SetPlotStepSize)
    Q_PROPERTY(bool PlotStepEnabled READ PlotStepEnabled WRITE SetPlotStepEnabled)
    Q_PROPERTY(bool PlotStepSnapEnabled READ PlotStepSnapEnabled WRITE SetPlotStepSnapEnabled)
    Q_PROPERTY(qint32 PlotTopLevel READ PlotTopLevel WRITE SetPlotTopLevel)
    Q_PROPERTY(qint32 PlotBottomLevel READ PlotBottomLevel WRITE SetPlotBottomLevel)
    Q_PROPERTY(qint32 PlotZoomLevel READ PlotZoomLevel WRITE SetPlotZoomLevel)
    Q_PROPERTY(quint32 PlotAveraging READ PlotAveraging WRITE SetPlotAveraging)
    Q_PROPERTY(quint32 PlotFftSize READ PlotFftSize WRITE SetPlotFftSize)
    Q_PROPERTY(bool PlotShowFilter READ PlotShowFilter WRITE SetPlotShowFilter)
    Q_PROPERTY(bool PlotShowCenterLine READ PlotShowCenterLine WRITE SetPlotShowCenterLine)
    Q_PROPERTY(bool PlotShowFrequencyTicks READ PlotShowFrequencyTicks WRITE SetPlotShowFrequencyTicks)
    Q_PROPERTY(bool PlotShowStats READ PlotShowStats WRITE SetPlotShowStats)
    Q_PROPERTY(SpectrumStatsPosition PlotStatsPosition READ PlotStatsPosition WRITE SetPlotStatsPosition)
    Q_PROPERTY(QString PlotAxisLabel READ PlotAxisLabel WRITE SetPlotAxisLabel)
    Q_PROPERTY(bool PlotEnableSquelchThreshold READ PlotEnableSquelchThreshold WRITE SetPlotEnableSquelchThreshold)
    Q_PROPERTY(float PlotSquelchThreshold READ PlotSquelchThreshold WRITE SetPlotSquelchThreshold)
    Q_PROPERTY(bool PlotEnableBandFrame READ PlotEnableBandFrame WRITE SetPlotEnableBandFrame)
    Q_PROPERTY(quint64 PlotBandFrameStart READ PlotBandFrameStart WRITE SetPlotBandFrameStart)
    Q_PROPERTY(quint64 PlotBandFrameEnd READ PlotBandFrameEnd WRITE SetPlotBandFrameEnd)
    Q_PROPERTY(QString PlotBandFrameLabel READ PlotBandFrameLabel WRITE SetPlotBandFrameLabel)
    Q_PROPERTY(bool PlotEnableLabel READ PlotEnableLabel WRITE SetPlotEnableLabel)
    Q_PROPERTY(QString PlotLabel READ PlotLabel WRITE SetPlotLabel)
    Q_PROPERTY(bool PlotEnableNotchEdit READ PlotEnableNotchEdit WRITE SetPlotEnableNotchEdit)
    Q_PROPERTY(NotchMap PlotActiveNotches READ PlotActiveNotches WRITE SetPlotActiveNotches)
    Q_PROPERTY(quint32 PlotSelectedNotch READ PlotSelectedNotch WRITE SetPlotSelectedNotch)
    Q_PROPERTY(bool PlotPeakHoldEnabled READ PlotPeakHoldEnabled WRITE SetPlotPeakHoldEnabled)
    Q_PROPERTY(bool PlotDrawLeftAxis READ PlotDrawLeftAxis WRITE SetPlotDrawLeftAxis)
    Q_PROPERTY(bool PlotDrawRightAxis READ PlotDrawRightAxis WRITE SetPlotDrawRightAxis)
    Q_PROPERTY(QString PlotStationIdentifier READ PlotStationIdentifier WRITE SetPlotStationIdentifier)
    Q_PROPERTY(bool PlotDrawStationIdentifier READ PlotDrawStationIdentifier WRITE SetPlotDrawStationIdentifier)
    Q_PROPERTY(bool PlotFillSpectrum READ PlotFillSpectrum WRITE SetPlotFillSpectrum)
    Q_PROPERTY(bool PlotPeakDetection READ PlotPeakDetection WRITE SetPlotPeakDetection)
    Q_PROPERTY(quint32 PlotPeakDetectionThreshold READ PlotPeakDetectionThreshold WRITE SetPlotPeakDetectionThreshold)

public:
    explicit Spectrum(QWidget* parent = nullptr);
    ~Spectrum() override;

    // How much wider a drag from x `from` to x `to` makes a filter shown between `left` and `right`:
    // its upper edge moves for USB, its lower for LSB, both edges for DSB; INDEPENDENT drags no width.
    static int BandwidthDragDelta(SpectrumFilter filter, int from, int to, int left, int right);

    // Properties.
    QString PlotSpectrumGradientKey() const { return _plotGradientKey; }
    void SetPlotSpectrumGradientKey(const QString& value);
    qint64 PlotCursorLowerFrequency() const { return _plotCursorLowerFrequency; }
    void SetPlotCursorLowerFrequency(qint64 value);
    qint64 PlotCursorUpperFrequency() const { return _plotCursorUpperFrequency; }
    void SetPlotCursorUpperFrequency(qint64 value);
    double PlotSpan() const { return static_cast<double>(_plotSpan); }
    void ChangePlotSpan(double value);
    qint64 PlotCenterFrequency() const { return _plotCenterFrequency; }
    void ChangePlotCenterFrequency(qint64 value);
    qint64 PlotFrequency() const { return _plotFrequency; }
    void ChangePlotFrequency(qint64 value);
    qint32 PlotFilterBandwidth() const { return _plotMainFilterBandwidth; }
    void SetPlotFilterBandwidth(qint32 value);
    SpectrumFilter PlotFilterType() const { return _plotMainFilterType; }
    void SetPlotFilterType(SpectrumFilter value);
    double PlotStepSize() const { return _plotFrequencyStep; }
    void SetPlotStepSize(double value);
    bool PlotStepEnabled() const { return _plotStepEnabled; }
    void SetPlotStepEnabled(bool value);
    bool PlotStepSnapEnabled() const { return _plotSnapToStepEnabled; }
    void SetPlotStepSnapEnabled(bool value);
    qint32 PlotTopLevel() const;
    void SetPlotTopLevel(qint32 value);
    qint32 PlotBottomLevel() const;
    void SetPlotBottomLevel(qint32 value);
    qint32 PlotZoomLevel() const { return _plotZoom; }
    void SetPlotZoomLevel(qint32 value);
    quint32 PlotAveraging() const;
    void SetPlotAveraging(quint32 value) { SetAveragingConstant(value); }
    quint32 PlotFftSize() const { return _plotFftSize; }
    void SetPlotFftSize(quint32 value);
    bool PlotShowFilter() const { return _plotShowMainFilter; }
    void SetPlotShowFilter(bool value);
    bool PlotShowCenterLine() const { return _plotShowMainFilterCenterLine; }
    void SetPlotShowCenterLine(bool value);
    bool PlotShowFrequencyTicks() const { return _plotShowFrequencyTicks; }
    void SetPlotShowFrequencyTicks(bool value);
    bool PlotShowStats() const { return _plotShowStats; }
    void SetPlotShowStats(bool value);
    SpectrumStatsPosition PlotStatsPosition() const { return _plotStatsPosition; }
    void SetPlotStatsPosition(SpectrumStatsPosition value);
    QString PlotAxisLabel() const { return _plotAxisLabel; }
    void SetPlotAxisLabel(const QString& value);
    bool PlotEnableSquelchThreshold() const { return _plotEnableSquelchThreshold; }
    void SetPlotEnableSquelchThreshold(bool value);
    float PlotSquelchThreshold() const { return _plotSquelchThreshold; }
    void SetPlotSquelchThreshold(float value);
    bool PlotEnableBandFrame() const { return _plotEnableBandFrame; }
    void SetPlotEnableBandFrame(bool value);
    quint64 PlotBandFrameStart() const { return _plotBandFrameStart; }
    void SetPlotBandFrameStart(quint64 value);
    quint64 PlotBandFrameEnd() const { return _plotBandFrameEnd; }
    void SetPlotBandFrameEnd(quint64 value);
    QString PlotBandFrameLabel() const { return _plotBandFrameLabel; }
    void SetPlotBandFrameLabel(const QString& value);
    bool PlotEnableLabel() const { return _plotEnableLabel; }
    void SetPlotEnableLabel(bool value);
    QString PlotLabel() const { return _plotLabel; }
    void SetPlotLabel(const QString& value);
    bool PlotEnableNotchEdit() const { return _plotEnableNotchEdit; }
    void SetPlotEnableNotchEdit(bool value);
    NotchMap PlotActiveNotches() const { return _notchFilters; }
    // Stored without comparing: the owner passes a new map whenever the notch set changes.
    void SetPlotActiveNotches(const NotchMap& value);
    quint32 PlotSelectedNotch() const { return _plotSelectedNotch; }
    void SetPlotSelectedNotch(quint32 value);
    bool PlotPeakHoldEnabled() const { return _plotPeakHoldEnabled.load(std::memory_order_relaxed); }
    void SetPlotPeakHoldEnabled(bool value);
    bool PlotDrawLeftAxis() const { return _plotDrawLeftAxis; }
    void SetPlotDrawLeftAxis(bool value);
    bool PlotDrawRightAxis() const { return _plotDrawRightAxis; }
    void SetPlotDrawRightAxis(bool value);
    QString PlotStationIdentifier() const { return _plotStationIdentifier; }
    void SetPlotStationIdentifier(const QString& value);
    bool PlotDrawStationIdentifier() const { return _plotDrawStationIdentifier; }
    void SetPlotDrawStationIdentifier(bool value);
    bool PlotFillSpectrum() const { return _plotFillSpectrum; }
    void SetPlotFillSpectrum(bool value);
    bool PlotPeakDetection() const { return _plotPeakDetectionEnabled; }
    void SetPlotPeakDetection(bool value);
    quint32 PlotPeakDetectionThreshold() const;
    void SetPlotPeakDetectionThreshold(quint32 value);

    // The solid colour the control lies on. An opaque one is laid under its backdrop, so that the control
    // paints every pixel itself and what lies beneath it is not drawn again with each frame; invalid (the
    // default) or translucent, what lies beneath shows through.
    QColor Ground() const { return _ground; }
    void SetGround(const QColor& colour);
    // What widgets lying over the control cover of it, in its own coordinates: peak labels keep out.
    QRegion Covered() const { return _covered; }
    void SetCovered(const QRegion& covered);

    // Operations. OnBinsReady may be called on any thread; everything else belongs to the UI thread.
    void OnBinsReady(const std::uint8_t* bins, std::size_t count);
    void OnBinsReady(const std::vector<std::uint8_t>& bins) { OnBinsReady(bins.data(), bins.size()); }
    void SetPlotFrequency(qint64 frequency);
    void SetPlotCenterFrequency(qint64 centerFrequency);
    void SetPlotSpan(double span);
    void SetPlotMainFilterBandwidth(qint32 bandwidth);
    void SetPlotMainFilterType(SpectrumFilter filterType);
    void SetPlotFrequencyStepEnable(bool enable);
    void SetPlotSnapToStepEnable(bool enable);
    void SetPlotFrequencyStep(double frequencyStep);
    void SetAveragingConstant(quint32 avgValue);
    // No gradient selects the built-in default; the fill is rebuilt at the next paint.
    void SetPlotGradient(const std::optional<SpectrumGradient>& gradient);
    void SetPlotZoom(qint32 zoom);
    void PerformCenterOffsetDragCallback(qint64 centerOffset);

    // Conversions between pixels, frequencies and levels.
    float GetPlotPixelWidth() const;
    float GetPlotPixelHeight() const;
    qint64 GetActiveCenterFrequency() const { return _plotActiveCenter; }
    float GetPlotScaleFactor() const;
    quint64 GetPlotFrequencySpanScaled() const;
    float GetPlotXIncrement() const;
    qint64 GetPlotFrequencyFromX(double x) const;
    double GetPlotXFromFrequency(qint64 frequency) const;
    float GetPlotDbFromY(double y) const;
    qint32 GetPlotYFromDb(float db) const;
    qint64 GetLowestFrequency() const;
    qint64 GetHighestFrequency() const;
    qint64 GetLowerClamp(qint64 frequency) const;
    qint64 GetUpperClamp(qint64 frequency) const;
    qint64 GetPlotAdjustedFrequency() const;
    void GetMainFilterCoordinates(int& center, int& left, int& right, int& width) const;

    // Frame pipeline.
    static void ApplyAveragingFilter(float* history, const std::uint8_t* input, std::size_t length, float averaging);
    static void ApplyPeakHold(float* peakHold, const std::uint8_t* input, std::size_t length);
    void ResizeSpectrum(std::size_t newWidth);
    // Detects peaks in `bins` and updates the lingering peaks (UI thread).
    void PeakDetection(const std::vector<float>& bins);

    // Hit tests and gesture values.
    bool PerformAxisDragTest(int x) const { return x <= 30; }
    bool PerformFrequencyDragTest(int x, int y, int left, int right) const;
    bool PerformFrequencyClickTest(int x, int y, int left, int right) const;
    bool PerformBandwidthResizeTest(int x, int y, int left, int right) const;
    bool PerformIndependentResizeTest(int x, int y, int left, int right, bool& isLeft) const;
    bool PerformCenterFrequencyDragTest(int y) const;
    std::uint32_t PerformNotchClickTest(int x, int y) const;
    void PerformFrequencyDragCallback(qint64 frequency);
    void PerformCenterFrequencyDragCallback(qint64 centerFrequency);
    void PerformBandwidthResizeCallback(qint64 bandwidth);
    void PerformNotchBandwidthCallback(std::uint32_t notchId, qint64 bandwidth);
    void PerformNotchDragCallback(std::uint32_t notchId, qint64 offset);
    void PerformInsertNotchCallback(qint64 offset);
    void PerformRemoveNotchCallback(std::uint32_t notchId);
    void PerformAxisDragCallback(bool down, bool left);
    void PerformFrequencyDrag(int oldMouseX, int mouseX, int left, int right);
    void PerformCenterFrequencyDrag(int oldMouseX, int mouseX, int left, int right);
    void PerformBandwidthResize(int oldMouseX, int mouseX, int left, int right);
    void PerformIndependentResize(int oldMouseX, int mouseX, int left, int right);
    void PerformNotchDrag(int oldMouseX, int mouseX, std::uint32_t currentNotch);
    void PerformAxisDrag(int oldMouseY, int mouseY);

    // Snapshots for inspection (tests, tools): the smoothed and peak-hold levels, the peaks.
    std::vector<float> Bins() const;
    std::vector<float> PeakHoldBins() const;
    const QList<SpectrumPeak>& Peaks() const { return _plotPeaks; }
    const QList<SpectrumPeak>& LingeringPeaks() const { return _plotLingeringPeaks; }
    // Where the last pass drew peak labels (while peak detection is on) and level labels.
    const QList<QRectF>& PeakLabels() const { return _peakLabels; }
    const QList<QRectF>& LevelLabels() const { return _levelLabels; }
    // Where the axis caption is drawn at the control's size; empty when it is not drawn.
    QRectF AxisCaptionRect() const;
    float PlotScaleFactor() const { return _plotScaleFactor; }
    SpectrumAction CurrentAction() const { return _plotCurrentAction; }
    // The frequency scale as last computed: division, first mark, five and ten divisions in millihertz.
    float DivisionStep() const { return _divStep; }
    double FirstMark() const { return _firstMark; }
    qint32 MajorStep() const { return _mDivStep; }
    float GridStep() const { return _gridStep; }
    void CalculateAxis();
    // Level step of the grid in dB and whether only every second line is drawn.
    std::pair<int, bool> LevelGridStep() const;
    // Where the statistics line and the station identifier are drawn at the control's size; empty when
    // they are not drawn.
    QRectF StatsRect() const;
    QRectF StationIdentifierRect() const;

signals:
    void OnFrequencyChanged(qint64 frequency);
    void OnBandwidthChanged(qint32 bandwidth);
    void OnCenterFrequencyChanged(qint64 centerFrequency);
    void OnScaleChanged(qint64 center, float scale, qint32 zoom);
    void OnDisplayOffsetChanged(qint64 offset);
    void OnAxisDragChanged(bool down, bool left);
    void OnFilterLowerFrequencyChanged(qint64 frequency);
    void OnFilterUpperFrequencyChanged(qint64 frequency);
    void OnHotKeyPressed(int key);
    void OnInsertNotch(qint64 offset);
    void OnNotchOffsetChanged(quint32 notchId, qint64 offset);
    void OnRemoveNotch(quint32 notchId);
    void OnNotchBandwidthChanged(quint32 notchId, quint32 bandwidth);
    void OnSelectedNotchChanged(quint32 notchId);
    void OnRequestSpectrumGradient(const QString& key);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void Redraw() { update(); }
    // Bottom less top level in dB; never 0.
    double PlotLevelRange() const;
    void PostRedraw();
    void SetCursorShape(Qt::CursorShape shape);
    void StepFrequency(bool up);
    void StepNotchBandwidth(bool up);

    // Render pass.
    void DrawLevelGrid(QPainter& painter, double w, double ph);
    void DrawAxisCaption(QPainter& painter);
    void DrawFrequencyScale(QPainter& painter, double w, double h, double ph);
    void DrawBandFrame(QPainter& painter, double w, double h, double ph);
    void UpdateBackdrop(double w, double h, double ph, double ratio);
    void DrawTrace(QPainter& painter, double w, double ph, double ratio);
    void ComposeFrame(const QImage& trace);
    void DrawPeakMarkers(QPainter& painter, double ph);
    void DrawSquelchLine(QPainter& painter, double w, double ph);
    void DrawStats(QPainter& painter);
    QString StatsText() const;
    void DrawTrackingCursor(QPainter& painter, double w, double ph);
    void DrawNotches(QPainter& painter, double ph);
    void DrawMainFilter(QPainter& painter, double h, double ph);
    void DrawLabel(QPainter& painter, double w);
    void DrawReadout(QPainter& painter, const QString& text, int mx, int my, double offset);
    void RebuildFillBrush(double ph, double ratio);

    std::array<float, 16> _divVal{0.5f, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000};
    QList<SpectrumPeak> _plotPeaks;
    QList<SpectrumPeak> _plotLingeringPeaks;
    QString _plotGradientKey;
    std::optional<SpectrumGradient> _plotGradient;
    bool _plotGradientInvalid = false;
    bool _plotDrawStationIdentifier = false;
    QString _plotStationIdentifier;
    double _plotFrequencyStep = 100.0;
    std::uint64_t _plotSpan = SpectrumDefaultSpan;
    // Read by the intake without the lock: one word, a change applies from the next row.
    std::atomic<float> _plotAveraging{SpectrumDefaultAveraging};
    float _plotAxisTopRange = -24.0f;
    float _plotAxisBottomRange = -136.0f;
    float _plotScaleFactor = 1.0f;
    std::uint32_t _plotFftSize = 0;
    bool _plotEnableSquelchThreshold = false;
    float _plotSquelchThreshold = -100.0f;
    bool _plotEnableBandFrame = false;
    std::uint64_t _plotBandFrameStart = 0;
    std::uint64_t _plotBandFrameEnd = 0;
    QString _plotBandFrameLabel;
    std::int64_t _plotCenterFrequency = 0;
    std::int64_t _plotCenterFrequencyLast = 0;
    std::int64_t _plotFrequency = 0;
    std::int64_t _plotFrequencyLast = 0;
    std::int64_t _plotActiveCenter = 0;
    std::int64_t _plotCursorLowerFrequency = 0;
    std::int64_t _plotCursorUpperFrequency = 0;
    std::int32_t _plotMainFilterBandwidth = 10000;
    std::int32_t _plotFilterBandwidthLast = 0;
    std::int32_t _plotFilterBandwidthMin = SpectrumDefaultMinBandwidth;
    bool _plotCalculateAxis = true;
    Qt::CursorShape _plotCursorType = Qt::ArrowCursor;
    SpectrumFilter _plotMainFilterType = SpectrumFilter::DSB;
    SpectrumAction _plotCurrentAction = SpectrumAction::None;
    SpectrumStatsPosition _plotStatsPosition = SpectrumStatsPosition::Bottom;
    bool _plotMouseIsDown = false;
    bool _plotMouseButton = false;
    bool _plotMouseIsActive = false;
    std::int32_t _plotCurrentMouseX = 0;
    std::int32_t _plotCurrentMouseY = 0;
    std::int32_t _plotMouseCursorX = 0;
    std::int32_t _plotMouseCursorY = 0;
    std::int32_t _plotZoom = 0;
    bool _plotShowMainFilterCenterLine = true;
    bool _plotShowMainFilter = true;
    bool _plotDrawLeftAxis = true;
    bool _plotDrawRightAxis = true;
    std::int64_t _markStart = 0;
    std::int64_t _markEnd = 0;
    float _divStep = 0.0f;
    std::int32_t _mDivStep = 0;
    float _gridStep = 0.0f;
    double _firstMark = 0.0;
    bool _plotShowFrequencyTicks = false;
    bool _plotStepEnabled = true;
    bool _plotSnapToStepEnabled = false;
    bool _resetPointAverage = false;
    bool _plotShowStats = true;
    bool _plotShowTrackingCursor = true;
    QString _plotAxisLabel = QStringLiteral("dBm");
    bool _plotEnableLabel = false;
    QString _plotLabel;
    // Guards _bins, _peakHoldBins, _binsPresent, _resetPointAverage and _closing.
    mutable std::mutex _binsLock;
    bool _binsPresent = false;
    std::vector<float> _bins;
    std::vector<float> _peakHoldBins;
    std::array<std::uint32_t, 6> _passbandGradientSteps{0x20CCCCCC, 0x50888888, 0x20888888,
                                                        0x20888888, 0x20888888, 0x20888888};
    QPen _gridPen;
    QPen _squelchThresholdPen;
    QPen _bandFramePen;
    std::optional<QLinearGradient> _plotFillBrush;
    std::optional<QLinearGradient> _mainFilterBrush;
    std::optional<QLinearGradient> _frequencyBandBrush;
    QPen _plotFillPen;
    QBrush _backgroundBrush;
    mutable PlotText _typeFace;
    NotchMap _notchFilters;
    std::uint32_t _plotSelectedNotch = 0;
    std::uint32_t _plotHighlightedNotch = 0;
    bool _plotEnableNotchEdit = false;
    std::atomic<bool> _plotPeakHoldEnabled{false};
    bool _plotPeakDetectionEnabled = false;
    float _plotPeakDetectionThreshold = 0.4f;
    std::uint32_t _plotPeakDetectionLingerTime = 20;
    bool _plotFillSpectrum = true;

    // What the cached backdrop was drawn from.
    struct BackdropKey
    {
        double Width = 0, Height = 0, Ratio = 0;
        float Top = 0, Bottom = 0;
        bool LeftAxis = false, RightAxis = false;
        QString AxisLabel;
        bool AxisLabelNull = true;
        float DivStep = 0;
        double FirstMark = 0;
        std::int64_t MarkStart = 0, MarkEnd = 0;
        std::int32_t MajorStep = 0;
        float GridStep = 0;
        std::uint64_t Span = 0;
        float Scale = 0;
        bool Ticks = false;
        bool BandFrame = false;
        std::uint64_t BandFrameStart = 0, BandFrameEnd = 0;
        QString BandFrameLabel;
        bool BandFrameLabelNull = true;
        std::int64_t ActiveCenter = 0;
        bool operator==(const BackdropKey&) const = default;
    };

    // Trace raster: the fill colour of each plot row (premultiplied, device rows), the backdrop, the plot
    // picture and per-column scratch.
    std::vector<QRgb> _fillRows;
    std::uint64_t _fillVersion = 0;
    QImage _backdrop;
    BackdropKey _backdropKey;
    QColor _ground;
    QRegion _covered;
    QList<QRectF> _peakLabels;
    QList<QRectF> _levelLabels;
    SpectrumTraceRaster _traceRaster;
    // The backdrop with the trace laid over it, in the backdrop's format, and the backdrop it was made on.
    QImage _frame;
    qint64 _frameBackdrop = 0;
    std::vector<int> _traceTop;
    std::vector<int> _peakTop;
    // Set while a repaint request is queued, so rows arriving faster than the screen queue only one.
    std::atomic<bool> _redrawPending{false};
    bool _closing = false;
};
