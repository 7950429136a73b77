/*
 * Drives the frequency read-out `Digits` with simulated mouse, keys and wheel, and checks the
 * signal it raises, its hit-testing and its drawn pixels. Input raises `OnFrequencyChanged` with
 * the wanted value while `Frequency()` stays put until `SetFrequency` is called, so successive
 * steps start from the same number. Positions count places across the read-out, marks included: 3
 * is the gigahertz digit, 7 the megahertz, 11 the kilohertz and 15 the hertz. The pixel tests
 * render the control into an image and look inside the boxes that `DigitRect` gives.
 */
#include "Controls/Digits.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// A window with the control and a second widget that can take the focus from it. The window is the
// Qt parent of both and deletes them, so the two pointers own nothing.
struct DigitsWindow
{
    DigitsWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        digits = new Digits(&window);
        other = new QLineEdit(&window);
        layout->addWidget(digits);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        // Focus changes reach the widgets of the active window, which the focus-loss test depends
        // on.
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Enters typing mode with a right click on the kilohertz digit; a left click steps the value
    // instead.
    void StartTyping()
    {
        QTest::mouseClick(digits, Qt::RightButton, {}, digits->DigitRect(11).center().toPoint());
        ASSERT_TRUE(digits->IsEditing());
    }

    QWidget window;
    Digits* digits = nullptr;
    QLineEdit* other = nullptr;
};

// The value of the latest signal, or nothing when none was raised. The empty case has to be told
// apart first, because `last()` needs an entry and 0 is itself a frequency that can be raised.
std::optional<quint64> LastRaised(const QSignalSpy& spy)
{
    if (spy.isEmpty())
        return std::nullopt;
    return spy.last().at(0).toULongLong();
}

struct KeyCase
{
    const char* Name;
    std::vector<int> Keys;
    // Empty means that the keys must raise no signal at all.
    std::optional<quint64> Raised;
    qint64 Frequency = 7000000;
};

} // namespace

TEST(Digits, TypedKeySequences)
{
    // Return and K read the number as kilohertz, M as megahertz and G as gigahertz, and the result
    // is capped at 2000000000 Hz. So 7100 with K gives 7100000, while 7100 with M would be 7.1 GHz
    // and gives the cap. Seven digits, 3000000 kHz, are past the cap and are accepted without a
    // closing key. 0.0019 kHz is 1.9 Hz and is cut to 1.
    const KeyCase cases[] = {
        {"kilohertz", {Qt::Key_7, Qt::Key_1, Qt::Key_0, Qt::Key_0, Qt::Key_Return}, 7100000},
        {"K accepts kilohertz", {Qt::Key_7, Qt::Key_1, Qt::Key_0, Qt::Key_0, Qt::Key_K}, 7100000},
        {"megahertz capped", {Qt::Key_7, Qt::Key_1, Qt::Key_0, Qt::Key_0, Qt::Key_M}, 2000000000},
        {"decimal megahertz", {Qt::Key_1, Qt::Key_4, Qt::Key_Period, Qt::Key_2, Qt::Key_M}, 14200000},
        {"comma key adds a point", {Qt::Key_1, Qt::Key_4, Qt::Key_Comma, Qt::Key_2, Qt::Key_M}, 14200000},
        {"gigahertz", {Qt::Key_1, Qt::Key_G}, 1000000000},
        {"gigahertz capped", {Qt::Key_1, Qt::Key_4, Qt::Key_2, Qt::Key_G}, 2000000000},
        {"seventh digit beyond range accepts at once",
         {Qt::Key_3, Qt::Key_0, Qt::Key_0, Qt::Key_0, Qt::Key_0, Qt::Key_0, Qt::Key_0},
         2000000000},
        {"nothing typed is 1 kHz", {Qt::Key_Return}, 1000},
        {"nothing typed at 1 kHz raises nothing", {Qt::Key_Return}, std::nullopt, 1000},
        {"same frequency raises nothing", {Qt::Key_7, Qt::Key_0, Qt::Key_0, Qt::Key_0, Qt::Key_Return}, std::nullopt},
        {"escape", {Qt::Key_7, Qt::Key_1, Qt::Key_Escape}, std::nullopt},
        {"second point ignored", {Qt::Key_1, Qt::Key_Period, Qt::Key_Period, Qt::Key_5, Qt::Key_K}, 1500},
        {"leading point ignored", {Qt::Key_Period, Qt::Key_5, Qt::Key_K}, 5000},
        {"backspace", {Qt::Key_1, Qt::Key_2, Qt::Key_Backspace, Qt::Key_K}, 1000},
        {"delete on nothing", {Qt::Key_Delete, Qt::Key_3, Qt::Key_Return}, 3000},
        {"other keys ignored", {Qt::Key_5, Qt::Key_A, Qt::Key_Space, Qt::Key_Return}, 5000},
        {"fraction of a hertz truncated",
         {Qt::Key_0, Qt::Key_Period, Qt::Key_0, Qt::Key_0, Qt::Key_1, Qt::Key_9, Qt::Key_Return},
         1},
    };
    for (const KeyCase& test : cases) {
        SCOPED_TRACE(test.Name);
        // A new window for each case, so no typed text or focus carries over from the one before.
        DigitsWindow window;
        window.digits->SetFrequency(test.Frequency);
        // Attached after `SetFrequency`, so that it records what the keys cause and nothing from
        // the setup.
        QSignalSpy spy(window.digits, &Digits::OnFrequencyChanged);
        window.StartTyping();
        for (const int key : test.Keys)
            QTest::keyClick(window.digits, static_cast<Qt::Key>(key));
        EXPECT_EQ(LastRaised(spy), test.Raised);
        EXPECT_LE(spy.size(), 1);
        EXPECT_FALSE(window.digits->IsEditing());
        // The control never changes its own value.
        EXPECT_EQ(window.digits->Frequency(), test.Frequency);
    }
}

