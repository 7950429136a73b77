/*
 * Shows a band group picker above a grid of fifteen buttons and fills them from the view model of
 * the pane that encloses the view. The widgets are made at construction, but the view model is
 * looked up at each showing, since it is found through the widget's surroundings. Showing leads to
 * Activate, which calls Bind when it finds a view model other than the current one. From then on
 * the bindings carry texts, checked state, visibility and enabling to the buttons.
 */
#include "Views/BandControlView.h"

#include "Controls/ButtonControl.h"
#include "Controls/DataContext.h"
#include "Controls/StyleClass.h"
#include "Views/PanelParts.h"
#include "viewmodels/BandControlPropertyNames.h"
#include "viewmodels/BandControlViewModel.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace B = BandControlProperty;

namespace {

// In the order of the band groups, so that the index is the group.
const QStringList GroupNames{QStringLiteral("Ham Bands Low"), QStringLiteral("Ham Bands High"),
                             QStringLiteral("Broadcast Bands"), QStringLiteral("Other Bands")};

} // namespace

BandControlView::BandControlView(QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Made in its place, top down: a subtree moved after its polish is polished again.
    auto* border = new QFrame(this);
    StyleClass::Add(*border, StyleClass::Session_Control_Panel);
    border->setFixedHeight(380);
    outer->addWidget(border);
    auto* borderLayout = new QVBoxLayout(border);
    borderLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(border);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    borderLayout->addWidget(scroll);

    // Made without a parent because setWidget below gives it to the scroll area, which then owns
    // it.
    auto* content = new QWidget();
    auto* rows = new QGridLayout(content);
    // Narrow sides: three buttons a row show their longest names whole ("0-1750kHz").
    rows->setContentsMargins(4, 20, 4, 20);
    rows->setSpacing(0);
    // Only the button row stretches, so spare height goes to the buttons and the group picker
    // keeps its natural height.
    rows->setRowStretch(1, 3);
    scroll->setWidget(content);
    auto* groupCell = new QWidget(content);
    auto* groupLayout = new QVBoxLayout(groupCell);
    groupLayout->setContentsMargins(0, 0, 0, 10);
    rows->addWidget(groupCell, 0, 0);
    _groups = new QComboBox(groupCell);
    _groups->setMinimumWidth(170);
    _groups->addItems(GroupNames);
    groupLayout->addWidget(_groups, 0, Qt::AlignHCenter);

    auto* buttons = new QWidget(content);
    auto* grid = new QGridLayout(buttons);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    rows->addWidget(buttons, 1, 0);
    for (int n = 0; n < 15; ++n) {
        _buttons[n] = new ButtonControl(buttons);
        _buttons[n]->setMinimumSize(60, 50);
        _buttons[n]->setContentsMargins(3, 3, 3, 3);
        // Fills the grid row by row, three to a row: button 7 lands in row 2, column 1, both
        // counted from 0.
        grid->addWidget(_buttons[n], n / 3, n % 3);
    }
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
    for (int row = 0; row < 5; ++row)
        grid->setRowStretch(row, 1);
}

// Runs at every showing, not just the first; Activate returns early when nothing has changed.
void BandControlView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Activate();
}

// Without a pane, or with a pane that has no band view model, the view keeps what it had. If it
// has been moved into another pane, the next showing binds it to that pane's view model.
void BandControlView::Activate()
{
    MainRadioViewModel* pane = PanelParts::EnclosingPane(*this);
    // The pane made its band buttons when it was bound, so framing done before this first showing is
    // already on them.
    BandControlViewModel* own = pane != nullptr ? pane->BandControl() : nullptr;
    if (own == nullptr || own == _viewModel)
        return;
    // Stored before Bind is called, because Bind takes the view model from this member.
    _viewModel = own;
    DataContext::Set(*this, _viewModel);
    Bind();
}

// Expects a view model to be set, which Activate has checked. Clearing first drops the ties to an
// earlier view model, which would otherwise go on driving the same controls beside the new ones.
void BandControlView::Bind()
{
    _bindings.Clear();
    BandControlViewModel* vm = _viewModel;
    _bindings.Enabled(_groups, vm, B::Started, &BandControlViewModel::Started);
    // The list of groups is constant and has no property of its own, so the index's name is given
    // for both the list and the selection.
    _bindings.SelectedIndex(
        _groups, vm, B::SelectedBandGroupIndex, [] { return GroupNames; }, B::SelectedBandGroupIndex,
        [vm] {
            // A stored group outside the list shows the first one.
            const std::int32_t group = vm->SelectedBandGroupIndex();
            // An index of -1 or 7 is shown as 0. The check relies on GroupCount matching the four
            // entries of GroupNames.
            return group >= 0 && group < GroupCount ? group : 0;
        },
        &BandControlViewModel::SetSelectedBandGroupIndex);
    // The buttons' templates follow their change signals, which go nowhere else.
    for (int n = 0; n < 15; ++n) {
        // The lambdas below take n and vm by value, since they are called long after this loop has
        // ended.
        ButtonControl* button = _buttons[n];
        _bindings.OneWayWithSignals(button, &ButtonControl::SetButtonText, vm, B::ButtonText(n),
                                    [vm, n] { return vm->ButtonText(n); });
        _bindings.OneWayWithSignals(button, &ButtonControl::SetAltButtonText, vm, B::ButtonAltText(n),
                                    [vm, n] { return vm->ButtonAltText(n); });
        // The checked state goes from the view model to the button; no setter is bound here to
        // carry a press back.
        _bindings.OneWayWithSignals(button, &ButtonControl::SetButtonChecked, vm, B::ButtonChecked(n),
                                    [vm, n] { return vm->ButtonChecked(n); });
        // One property enables or disables all the buttons together, while the visibility below is
        // asked for each button by its number.
        _bindings.Enabled(button, vm, B::ButtonsEnabled, &BandControlViewModel::ButtonsEnabled);
        _bindings.Visible(button, vm, B::ButtonVisable(n), [vm, n] { return vm->ButtonVisable(n); });
    }
}

// Activate is where this gets set, so it is of use only after a showing inside a pane.
BandControlViewModel* BandControlView::ViewModel() const
{
    return _viewModel;
}
