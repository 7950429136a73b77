/*
 * Checks the display area, with its spectrum, waterfall and overlay of digits, meters and badges,
 * by driving the settings behind it and reading back widget state. Most tests share a fixture:
 * they set values on a fake radio controller or the pane, let the bindings carry them to the
 * controls, and compare visibility, geometry or plot values. Where a size depends on a pending
 * layout, events are processed before it is read. Two tests at the end stand alone, one for a
 * badge's cached picture and one for the background colour that the spectrum takes from its host.
 */
#include "Views/DisplayArea.h"
#include "Controls/Digits.h"
#include "Controls/PlotText.h"
#include "Controls/SMeterBar.h"
#include "Controls/Spectrum.h"
#include "Controls/Waterfall.h"
#include "PanelTestSupport.h"
#include "Views/Badge.h"
#include "Views/OverlayCanvas.h"
#include "Views/PowerMeasurementView.h"

#include <QLabel>
#include <QLinearGradient>
#include <QSplitter>
#include <QSplitterHandle>
#include <QVBoxLayout>
#include <functional>

namespace {

class DisplayTest : public PanelTest
{
protected:
    DisplayArea& Area() { return *view->Display(); }
    QRect OnCanvas(QWidget* child) { return child->geometry(); }
};

} // namespace

// One command steps through three modes in a ring: from both plots to the spectrum alone, to the
// waterfall alone, and back to both. Each Execute below relies on the mode the one before it left.
TEST_F(DisplayTest, DisplayModesHideOnlyTheirControls)
{
    Show();
    DisplayArea& area = Area();
    // Taken while both plots show, to compare with the height once the spectrum is hidden.
    const int spectrumRow = area.SpectrumRow()->height();
    pane->ToggleSpectrumVisibilityCommand()->Execute(); // spectrum only
    EXPECT_TRUE(area.SpectrumBorder()->isVisible());
    EXPECT_FALSE(area.WaterfallControl()->isVisible());
    EXPECT_FALSE(area.Divider()->isVisible());
    // The row is a container apart from the plot in it: the plot is hidden and its row stays, so
    // the splitter still has two parts to divide the height between.
    EXPECT_TRUE(area.WaterfallRow()->isVisible());

    pane->ToggleSpectrumVisibilityCommand()->Execute(); // waterfall only
    EXPECT_FALSE(area.SpectrumBorder()->isVisible());
    EXPECT_TRUE(area.WaterfallControl()->isVisible());
    // Lets any layout request caused by the change run, so that a row about to collapse would have
    // done so before its height is read.
    QApplication::processEvents();
    // The row keeps its height, and the read-outs stay on it.
    EXPECT_EQ(area.SpectrumRow()->height(), spectrumRow);
    EXPECT_TRUE(area.DigitsControl()->isVisible());
    EXPECT_TRUE(area.Meters()->isVisible());

    pane->ToggleSpectrumVisibilityCommand()->Execute(); // both
    EXPECT_TRUE(area.SpectrumBorder()->isVisible());
    EXPECT_TRUE(area.Divider()->isVisible());
}

// A stored height of 0 means that the two rows share the splitter equally; a positive one fixes
// the spectrum row at that many pixels. The test goes from shared to fixed, through two drags, and
// back to shared.
TEST_F(DisplayTest, TheSpectrumRowHeightFollowsTheStoredHeight)
{
    Show();
    DisplayArea& area = Area();
    QApplication::processEvents();
    const QList<int> shared = area.Splitter()->sizes();
    // One pixel of difference is allowed because an odd height cannot be halved: 501 px would come
    // out as 250 and 251.
    EXPECT_LE(std::abs(shared.value(0) - shared.value(1)), 1);

    controller.SetDisplaySpectrumViewHeight(300);
    QApplication::processEvents();
    EXPECT_EQ(area.SpectrumRow()->height(), 300);
    // A fixed row keeps its height when the panel grows.
    window.resize(1400, 900);
    QApplication::processEvents();
    EXPECT_EQ(area.SpectrumRow()->height(), 300);

    // Dragging the divider stores pixels, never less than the row's minimum.
    area.Splitter()->setSizes({100, area.Splitter()->height()});
    // Setting sizes from code does not send splitterMoved, as a drag by the user would, so the
    // test sends it. The first move asks for 100 px and the row's minimum is stored; the second
    // asks for 350 and is stored as it is.
    emit area.Splitter()->splitterMoved(100, 1);
    EXPECT_EQ(controller.DisplaySpectrumViewHeight(), DisplayArea::SpectrumRowMinimumHeight);
    area.Splitter()->setSizes({350, 300});
    emit area.Splitter()->splitterMoved(350, 1);
    EXPECT_EQ(controller.DisplaySpectrumViewHeight(), 350.0);

    // Going back to 0 has to release the fixed height, not just leave the last one standing.
    controller.SetDisplaySpectrumViewHeight(0);
    QApplication::processEvents();
    const QList<int> again = area.Splitter()->sizes();
    EXPECT_LE(std::abs(again.value(0) - again.value(1)), 1);
}

