#pragma once

#include "modules/memory-lists/StoredFrequencyModel.h"

#include <QAbstractTableModel>
#include <optional>
#include <vector>

// The table's rows: the entries of one list, in the order of the entry sequence or by frequency.
// Refreshing compares the new rows with the shown ones and announces only the difference (rows
// appended, rows taken out, values changed), so that the view keeps its selection and its place.
class StoredFrequenciesTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Frequency = 0, Description, Demodulator, FilterLower, FilterUpper, Antenna, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // The header text of a column by its display index; "Unknown Column" past the six.
    static QString HeaderText(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Writes an edited value into the row's entry (Qt::EditRole).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Only the frequency column sorts; the selection follows its rows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The entries of `list` (none without one) among `all`.
    void Refresh(const std::vector<StoredFrequencyPtr>& all, const ListModel* list);

    // Every shown row's values are read again (their entries changed in place).
    void RowsRead();

    // The entry of a row, or null.
    StoredFrequencyPtr Entry(int row) const;
    // The row of an entry, or -1.
    int RowOf(const StoredFrequencyModel* entry) const;
    const std::vector<StoredFrequencyPtr>& Rows() const { return _rows; }
    std::optional<Qt::SortOrder> SortOrder() const { return _sortOrder; }

private:
    void Apply(std::vector<StoredFrequencyPtr> rows);
    void SortRows(std::vector<StoredFrequencyPtr>& rows) const;
    void AllChanged();

    std::vector<StoredFrequencyPtr> _rows;
    std::optional<Qt::SortOrder> _sortOrder;
    std::optional<QUuid> _list;
};
