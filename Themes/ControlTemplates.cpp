/*
 * Builds the widget trees of three small templated controls and gives the controls their default
 * look. ApplyTypeStyle chooses by exact type, fills in brushes the control lacks and installs one
 * of the template functions as its recipe. A template reads the control while building the tree,
 * then follows later changes through the control's signals. User input flows back the same way: a
 * toggle writes the checked state and a click executes a command. The lambdas hold raw pointers,
 * so each connection names a receiving object whose end also cuts the connection.
 */
#include "Themes/ControlTemplates.h"

#include "Controls/ButtonControl.h"
#include "Controls/DataContext.h"
#include "Controls/LabelControl.h"
#include "Controls/PushButtonControl.h"
#include "Controls/StackPanel.h"
#include "Themes/TemplateBorder.h"
#include "Themes/ThemeRegistry.h"
#include "Themes/ToggleButton.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// A key the theme lacks gives an empty QBrush. Its style is NoBrush, so a control that receives it
// still counts as having none set.
QBrush ThemeBrushOf(const char* key)
{
    const auto brush = ThemeRegistry::Instance().Brush(QString::fromLatin1(key));
    return brush ? brush->ToBrush() : QBrush();
}

// The inner button takes the control's colours at rest; its pointer-over, pressed, checked and disabled
// looks stay the theme's.
void SetRestLook(QPushButton& button, const char* type, const TemplatedControl& control, const QString& geometry)
{
    QString rest;
    if (control.Background().style() == Qt::SolidPattern)
        rest += QStringLiteral("background-color: %1;").arg(control.Background().color().name(QColor::HexArgb));
    if (control.Foreground().style() == Qt::SolidPattern)
        rest += QStringLiteral("color: %1;").arg(control.Foreground().color().name(QColor::HexArgb));
    QString sheet = QStringLiteral("%1 { %2 }").arg(QLatin1String(type), geometry);
    // With a white foreground and no solid background, the keypad's sheet becomes ".QPushButton {
    // border-radius: 4px; } .QPushButton:enabled:!hover:!pressed:!checked { color: #ffffffff; }".
    if (!rest.isEmpty())
        sheet += QStringLiteral(" %1:enabled:!hover:!pressed:!checked { %2 }").arg(QLatin1String(type), rest);
    // Replaces the whole sheet, so colours from an earlier call do not linger.
    button.setStyleSheet(sheet);
}

// A brush that is not solid resets the label to a default palette, which drops an earlier colour
// and lets the label inherit again. That reset also clears other palette roles, so callers must
// set those afterwards.
void SetTextColour(QLabel& label, const QBrush& foreground)
{
    QPalette palette = label.palette();
    if (foreground.style() == Qt::SolidPattern) {
        // The Disabled group is left out on purpose, so the text keeps its disabled colour when
        // the button around it is disabled.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, QPalette::WindowText, foreground.color());
    } else {
        palette = QPalette();
    }
    label.setPalette(palette);
}

// Plain text keeps characters such as "<" from being read as markup. The label lets mouse events
// through, because it lies on top of a button that must receive the clicks.
QLabel* CentredText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The root of both button templates, following the control's background and border brush.
TemplateBorder* RootBorder(TemplatedControl& control)
{
    auto* root = new TemplateBorder();
    root->setObjectName(QStringLiteral("Root"));
    root->SetCornerRadius(CornerRadius(8));
    root->SetBorderThickness(Thickness(0));
    root->SetBackground(control.Background());
    root->SetBorderBrush(control.BorderBrush());
    QObject::connect(&control, &TemplatedControl::BorderBrushChanged, root,
                     [root, &control] { root->SetBorderBrush(control.BorderBrush()); });
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    return root;
}

// While the pointer is over the keypad key, its root border takes the key's HoverOverBrush (none when unset).
class HoverBackground : public QObject
{
public:
    // Being a child of the root, the watcher is deleted with the tree it paints. The first Refresh
    // shows the resting background before any event arrives.
    HoverBackground(PushButtonControl& key, TemplateBorder& root) : QObject(&root), _key(key), _root(root)
    {
        key.installEventFilter(this);
        connect(&key, &TemplatedControl::BackgroundChanged, this, &HoverBackground::Refresh);
        connect(&key, &PushButtonControl::HoverOverBrushChanged, this, &HoverBackground::Refresh);
        Refresh();
    }

    ~HoverBackground() override { _key.removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Qt sends no Leave to the key when the pointer moves onto one of its children, so the
        // hover look holds over the inner button too.
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            _hovered = event->type() == QEvent::Enter;
            Refresh();
        }
        // The event is only observed; returning true would keep it from the key.
        return false;
    }

