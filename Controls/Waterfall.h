/*
 * Declares the widget that turns rows of byte levels into coloured history lines and lets the user
 * tune, resize the passband and zoom on top of them. Levels are averaged into a float history,
 * scaled and offset, then looked up in a 256-entry colour table to become ring pixels. The data
 * thread and the UI thread meet only at the members guarded by _binsLock and at the atomics; the
 * remaining state is plain and belongs to the UI thread. Hit tests choose a gesture from the
 * pointer position, and signals carry its outcome to the owner.
 */
#pragma once

#include "Controls/PlotText.h"
#include "Controls/Spectrum.h"
#include "Controls/WaterfallPalette.h"

#include <QImage>
#include <QLinearGradient>
#include <QRectF>
#include <QWidget>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

// The recent history of display rows as a scrolling coloured image, newest line at the top. Rows go in
// through OnBinsReady (any thread); each repaint writes at most one line into a ring image, which is
// drawn in at most two pieces, so nothing already drawn is ever moved. Gestures are raised as signals;
// the owner feeds accepted values back through the properties.
//
// The owners bind their waterfall gain setting to PlotContrast (a factor) and their contrast setting to
// PlotGain (an offset).
class Waterfall : public QWidget
{
    Q_OBJECT

public:
    // None is the resting state, and the other values name one button of a left/right pair. The
    // picture on a button is a separate choice, made with TouchButtonGlyph.
    enum class TouchButtonActive : std::int32_t {
        None = 0,
        LeftTuneButton = 1,
        RightTuneButton = 2,
        LeftBandwidthButton = 3,
        RightBandwidthButton = 4,
        LeftZoomButton = 5,
        RightZoomButton = 6,
    };
    enum class TouchButtonGlyph : std::int32_t { None = 0, LeftArrow = 1, RightArrow = 2, PlusSign = 3, MinusSign = 4 };

    using Palette = WaterfallPalette::Palette;
    using SpectrumFilter = Spectrum::SpectrumFilter;
    using SpectrumAction = Spectrum::SpectrumAction;

    static constexpr std::uint64_t WaterfallDefaultSpan = 2000000;
    static constexpr float WaterfallDefaultAveraging = 0.7f;
    // An offset added after scaling, so 1.0 is not neutral: it lifts the result by one palette
    // entry. With the default contrast, level 50 gives 50 × 1.05 + 1 = 53.5 and uses entry 53,
    // while level 250 gives 263.5 and is clamped to entry 255.
    static constexpr float WaterfallDefaultGain = 1.0f;
    static constexpr float WaterfallDefaultContrast = 1.05f;
    static constexpr int WaterfallBottomMargin = 0;
    static constexpr int WaterfallOffset = 10;
    static constexpr int WaterfallFilterExcess = 5;
    static constexpr int PlotFilterBandwidthMinimum = 0;

private:
    // The private section does not hide these properties, since Qt's meta-object system ignores
    // access sections. None has a NOTIFY signal, so reading one through the meta-object gives the
    // current value but no notice of later changes.
    Q_PROPERTY(QString PlotWaterfallPaletteKey READ PlotWaterfallPaletteKey WRITE SetPlotWaterfallPaletteKey)
    Q_PROPERTY(double PlotSpan READ PlotSpan WRITE SetPlotSpan)
    Q_PROPERTY(qint64 PlotCenterFrequency READ PlotCenterFrequency WRITE SetPlotCenterFrequency)
    Q_PROPERTY(qint64 PlotFrequency READ PlotFrequency WRITE SetPlotFrequency)
    Q_PROPERTY(qint32 PlotFilterBandwidth READ PlotFilterBandwidth WRITE SetPlotFilterBandwidth)
    Q_PROPERTY(Spectrum::SpectrumFilter PlotFilterType READ PlotFilterType WRITE SetPlotFilterType)
    Q_PROPERTY(qint32 PlotZoomLevel READ PlotZoomLevel WRITE SetPlotZoomLevel)
    Q_PROPERTY(double PlotStepSize READ PlotStepSize WRITE SetPlotStepSize)
    Q_PROPERTY(bool PlotStepEnabled READ PlotStepEnabled WRITE SetPlotStepEnabled)
    Q_PROPERTY(bool PlotStepSnapEnabled READ PlotStepSnapEnabled WRITE SetPlotStepSnapEnabled)
    Q_PROPERTY(quint32 PlotContrast READ PlotContrast WRITE SetPlotContrast)
    Q_PROPERTY(quint32 PlotGain READ PlotGain WRITE SetPlotGain)
    Q_PROPERTY(quint32 PlotAveraging READ PlotAveraging WRITE SetPlotAveraging)
    Q_PROPERTY(bool PlotEnableTouchControls READ PlotEnableTouchControls WRITE SetPlotEnableTouchControls)
    Q_PROPERTY(bool PlotShowTouchControls READ PlotShowTouchControls WRITE SetPlotShowTouchControls)
    Q_PROPERTY(
        quint32 PlotTouchBandwidthIncrement READ PlotTouchBandwidthIncrement WRITE SetPlotTouchBandwidthIncrement)

public:
    explicit Waterfall(QWidget* parent = nullptr);
    ~Waterfall() override;

