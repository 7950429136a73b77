#include "Themes/StyleBehaviour.h"

#include "Controls/StackPanel.h"
#include "Controls/StyleClass.h"
#include "Controls/TemplatedControl.h"
#include "Themes/ControlTemplates.h"
#include "Themes/Expander.h"
#include "Themes/FocusFrame.h"
#include "Themes/RepeatButton.h"
#include "Themes/ThemeRegistry.h"
#include "Themes/ThinScrollBar.h"
#include "Themes/ToggleButton.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTextEdit>
#include <QWheelEvent>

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

// The controls whose value a wheel turn would change, and lists, whose rows it scrolls.
bool IsValueControl(const QWidget& widget)
{
    return (qobject_cast<const QAbstractSlider*>(&widget) != nullptr &&
            qobject_cast<const QScrollBar*>(&widget) == nullptr) ||
           qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr ||
           qobject_cast<const QComboBox*>(&widget) != nullptr || qobject_cast<const QTabBar*>(&widget) != nullptr;
}

// The control a wheel event sent to `watched` is meant for: the control itself, or the list whose
// viewport it is.
QWidget* WheelControl(QObject* watched)
{
    auto* widget = static_cast<QWidget*>(watched);
    if (IsValueControl(*widget))
        return widget;
    if (auto* list = qobject_cast<QAbstractItemView*>(widget->parentWidget());
        list != nullptr && list->viewport() == widget)
        return list;
    return nullptr;
}

// Set while a widget holds a focus the user gave it (a click, Tab, a shortcut, the program on the user's
// behalf); the focus a window hands its first widget when it is activated does not count.
constexpr const char* UserFocusProperty = "orvantaUserFocus";

void NoteFocus(QWidget& widget, const QFocusEvent& focus)
{
    const Qt::FocusReason reason = focus.reason();
    // Coming back to the window or from a menu restores the focus as it was; the focus a pop-up list
    // takes inside itself (a combo box's) is part of going to the pop-up.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        (focus.lostFocus() && QApplication::activePopupWidget() != nullptr))
        return;
    widget.setProperty(UserFocusProperty, focus.gotFocus() ? QVariant(true) : QVariant());
}

