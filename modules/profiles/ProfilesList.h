#pragma once

#include "modules/profiles/ProfilesModel.h"

#include <QAbstractTableModel>
#include <QList>

// The profile list of the profiles module as the list view sees it: one row a profile, one column
// with its name, shown as plain text. Every change is announced as an insertion, a removal, a
// replacement of one row or a reset.
class ProfilesList : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr const char* NameHeader = "Device Profile Name";

    using QAbstractTableModel::QAbstractTableModel;

    qsizetype Count() const { return _profiles.size(); }
    bool IsEmpty() const { return _profiles.isEmpty(); }
    bool Contains(qsizetype row) const { return row >= 0 && row < _profiles.size(); }
    const ProfilesModel& At(qsizetype row) const { return _profiles.at(row); }
    const QList<ProfilesModel>& Items() const { return _profiles; }

    void Append(const ProfilesModel& profile);
    void RemoveAt(qsizetype row);
    void Replace(qsizetype row, const ProfilesModel& profile);
    void Reset(const QList<ProfilesModel>& profiles);
    void Clear() { Reset({}); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ProfilesModel> _profiles;
};
