#pragma once

#include <QScrollArea>

// Scrolls its row sideways when it is narrower than the row, and grows by the scroll bar meanwhile,
// so the row is never clipped nor scrolled vertically.
class RowScrollArea : public QScrollArea
{
public:
    explicit RowScrollArea(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool NeedsBar() const;
    int RowHeight() const;
};