private:
    // Both brush signals end here, so a Background changed during hover is not shown until the
    // pointer leaves, while a changed HoverOverBrush shows at once.
    void Refresh() { _root.SetBackground(_hovered ? _key.HoverOverBrush() : _key.Background()); }

    PushButtonControl& _key;
    TemplateBorder& _root;
    bool _hovered = false;
};

// Fills only what is still empty, so running it again keeps the values already set. An explicit
// NoBrush cannot be told from an unset brush and is replaced as well. The brushes come before the
// template, so a tree built from it starts with the final colours.
bool StyleAsButton(TemplatedControl& control, TemplatedControl::ControlTemplate recipe)
{
    if (control.Background().style() == Qt::NoBrush)
        control.SetBackground(ThemeBrushOf("Color/Button.Background"));
    if (control.Foreground().style() == Qt::NoBrush)
        control.SetForeground(QBrush(QColor(0xFF, 0xFF, 0xFF)));
    if (control.BorderBrush().style() == Qt::NoBrush)
        control.SetBorderBrush(ThemeBrushOf("Color/Control.Border"));
    if (!control.HasTemplate())
        control.SetTemplate(std::move(recipe));
    return true;
}

} // namespace

QWidget* ControlTemplates::ButtonControlTemplate(TemplatedControl& control)
{
    auto* band = qobject_cast<ButtonControl*>(&control);
    if (band == nullptr)
        return nullptr;
    TemplateBorder* root = RootBorder(control);
    QObject::connect(&control, &TemplatedControl::BackgroundChanged, root,
                     [root, band] { root->SetBackground(band->Background()); });

    auto* toggle = new ToggleButton(QString(), root);
    toggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* lines = new QVBoxLayout(toggle);
    lines->setContentsMargins(5, 5, 5, 5);
    lines->setSpacing(0);
    QLabel* text = CentredText(band->ButtonText(), toggle);
    QLabel* altText = CentredText(band->AltButtonText(), toggle);
    QFont small = altText->font();
    small.setPixelSize(9);
    altText->setFont(small);
    // Equal stretches above and below keep the two lines together in the middle when the band
    // button grows taller.
    lines->addStretch();
    lines->addWidget(text);
    lines->addWidget(altText);
    lines->addStretch();
    // The button's own size hint covers its empty text, not the layout inside it, so the layout's
    // hint is set as the minimum.
    toggle->setMinimumSize(lines->sizeHint());
    root->layout()->addWidget(toggle);

    // One function serves the first paint and both colour signals. The visible words belong to the
    // labels, so their palettes are set in addition to the button's sheet.
    const auto colours = [band, toggle, text, altText] {
        SetRestLook(*toggle, ".ToggleButton", *band, QStringLiteral("padding: 5px; border-radius: 4px;"));
        SetTextColour(*text, band->Foreground());
        SetTextColour(*altText, band->Foreground());
    };
    colours();
    QObject::connect(band, &TemplatedControl::BackgroundChanged, toggle, colours);
    QObject::connect(band, &TemplatedControl::ForegroundChanged, toggle, colours);
    QObject::connect(band, &ButtonControl::ButtonTextChanged, text,
                     [band, text] { text->setText(band->ButtonText()); });
    QObject::connect(band, &ButtonControl::AltButtonTextChanged, altText,
                     [band, altText] { altText->setText(band->AltButtonText()); });

    // The checked state goes both ways; only a click runs the command.
    toggle->setChecked(band->ButtonChecked());
    QObject::connect(band, &ButtonControl::ButtonCheckedChanged, toggle,
                     [band, toggle] { toggle->setChecked(band->ButtonChecked()); });
    // The two directions cannot loop: a click emits toggled(true), the control stores true, and if
    // it signals back, setChecked(true) finds nothing to change and emits nothing.
    QObject::connect(toggle, &QPushButton::toggled, band, [band](bool checked) { band->SetButtonChecked(checked); });
    // Qt emits toggled before clicked, so the control already holds the new checked state when the
    // command runs. The command is looked up on each click, so a data context set later still
    // works; if nothing suitable is found, the click only toggles.
    QObject::connect(toggle, &QPushButton::clicked, band, [band] {
        if (auto* command = qobject_cast<Command*>(DataContext::Find(*band, "FrameBandCommand")))
            command->Execute(band->ButtonText());
    });
    return root;
}

