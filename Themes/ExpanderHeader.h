#pragma once

#include "Controls/CornerRadius.h"
#include "Themes/RoundedBox.h"

#include <QAbstractButton>

class QHBoxLayout;

// The header of an expander ("ExpanderHeader"): a toggle with the header's content and a chevron that
// points the way the expander opens and turns round while it is open. Its background and text follow the
// button colours of the theme for rest, pointer-over, pressed and disabled.
class ExpanderHeader : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Chevron { Down, Up, Left, Right };

    explicit ExpanderHeader(QWidget* parent = nullptr);

    // A widget in place of the text; null for the text.
    void SetContent(QWidget* content);
    QWidget* Content() const { return _content; }

    void SetChevron(Chevron chevron);
    Chevron ChevronDirection() const { return _chevron; }
    // The chevron's turn in degrees: 180 while checked (open), else 0.
    double ChevronAngle() const { return isChecked() ? 180.0 : 0.0; }
    // The corners: all rounded, or (open) only those away from the content.
    void SetCornerRadius(const CornerRadius& radius);
    ::CornerRadius CornerRadius() const { return _radius; }
    QRectF ChevronRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    double Padding() const;

    QHBoxLayout* _layout;
    QWidget* _content = nullptr;
    Chevron _chevron = Chevron::Down;
    ::CornerRadius _radius;
    RoundedBox _box;
    bool _pointerOver = false;
};
