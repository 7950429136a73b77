#pragma once

#include <QWidget>

// The body of a pane whose view does not exist yet: empty, in the window's background.
class PlaceholderView : public QWidget
{
    Q_OBJECT

public:
    explicit PlaceholderView(QWidget* parent = nullptr);
};
