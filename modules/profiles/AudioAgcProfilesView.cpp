/*
 * Builds the pane from nested layouts, then ties each slider and number to the view model. The
 * constructor calls Block once per profile, which fills that profile's entries in _rows, and only
 * then Bind, which reads them. A slider move goes through SliderValue into the view model; a
 * change announced there comes back through SliderStep to the slider and as text to the label
 * beside it. The editor and the overlay lie in the same grid cell and are switched by the one
 * Started name.
 */
#include "modules/profiles/AudioAgcProfilesView.h"

#include "Controls/StyleClass.h"
#include "Views/Bindings.h"
#include "Views/PanelParts.h"
#include "Views/Slider.h"
#include "modules/profiles/AudioAgcProfilesPropertyNames.h"
#include "modules/profiles/LocaleNumber.h"
#include "modules/profiles/RoundedPanel.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace P = AudioAgcProfilesProperty;

namespace {

// A plain panel in one colour that takes every pointer press.
class DimmingPanel : public QWidget
{
public:
    // Qt is told not to paint a background first, because the fill is translucent and the blocks
    // must stay visible through it.
    explicit DimmingPanel(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_NoSystemBackground); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // At 0.8 opacity a fifth of what lies beneath still shows. The panel needs no mouse code:
        // an unhandled press goes on to its parent, not to the sibling under it.
        painter.fillRect(rect(), QColor::fromRgbF(0x11 / 255.0, 0x11 / 255.0, 0x11 / 255.0, 0.8));
    }
};

// The caption and the limits of one slider, the limits in slider steps and not in the units shown
// to the user.
struct FieldRange
{
    const char* label;
    int minimum;
    int maximum;
};

// In slider steps: attack 1 to 40 in tenths, hold 0 to 800 and release 400 to 4000 in whole steps.
constexpr FieldRange Ranges[] = {{"Attack", 10, 400}, {"Hold", 0, 800}, {"Release", 400, 4000}};

} // namespace

// Turns a stored value into a tick. Rounding matters because most tenths have no exact float:
// 10.2f is slightly below 10.2, so the product is about 101.999998, which a plain cast would cut
// to 101 while lround gives 102.
int AudioAgcProfilesView::SliderStep(Field field, float value)
{
    const double scaled = field == Field::Attack ? static_cast<double>(value) * 10.0 : static_cast<double>(value);
    return static_cast<int>(std::lround(scaled));
}

// The inverse of SliderStep for whole ticks. The divisor is 10.0 because an integer division would
// lose the tenths and turn tick 102 into 10.
float AudioAgcProfilesView::SliderValue(Field field, int step)
{
    // The nearest single to the tick: 102 tenths give 10.2f.
    return field == Field::Attack ? static_cast<float>(step / 10.0) : static_cast<float>(step);
}

AudioAgcProfilesView::AudioAgcProfilesView(AudioAgcProfilesViewModel* viewModel, QWidget* parent)
    : QWidget(parent), _viewModel(viewModel)
{
    _bindings = new Bindings(this);
    PanelParts::FillWith(*this, "Brush/WorkingArea.Background");
    // Built from the top down, each part made in its place: a part polished against the style sheet and
    // moved afterwards would be polished again.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the size of the viewport, so the scroll bars are needed only once the
    // blocks no longer fit.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(scroll);

    auto* layered = new QWidget();
    scroll->setWidget(layered);
    auto* layers = new QGridLayout(layered);
    layers->setContentsMargins(0, 0, 0, 0);
    _editor = new QFrame(layered);
    _editor->setObjectName(QStringLiteral("AgcEditor"));
    StyleClass::Add(*_editor, StyleClass::Session_Control_Panel);
    layers->addWidget(_editor, 0, 0);
    auto* editorLayout = new QVBoxLayout(_editor);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    auto* stack = new QWidget(_editor);
    stack->setAutoFillBackground(true);
    QPalette background = stack->palette();
    background.setColor(QPalette::Window, QColor(0x11, 0x11, 0x11));
    stack->setPalette(background);
    editorLayout->addWidget(stack);
    auto* blocks = new QVBoxLayout(stack);
    // Each block keeps 10 pixels around it; between two blocks 10, not 20.
    blocks->setContentsMargins(10, 10, 10, 10);
    blocks->setSpacing(10);
    // The order of these calls sets both the order on screen and the order of _titles. It has no
    // bearing on _rows, which is indexed by the profile's enum number.
    blocks->addWidget(Block(stack, ProfileType::Fast, QStringLiteral("Fast")));
    blocks->addWidget(Block(stack, ProfileType::Medium, QStringLiteral("Medium")));
    blocks->addWidget(Block(stack, ProfileType::Slow, QStringLiteral("Slow")));
    // Takes up the spare height, so that the blocks stay together at the top instead of spreading
    // out.
    blocks->addStretch(1);

    _overlay = new DimmingPanel(layered);
    _overlay->setObjectName(QStringLiteral("AgcOverlay"));
    // The same cell as the editor, so the grid gives both the same area and the overlay follows
    // each resize.
    layers->addWidget(_overlay, 0, 0);
    _overlay->raise();

    // Without a view model the pane is still laid out, but nothing drives its sliders, numbers or
    // overlay.
    if (_viewModel)
        Bind();
}

