/*
 * Lays out the signal bar with a row of three read-outs beneath it, and ties them to the view
 * model. The constructor puts everything inside one stack widget, so realigning that widget in the
 * outer layout moves the bar and the texts together. Bind then drives visibility, alignment, the
 * bar's inputs and the texts.
 */
#include "Views/PowerMeasurementView.h"

#include "Controls/ReadoutLabel.h"
#include "Controls/SMeterBar.h"
#include "Themes/ThemeFonts.h"
#include "Views/Bindings.h"
#include "viewmodels/MainRadioPropertyNames.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace P = MainRadioProperty;
using VM = MainRadioViewModel;

namespace {

QString MonospacedFamily()
{
    // Looks the font up by resource key and returns its family name; without a match the generic
    // monospace family stands in.
    for (const ThemeFonts::EmbeddedFont& font : ThemeFonts::Fonts()) {
        if (font.ResourceKey == QLatin1String("SourceCodePro"))
            return font.Family;
    }
    return QStringLiteral("monospace");
}

} // namespace

PowerMeasurementView::PowerMeasurementView(QWidget* parent) : QWidget(parent)
{
    _root = new QHBoxLayout(this);
    _root->setContentsMargins(0, 0, 0, 0);
    _stack = new QWidget();
    _root->addWidget(_stack, 0, Qt::AlignLeft);

    auto* grid = new QGridLayout(_stack);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // This minimum makes the read-outs start 60 px down, and the stretch on the second row takes
    // the spare height. The bar's cell spans both rows.
    grid->setRowMinimumHeight(0, 60);
    grid->setRowStretch(1, 1);

    _bar = new SMeterBar();
    _bar->setObjectName(QStringLiteral("PowerMeasurement"));
    _bar->setFixedSize(300, 50);
    auto* barCell = new QWidget();
    auto* barLayout = new QHBoxLayout(barCell);
    barLayout->setContentsMargins(5, 0, 0, 0);
    barLayout->addWidget(_bar);
    grid->addWidget(barCell, 0, 0, 2, 1, Qt::AlignVCenter);

    auto* readOuts = new QWidget();
    auto* row = new QHBoxLayout(readOuts);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QFont font(MonospacedFamily());
    font.setPixelSize(11);
    QPalette palette;
    palette.setColor(QPalette::WindowText, QColor(0xA9, 0xA9, 0xA9));
    for (int i = 0; i < 3; ++i) {
        auto* label = new ReadoutLabel(i == 1 ? QStringLiteral("SNR:") : QString());
        label->setTextFormat(Qt::PlainText);
        label->setFont(font);
        label->setPalette(palette);
        // The order matters, as Bind picks labels by index: 0 is the power text, 1 the constant
        // caption, 2 the ratio.
        _labels.append(label);
    }
    // 75 px, or as wide as the widest level with a space after it, so that "SNR:" never runs on.
    _labels[0]->setContentsMargins(10, 0, 0, 0);
    const QFontMetrics metrics(font);
    // The leading 10 is the label's left margin, which its fixed width includes. Text of 60 px
    // gives 70, so 75 is kept; text of 80 px gives 90.
    _labels[0]->setFixedWidth(std::max(75, 10 + metrics.horizontalAdvance(QStringLiteral("-000.0 dBm "))));
    row->addWidget(_labels[0]);
    row->addWidget(_labels[1]);
    row->addWidget(_labels[2]);
    row->addStretch(1);
    grid->addWidget(readOuts, 1, 0, Qt::AlignTop);
}

void PowerMeasurementView::SetStackAlignment(Qt::Alignment alignment)
{
    _root->setAlignment(_stack, alignment);
}

void PowerMeasurementView::Bind(Bindings& b, MainRadioViewModel* vm)
{
    // The bar and the labels also have visibility bindings of their own below, so one part can
    // hide while the other stays.
    b.Visible(this, vm, {P::SMeterIsVisible, P::MeasurementIsVisible},
              [vm] { return vm->SMeterIsVisible() || vm->MeasurementIsVisible(); });
    b.OneWay(this, &PowerMeasurementView::SetStackAlignment, vm, P::MeasureHorizontalAlignment,
             &VM::MeasureHorizontalAlignment);
    b.OneWay(_bar, &PowerMeasurement::SetFrequency, vm, P::DeviceTunedFrequency,
             [vm] { return static_cast<std::int64_t>(vm->DeviceTunedFrequency()); });
    b.OneWay(_bar, &PowerMeasurement::SetSMeterValue, vm, P::SMeterValue, &VM::SMeterValue);
    b.OneWay(_bar, &PowerMeasurement::SetStarted, vm, P::Started, &VM::Started);
    b.Visible(_bar, vm, P::SMeterIsVisible, &VM::SMeterIsVisible);
    b.OneWay(_labels[0], &QLabel::setText, vm, P::PowerMeasurementText, &VM::PowerMeasurementText);
    b.OneWay(_labels[2], &QLabel::setText, vm, P::SNRText, &VM::SNRText);
    for (QLabel* label : _labels)
        b.Visible(label, vm, P::MeasurementIsVisible, &VM::MeasurementIsVisible);
}