TEST(Digits, TypedDecimalsIgnoreTheUserLocale)
{
    // The default locale belongs to the whole process, so it is put back before the result is
    // checked and later tests do not run in German. German writes the decimal mark as a comma; the
    // typed 14.2 must still read as 14200000 Hz.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    DigitsWindow window;
    QSignalSpy spy(window.digits, &Digits::OnFrequencyChanged);
    window.StartTyping();
    for (const Qt::Key key : {Qt::Key_1, Qt::Key_4, Qt::Key_Comma, Qt::Key_2, Qt::Key_M})
        QTest::keyClick(window.digits, key);
    QLocale::setDefault(saved);
    EXPECT_EQ(LastRaised(spy), 14200000u);
}

TEST(Digits, FocusLossAndKeysOutsideTyping)
{
    DigitsWindow window;
    window.digits->SetFrequency(7100000);
    QSignalSpy spy(window.digits, &Digits::OnFrequencyChanged);

    // Outside typing mode keys do nothing.
    for (const Qt::Key key : {Qt::Key_5, Qt::Key_Return, Qt::Key_M})
        QTest::keyClick(window.digits, key);
    EXPECT_TRUE(spy.isEmpty());

    window.StartTyping();
    EXPECT_TRUE(window.digits->hasFocus());
    QTest::keyClick(window.digits, Qt::Key_9);
    // Losing the focus leaves typing mode and drops the 9. The Return that follows is sent
    // straight to the control and must find nothing to accept.
    window.other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.digits->IsEditing());
    QTest::keyClick(window.digits, Qt::Key_Return);
    EXPECT_TRUE(spy.isEmpty());
}

TEST(Digits, ClicksStepByThePlaceValue)
{
    struct ClickCase
    {
        qint64 Frequency;
        int Position;
        bool Upper;
        std::optional<quint64> Raised;
    };
    // The upper part of a digit adds its place value and the lower part subtracts it, held within
    // 0 and 2000000000. From 1500000000, a step up at position 3 would be 2500000000 and gives
    // 2000000000; from 500000000, a step down gives 0. Where the limit leaves the value as it was,
    // no signal is raised.
    const ClickCase cases[] = {
        {1500000000, 7, true, 1501000000},    {1500000000, 3, true, 2000000000}, {500000000, 3, false, 0},
        {2000000000, 15, true, std::nullopt}, {0, 15, false, std::nullopt},      {7100000, 15, false, 7099999},
        {7100000, 13, true, 7100100},         {7100000, 9, false, 7000000},      {7100000, 11, true, 7101000},
        {7100000, 14, false, 7099990},
    };
    DigitsWindow window;
    for (const ClickCase& test : cases) {
        SCOPED_TRACE(testing::Message() << test.Frequency << " at " << test.Position << (test.Upper ? " up" : " down"));
        window.digits->SetFrequency(test.Frequency);
        QSignalSpy spy(window.digits, &Digits::OnFrequencyChanged);
        const QRectF rect = window.digits->DigitRect(test.Position);
        ASSERT_FALSE(rect.isEmpty());
        // One unit above the bottom edge, so that rounding to whole pixels keeps the click inside
        // the box.
        const QPointF point(rect.center().x(), test.Upper ? rect.top() + rect.height() * 0.2 : rect.bottom() - 1);
        EXPECT_EQ(window.digits->PositionToDigit(point).first, test.Position);
        QTest::mouseClick(window.digits, Qt::LeftButton, {}, point.toPoint());
        EXPECT_EQ(LastRaised(spy), test.Raised);
        EXPECT_EQ(window.digits->Frequency(), test.Frequency);
    }
}