    // Properties.
    QString PlotWaterfallPaletteKey() const { return _paletteKey; }
    void SetPlotWaterfallPaletteKey(const QString& value);
    // The span is stored as an unsigned whole number, so a fraction passed to the setter cannot be
    // read back. The conversion to double is exact up to 2^53.
    double PlotSpan() const { return static_cast<double>(_plotSpan); }
    void SetPlotSpan(double value);
    qint64 PlotCenterFrequency() const { return _plotCenterFrequency; }
    void SetPlotCenterFrequency(qint64 value);
    qint64 PlotFrequency() const { return _plotFrequency; }
    void SetPlotFrequency(qint64 value);
    qint32 PlotFilterBandwidth() const { return _plotFilterBandwidth; }
    void SetPlotFilterBandwidth(qint32 value);
    SpectrumFilter PlotFilterType() const { return _selectedFilter; }
    void SetPlotFilterType(SpectrumFilter value);
    qint32 PlotZoomLevel() const { return _plotZoomLevel; }
    void SetPlotZoomLevel(qint32 value);
    double PlotStepSize() const { return _frequencyStep; }
    void SetPlotStepSize(double value);
    bool PlotStepEnabled() const { return _enableFrequencyStep; }
    void SetPlotStepEnabled(bool value);
    bool PlotStepSnapEnabled() const { return _enableSnapToStep; }
    void SetPlotStepSnapEnabled(bool value);
    // The stored value is an atomic float while the property is an unsigned integer, so reading it
    // involves a conversion. Writing goes through SetContrast, which gives both entry points the
    // same behaviour; gain and averaging are arranged the same way.
    quint32 PlotContrast() const;
    void SetPlotContrast(quint32 value) { SetContrast(value); }
    quint32 PlotGain() const;
    void SetPlotGain(quint32 value) { SetGain(value); }
    quint32 PlotAveraging() const;
    void SetPlotAveraging(quint32 value) { SetAveraging(value); }
    bool PlotEnableTouchControls() const { return _plotEnableTouchControls; }
    void SetPlotEnableTouchControls(bool value);
    bool PlotShowTouchControls() const { return _plotShowTouchControls; }
    void SetPlotShowTouchControls(bool value);
    quint32 PlotTouchBandwidthIncrement() const { return _plotTouchBandwidthIncrement; }
    void SetPlotTouchBandwidthIncrement(quint32 value);

    // Operations. OnBinsReady may be called on any thread; everything else belongs to the UI thread.
    void OnBinsReady(const std::uint8_t* bins, std::size_t count);
    // Passes a pointer into the caller's vector, which must not be changed or destroyed by another
    // thread during the call. An empty vector arrives as count 0, possibly with a null pointer.
    void OnBinsReady(const std::vector<std::uint8_t>& bins) { OnBinsReady(bins.data(), bins.size()); }
    // Used from the next line drawn on; lines already drawn keep their colours.
    void SetPaletteGradient(const Palette& palette);
    void SetFrequency(qint64 frequency);
    void SetZoomLevel(qint32 zoomLevel);
    void SetPlotFrequencySpan(double span);
    void SetFilterBandwidth(qint32 bandwidth);
    void SetFilterType(SpectrumFilter filterType);
    void SetCenterFrequency(qint64 centerFrequency);
    void SetPlotFrequencyStepEnable(bool enable);
    void SetPlotSnapToStepEnable(bool enable);
    void SetFrequencyStep(double frequencyStep);
    void SetAveraging(quint32 avgValue);
    void SetContrast(quint32 value);
    void SetGain(quint32 value);