QWidget* ControlTemplates::PushButtonControlTemplate(TemplatedControl& control)
{
    auto* key = qobject_cast<PushButtonControl*>(&control);
    if (key == nullptr)
        return nullptr;
    TemplateBorder* root = RootBorder(control);
    // The root owns this object, so no pointer to it is kept.
    new HoverBackground(*key, *root);

    auto* button = new QPushButton(root);
    button->setObjectName(QStringLiteral("ButtonRoot"));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* stack = new QVBoxLayout(button);
    stack->setContentsMargins(8, 5, 8, 6);
    QLabel* text = CentredText(key->ButtonText(), button);
    text->setObjectName(QStringLiteral("TextRoot"));
    stack->addWidget(text);
    button->setMinimumSize(stack->sizeHint());
    root->layout()->addWidget(button);

    const auto colours = [key, button, text] {
        SetRestLook(*button, ".QPushButton", *key, QStringLiteral("border-radius: 4px;"));
        SetTextColour(*text, key->Foreground());
    };
    colours();
    QObject::connect(key, &TemplatedControl::BackgroundChanged, button, colours);
    QObject::connect(key, &TemplatedControl::ForegroundChanged, button, colours);
    QObject::connect(key, &PushButtonControl::ButtonTextChanged, text,
                     [key, text] { text->setText(key->ButtonText()); });

    // The button can be pressed while its command can run; a key without a command still shows its press.
    auto following = std::make_shared<QMetaObject::Connection>();
    const auto bindCommand = [key, button, following] {
        // Releases the previous command, which could otherwise go on enabling or disabling the
        // button. On the first call the handle is empty and this does nothing.
        QObject::disconnect(*following);
        Command* command = key->ButtonCommand();
        button->setEnabled(command == nullptr || command->CanExecute());
        if (command != nullptr) {
            *following = QObject::connect(command, &Command::CanExecuteChanged, button,
                                          [button, command] { button->setEnabled(command->CanExecute()); });
        }
    };
    bindCommand();
    QObject::connect(key, &PushButtonControl::ButtonCommandChanged, button, bindCommand);
    // Asks for the command at the click, so this connection needs no renewal when ButtonCommand
    // changes.
    QObject::connect(button, &QPushButton::clicked, key, [key] {
        if (Command* command = key->ButtonCommand())
            command->Execute();
    });
    return root;
}

QWidget* ControlTemplates::LabelControlTemplate(TemplatedControl& control)
{
    auto* labelControl = qobject_cast<LabelControl*>(&control);
    if (labelControl == nullptr)
        return nullptr;
    auto* root = new StackPanel();
    auto* label = new QLabel(labelControl->LabelText(), root);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(5, 5, 5, 5);
    label->setAutoFillBackground(true);
    label->setFont(labelControl->font());
    root->AddWidget(label, 0, Qt::AlignVCenter);

    // The text colour must come first: SetTextColour may reset the palette, which would wipe a
    // Window brush set before it.
    const auto colours = [labelControl, label] {
        SetTextColour(*label, labelControl->Foreground());
        QPalette palette = label->palette();
        palette.setBrush(QPalette::Window, labelControl->Background());
        label->setPalette(palette);
        // Without a background brush the fill is turned off, so whatever lies behind the label
        // shows through.
        label->setAutoFillBackground(labelControl->Background().style() != Qt::NoBrush);
    };
    colours();
    QObject::connect(labelControl, &TemplatedControl::BackgroundChanged, label, colours);
    QObject::connect(labelControl, &TemplatedControl::ForegroundChanged, label, colours);
    QObject::connect(labelControl, &LabelControl::LabelTextChanged, label,
                     [labelControl, label] { label->setText(labelControl->LabelText()); });
    return root;
}

// Compares meta objects for identity, so a subclass of a styled control gets false, although the
// templates' qobject_cast would accept it.
bool ControlTemplates::ApplyTypeStyle(TemplatedControl& control)
{
    const QMetaObject* type = control.metaObject();
    if (type == &ButtonControl::staticMetaObject)
        return StyleAsButton(control, ButtonControlTemplate);
    if (type == &PushButtonControl::staticMetaObject)
        return StyleAsButton(control, PushButtonControlTemplate);
    if (type == &LabelControl::staticMetaObject) {
        if (control.Background().style() == Qt::NoBrush)
            control.SetBackground(ThemeBrushOf("DefaultLabelBrush"));
        if (control.Foreground().style() == Qt::NoBrush)
            control.SetForeground(QBrush(QColor(0xFF, 0xFF, 0xFF)));
        // WA_SetFont marks a font set on the control itself. Setting the font here raises the mark
        // too, so a second run leaves it alone. This must precede the template, which copies the
        // control's font while building.
        if (!control.testAttribute(Qt::WA_SetFont)) {
            QFont font = control.font();
            font.setPixelSize(12);
            control.setFont(font);
        }
        if (!control.HasTemplate())
            control.SetTemplate(LabelControlTemplate);
        return true;
    }
    return false;
}