TEST(Digits, HitTestAndWheel)
{
    DigitsWindow window;
    Digits& digits = *window.digits;
    digits.SetFrequency(7100000);
    // Group marks and the space right of the read-out are no digit.
    const QRectF first = digits.DigitRect(3);
    // Position 4 between these two is a group mark: it has an empty box, and a hit on it gives 0,
    // the answer for no digit.
    const QRectF second = digits.DigitRect(5);
    EXPECT_EQ(digits.PositionToDigit(QPointF((first.right() + second.left()) / 2 + 0.5, 5)).first, 0);
    EXPECT_EQ(digits.PositionToDigit(QPointF(digits.DigitRect(15).right() + 5, 5)).first, 0);
    // Above a small digit, at the height of the big ones, is no digit either.
    EXPECT_EQ(digits.PositionToDigit(QPointF(digits.DigitRect(14).center().x(), 1)).first, 0);
    EXPECT_TRUE(digits.DigitRect(4).isEmpty());

    QSignalSpy spy(&digits, &Digits::OnFrequencyChanged);
    // The delta goes in as the angle, where 120 is one notch of a common wheel; the pixel delta
    // stays null. `sendEvent` handles the event before it returns, so the spy can be read at once.
    auto wheel = [&digits](QPointF at, int delta) {
        QWheelEvent event(at, digits.mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&digits, &event);
    };
    wheel(QPointF(digits.DigitRect(15).right() + 5, 5), 120);
    EXPECT_TRUE(spy.isEmpty());
    wheel(digits.DigitRect(11).center(), 120);
    EXPECT_EQ(LastRaised(spy), 7101000u);
    // 7099000 and not 7100000: the notch up was only reported, so this one starts from 7100000
    // again.
    wheel(digits.DigitRect(11).center(), -120);
    EXPECT_EQ(LastRaised(spy), 7099000u);

    digits.SetFrequency(-5);
    EXPECT_EQ(digits.Frequency(), 0);
    digits.SetSmallFontSize(24);
    EXPECT_DOUBLE_EQ(digits.BigFontSize(), 36);
    EXPECT_DOUBLE_EQ(digits.MarkerFontSize(), 18);
}

