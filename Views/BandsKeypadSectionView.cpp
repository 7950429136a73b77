#include "Views/BandsKeypadSectionView.h"

#include "Views/BandControlView.h"
#include "Views/Bindings.h"
#include "Views/FrequencyView.h"
#include "viewmodels/MainRadioPropertyNames.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace P = MainRadioProperty;
using VM = MainRadioViewModel;

namespace {

// A tab page of `tabs`: a stack that will hold one view, which finds the panel's data context through it.
QVBoxLayout* Page(QTabWidget* tabs, const QString& title)
{
    auto* page = new QWidget();
    auto* stack = new QVBoxLayout(page);
    stack->setContentsMargins(0, 0, 0, 0);
    tabs->addTab(page, title);
    return stack;
}

} // namespace

BandsKeypadSectionView::BandsKeypadSectionView(QWidget* parent) : QWidget(parent)
{
    _section = SidebarForm::MakeSection(*this, QStringLiteral("Bands/KeyPad"), 8);
    // The pages are made in their places (a subtree moved after its polish is polished again).
    _tabs = new QTabWidget();
    _tabs->setTabPosition(QTabWidget::South);
    _tabs->setFixedHeight(TabsHeight);
    _section.Rows->addWidget(_tabs);
    QVBoxLayout* bandsPage = Page(_tabs, QStringLiteral("Bands"));
    _bands = new BandControlView(bandsPage->parentWidget());
    // 320 px at most: inside the sidebar's margins it takes the width there is.
    _bands->setMaximumWidth(320);
    bandsPage->addWidget(_bands, 0, Qt::AlignTop);
    QVBoxLayout* keypadPage = Page(_tabs, QStringLiteral("KeyPad"));
    _keypad = new FrequencyView(keypadPage->parentWidget());
    keypadPage->addWidget(_keypad, 0, Qt::AlignTop);
}

void BandsKeypadSectionView::Bind(Bindings& b, MainRadioViewModel* vm)
{
    b.TwoWay(_section.Frame, vm, P::BandsExpanderOpen, &VM::BandsExpanderOpen, &VM::SetBandsExpanderOpen);
    // Each announcement of the kind of pane shows its first page again: "Bands" on a device pane,
    // "KeyPad" (the only one) on a virtual receiver's.
    b.OneWay(
        _tabs,
        [](QTabWidget* tabs, bool mainReceiver) {
            tabs->setTabVisible(0, mainReceiver);
            tabs->setCurrentIndex(mainReceiver ? 0 : 1);
        },
        vm, P::IsMainReceiver, &VM::IsMainReceiver);
    // A view already shown takes the new pane's view models now.
    _bands->Activate();
    _keypad->Activate();
}
