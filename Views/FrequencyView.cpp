/*
 * Builds a frequency keypad: a read-out above five rows of three keys, made from a table of
 * captions and command getters. The constructor works without a view model. When the view is
 * shown, Activate looks up the enclosing pane's keypad view model and, if it is a new one, Bind
 * ties the read-out and keys to it. Keys then run the view model's commands, and the read-out
 * follows its frequency.
 */
#include "Views/FrequencyView.h"

#include "Controls/DataContext.h"
#include "Controls/PushButtonControl.h"
#include "Themes/ThemeRegistry.h"
#include "Views/PanelParts.h"
#include "viewmodels/FrequencyPropertyNames.h"
#include "viewmodels/FrequencyViewModel.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
#include <functional>

namespace F = FrequencyProperty;

namespace {

struct KeySpec
{
    const char* Text;
    // A pointer to the getter, not to a command, so one constant table serves whichever view model
    // Bind is working with.
    Command* (FrequencyViewModel::*CommandOf)() const;
    // Affects the key's colours only; the command is attached the same way for both kinds.
    bool Function;
};

// Table order is grid order, three to a row: Enter at index 11 lands in row 11 / 3 = 3, column 11
// % 3 = 2.
const KeySpec Keys[FrequencyView::KeyCount] = {
    {"1", &FrequencyViewModel::KeypadOneCommand, false},      {"2", &FrequencyViewModel::KeypadTwoCommand, false},
    {"3", &FrequencyViewModel::KeypadThreeCommand, false},    {"4", &FrequencyViewModel::KeypadFourCommand, false},
    {"5", &FrequencyViewModel::KeypadFiveCommand, false},     {"6", &FrequencyViewModel::KeypadSixCommand, false},
    {"7", &FrequencyViewModel::KeypadSevenCommand, false},    {"8", &FrequencyViewModel::KeypadEightCommand, false},
    {"9", &FrequencyViewModel::KeypadNineCommand, false},     {".", &FrequencyViewModel::KeypadDotCommand, false},
    {"0", &FrequencyViewModel::KeypadZeroCommand, false},     {"Enter", &FrequencyViewModel::KeypadEnterCommand, true},
    {"kHz", &FrequencyViewModel::KeypadkHzCommand, true},     {"MHz", &FrequencyViewModel::KeypadMHzCommand, true},
    {"Clear", &FrequencyViewModel::KeypadClearCommand, true},
};

const QColor FunctionKeyColour(0x2E, 0x8B, 0x57);

} // namespace

FrequencyView::FrequencyView(QWidget* parent) : QWidget(parent)
{
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    _readOut = new QLabel();
    _readOut->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = _readOut->font();
    font.setPixelSize(28);
    _readOut->setFont(font);
    rows->addWidget(_readOut, 1);

    auto* keys = new QWidget();
    auto* grid = new QGridLayout(keys);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    const std::optional<ThemeBrush> hover =
        ThemeRegistry::Instance().Brush(QStringLiteral("Brush/ControlBackgroundPointerOver"));
    for (int i = 0; i < KeyCount; ++i) {
        auto* key = new PushButtonControl();
        key->SetButtonText(QString::fromLatin1(Keys[i].Text));
        key->setMinimumSize(60, 50);
        key->setContentsMargins(5, 5, 5, 5);
        if (Keys[i].Function) {
            key->SetBackground(FunctionKeyColour);
            if (hover)
                key->SetHoverOverBrush(hover->EffectiveColour());
        }
        grid->addWidget(key, i / 3, i % 3);
        _keys[i] = key;
    }
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
    for (int row = 0; row < 5; ++row)
        grid->setRowStretch(row, 1);
    rows->addWidget(keys, 1);
    _readOut->setText(QStringLiteral("%1 Hz").arg(QLocale().toString(0)));
}

// The pane is looked up from this widget, whose parents may not be complete in the constructor, so
// the lookup waits until now.
void FrequencyView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Activate();
}

// Without a pane or keypad nothing changes and the next show tries again. A view model that is
// already bound is left alone, so repeated shows do not rebind.
void FrequencyView::Activate()
{
    MainRadioViewModel* pane = PanelParts::EnclosingPane(*this);
    FrequencyViewModel* own = pane != nullptr ? pane->Keypad() : nullptr;
    if (own == nullptr || own == _viewModel)
        return;
    _viewModel = own;
    DataContext::Set(*this, _viewModel);
    Bind();
}

void FrequencyView::Bind()
{
    // Drops the ties to the previous view model, which would otherwise go on writing to the same
    // widgets.
    _bindings.Clear();
    FrequencyViewModel* vm = _viewModel;
    // Grouped as the user reads numbers.
    _bindings.OneWay(_readOut, &QLabel::setText, vm, F::KeyPadFrequency, [vm] {
        // The cast selects the unsigned 64-bit overload, so 7100000 reads 7,100,000 Hz in a US
        // English locale.
        return QStringLiteral("%1 Hz").arg(QLocale().toString(static_cast<qulonglong>(vm->KeyPadFrequency())));
    });
    for (int i = 0; i < KeyCount; ++i) {
        const KeySpec& key = Keys[i];
        // Set directly and not through _bindings, so Clear does not undo it; the next Bind
        // replaces it.
        _keys[i]->SetButtonCommand(std::invoke(key.CommandOf, vm));
        _bindings.Enabled(_keys[i], vm, F::Started, &FrequencyViewModel::Started);
    }
}

FrequencyViewModel* FrequencyView::ViewModel() const
{
    return _viewModel;
}