namespace {

// Compares red, green and blue one by one, limits included, and leaves alpha out.
bool Near(QRgb pixel, QColor colour, int tolerance = 40)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// Counts the pixels of a digit's box that show `colour` (anti-aliased edges aside).
int Count(const QImage& image, const QRectF& rect, QColor colour)
{
    // With a tolerance of 12 the grey 0x50 takes channels from 68 to 92 and white takes 243 and
    // up, so the two never count as each other. The box has to lie within the image.
    int count = 0;
    for (int y = static_cast<int>(rect.top()); y < static_cast<int>(rect.bottom()); ++y)
        for (int x = static_cast<int>(rect.left()); x < static_cast<int>(rect.right()); ++x)
            count += Near(image.pixel(x, y), colour, 12) ? 1 : 0;
    return count;
}

QImage Render(Digits& digits)
{
    // One image pixel for each unit of the widget, so `DigitRect` coordinates address the image
    // directly. A new QImage holds undefined pixels, hence the fill.
    QImage image(digits.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    digits.render(&image);
    return image;
}

} // namespace

TEST(Digits, LeadingZerosInGreyAndTypingInYellow)
{
    DigitsWindow window;
    Digits& digits = *window.digits;
    digits.SetFrequency(7100000);
    const QColor grey(0x50, 0x50, 0x50), white(Qt::white), yellow(Qt::yellow);
    QImage image = Render(digits);
    // 7100000 has seven digits, so the three places above the megahertz are leading zeros. Zeros
    // after the 7, as at position 15, are white like any other digit.
    for (const int position : {3, 5, 6}) {
        SCOPED_TRACE(position);
        EXPECT_GT(Count(image, digits.DigitRect(position), grey), 5);
        EXPECT_EQ(Count(image, digits.DigitRect(position), white), 0);
    }
    for (const int position : {7, 9, 11, 13, 15}) {
        SCOPED_TRACE(position);
        EXPECT_GT(Count(image, digits.DigitRect(position), white), 5);
        EXPECT_EQ(Count(image, digits.DigitRect(position), grey), 0);
    }

    // Typing shows the typed value (1 kHz before any key) without its leading zeros.
    window.StartTyping();
    image = Render(digits);
    for (const int position : {3, 5, 6, 7, 9, 10}) {
        SCOPED_TRACE(position);
        // None of the three colours may appear: in typing mode the leading places are blank, not
        // grey.
        EXPECT_EQ(Count(image, digits.DigitRect(position), grey) + Count(image, digits.DigitRect(position), white) +
                      Count(image, digits.DigitRect(position), yellow),
                  0);
    }
    EXPECT_GT(Count(image, digits.DigitRect(11), yellow), 5);
    EXPECT_GT(Count(image, digits.DigitRect(15), yellow), 5);
}

TEST(Digits, RepaintsKeepThePictureUntilTheReadoutChanges)
{
    DigitsWindow window;
    Digits& digits = *window.digits;
    digits.SetFrequency(7100000);
    const QImage first = Render(digits);
    // Taken after the first drawing, which may have to make the picture; from here on the count
    // may rise only when the read-out changes.
    const int renders = digits.Picture().Renders();
    // Repainted for the spectrum beneath: the same picture, not laid out again.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Render(digits), first);
    EXPECT_EQ(digits.Picture().Renders(), renders);
    // A new frequency shows at once: 14.1 MHz lights the ten-megahertz digit.
    digits.SetFrequency(14100000);
    const QImage second = Render(digits);
    EXPECT_EQ(digits.Picture().Renders(), renders + 1);
    EXPECT_GT(Count(second, digits.DigitRect(6), Qt::white), 5);
    EXPECT_EQ(Count(first, digits.DigitRect(6), Qt::white), 0);
}

TEST(Digits, DesiredSizeLeavesRoomAroundTheReadout)
{
    Digits digits;
    const QRectF last = digits.DigitRect(15);
    EXPECT_GE(digits.sizeHint().width(), static_cast<int>(last.right() * 1.1));
    EXPECT_GE(digits.sizeHint().height(), static_cast<int>(digits.DigitRect(3).height() * 1.25));
}

TEST(Digits, TheHzMarkerSitsAboveTheHertzDigits)
{
    for (const double smallFont : {24.0, 32.0, 12.0}) {
        SCOPED_TRACE(smallFont);
        DigitsWindow window;
        Digits& digits = *window.digits;
        digits.SetSmallFontSize(smallFont);
        // The extra room is for the layout's margins and the line edit, so that the control gets
        // the size it asks for. The layout has to be applied before the control is drawn.
        window.window.resize(digits.sizeHint() + QSize(40, 80));
        QApplication::processEvents();
        // The control's own drawing over black, without the window's background.
        const auto render = [&digits] {
            QImage image(digits.size(), QImage::Format_ARGB32);
            image.fill(Qt::black);
            digits.render(&image, {}, {}, QWidget::RenderFlags());
            return image;
        };
        const QImage grey = render();
        digits.SetFrequency(888);
        const QImage white = render();

        // At 0 Hz every digit is grey, so the white pixels are the marker's; the pixels that change to "888"
        // are the hertz digits'.
        const int left = static_cast<int>(digits.DigitRect(13).left());
        // Start values outside the image, so that the first match replaces them; a bottom still at
        // -1 means that no marker was found.
        int markerTop = grey.height(), markerBottom = -1, markerRight = -1, digitsTop = grey.height();
        for (int y = 0; y < grey.height(); ++y) {
            for (int x = left; x < grey.width(); ++x) {
                // Black, grey and white have equal channels, so red alone tells them apart. The
                // grey digits at 0x50 stay below this limit.
                if (qRed(grey.pixel(x, y)) > 0xA0) {
                    markerTop = std::min(markerTop, y);
                    markerBottom = std::max(markerBottom, y);
                    markerRight = std::max(markerRight, x);
                }
                if (std::abs(qRed(grey.pixel(x, y)) - qRed(white.pixel(x, y))) > 0x20)
                    digitsTop = std::min(digitsTop, y);
            }
        }
        ASSERT_GE(markerBottom, 0);
        EXPECT_GT(markerTop, 0) << "the marker's top is cut off";
        ASSERT_LT(markerBottom, digitsTop);
        // A blank row parts the two, so not even their anti-aliased edges touch.
        bool parted = false;
        // Looks for one row that is dark over its full width. With the marker ending at row 10 and
        // the digits starting at 12, row 11 decides; starting at 11, there is no row to look at
        // and the check fails.
        for (int y = markerBottom + 1; y < digitsTop && !parted; ++y) {
            parted = true;
            for (int x = left; x < grey.width(); ++x)
                parted = parted && qRed(grey.pixel(x, y)) < 0x10;
        }
        EXPECT_TRUE(parted) << markerBottom << " " << digitsTop;
        EXPECT_LE(markerRight, digits.DigitRect(15).right() + 1);
        EXPECT_GE(markerRight, digits.DigitRect(15).center().x());
    }
}
