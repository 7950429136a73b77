#pragma once

#include <QWidget>

// The body of a pane whose work is done in a window of its own (the timed recordings): empty, in the
// window's background.
class EmptyPaneView : public QWidget
{
    Q_OBJECT

public:
    explicit EmptyPaneView(QWidget* parent = nullptr);
};
