#include "Controls/ReadoutLabel.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// On black, as laid over the spectrum of the dark theme.
QImage Render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A label set up as the power readouts are: monospaced 11 px grey text, a left margin, a fixed size.
void LikeAReadout(QLabel& label, const QString& text)
{
    QFont font(QStringLiteral("monospace"));
    font.setPixelSize(11);
    QPalette palette;
    palette.setColor(QPalette::WindowText, QColor(0xA9, 0xA9, 0xA9));
    label.setTextFormat(Qt::PlainText);
    label.setFont(font);
    label.setPalette(palette);
    label.setContentsMargins(10, 0, 0, 0);
    label.setFixedSize(90, 18);
    label.setText(text);
}

// The largest difference of a colour component between two pictures of one size.
int Difference(const QImage& a, const QImage& b)
{
    int most = a.size() == b.size() ? 0 : 255;
    for (int y = 0; y < a.height() && most < 255; ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max(
                {most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

} // namespace

TEST(ReadoutLabel, LooksAsAPlainLabelAndLaysItsTextOutOnlyWhenWhatItShowsChanges)
{
    QLabel plain;
    ReadoutLabel readout;
    LikeAReadout(plain, QStringLiteral("-73.2 dBm"));
    LikeAReadout(readout, QStringLiteral("-73.2 dBm"));
    const QImage first = Render(readout);
    EXPECT_EQ(Difference(first, Render(plain)), 0);
    EXPECT_EQ(readout.Picture().Renders(), 1);

    // Repainted for what lies beneath: the same picture, not laid out again.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Render(readout), first);
    EXPECT_EQ(readout.Picture().Renders(), 1);

    // A new reading, a new colour, disabled, another alignment: each shows as the plain label does.
    const std::vector<std::function<void(QLabel&)>> changes = {
        [](QLabel& l) { l.setText(QStringLiteral("-101.9 dBm")); },
        [](QLabel& l) {
            QPalette palette = l.palette();
            palette.setColor(QPalette::WindowText, Qt::yellow);
            l.setPalette(palette);
        },
        [](QLabel& l) { l.setEnabled(false); },
        [](QLabel& l) { l.setAlignment(Qt::AlignRight | Qt::AlignVCenter); },
        [](QLabel& l) { l.setText(QString()); },
    };
    int renders = 1;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        changes[i](plain);
        changes[i](readout);
        const QImage image = Render(readout);
        EXPECT_EQ(Difference(image, Render(plain)), 0) << "change " << i;
        EXPECT_EQ(readout.Picture().Renders(), ++renders) << "change " << i;
    }
}
