/*
 * Builds a control's widget tree from its template, on first polish or on request, and rebuilds it
 * when the template changes later. The brushes are only stored and announced by signals for the
 * tree to follow.
 */
#include "Controls/TemplatedControl.h"

#include <QEvent>
#include <QVBoxLayout>

TemplatedControl::TemplatedControl(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void TemplatedControl::SetBackground(const QBrush& brush)
{
    if (brush == _background)
        return;
    _background = brush;
    emit BackgroundChanged();
}

void TemplatedControl::SetForeground(const QBrush& brush)
{
    if (brush == _foreground)
        return;
    _foreground = brush;
    emit ForegroundChanged();
}

void TemplatedControl::SetBorderBrush(const QBrush& brush)
{
    if (brush == _borderBrush)
        return;
    _borderBrush = brush;
    emit BorderBrushChanged();
}

void TemplatedControl::SetTemplate(ControlTemplate controlTemplate)
{
    _template = std::move(controlTemplate);
    if (_applied)
        BuildTree();
}

void TemplatedControl::ApplyTemplate()
{
    if (!_applied)
        BuildTree();
}

void TemplatedControl::BuildTree()
{
    // The old tree goes before the new one is built, so the two never share the layout.
    delete _root.data();
    _root = nullptr;
    // Set before the template runs, so an ApplyTemplate call from inside it does not build a
    // second tree.
    _applied = true;
    if (!_template)
        return;
    _root = _template(*this);
    if (_root) {
        _root->setParent(this);
        layout()->addWidget(_root);
    }
    emit TemplateApplied();
}

bool TemplatedControl::event(QEvent* event)
{
    // Without a template the control stays unapplied.
    if (event->type() == QEvent::Polish && _template)
        ApplyTemplate();
    return QWidget::event(event);
}
