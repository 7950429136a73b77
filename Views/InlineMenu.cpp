/*
 * Draws a vertical menu inside its parent and turns mouse events into hover highlights and
 * commands, without a child widget per entry. Entry positions are not stored: EntryRect derives
 * them from the items and the font on each call, and painting and hit testing both go through it,
 * so a click lands on what is drawn. The hovered index is the only mouse state kept.
 */
#include "Views/InlineMenu.h"

#include "Themes/ThemeRegistry.h"
#include "viewmodels/MenuItemViewModel.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int Padding = 4;
constexpr int ItemLeft = 12;
constexpr int ItemRight = 24;
constexpr int ItemVertical = 6;
constexpr int SeparatorHeight = 9;

} // namespace

InlineMenu::InlineMenu(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and the hover highlight
    // would not follow the pointer.
    setMouseTracking(true);
}

void InlineMenu::SetItems(const QList<MenuItemViewModel*>& items)
{
    _items.clear();
    for (MenuItemViewModel* item : items)
        _items.append(item);
    // The old index refers to the previous list, so no entry counts as hovered until the pointer
    // moves again.
    _hovered = -1;
    updateGeometry();
    update();
}

bool InlineMenu::IsSeparator(int index) const
{
    const MenuItemViewModel* item = _items.at(index);
    // An item destroyed since SetItems reads as null here and becomes a separator, so callers may
    // dereference any entry that is not one.
    return item == nullptr || item->IsSeparator() || item->Header() == QLatin1String("-");
}

int InlineMenu::EntryHeight(int index) const
{
    return IsSeparator(index) ? SeparatorHeight : fontMetrics().height() + 2 * ItemVertical;
}

// With a font height of 16 an entry is 28 high: after one entry and one separator, the third
// starts at 4 + 28 + 9 = 41.
QRect InlineMenu::EntryRect(int index) const
{
    int top = Padding;
    for (int i = 0; i < index; ++i)
        top += EntryHeight(i);
    return QRect(Padding, top, width() - 2 * Padding, EntryHeight(index));
}

int InlineMenu::EntryAt(QPoint point) const
{
    for (int i = 0; i < Count(); ++i) {
        if (EntryRect(i).contains(point))
            return IsSeparator(i) ? -1 : i;
    }
    return -1;
}

QSize InlineMenu::sizeHint() const
{
    int width = 0;
    int height = 2 * Padding;
    for (int i = 0; i < Count(); ++i) {
        height += EntryHeight(i);
        if (!IsSeparator(i))
            width = std::max(width, fontMetrics().horizontalAdvance(_items.at(i)->Header()));
    }
    return QSize(width + ItemLeft + ItemRight + 2 * Padding, height);
}

void InlineMenu::paintEvent(QPaintEvent*)
{
    const ThemeRegistry& theme = ThemeRegistry::Instance();
    QPainter painter(this);
    const QColor text = theme.ColourOr("TextControlForeground", Qt::white);
    const QColor hover = theme.ColourOr("MenuFlyoutItemBackgroundPointerOver", QColor(0x33, 0x33, 0x33));
    QColor line = theme.ColourOr("SystemControlForegroundBaseMediumLowBrush", Qt::gray);
    line.setAlphaF(line.alphaF() * 0.5f);
    for (int i = 0; i < Count(); ++i) {
        const QRect rect = EntryRect(i);
        if (IsSeparator(i)) {
            painter.fillRect(QRect(rect.left(), rect.center().y(), rect.width(), 1), line);
            continue;
        }
        if (i == _hovered)
            painter.fillRect(rect, hover);
        painter.setPen(text);
        painter.drawText(rect.adjusted(ItemLeft, 0, -ItemRight, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         _items.at(i)->Header());
    }
}

void InlineMenu::mouseMoveEvent(QMouseEvent* event)
{
    const int hovered = EntryAt(event->position().toPoint());
    if (hovered != _hovered) {
        _hovered = hovered;
        update();
    }
}

void InlineMenu::leaveEvent(QEvent*)
{
    if (_hovered != -1) {
        _hovered = -1;
        update();
    }
}

void InlineMenu::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int index = EntryAt(event->position().toPoint());
    if (index < 0)
        return;
    QPointer<MenuItemViewModel> item = _items.at(index);
    // An item without a command still reports the click through Triggered.
    if (Command* command = item->ItemCommand())
        command->Execute(item->CommandParameter());
    emit Triggered(index);
}
