/*
 * Keeps the profiles in one list and wraps each change in the notifications Qt's model contract
 * asks for, so that attached views and selections stay in step. The list itself must only be
 * changed between the matching begin and end calls.
 */
#include "modules/profiles/ProfilesList.h"

void ProfilesList::Append(const ProfilesModel& profile)
{
    // The size before appending is the index the new profile gets: with 5 profiles held, it is row
    // 5.
    const int row = static_cast<int>(_profiles.size());
    beginInsertRows(QModelIndex(), row, row);
    _profiles.append(profile);
    endInsertRows();
}

void ProfilesList::RemoveAt(qsizetype row)
{
    // A row outside the list is ignored before any notification starts, so no begin call is left
    // without its end.
    if (!Contains(row))
        return;
    beginRemoveRows(QModelIndex(), static_cast<int>(row), static_cast<int>(row));
    _profiles.removeAt(row);
    endRemoveRows();
}

void ProfilesList::Replace(qsizetype row, const ProfilesModel& profile)
{
    if (!Contains(row))
        return;
    // Stored before the signal, because views read the row again in answer to it.
    _profiles[row] = profile;
    const QModelIndex cell = index(static_cast<int>(row), 0);
    emit dataChanged(cell, cell);
}

void ProfilesList::Reset(const QList<ProfilesModel>& profiles)
{
    beginResetModel();
    _profiles = profiles;
    endResetModel();
}

int ProfilesList::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and the cells of a table have no children.
    return parent.isValid() ? 0 : static_cast<int>(_profiles.size());
}

int ProfilesList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant ProfilesList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() != 0 || !Contains(index.row()))
        return {};
    if (role == Qt::DisplayRole)
        return _profiles.at(index.row()).Name;
    return {};
}

QVariant ProfilesList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        return QString::fromLatin1(NameHeader);
    return {};
}