// Runs a table of controller states against the four badges. Each row checks all four, so a
// condition that also lights a neighbouring badge fails too.
TEST_F(DisplayTest, BadgesShowUnderTheirConditions)
{
    Show();
    struct Case
    {
        const char* Name;
        std::function<void(FakeRadioDeviceController&)> Arrange;
        bool Hdr, Control, Overload, Stereo;
    };
    // The control badge needs three things at once: remote information supported, the radio
    // started and exclusive control held. The second remote row takes away the start, the third
    // the exclusive control, and each alone is enough to hide it.
    const Case cases[] = {
        {"nothing", [](FakeRadioDeviceController&) {}, false, false, false, false},
        {"HDR", [](FakeRadioDeviceController& c) { c.SetHdrModeActive(true); }, true, false, false, false},
        {"control of a remote receiver", [](FakeRadioDeviceController& c) { c.SetSupportsRemoteInformation(true); },
         false, true, false, false},
        {"remote receiver, stopped",
         [](FakeRadioDeviceController& c) {
             c.SetSupportsRemoteInformation(true);
             c.SetStarted(false);
         },
         false, false, false, false},
        {"remote receiver, no exclusive control",
         [](FakeRadioDeviceController& c) {
             c.SetSupportsRemoteInformation(true);
             c.SetHaveExclusiveControl(false);
         },
         false, false, false, false},
        {"overload and stereo",
         [](FakeRadioDeviceController& c) {
             c.SetOverloadActive(true);
             c.SetWfmStereoStatus(true);
         },
         false, false, true, true},
    };
    // All six flags go back to a base state before a row is arranged, so no row depends on the one
    // before it. The base is started and with exclusive control, which is why the first remote row
    // has to set a single flag.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.Name);
        controller.SetHdrModeActive(false);
        controller.SetSupportsRemoteInformation(false);
        controller.SetStarted(true);
        controller.SetHaveExclusiveControl(true);
        controller.SetOverloadActive(false);
        controller.SetWfmStereoStatus(false);
        row.Arrange(controller);
        EXPECT_EQ(Area().HdrBadge()->isVisible(), row.Hdr);
        EXPECT_EQ(Area().ControlBadge()->isVisible(), row.Control);
        EXPECT_EQ(Area().OverloadBadge()->isVisible(), row.Overload);
        EXPECT_EQ(Area().StereoBadge()->isVisible(), row.Stereo);
    }
    // In one line 55 px down, "HDR" leftmost and "Stereo" 40 px from the right edge.
    OverlayCanvas* canvas = Area().Overlay();
    EXPECT_EQ(Area().StereoBadge()->y(), 55);
    // QRect::right() is the last pixel inside the rectangle, one less than left plus width, hence
    // the extra 1. On a canvas 1000 px wide, a badge whose last pixel is 959 leaves 1000 - 959 - 1
    // = 40.
    EXPECT_EQ(canvas->width() - Area().StereoBadge()->geometry().right() - 1, 40);
    // The last row of the table leaves this badge hidden, so this also shows that a hidden badge
    // keeps its place in the line.
    EXPECT_EQ(canvas->width() - Area().HdrBadge()->geometry().right() - 1, 210);
}