// A press gives the focus to the first widget from the pressed one up that takes it by a click (or its
// focus proxy); that focus is the user's even when the widget held it already.
void NotePress(QWidget& pressed)
{
    for (QWidget* widget = &pressed; widget != nullptr; widget = widget->parentWidget()) {
        if (widget->isEnabled() && (widget->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            while (widget->focusProxy() != nullptr)
                widget = widget->focusProxy();
            widget->setProperty(UserFocusProperty, true);
            return;
        }
        if (widget->isWindow())
            return;
    }
}

// Set while a widget holds a focus the keyboard gave it; it comes back with the window.
constexpr const char* KeyboardFocusProperty = "orvantaKeyboardFocus";

// The frame lives in the widget that holds its control, and may go with it; it is made again only when a
// control is to be framed, never while widgets are going.
QPointer<FocusFrame>& ExistingFocusFrame()
{
    static QPointer<FocusFrame> frame;
    return frame;
}

FocusFrame& TheFocusFrame()
{
    QPointer<FocusFrame>& frame = ExistingFocusFrame();
    if (frame == nullptr)
        frame = new FocusFrame();
    return *frame;
}

// Text fields show their focus in their own border.
bool TakesFocusFrame(const QWidget& widget)
{
    return (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
           qobject_cast<const FocusFrame*>(&widget) == nullptr && qobject_cast<const QLineEdit*>(&widget) == nullptr &&
           qobject_cast<const QAbstractSpinBox*>(&widget) == nullptr &&
           qobject_cast<const QTextEdit*>(&widget) == nullptr &&
           qobject_cast<const QPlainTextEdit*>(&widget) == nullptr;
}

void FrameFocus(QWidget& widget, const QFocusEvent& focus)
{
    const Qt::FocusReason reason = focus.reason();
    const bool restored = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    FocusFrame* existing = ExistingFocusFrame();
    if (focus.lostFocus()) {
        if (!restored)
            widget.setProperty(KeyboardFocusProperty, QVariant());
        if (existing != nullptr && existing->Control() == &widget)
            existing->Follow(nullptr);
        return;
    }
    if (!restored) {
        const bool keyboard =
            reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
        widget.setProperty(KeyboardFocusProperty, keyboard ? QVariant(true) : QVariant());
    }
    const bool framed = widget.property(KeyboardFocusProperty).toBool() && TakesFocusFrame(widget);
    if (framed)
        TheFocusFrame().Follow(&widget);
    else if (existing != nullptr)
        existing->Follow(nullptr);
}

// The frame goes with a press on its control, as the focus visual does under the pointer.
void UnframeOnPress(QWidget& pressed)
{
    FocusFrame* frame = ExistingFocusFrame();
    QWidget* control = frame != nullptr ? frame->Control() : nullptr;
    if (control != nullptr && (control == &pressed || control->isAncestorOf(&pressed))) {
        control->setProperty(KeyboardFocusProperty, QVariant());
        frame->Follow(nullptr);
    }
}

// The frame's control or one of its parents moved, changed size, showed or hid.
void KeepFrameInPlace(QWidget& widget)
{
    FocusFrame* frame = ExistingFocusFrame();
    QWidget* control = frame != nullptr ? frame->Control() : nullptr;
    if (control != nullptr && &widget != frame && (control == &widget || widget.isAncestorOf(control)))
        frame->Place();
}

bool HasUserFocusWithin(const QWidget& widget)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && (focus == &widget || widget.isAncestorOf(focus)) &&
           focus->property(UserFocusProperty).toBool();
}

bool CanScroll(const QAbstractScrollArea& area, const QWheelEvent& wheel)
{
    const QPoint delta = wheel.angleDelta();
    const QScrollBar* bar = qAbs(delta.x()) > qAbs(delta.y()) ? area.horizontalScrollBar() : area.verticalScrollBar();
    return bar->maximum() > bar->minimum();
}

// The scroll area whose content holds `widget` that the wheel scrolls, within its window: the nearest that
// can scroll its way (a wheel event handed on reaches no area further out), else the nearest.
QAbstractScrollArea* ScrolledParent(QWidget& widget, const QWheelEvent& wheel)
{
    QAbstractScrollArea* nearest = nullptr;
    for (QWidget* parent = widget.isWindow() ? nullptr : widget.parentWidget(); parent != nullptr;
         parent = parent->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(parent);
            area != nullptr && area->viewport()->isAncestorOf(&widget)) {
            if (CanScroll(*area, wheel))
                return area;
            if (nearest == nullptr)
                nearest = area;
        }
        if (parent->isWindow())
            break;
    }
    return nearest;
}

// The scroll area a turn of the wheel is scrolling: the notches that follow one another closely, with the
// pointer still, go on scrolling it whatever passes under the pointer, a focused control included.
struct WheelTurn
{
    QPointer<QAbstractScrollArea> Area;
    QPointF At;
    quint64 Time = 0;
};

// Notches further apart begin a new turn (events of no time, such as synthetic ones, never do).
constexpr quint64 TurnPause = 500; // ms
// The pointer moved by more than this begins a new turn.
constexpr qreal TurnSlack = 4;

WheelTurn& CurrentTurn()
{
    static WheelTurn turn;
    return turn;
}

QAbstractScrollArea* TurningArea(const QWheelEvent& wheel)
{
    const WheelTurn& turn = CurrentTurn();
    const bool pause = wheel.timestamp() != 0 && turn.Time != 0 && wheel.timestamp() - turn.Time > TurnPause;
    const QPointF moved = wheel.globalPosition() - turn.At;
    if (pause || qAbs(moved.x()) + qAbs(moved.y()) > TurnSlack)
        return nullptr;
    return turn.Area;
}

void Turning(QAbstractScrollArea* area, const QWheelEvent& wheel)
{
    CurrentTurn() = {area, wheel.globalPosition(), wheel.timestamp()};
}

void EndTurn()
{
    CurrentTurn().Area = nullptr;
}

// The scroll area whose viewport `widget` is.
QAbstractScrollArea* AreaOfViewport(QWidget& widget)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(widget.parentWidget());
    return area != nullptr && area->viewport() == &widget ? area : nullptr;
}

