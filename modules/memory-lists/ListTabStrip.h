#pragma once

#include "modules/memory-lists/StoredFrequencyModel.h"

#include <QList>
#include <QScrollArea>

class ListTabHeader;
class QHBoxLayout;

// The list tabs along the bottom of the pane: one header per list, the adder last, scrolled sideways
// when they do not fit. It holds no content: the table above shows the selected list.
class ListTabStrip : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int StripHeight = 50;

    explicit ListTabStrip(QWidget* parent = nullptr);

    // Builds the headers of `lists` anew.
    void SetLists(const QList<ListPtr>& lists);
    void SetSelected(const ListPtr& list);
    void SetFieldEditEnabled(bool enabled);
    const QList<ListTabHeader*>& Headers() const { return _headers; }
    ListTabHeader* HeaderOf(const ListPtr& list) const;

signals:
    void ListPressed(const ListPtr& list);
    void AddClicked();
    void DeleteClicked(const QUuid& id);
    void RenameCommitted(const ListPtr& list, const QString& title);

private:
    QWidget* _row;
    QHBoxLayout* _layout;
    QList<ListTabHeader*> _headers;
    ListPtr _selected;
    bool _fieldEditEnabled = false;
};