// Swapping exchanges the sides of the meters and the digits. The meters keep the margin of 25 px
// on the right; the digits get a wider one on the left, because the spectrum draws its labels
// there.
TEST_F(DisplayTest, SwappedDigitsMirrorTheOverlay)
{
    controller.SetMainDisplayWidth(1000);
    Show();
    OverlayCanvas* canvas = Area().Overlay();
    PowerMeasurementView* meters = Area().Meters();
    Digits* digits = Area().DigitsControl();
    EXPECT_EQ(meters->geometry().topLeft(), QPoint(25, 10));
    EXPECT_EQ(canvas->width() - digits->geometry().right() - 1, 25);
    EXPECT_EQ(digits->y(), 10);

    pane->SetDigitsSwapped(true);
    EXPECT_EQ(canvas->width() - meters->geometry().right() - 1, 25);
    // On the left the digits keep clear of the spectrum's level labels and its axis label above them.
    EXPECT_EQ(digits->x(), DisplayArea::SwappedDigitsLeft);
    Spectrum* spectrum = Area().SpectrumControl();
    PlotText measure;
    // Right ends of the two texts the digits must clear: the level label starts 20 px in, the axis
    // label 45 px in. Their widths are measured at the spectrum's own font size, so the limits
    // follow a change of that size.
    const double levelLabelsEnd =
        20 + measure.Measure(QStringLiteral("-160"), Spectrum::SpectrumDefaultFontSize).width();
    const double axisLabelEnd =
        45 + measure.Measure(spectrum->PlotAxisLabel(), Spectrum::SpectrumDefaultFontSize).width();
    // Goes through global coordinates because the digits are not a child of the spectrum. The
    // result is in the spectrum's own pixels, as are the two label ends it is compared with.
    const int digitsLeft = spectrum->mapFromGlobal(digits->mapToGlobal(QPoint(0, 0))).x();
    EXPECT_GE(digitsLeft, levelLabelsEnd + 4);
    EXPECT_GE(digitsLeft, axisLabelEnd + 4) << spectrum->PlotAxisLabel().toStdString();
    // The contents themselves are never mirrored.
    EXPECT_EQ(digits->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(meters->layoutDirection(), Qt::LeftToRight);

    // The overlay lets the pointer through outside its children.
    const QPoint empty(canvas->width() / 2, canvas->height() - 5);
    // Asks the row which child lies under a point, first near the bottom middle of the canvas and
    // then at the centre of the digits. The canvas itself must not be the answer: the first point
    // has to reach the spectrum, the second the digits.
    EXPECT_EQ(Area().SpectrumRow()->childAt(canvas->mapTo(Area().SpectrumRow(), empty)), Area().SpectrumControl());
    EXPECT_EQ(Area().SpectrumRow()->childAt(canvas->mapTo(Area().SpectrumRow(), digits->geometry().center())), digits);
}

// The spectrum knows where the digits, the meters and the shown badges lie over it, on either side.
TEST_F(DisplayTest, TheSpectrumKnowsWhatTheOverlayCoversOfIt)
{
    controller.SetMainDisplayWidth(1000);
    Show();
    Spectrum* spectrum = Area().SpectrumControl();
    // Gives a widget's rectangle in the spectrum's coordinates, passing through the screen since
    // the two have different parents.
    const auto onSpectrum = [spectrum](QWidget* child) {
        return QRect(spectrum->mapFromGlobal(child->mapToGlobal(QPoint(0, 0))), child->size());
    };
    for (const bool swapped : {false, true}) {
        SCOPED_TRACE(swapped);
        pane->SetDigitsSwapped(swapped);
        // Ties the stereo badge to the side: shown in the first pass, hidden in the swapped one.
        // The two passes thus cover a region with a badge and one without.
        controller.SetWfmStereoStatus(!swapped);
        QRegion shown = QRegion(onSpectrum(Area().DigitsControl())) + onSpectrum(Area().Meters());
        if (!swapped)
            shown += onSpectrum(Area().StereoBadge());
        EXPECT_FALSE(Area().HdrBadge()->isVisible());
        // Compares whole regions, so an area that is missing fails and so does one too many, such
        // as the rectangle of the hidden HDR badge.
        EXPECT_EQ(spectrum->Covered(), shown);
    }
}

// Walks through the four values of the display index and checks the view, the bar and the labels
// separately.
TEST_F(DisplayTest, TheMetersFollowTheirVisibility)
{
    Show();
    PowerMeasurementView* meters = Area().Meters();
    struct Case
    {
        std::uint32_t Display;
        bool View, Bar, Labels;
    };
    // 0 both, 1 the S-meter only, 2 the read-outs only, 3 none; wide enough for both.
    controller.SetMainDisplayWidth(1000);
    const Case cases[] = {
        {0, true, true, true}, {1, true, true, false}, {2, true, false, true}, {3, false, false, false}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.Display);
        pane->SetMeasurementDisplayIndex(row.Display);
        EXPECT_EQ(meters->isVisible(), row.View);
        // isHidden() reads the widget's own state, while isVisible() would also be false because
        // of a hidden parent. For index 3 this requires the bar and the labels to be hidden
        // themselves, not merely to lie in a hidden view.
        EXPECT_EQ(!meters->Bar()->isHidden(), row.Bar);
        for (QLabel* label : meters->Labels())
            EXPECT_EQ(!label->isHidden(), row.Labels);
    }
    // The labels sit below the first 60 px.
    pane->SetMeasurementDisplayIndex(2);
    // Checked with index 2, where the bar is hidden: the labels stay below its space instead of
    // moving up into it. mapTo gives the position within the meters even if the label sits in an
    // inner container.
    EXPECT_GE(meters->Labels().value(0)->mapTo(meters, QPoint(0, 0)).y(), 60);
    EXPECT_EQ(meters->Labels().value(1)->text(), "SNR:");
}

