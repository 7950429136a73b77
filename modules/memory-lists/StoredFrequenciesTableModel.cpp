/*
 * Shows the entries of one list as a table and takes edits to them. Rows are shared pointers, so
 * setData changes the same entry that other holders see. Refresh picks a list's entries out of the
 * full set, sorts them if an order was chosen and lets Apply announce the narrowest change it
 * recognises; a different list resets the table instead. sort reorders the shown rows at once and
 * leaves its order for later refreshes. Insertions, removals and resets have to stay inside their
 * begin and end calls, or the views' indexes go stale.
 */
#include "modules/memory-lists/StoredFrequenciesTableModel.h"

#include "modules/memory-lists/IndexToAntennaConverter.h"
#include "modules/memory-lists/IndexToDemodulatorConverter.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace {

// Looked up by column number, so the order has to follow the model's column constants.
constexpr std::array<const char*, 6> HeaderTexts = {"Frequency (Hz)",  "Description",     "Demodulator",
                                                    "Filter BW Lower", "Filter BW Upper", "Antenna"};

} // namespace

QString StoredFrequenciesTableModel::HeaderText(int column)
{
    if (column < 0 || column >= static_cast<int>(HeaderTexts.size()))
        return QStringLiteral("Unknown Column");
    return QString::fromLatin1(HeaderTexts[static_cast<std::size_t>(column)]);
}

int StoredFrequenciesTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and the cells of a table have no children.
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

int StoredFrequenciesTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StoredFrequenciesTableModel::data(const QModelIndex& index, int role) const
{
    // An invalid index has row -1, for which Entry gives null, so one test covers it and rows out
    // of range.
    const StoredFrequencyPtr entry = Entry(index.row());
    if (!entry || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // Editors get the raw number and the display gets text: a demodulator cell edits the index but
    // shows its name.
    const bool edit = role == Qt::EditRole;
    switch (index.column()) {
    case Frequency:
        return edit ? QVariant::fromValue<qulonglong>(entry->FrequencyHz)
                    : QVariant(QString::number(entry->FrequencyHz));
    case Description:
        return entry->Description;
    case Demodulator:
        return edit ? QVariant(entry->DemodulatorIndex)
                    : QVariant(IndexToDemodulatorConverter::Convert(entry->DemodulatorIndex));
    case FilterLower:
        return edit ? QVariant(entry->FilterBandwidthLower) : QVariant(QString::number(entry->FilterBandwidthLower));
    case FilterUpper:
        return edit ? QVariant(entry->FilterBandwidthUpper) : QVariant(QString::number(entry->FilterBandwidthUpper));
    case Antenna:
        return edit ? QVariant(entry->AntennaIndex) : QVariant(IndexToAntennaConverter::Convert(entry->AntennaIndex));
    default:
        return {};
    }
}

QVariant StoredFrequenciesTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return HeaderText(section);
}

Qt::ItemFlags StoredFrequenciesTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool StoredFrequenciesTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const StoredFrequencyPtr entry = Entry(index.row());
    if (!entry || role != Qt::EditRole)
        return false;
    bool ok = false;
    switch (index.column()) {
    case Frequency: {
        // Text such as "7.1 MHz" fails to convert and leaves the entry as it was. An accepted
        // frequency does not move its row; the order is next applied by sort or Refresh.
        const qulonglong frequency = value.toULongLong(&ok);
        if (ok)
            entry->FrequencyHz = frequency;
        break;
    }
    case Description:
        entry->Description = value.toString();
        ok = true;
        break;
    default: {
        const int number = value.toInt(&ok);
        if (!ok)
            break;
        if (index.column() == Demodulator)
            entry->DemodulatorIndex = number;
        else if (index.column() == FilterLower)
            entry->FilterBandwidthLower = number;
        else if (index.column() == FilterUpper)
            entry->FilterBandwidthUpper = number;
        else if (index.column() == Antenna)
            entry->AntennaIndex = number;
        else
            ok = false;
    }
    }
    // Sent after the entry has changed, since views read the cell again on this signal.
    if (ok)
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return ok;
}

