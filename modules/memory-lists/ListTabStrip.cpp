/*
 * Lays the tabs out in a scrolling row and passes their signals on. SetLists replaces all headers
 * and gives each the selection and the edit state held here, so those two settings outlast a
 * rebuild. Signals that come without a list get it from the lambda that forwards them, except for
 * deletion, which carries an id.
 */
#include "modules/memory-lists/ListTabStrip.h"

#include "modules/memory-lists/ListTabHeader.h"

#include <QHBoxLayout>
#include <QScrollBar>

ListTabStrip::ListTabStrip(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("ListTabControl"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFixedHeight(StripHeight);
    _row = new QWidget();
    _row->setObjectName(QStringLiteral("ListTabRow"));
    QPalette palette = _row->palette();
    palette.setColor(QPalette::Window, QColor(0x2D, 0x2D, 0x2D));
    _row->setPalette(palette);
    // In its place before it is filled: the headers are made inside it.
    setWidget(_row);
    _layout = new QHBoxLayout(_row);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    // The stretch stays the last item and pushes the headers to the left.
    _layout->addStretch(1);
}

void ListTabStrip::SetLists(const QList<ListPtr>& lists)
{
    for (ListTabHeader* header : std::as_const(_headers)) {
        _layout->removeWidget(header);
        header->hide();
        // Deleted later, not at once, because the rebuild may be running inside a signal sent by
        // this very header.
        header->deleteLater();
    }
    _headers.clear();
    for (const ListPtr& list : lists) {
        auto* header = new ListTabHeader(list, _row);
        // Inserts before the stretch: with two headers the count is 3, so the third goes to
        // position 2.
        _layout->insertWidget(_layout->count() - 1, header);
        header->SetSelected(list == _selected);
        header->SetFieldEditEnabled(_fieldEditEnabled);
        connect(header, &ListTabHeader::Pressed, this, [this, list] { emit ListPressed(list); });
        connect(header, &ListTabHeader::AddClicked, this, &ListTabStrip::AddClicked);
        connect(header, &ListTabHeader::DeleteClicked, this, &ListTabStrip::DeleteClicked);
        connect(header, &ListTabHeader::RenameCommitted, this,
                [this, list](const QString& title) { emit RenameCommitted(list, title); });
        _headers.append(header);
    }
}

void ListTabStrip::SetSelected(const ListPtr& list)
{
    _selected = list;
    for (ListTabHeader* header : std::as_const(_headers))
        header->SetSelected(header->List() == list);
    // A list without a header, or null, deselects every tab and scrolls nowhere.
    if (ListTabHeader* header = HeaderOf(list))
        ensureWidgetVisible(header, 0, 0);
}

void ListTabStrip::SetFieldEditEnabled(bool enabled)
{
    _fieldEditEnabled = enabled;
    for (ListTabHeader* header : std::as_const(_headers))
        header->SetFieldEditEnabled(enabled);
}

ListTabHeader* ListTabStrip::HeaderOf(const ListPtr& list) const
{
    for (ListTabHeader* header : _headers) {
        if (header->List() == list)
            return header;
    }
    return nullptr;
}
