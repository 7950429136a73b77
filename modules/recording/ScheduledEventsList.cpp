/*
 * Holds the events for the list view and wraps each change of rows in the begin and end calls of
 * Qt's model protocol, so that attached views and selections stay in step.
 */
#include "modules/recording/ScheduledEventsList.h"

void ScheduledEventsList::Append(const ScheduledEventModel& event)
{
    const int row = static_cast<int>(_events.size());
    beginInsertRows(QModelIndex(), row, row);
    _events.append(event);
    endInsertRows();
}

void ScheduledEventsList::RemoveAt(qsizetype row)
{
    // A row outside the list is ignored before any begin call, which would need its end call.
    if (!Contains(row))
        return;
    beginRemoveRows(QModelIndex(), static_cast<int>(row), static_cast<int>(row));
    _events.removeAt(row);
    endRemoveRows();
}

void ScheduledEventsList::Replace(qsizetype row, const ScheduledEventModel& event)
{
    if (!Contains(row))
        return;
    _events[row] = event;
    const QModelIndex cell = index(static_cast<int>(row), 0);
    emit dataChanged(cell, cell);
}

void ScheduledEventsList::Reset(const QList<ScheduledEventModel>& events)
{
    beginResetModel();
    _events = events;
    endResetModel();
}

int ScheduledEventsList::rowCount(const QModelIndex& parent) const
{
    // A flat list: a row has no children, so a valid parent counts zero.
    return parent.isValid() ? 0 : static_cast<int>(_events.size());
}

QVariant ScheduledEventsList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() != 0 || !Contains(index.row()))
        return {};
    if (role == Qt::DisplayRole)
        return _events.at(index.row()).TitleList;
    return {};
}
