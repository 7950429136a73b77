#pragma once

#include <QHash>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <optional>

// A layer of widgets placed by distances from its edges (left or right, and top) over whatever lies below
// it. Only its children take the pointer: everywhere else the input reaches the widget underneath. In
// right-to-left flow the layer is mirrored (a distance from the left counts from the right, and back),
// while each child keeps left-to-right flow, so no content is ever mirrored.
class OverlayCanvas : public QWidget
{
    Q_OBJECT

public:
    struct Anchor
    {
        std::optional<int> Left;
        std::optional<int> Right;
        int Top = 0;
    };

    explicit OverlayCanvas(QWidget* parent = nullptr);

    // Adds a child at its anchor; its size is its fixed size, else its size hint.
    void Place(QWidget* child, const Anchor& anchor);
    // Moves a placed child to another anchor.
    void SetAnchor(QWidget* child, const Anchor& anchor);
    Qt::LayoutDirection FlowDirection() const { return _flow; }
    void SetFlowDirection(Qt::LayoutDirection flow);
    // Places the children again (after a child changed its size or visibility).
    void Arrange();
    // Where its shown children lie, in its own coordinates.
    QRegion Taken() const { return _taken; }

signals:
    // The children were placed again and Taken changed.
    void TakenChanged();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Placed
    {
        QPointer<QWidget> Child;
        Anchor Where;
    };
    QList<Placed> _children;
    QRegion _taken;
    Qt::LayoutDirection _flow = Qt::LeftToRight;
    bool _arranging = false;
};
