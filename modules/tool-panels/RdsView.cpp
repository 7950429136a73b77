/*
 * Builds the RDS pane's widgets once, in the constructor, and ties them to a view model that may
 * come, change or go later. A scroll area holds a stack of layers: the content at the bottom, then
 * the dimming layer and two messages. Binding sends constellation points straight to the plot,
 * while the texts follow their own properties. Values, dimming and messages are shown or hidden by
 * the same three state properties.
 */
#include "modules/tool-panels/RdsView.h"

#include "Themes/TemplateBorder.h"
#include "modules/tool-panels/Constellation.h"
#include "modules/tool-panels/PaneLayers.h"
#include "modules/tool-panels/RdsPropertyNames.h"
#include "modules/tool-panels/ToolPaneParts.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace P = RdsProperty;
using VM = RdsViewModel;

namespace {

// A rounded #FF333333 panel with a 5 px margin around it.
TemplateBorder* Card()
{
    auto* card = new TemplateBorder();
    card->SetBackground(QColor(0x33, 0x33, 0x33));
    card->SetCornerRadius(CornerRadius(6.0));
    return card;
}

// A text from the air: plain text, never rich text or a link.
QLabel* AirText()
{
    auto* label = new QLabel();
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setWordWrap(false);
    return label;
}

} // namespace

RdsView::RdsView(RdsViewModel* viewModel, QWidget* parent) : QWidget(parent)
{
    ToolPaneParts::MakeMainPanel(*this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    // The layers grow with the viewport; scroll bars appear once it is smaller than the content's
    // minimum size, which PaneLayers reports as its own.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    auto* layers = new PaneLayers();
    layers->setAutoFillBackground(false);
    scroll->setWidget(layers);

    auto* content = new QWidget();
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(15, 15, 15, 15); // the stack's 5 and the grid's 10
    stack->setSpacing(0);

    TemplateBorder* plotCard = Card();
    auto* plotLayout = new QVBoxLayout(plotCard);
    plotLayout->setContentsMargins(5, 5, 5, 5);
    _constellation = new Constellation();
    plotLayout->addWidget(_constellation);
    stack->addWidget(plotCard);
    stack->addSpacing(10); // the cards' 5 px margins

    TemplateBorder* textCard = Card();
    auto* rows = new QGridLayout(textCard);
    rows->setContentsMargins(10, 10, 10, 10);
    rows->setHorizontalSpacing(0);
    rows->setVerticalSpacing(0);
    rows->setColumnStretch(0, 1);
    rows->setColumnStretch(1, 2);
    const char* labels[] = {"PI", "PS", "PTY"};
    // The order is fixed: 0 to 2 are PI, PS and PTY, 3 and 4 the radio-text lines A and B. The
    // header's accessors and the table in Bind use the same indexes.
    for (int i = 0; i < 5; ++i)
        _values[i] = AirText();
    for (int row = 0; row < 3; ++row) {
        auto* label = new QLabel(QString::fromLatin1(labels[row]));
        label->setTextFormat(Qt::PlainText);
        rows->addWidget(label, row, 0);
        rows->addWidget(_values[row], row, 1);
    }
    // Row 3 holds no widget and only keeps the values apart from the radio text; row 6 does the
    // same at the bottom.
    rows->setRowMinimumHeight(3, 10);
    for (int line = 0; line < 2; ++line) {
        QLabel* text = _values[3 + line];
        text->setObjectName(line == 0 ? QStringLiteral("RadioTextA") : QStringLiteral("RadioTextB"));
        text->setStyleSheet(QStringLiteral("QLabel { background-color: #000000; color: #FFFFFF; padding: 5px; "
                                           "font-size: 11px; margin-top: 5px; margin-bottom: 5px; }"));
        rows->addWidget(text, 4 + line, 0, 1, 2);
    }
    rows->setRowMinimumHeight(6, 10);
    stack->addWidget(textCard);
    stack->addStretch(1);
    layers->AddLayer(content);

    _dimming = ToolPaneParts::Dimming();
    layers->AddLayer(_dimming);
    _decoderDisabled = ToolPaneParts::Message(QStringLiteral("RDS decoder is disabled"));
    layers->AddLayer(_decoderDisabled);
    _unavailable = ToolPaneParts::Message(QStringLiteral("RDS is unavailable"));
    layers->AddLayer(_unavailable);

    // Comes last, since Bind uses the plot, the labels and the overlays created above.
    if (viewModel)
        SetDataContext(viewModel);
}

void RdsView::SetDataContext(QObject* context)
{
    auto* viewModel = qobject_cast<RdsViewModel*>(context);
    // The view model already bound is not bound a second time. A null one goes on, so the bindings
    // to a view model destroyed in the meantime are cleared too.
    if (viewModel == _viewModel && viewModel)
        return;
    _bindings.Clear();
    // This connection is not kept in the bindings, so it has to be cut separately; otherwise the
    // previous view model would go on feeding the plot.
    disconnect(_pointsConnection);
    _viewModel = viewModel;
    if (_viewModel)
        Bind();
}

void RdsView::Bind()
{
    VM* vm = _viewModel;
    Constellation* plot = _constellation;
    // Both ends live on the UI thread, so this is a direct call, which the points need because
    // they are valid only during the signal.
    _pointsConnection = connect(vm, &VM::RdsConstellationAvailable, plot, &Constellation::PointsReady);

    Bindings& b = _bindings;
    const Bindings::Names state{P::Started, P::RdsDecoderEnable, P::RdsAvailable};
    const auto showing = [vm] { return vm->RdsAvailable() && vm->RdsDecoderEnable() && vm->Started(); };
    const struct
    {
        QLatin1StringView name;
        QString (VM::*get)() const;
    } texts[] = {{P::PiCode, &VM::PiCode},
                 {P::PsText, &VM::PsText},
                 {P::ProgramTypeText, &VM::ProgramTypeText},
                 {P::RadioTextA, &VM::RadioTextA},
                 {P::RadioTextB, &VM::RadioTextB}};
    // Entry i of the table feeds label i, so both must keep the same order. The text is updated
    // even while the label is hidden.
    for (int i = 0; i < 5; ++i) {
        b.OneWay(_values[i], &QLabel::setText, vm, texts[i].name, texts[i].get);
        b.Visible(_values[i], vm, state, showing);
    }
    // The dimming is the exact opposite of the values. While the source is stopped it shows alone,
    // without a message.
    b.Visible(_dimming, vm, state, [showing] { return !showing(); });
    // The two messages exclude each other through RdsDecoderEnable: a started source that has its
    // decoder off and is not on WFM reports only the decoder.
    b.Visible(_decoderDisabled, vm, state, [vm] { return !vm->RdsDecoderEnable() && vm->Started(); });
    b.Visible(_unavailable, vm, state, [vm] { return vm->RdsDecoderEnable() && !vm->RdsAvailable() && vm->Started(); });
}
