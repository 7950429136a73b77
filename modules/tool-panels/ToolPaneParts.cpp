/*
 * Builds the ready-made widgets a tool pane is put together from, each with its style class and
 * mouse behaviour already set. Two private widget classes paint themselves: one turns a glyph, one
 * lays down the shade. The functions return raw pointers: a widget with a parent is owned by Qt's
 * object tree, one without belongs to the caller.
 */
#include "modules/tool-panels/ToolPaneParts.h"

#include "Controls/IconFont.h"
#include "Controls/StyleClass.h"
#include "Themes/RepeatButton.h"
#include "Themes/ToggleButton.h"
#include "Views/PanelParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// An icon-font glyph drawn upside down, in the label's text colour.
class TurnedGlyph : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The turn has to be about the centre, so the origin moves there first and back
        // afterwards: in a 20 by 20 label the point (0, 0) lands on (20, 20). QLabel's own
        // painting is not called, so an alignment set on the label has no effect here.
        QPainter painter(this);
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(180.0);
        painter.translate(-width() / 2.0, -height() / 2.0);
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The shade: painted rather than filled, so no style sheet rule changes it.
class Shade : public QWidget
{
public:
    explicit Shade(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("DimmingPanel")); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), ToolPaneParts::DimmingColour);
    }
};

} // namespace

namespace ToolPaneParts {

void MakeMainPanel(QWidget& panel)
{
    PanelParts::FillWith(panel, "Brush/WorkingArea.Background");
    StyleClass::Add(panel, StyleClass::Session_Control_Main);
}

QWidget* Dimming(QWidget* parent)
{
    // No size is set here: the caller has to lay the shade over the pane.
    return new Shade(parent);
}

QWidget* Message(const QString& text, QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(panel);
    auto* label = new QLabel(text, panel);
    // Left to itself, QLabel guesses the format and may render text that looks like markup as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout->addWidget(label, 0, Qt::AlignCenter);
    return panel;
}

ToggleButton* Toggle(const QString& name, const QString& toolTip, const QString& iconName, double iconSize, bool turned,
                     QWidget* parent)
{
    auto* button = new ToggleButton(QString(), parent);
    button->setObjectName(name);
    StyleClass::Add(*button, StyleClass::ToolBar_ToggleButton);
    button->setToolTip(toolTip);
    button->setFocusPolicy(Qt::NoFocus);
    auto* content = new QHBoxLayout(button);
    content->setContentsMargins(0, 0, 0, 0);
    QLabel* glyph = turned ? new TurnedGlyph(button) : new QLabel(button);
    IconFont::Apply(*glyph, iconName, iconSize);
    glyph->setAlignment(Qt::AlignCenter);
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    content->addWidget(glyph, 0, Qt::AlignCenter);
    return button;
}

RepeatButton* Repeat(const QString& toolTip, const QString& iconName, double iconSize, QWidget* parent)
{
    auto* button = new RepeatButton(QString(), parent);
    StyleClass::Add(*button, StyleClass::ToolBar_RepeatButton);
    button->setToolTip(toolTip);
    // Fractions are cut off, so 14.7 gives 14, for the icon and its display size alike.
    const int size = static_cast<int>(iconSize);
    button->setIcon(IconFont::Icon(iconName, button->palette().color(QPalette::ButtonText), size));
    button->setIconSize(QSize(size, size));
    return button;
}

} // namespace ToolPaneParts