    // Display window.
    float GetPlotScaleFactor() const;
    float GetPlotXIncrement() const;
    quint64 GetPlotFrequencySpanScaled() const;
    qint64 GetPlotFrequencyFromX(double x) const;
    void GetFilterCoordinates(int& center, int& left, int& right, int& width) const;
    qint64 GetUpperClamp(qint64 frequency) const;
    qint64 GetLowerClamp(qint64 frequency) const;
    qint64 GetPlotAdjustedFrequency() const;
    // Returns _plotCurrentCenter, which is held separately from the _plotCenterFrequency behind
    // the PlotCenterFrequency property. The two can differ, so one cannot stand in for the other.
    qint64 GetActiveCenterFrequency() const { return _plotCurrentCenter; }
    float PlotScaleFactor() const { return _plotScale; }

    // Pipeline.
    static void ApplyAveragingFilter(float* history, const std::uint8_t* input, std::size_t length, float averaging);
    // One ring line: v = level·contrast + gain clamped to 0..255, truncated, looked up in `colours`.
    static void ColourLine(const float* levels, QRgb* line, std::size_t length, float contrast, float gain,
                           const std::array<QRgb, 256>& colours);
    // Returns a copy, so the caller can use the levels without holding _binsLock while new rows
    // arrive.
    std::vector<float> Bins() const;
    int CurrentDrawY() const { return _currentDrawY; }
    // A reference to the live image, not a snapshot: later painting changes it. Its rows are in
    // ring order, so row 0 is not necessarily the newest line.
    const QImage& Ring() const { return _backBuffer; }

    // Gestures.
    bool PerformTouchButtonTest(int x, int y);
    bool PerformBandwidthResizeTest(int x, int y, int left, int right) const;
    bool PerformFrequencyDragTest(int x, int y, int left, int right) const;
    // Takes no x, so the result cannot depend on where along the row the pointer is.
    bool PerformCenterFrequencyDragTest(int y) const;
    void PerformFrequencyDragCallback(qint64 frequency);
    void PerformTouchButtonsClick();
    void ConfigureTouchButtons();
    TouchButtonActive TouchButtonState() const { return _touchButtonState; }
    double TouchButtonWidth() const { return _touchButtonWidth; }
    double TouchButtonHeight() const { return _touchButtonHeight; }
    SpectrumAction CurrentAction() const { return _currentAction; }

signals:
    void OnFrequencyChanged(qint64 newFrequency);
    void OnBandwidthChanged(qint32 newBandwidth);
    void OnCenterFrequencyChanged(qint64 newCenterFrequency);
    // Sends centre, scale and zoom together, so a subscriber can apply one matching set instead of
    // combining values from different moments.
    void OnScaleChanged(qint64 center, float scale, qint32 zoom);
    // Declared for subscribers; the control never raises it.
    void OnDisplayOffsetChanged(qint64 offset);
    // The zoom requests carry no level; the owner picks the new one and hands it back.
    void OnZoomOut();
    void OnZoomIn();
    // Carries only the key. The palette itself comes in through SetPaletteGradient.
    void OnRequestWaterfallPalette(const QString& waterfallPaletteKey);

protected:
    // Qt calls this before the specific handlers below. Events not consumed here must go on to
    // QWidget::event, or painting and mouse handling would stop.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Qt delivers moves without a pressed button only when mouse tracking is on, which hover
    // feedback depends on.
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // For the UI thread only. update() queues a paint event, and Qt may merge several requests
    // into one repaint.
    void Redraw() { update(); }
    void PostRedraw();
    void SetCursorShape(Qt::CursorShape shape);
    void ResizeRing(int width, int height);
    void DrawPassband(QPainter& painter);
    void DrawTrackingCursor(QPainter& painter);
    void DrawLabel(QPainter& painter, const QString& text);
    void DrawTouchControls(QPainter& painter);
    void DrawTouchButton(QPainter& painter, const QRectF& rect, double glyphSize, const QString& longText,
                         const QString& shortText, TouchButtonGlyph glyph, bool active);
    void PerformBandwidthResize(int x, int left, int right);

