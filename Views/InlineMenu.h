#pragma once

#include <QPointer>
#include <QWidget>

class MenuItemViewModel;

// A menu drawn in place as a vertical list of entries (not a window of its own): each entry shows its
// header and runs its command when clicked; an entry whose header is "-" is a separator line.
class InlineMenu : public QWidget
{
    Q_OBJECT

public:
    explicit InlineMenu(QWidget* parent = nullptr);

    void SetItems(const QList<MenuItemViewModel*>& items);
    int Count() const { return static_cast<int>(_items.size()); }
    // The entry under a point, -1 for none or a separator.
    int EntryAt(QPoint point) const;
    QRect EntryRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // After the entry's command ran.
    void Triggered(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool IsSeparator(int index) const;
    int EntryHeight(int index) const;

    QList<QPointer<MenuItemViewModel>> _items;
    int _hovered = -1;
};
