#pragma once

#include "Controls/Thickness.h"

#include <QScrollBar>

// A scroll bar that stays out of the way: at rest only a thin line shows where the thumb is; while the
// pointer is over it (or drags its thumb) it expands to its full look, with its track, a wider thumb and the
// two line buttons, which work only then. Its width (or height) is the theme's scroll bar size, plus the
// margin it keeps inside a scroll area.
class ThinScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit ThinScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    bool IsExpanded() const { return _expanded; }
    // Expansion follows the pointer; this sets it directly (the pointer's next move may change it back).
    void SetIsExpanded(bool expanded);

    // The gap kept around the bar (inside a scroll area), and whether its thin thumb lines up with the bar's
    // outer edge, as in a scroll area, or its middle.
    Thickness Margin() const { return _margin; }
    void SetMargin(const Thickness& margin);
    bool ThumbAtOuterEdge() const { return _thumbAtOuterEdge; }
    void SetThumbAtOuterEdge(bool outer);

    // Gives a scroll area thin bars in place of its own, with the scroll-area margins.
    static void Install(class QAbstractScrollArea& area);

signals:
    void IsExpandedChanged(bool expanded);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void sliderChange(SliderChange change) override;

private:
    bool _expanded = false;
    bool _thumbAtOuterEdge = false;
    Thickness _margin;
};