    // Starts as a null image of size 0 × 0. Suppose the newest line is in row 390 of a 400-row
    // ring and older lines follow it: rows 390 to 399 are drawn at the top, then rows 0 to 389
    // below them.
    QImage _backBuffer;
    PlotText _typeFace;
    // Guards _bins, _binsPresent, _binsUpdated, _resetPointAverage and _closing.
    mutable std::mutex _binsLock;
    std::vector<float> _bins;
    // Both flags start false alongside an empty _bins, so a paint that comes before the first row
    // has no levels to colour.
    bool _binsPresent = false;
    bool _binsUpdated = false;
    // Level settings: read once per line (contrast, gain) or per row (averaging), a change applies to the next.
    std::atomic<float> _plotGain{WaterfallDefaultGain};
    std::atomic<float> _plotContrast{WaterfallDefaultContrast};
    // Not covered by _binsLock; being atomic is what lets the UI thread change it while a row
    // arrives on another thread.
    std::atomic<float> _plotAveraging{WaterfallDefaultAveraging};
    // Starts true because the first row has no history to blend with; averaging it against zeros
    // would show it too low.
    bool _resetPointAverage = true;
    std::optional<QLinearGradient> _passbandFillBrush;
    // Lines are coloured from _paletteColours, so changing this member alone has no effect on
    // them; the two must be updated together.
    Palette _palette{};
    // The palette as opaque ring pixels.
    std::array<QRgb, 256> _paletteColours{};
    std::array<std::uint32_t, 6> _passbandGradientSteps{0x20CCCCCC, 0x50888888, 0x20888888,
                                                        0x20888888, 0x20888888, 0x20888888};
    SpectrumFilter _selectedFilter = SpectrumFilter::DSB;
    SpectrumAction _currentAction = SpectrumAction::None;
    Qt::CursorShape _plotCursorType = Qt::ArrowCursor;
    double _frequencyStep = 100.0;
    std::int64_t _plotFrequency = 0;
    std::int64_t _plotCurrentCenter = 0;
    float _plotScale = 1.0f;
    // Unsigned, while the frequencies are signed. Mixing them converts to unsigned: a centre of
    // 500000 minus half the default span, 1000000, wraps to a huge number instead of giving
    // -500000. Cast to a signed type first.
    std::uint64_t _plotSpan = WaterfallDefaultSpan;
    std::int32_t _plotFilterBandwidth = 10000;
    std::int32_t _plotFilterBandwidthLast = 0;
    std::int64_t _plotCenterFrequency = 0;
    std::int32_t _plotZoomLevel = 0;
    bool _enableFrequencyStep = true;
    bool _enableSnapToStep = false;
    std::int64_t _plotCurrentCenterLast = 0;
    std::int64_t _plotCenterFrequencyLast = 0;
    std::int64_t _plotFrequencyLast = 0;
    std::int32_t _mouseX = 0;
    bool _mouseDown = false;
    bool _mouseActive = false;
    std::int32_t _mouseCursorX = 0;
    std::int32_t _mouseCursorY = 0;
    QString _paletteKey;
    // A row index into _backBuffer. It is neither atomic nor guarded by _binsLock, so only the UI
    // thread may touch it.
    std::int32_t _currentDrawY = 0;
    bool _plotEnableTouchControls = false;
    bool _plotShowTouchControls = false;
    // Holds a size without direction. Convert it to signed before subtracting it from the
    // bandwidth, since 50 - 100 in unsigned arithmetic gives 4294967246.
    std::uint32_t _plotTouchBandwidthIncrement = 100;
    // A default QRectF is null and contains no point, so the buttons have no hit area until they
    // are laid out. Drawing and hit testing must use the same rectangles, or presses would miss
    // the visible buttons.
    QRectF _tuningButtonLeftRect;
    QRectF _tuningButtonRightRect;
    QRectF _bandwidthButtonLeftRect;
    QRectF _bandwidthButtonRightRect;
    QRectF _zoomButtonLeftRect;
    QRectF _zoomButtonRightRect;
    double _touchButtonWidth = 0.0;
    double _touchButtonHeight = 0.0;
    double _touchButtonGlyphSize = 0.0;
    TouchButtonActive _touchButtonState = TouchButtonActive::None;

    // Lies outside _binsLock, so threads share it through its atomicity alone.
    std::atomic<bool> _redrawPending{false};
    bool _scrollPending = false; // the screen moved a row down for a line not yet painted
    // Kept under _binsLock so that checking it and storing a row can be a single step; with a
    // check outside the lock, closing could slip in between.
    bool _closing = false;
};
