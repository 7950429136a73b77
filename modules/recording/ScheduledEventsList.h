#pragma once

#include "modules/recording/ScheduledEventModel.h"

#include <QAbstractListModel>
#include <QList>

// The event list of the timed recordings as the list view sees it: one row an event, shown by its
// TitleList. Every change is announced as an insertion, a removal, a replacement of one row or a reset;
// the run-time state changes in place, unannounced (nothing shows it).
class ScheduledEventsList : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    qsizetype Count() const { return _events.size(); }
    bool IsEmpty() const { return _events.isEmpty(); }
    bool Contains(qsizetype row) const { return row >= 0 && row < _events.size(); }
    const ScheduledEventModel& At(qsizetype row) const { return _events.at(row); }
    const QList<ScheduledEventModel>& Items() const { return _events; }
    // For the run-time state and the profile choice, which the list does not show.
    ScheduledEventModel& InPlace(qsizetype row) { return _events[row]; }

    void Append(const ScheduledEventModel& event);
    void RemoveAt(qsizetype row);
    void Replace(qsizetype row, const ScheduledEventModel& event);
    void Reset(const QList<ScheduledEventModel>& events);
    void Clear() { Reset({}); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<ScheduledEventModel> _events;
};
