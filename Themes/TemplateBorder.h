#pragma once

#include "Controls/CornerRadius.h"
#include "Controls/Thickness.h"
#include "Themes/RoundedBox.h"

#include <QBrush>
#include <QWidget>

// The border of a control template: a background and a border ring in a rectangle with rounded corners,
// around the widgets of its layout. Nothing is drawn for a radius that is not a number.
class TemplateBorder : public QWidget
{
    Q_OBJECT

public:
    explicit TemplateBorder(QWidget* parent = nullptr);

    QBrush Background() const { return _background; }
    void SetBackground(const QBrush& brush);
    QBrush BorderBrush() const { return _borderBrush; }
    void SetBorderBrush(const QBrush& brush);
    ::Thickness BorderThickness() const { return _borderThickness; }
    void SetBorderThickness(const ::Thickness& thickness);
    ::CornerRadius CornerRadius() const { return _cornerRadius; }
    void SetCornerRadius(const ::CornerRadius& radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBrush _background;
    QBrush _borderBrush;
    ::Thickness _borderThickness;
    ::CornerRadius _cornerRadius;
    RoundedBox _box;
};