// Reads the bound values straight from the controls without showing the window, so the bindings
// must work before the first show.
TEST_F(DisplayTest, TheControlsTakeTheirBoundValues)
{
    // Gain and contrast get different numbers, 100 and 50, so that the crossing checked below
    // cannot pass by chance.
    controller.SetDisplayWaterfallGain(100);
    controller.SetDisplayWaterfallContrast(50);
    controller.SetDemodulator(ITessaroBackend::Demodulator::CW);
    controller.SetDeviceTunedFrequency(7050000);
    controller.SetRdsDecoderEnable(false);
    controller.SetStationIdentifier(QStringLiteral("ORVA"));
    Waterfall* waterfall = Area().WaterfallControl();
    Spectrum* spectrum = Area().SpectrumControl();
    // Crosswise: the gain setting is the colour factor, the contrast setting the offset.
    EXPECT_EQ(waterfall->PlotContrast(), 100u);
    EXPECT_EQ(waterfall->PlotGain(), 50u);
    EXPECT_EQ(waterfall->PlotTouchBandwidthIncrement(), 10u);
    EXPECT_EQ(spectrum->PlotFrequency(), 7050000);
    EXPECT_EQ(waterfall->PlotFrequency(), 7050000);
    EXPECT_EQ(Area().DigitsControl()->Frequency(), 7050000);
    EXPECT_FALSE(spectrum->PlotDrawStationIdentifier());
    // The touch step for the bandwidth follows the demodulator: 10 in CW above, 1000 in WFM.
    controller.SetDemodulator(ITessaroBackend::Demodulator::WFM);
    EXPECT_EQ(waterfall->PlotTouchBandwidthIncrement(), 1000u);
    controller.SetRdsDecoderEnable(true);
    EXPECT_TRUE(spectrum->PlotDrawStationIdentifier());
    EXPECT_EQ(spectrum->PlotStationIdentifier(), "ORVA");
    // Stopping the radio takes the station name off the spectrum although the decoder is still on
    // and the name still set, and turns off the waterfall's touch controls.
    controller.SetStarted(false);
    EXPECT_FALSE(spectrum->PlotDrawStationIdentifier());
    EXPECT_FALSE(waterfall->PlotEnableTouchControls());
}

