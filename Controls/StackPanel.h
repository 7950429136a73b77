#pragma once

#include <QBoxLayout>
#include <QFrame>

// Children stacked in one column or row, without spacing or margins of their own. A widget type of its own,
// so that style rules can select stacked panels by type ("StackPanel") and give them margins; a plain QFrame
// serves as a border.
class StackPanel : public QFrame
{
    Q_OBJECT

public:
    explicit StackPanel(Qt::Orientation orientation = Qt::Vertical, QWidget* parent = nullptr);

    QBoxLayout* Layout() const { return _layout; }
    void AddWidget(QWidget* widget, int stretch = 0, Qt::Alignment alignment = {});

private:
    QBoxLayout* _layout;
};