// True when the wheel event is dealt with here: handed to the scrolled parent, or dropped.
bool RouteWheel(QWidget& control, QWheelEvent& wheel)
{
    QAbstractScrollArea* turning = TurningArea(wheel);
    const bool passing = turning != nullptr && turning != &control && turning->viewport()->isAncestorOf(&control);
    if (!passing && HasUserFocusWithin(control)) {
        EndTurn();
        return false;
    }
    QAbstractScrollArea* area = passing ? turning : ScrolledParent(control, wheel);
    if (area == nullptr)
        return qobject_cast<QAbstractItemView*>(&control) == nullptr;
    QWidget* viewport = area->viewport();
    QWheelEvent handed(viewport->mapFromGlobal(wheel.globalPosition()), wheel.globalPosition(), wheel.pixelDelta(),
                       wheel.angleDelta(), wheel.buttons(), wheel.modifiers(), wheel.phase(), wheel.inverted(),
                       wheel.source(), wheel.pointingDevice());
    handed.setTimestamp(wheel.timestamp());
    QApplication::sendEvent(viewport, &handed);
    wheel.accept();
    return true;
}

QColor Over(const QColor& colour, const QColor& background)
{
    const double alpha = colour.alphaF();
    return QColor::fromRgbF(static_cast<float>(colour.redF() * alpha + background.redF() * (1.0 - alpha)),
                            static_cast<float>(colour.greenF() * alpha + background.greenF() * (1.0 - alpha)),
                            static_cast<float>(colour.blueF() * alpha + background.blueF() * (1.0 - alpha)));
}

// A disabled slider draws its track's value part and its thumb in the theme's disabled slider colours
// (the style draws them from the highlight and button roles).
void ApplySliderLook(QWidget& widget)
{
    static const std::pair<QColor, QColor> look = [] {
        const ThemeRegistry& theme = ThemeRegistry::Instance();
        const QColor window = theme.ColourOr("Color/Window.Background", QColor(0x20, 0x20, 0x20));
        return std::pair{Over(theme.ColourOr("SliderTrackValueFillDisabled", QColor(0x4D, 0x4D, 0x4D)), window),
                         Over(theme.ColourOr("SliderThumbBackgroundDisabled", QColor(0x2A, 0x2A, 0x2A)), window)};
    }();
    QPalette palette = widget.palette();
    if (palette.color(QPalette::Disabled, QPalette::Highlight) == look.first &&
        palette.color(QPalette::Disabled, QPalette::Button) == look.second)
        return;
    palette.setColor(QPalette::Disabled, QPalette::Highlight, look.first);
    palette.setColor(QPalette::Disabled, QPalette::Button, look.second);
    widget.setPalette(palette);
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
    if (qobject_cast<QSlider*>(&widget) != nullptr)
        ApplySliderLook(widget);
    // The wheel never gives the focus: that would let the next notch change the value under it.
    if ((IsValueControl(widget) || qobject_cast<QAbstractItemView*>(&widget) != nullptr) &&
        widget.focusPolicy() == Qt::WheelFocus)
        widget.setFocusPolicy(Qt::StrongFocus);
}

bool StyleBehaviour::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    auto& widget = static_cast<QWidget&>(*watched);
    switch (event->type()) {
    case QEvent::PolishRequest:
        // A widget hidden in a shown window is polished when it is shown: polishing every closed
        // pop-up, section and pane early would hold back the window's first frames.
        return !widget.isVisible() && widget.window()->isVisible();
    case QEvent::Polish:
        Apply(widget);
        break;
    case QEvent::DynamicPropertyChange:
        if (static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == StyleClass::PropertyName)
            Apply(widget);
        break;
    case QEvent::Wheel:
        if (QWidget* control = WheelControl(watched))
            return RouteWheel(*control, static_cast<QWheelEvent&>(*event));
        // It reached a scroll area, which it scrolls.
        if (QAbstractScrollArea* area = AreaOfViewport(widget))
            Turning(area, static_cast<QWheelEvent&>(*event));
        break;
    case QEvent::MouseButtonPress:
        EndTurn();
        NotePress(widget);
        UnframeOnPress(widget);
        break;
    case QEvent::KeyPress:
        EndTurn();
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (event->type() == QEvent::FocusIn &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            EndTurn();
        NoteFocus(widget, static_cast<QFocusEvent&>(*event));
        FrameFocus(widget, static_cast<QFocusEvent&>(*event));
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        KeepFrameInPlace(widget);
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