// Makes one profile's panel and records its sliders and labels in _rows. It has to run for all
// three profiles before Bind, which uses those pointers without a null check.
QWidget* AudioAgcProfilesView::Block(QWidget* parent, ProfileType type, const QString& title)
{
    auto* block = new RoundedPanel(QColor(0x33, 0x33, 0x33), 6, parent);
    block->setObjectName(title + QStringLiteral("Profile"));
    auto* rows = new QVBoxLayout(block);
    rows->setContentsMargins(10, 0, 5, 0);
    rows->setSpacing(0);
    auto* heading = new QLabel(title, block);
    heading->setAlignment(Qt::AlignHCenter);
    heading->setContentsMargins(5, 5, 5, 5);
    _titles.append(heading);
    rows->addWidget(heading);

    for (const Field field : {Field::Attack, Field::Hold, Field::Release}) {
        // Looked up by enum number, so the entries of Ranges must stand in the order of Field:
        // Attack, Hold, Release.
        const FieldRange& range = Ranges[Index(field)];
        auto* row = new QWidget(block);
        auto* grid = new QGridLayout(row);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(0);
        grid->setColumnMinimumWidth(0, 80);
        grid->setColumnStretch(1, 1);
        grid->setColumnMinimumWidth(2, 60);
        auto* label = PanelParts::Label(QString::fromLatin1(range.label), row);
        StyleClass::Add(*label, StyleClass::Dialog_TextBlock);
        label->setFixedWidth(80);
        grid->addWidget(label, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
        Row& made = _rows[Index(type)][Index(field)];
        made.Control = new Slider(row);
        made.Control->setObjectName(title + QString::fromLatin1(range.label));
        made.Control->setRange(range.minimum, range.maximum);
        // A single step is 0.1 for attack but 1 for hold and release; the page step of 10 is
        // likewise 1.0 or 10.
        made.Control->setSingleStep(1);
        made.Control->setPageStep(10);
        grid->addWidget(made.Control, 0, 1, Qt::AlignVCenter);
        made.Value = new QLabel(row);
        made.Value->setTextFormat(Qt::PlainText);
        made.Value->setFixedWidth(60);
        made.Value->setContentsMargins(10, 10, 10, 10);
        made.Value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(made.Value, 0, 2, Qt::AlignVCenter);
        rows->addWidget(row);
    }
    return block;
}

void AudioAgcProfilesView::Bind()
{
    Bindings& b = *_bindings;
    AudioAgcProfilesViewModel* vm = _viewModel;
    for (const ProfileType type : {ProfileType::Slow, ProfileType::Medium, ProfileType::Fast}) {
        for (const Field field : {Field::Attack, Field::Hold, Field::Release}) {
            const Row& row = _rows[Index(type)][Index(field)];
            // One name serves both bindings of a row, so a single announcement refreshes the
            // slider and its number together.
            const QString name = AudioAgcProfilesViewModel::PropertyName(type, field);
            // The lambdas capture type and field by value because they run long after the loop
            // variables are gone.
            b.TwoWay(
                row.Control, vm, name, [vm, type, field] { return SliderStep(field, vm->Value(type, field)); },
                [vm, type, field](int step) { vm->SetValue(type, field, SliderValue(field, step)); });
            // The label shows the stored value and not the tick. An attack of 10.25 reads 10.25
            // here, although SliderStep rounds it to 103.
            b.OneWay(row.Value, &QLabel::setText, vm, name,
                     [vm, type, field] { return LocaleNumber::Single(vm->Value(type, field)); });
        }
    }
    // The overlay takes the pointer; the keyboard cannot reach the sliders under it either.
    b.Visible(_overlay, vm, P::Started, [vm] { return !vm->Started(); });
    b.Enabled(_editor, vm, P::Started, &AudioAgcProfilesViewModel::Started);
}

QStringList AudioAgcProfilesView::BlockTitles() const
{
    QStringList titles;
    for (const QLabel* title : _titles)
        titles.append(title->text());
    return titles;
}
