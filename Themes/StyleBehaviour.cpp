#include "Themes/StyleBehaviour.h"

#include "Controls/StackPanel.h"
#include "Controls/StyleClass.h"
#include "Controls/TemplatedControl.h"
#include "Themes/ControlTemplates.h"
#include "Themes/Expander.h"
#include "Themes/RepeatButton.h"
#include "Themes/ThinScrollBar.h"
#include "Themes/ToggleButton.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLayout>
#include <QStyledItemDelegate>

namespace {

constexpr double PopupOpacity = 0.85;

bool IsExactly(const QWidget& widget, const QMetaObject& type)
{
    return widget.metaObject() == &type;
}

// Each tool-bar class acts on its own exact type only.
bool IsToolBarButton(const QWidget& widget)
{
    return (IsExactly(widget, QPushButton::staticMetaObject) && StyleClass::Has(widget, StyleClass::ToolBar_Button)) ||
           (IsExactly(widget, ToggleButton::staticMetaObject) &&
            StyleClass::Has(widget, StyleClass::ToolBar_ToggleButton)) ||
           (IsExactly(widget, RepeatButton::staticMetaObject) &&
            StyleClass::Has(widget, StyleClass::ToolBar_RepeatButton));
}

void ApplyOpacity(QWidget& widget)
{
    const bool wanted = IsExactly(widget, QFrame::staticMetaObject) &&
                        StyleClass::Has(widget, StyleClass::SessionControl_FilterParamsPopup);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
    if (wanted && effect == nullptr) {
        effect = new QGraphicsOpacityEffect(&widget);
        effect->setOpacity(PopupOpacity);
        widget.setGraphicsEffect(effect);
    } else if (!wanted && effect != nullptr && effect->opacity() == PopupOpacity) {
        widget.setGraphicsEffect(nullptr);
    }
}

void Stretch(QWidget& widget)
{
    QSizePolicy policy = widget.sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    widget.setSizePolicy(policy);
}

} // namespace

StyleBehaviour& StyleBehaviour::Install()
{
    static StyleBehaviour* behaviour = [] {
        auto* instance = new StyleBehaviour();
        instance->setParent(qApp);
        qApp->installEventFilter(instance);
        return instance;
    }();
    return *behaviour;
}

void StyleBehaviour::Apply(QWidget& widget)
{
    if (auto* control = qobject_cast<TemplatedControl*>(&widget))
        ControlTemplates::ApplyTypeStyle(*control);
    if (IsToolBarButton(widget))
        widget.setAttribute(Qt::WA_TransparentForMouseEvents, !widget.isEnabled());
    ApplyOpacity(widget);
    if (auto* panel = qobject_cast<StackPanel*>(&widget);
        panel != nullptr && IsExactly(widget, StackPanel::staticMetaObject) &&
        StyleClass::Has(widget, StyleClass::Dialog_ControlButtonsPanel)) {
        panel->Layout()->setDirection(QBoxLayout::LeftToRight);
        if (QWidget* parent = widget.parentWidget(); parent != nullptr && parent->layout() != nullptr)
            parent->layout()->setAlignment(&widget, Qt::AlignHCenter);
    }
    if (auto* label = qobject_cast<QLabel*>(&widget);
        label != nullptr && StyleClass::Has(widget, StyleClass::Dialog_TextBlock))
        label->setWordWrap(true);
    if ((IsExactly(widget, QComboBox::staticMetaObject) && StyleClass::Has(widget, StyleClass::Dialog_ComboBox)) ||
        (IsExactly(widget, Expander::staticMetaObject) && StyleClass::Has(widget, StyleClass::Dialog_Expander)))
        Stretch(widget);
    if (auto* combo = qobject_cast<QComboBox*>(&widget);
        combo != nullptr && qobject_cast<QStyledItemDelegate*>(combo->itemDelegate()) == nullptr)
        combo->setItemDelegate(new QStyledItemDelegate(combo));
    if (auto* area = qobject_cast<QAbstractScrollArea*>(&widget))
        ThinScrollBar::Install(*area);
}

bool StyleBehaviour::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    auto& widget = static_cast<QWidget&>(*watched);
    switch (event->type()) {
    case QEvent::Polish:
        Apply(widget);
        break;
    case QEvent::DynamicPropertyChange:
        if (static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == StyleClass::PropertyName)
            Apply(widget);
        break;
    case QEvent::EnabledChange:
        if (IsToolBarButton(widget))
            widget.setAttribute(Qt::WA_TransparentForMouseEvents, !widget.isEnabled());
        break;
    default:
        break;
    }
    return false;
}