void StoredFrequenciesTableModel::sort(int column, Qt::SortOrder order)
{
    // Other columns are ignored and leave both the rows and the remembered order alone.
    if (column != Frequency)
        return;
    _sortOrder = order;
    // Sorted in a copy, because _rows must keep its old order until the persistent indexes have
    // been matched to their entries below.
    std::vector<StoredFrequencyPtr> rows = _rows;
    SortRows(rows);
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<const StoredFrequencyModel*> entries;
    entries.reserve(static_cast<std::size_t>(before.size()));
    // Notes which entry each persistent index stands on. The plain pointers stay valid, as the
    // sorted rows hold the same entries.
    for (const QModelIndex& index : before)
        entries.push_back(Entry(index.row()).get());
    _rows = std::move(rows);
    std::unordered_map<const StoredFrequencyModel*, int> rowOf;
    for (std::size_t i = 0; i < _rows.size(); ++i)
        rowOf.emplace(_rows[i].get(), static_cast<int>(i));
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const auto found = rowOf.find(entries[static_cast<std::size_t>(i)]);
        // An entry that went from row 4 to row 0 takes its index along, in the same column; this
        // keeps selections on their entries and not on row numbers.
        after.append(found == rowOf.end() ? QModelIndex() : this->index(found->second, before.at(i).column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void StoredFrequenciesTableModel::Refresh(const std::vector<StoredFrequencyPtr>& all, const ListModel* list)
{
    std::vector<StoredFrequencyPtr> rows;
    if (list) {
        const QUuid id = list->Id;
        for (const StoredFrequencyPtr& entry : all) {
            // Matched by id, not by pointer; without a list no entry is taken and the table
            // becomes empty.
            if (entry->ListId == id)
                rows.push_back(entry);
        }
    }
    SortRows(rows);
    const std::optional<QUuid> shown = list ? std::optional<QUuid>(list->Id) : std::nullopt;
    // Ids are compared here too, so another ListModel object with the same id counts as the same
    // list.
    if (shown != _list) {
        // Another list: nothing of the shown rows stays.
        _list = shown;
        beginResetModel();
        _rows = std::move(rows);
        endResetModel();
        return;
    }
    Apply(std::move(rows));
}

// Before the first sort the rows keep the order of the full set. Entries of equal frequency keep
// that order in both directions, because the sort is stable and descending uses its own comparison
// instead of reversing the result.
void StoredFrequenciesTableModel::SortRows(std::vector<StoredFrequencyPtr>& rows) const
{
    if (!_sortOrder)
        return;
    const bool ascending = *_sortOrder == Qt::AscendingOrder;
    std::stable_sort(rows.begin(), rows.end(), [ascending](const StoredFrequencyPtr& a, const StoredFrequencyPtr& b) {
        return ascending ? a->FrequencyHz < b->FrequencyHz : a->FrequencyHz > b->FrequencyHz;
    });
}

void StoredFrequenciesTableModel::AllChanged()
{
    // Without rows the last index would be row -1, which is no cell.
    if (!_rows.empty())
        emit dataChanged(index(0, 0), index(static_cast<int>(_rows.size()) - 1, ColumnCount - 1));
}

void StoredFrequenciesTableModel::RowsRead()
{
    AllChanged();
}

// Tries replacement, appending and removal in turn, and resets only when none fits. Rows are
// compared by pointer, so an entry whose fields changed in place goes unnoticed here; AllChanged
// is there to announce that.
void StoredFrequenciesTableModel::Apply(std::vector<StoredFrequencyPtr> rows)
{
    const std::size_t shown = _rows.size();
    if (rows.size() == shown) {
        // The same rows, or entries replaced in their places: only those are read again, so that an
        // open editor elsewhere keeps what is typed into it.
        for (std::size_t i = 0; i < shown; ++i) {
            if (_rows[i] == rows[i])
                continue;
            _rows[i] = std::move(rows[i]);
            emit dataChanged(index(static_cast<int>(i), 0), index(static_cast<int>(i), ColumnCount - 1));
        }
        return;
    }
    // The shown rows must be the beginning of the new ones: going from 3 rows to 5 inserts rows 3
    // to 4. A new entry that sorts in between falls through to the reset.
    if (rows.size() > shown && std::equal(_rows.begin(), _rows.end(), rows.begin())) {
        beginInsertRows({}, static_cast<int>(shown), static_cast<int>(rows.size()) - 1);
        _rows = std::move(rows);
        endInsertRows();
        return;
    }
    if (rows.size() < shown) {
        // Rows taken out, the others in their order: remove the gaps from the end.
        std::vector<bool> kept(shown, false);
        std::size_t next = 0;
        // Walks both in step: with A B C D E shown and A D wanted, A and D are marked as kept.
        for (std::size_t i = 0; i < shown && next < rows.size(); ++i) {
            if (_rows[i] == rows[next]) {
                kept[i] = true;
                ++next;
            }
        }
        // Holds only if every wanted row was found in order; otherwise entries were also added or
        // moved, and a reset is needed.
        if (next == rows.size()) {
            // Going from the end keeps the lower row numbers valid. In the example row 4 goes
            // first, then rows 1 to 2 as one block.
            for (std::size_t end = shown; end > 0;) {
                if (kept[end - 1]) {
                    --end;
                    continue;
                }
                std::size_t first = end - 1;
                while (first > 0 && !kept[first - 1])
                    --first;
                beginRemoveRows({}, static_cast<int>(first), static_cast<int>(end) - 1);
                _rows.erase(_rows.begin() + static_cast<std::ptrdiff_t>(first),
                            _rows.begin() + static_cast<std::ptrdiff_t>(end));
                endRemoveRows();
                end = first;
            }
            return;
        }
    }
    // No narrower change fits, so views drop their selection and read everything again.
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
}

StoredFrequencyPtr StoredFrequenciesTableModel::Entry(int row) const
{
    if (row < 0 || row >= static_cast<int>(_rows.size()))
        return nullptr;
    return _rows[static_cast<std::size_t>(row)];
}

// Finds the row by identity, so a different object with equal fields gives -1.
int StoredFrequenciesTableModel::RowOf(const StoredFrequencyModel* entry) const
{
    if (!entry)
        return -1;
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        if (_rows[i].get() == entry)
            return static_cast<int>(i);
    }
    return -1;
}