// The power read-out keeps a space before "SNR:" for the widest level it shows ("-111.5 dBmSNR:" ran
// together).
TEST_F(DisplayTest, ThePowerReadOutStandsApartFromTheSnr)
{
    // Wide enough for the meters, and the next line picks the read-outs without the bar. Both are
    // set before Show, so the first layout is already the one to measure.
    controller.SetMainDisplayWidth(1000);
    pane->SetMeasurementDisplayIndex(2);
    Show();
    const QList<QLabel*> labels = Area().Meters()->Labels();
    // An ASSERT, since the labels are indexed directly below and a shorter list must end the test
    // first.
    ASSERT_EQ(labels.size(), 3);
    for (const float level : {-111.5f, -145.3f, -9.9f}) {
        SCOPED_TRACE(level);
        controller.SetPowerMeasurementValue(level);
        QApplication::processEvents();
        const QString text = labels[0]->text();
        ASSERT_TRUE(text.endsWith(QLatin1String(" dBm"))) << text.toStdString();
        // Where the drawn text ends, counted from the label's left edge. The label's own width
        // would not do: it may be wider than its text, or too narrow for it.
        const int textEnd = labels[0]->contentsRect().left() + labels[0]->fontMetrics().horizontalAdvance(text);
        const int snrStart = labels[1]->x() - labels[0]->x();
        EXPECT_GE(snrStart - textEnd, labels[0]->fontMetrics().horizontalAdvance(QLatin1Char(' ')))
            << "a space at least between " << text.toStdString() << " and SNR:";
    }
}

// A badge keeps its rendered picture and counts how often it has made one. Painting again with the
// same colours must reuse it, and a new text colour in the palette must replace it.
TEST(Badge, KeepsItsPictureUntilItsColoursChange)
{
    Badge badge(QStringLiteral("Overload"), QColor(0xFF, 0xA5, 0x00));
    badge.resize(badge.sizeHint());
    const auto render = [&badge] {
        QImage image(badge.size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        // With DrawChildren alone the widget's window background is left out, and the black fill
        // gives each untouched pixel a known value. Two renders can therefore be compared as whole
        // images.
        badge.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const QImage first = render();
    EXPECT_EQ(render(), first);
    EXPECT_EQ(badge.Picture().Renders(), 1);
    // Another theme's text colour: drawn anew in it.
    QPalette palette = badge.palette();
    palette.setColor(QPalette::WindowText, Qt::green);
    badge.setPalette(palette);
    const QImage green = render();
    EXPECT_EQ(badge.Picture().Renders(), 2);
    EXPECT_NE(green, first);
    int greenish = 0;
    for (int y = 0; y < green.height(); ++y)
        for (int x = 0; x < green.width(); ++x)
            greenish += qGreen(green.pixel(x, y)) > 100 && qRed(green.pixel(x, y)) < 60 ? 1 : 0;
    EXPECT_GT(greenish, 5);
}

// The spectrum takes its host's background as its ground when that is one opaque colour. The
// half-transparent colour and the gradient both give an invalid QColor, which stands for having no
// ground.
TEST(DisplayArea, TheSpectrumTakesTheSolidBackgroundItLiesOnAsItsGround)
{
    struct Case
    {
        QBrush background;
        QColor ground;
    };
    QLinearGradient gradient(0, 0, 0, 100);
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(1, Qt::white);
    const Case cases[] = {
        {QBrush(QColor(0x10, 0x10, 0x10)), QColor(0x10, 0x10, 0x10)},
        {QBrush(QColor(0x10, 0x10, 0x10, 0x80)), QColor()},
        {QBrush(gradient), QColor()},
    };
    for (const Case& c : cases) {
        // A new host for each case, so no palette carries over. The layout makes the area a child
        // of the host, which deletes it at the end of the pass.
        QWidget host;
        QPalette palette = host.palette();
        palette.setBrush(QPalette::Window, c.background);
        host.setPalette(palette);
        // Makes the host paint its Window brush itself; the brush is in the palette before the
        // area is created.
        host.setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(&host);
        auto* area = new DisplayArea();
        layout->addWidget(area);
        host.resize(800, 600);
        host.show();
        EXPECT_EQ(area->SpectrumControl()->Ground(), c.ground)
            << c.background.color().name(QColor::HexArgb).toStdString();
    }
}
