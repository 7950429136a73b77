/*
 * Feeds StoredFrequenciesTableModel a vector holding the entries of several lists and checks which
 * rows and signals come out for one of them. Refresh takes the whole vector plus the list to show,
 * so filtering and the comparison with the rows already shown happen inside the table. The first
 * test follows the signals through a chain of Refresh calls in which each step builds on the rows
 * left by the one before. The second covers sorting, the place of new entries under a sort, and
 * edits through setData.
 */
#include "modules/memory-lists/StoredFrequenciesTableModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Two lists and one shared vector, so that a test can mix entries of both and see that the table
// shows those whose ListId matches.
struct Rows
{
    ListPtr list = std::make_shared<ListModel>(QUuid::createUuid(), QStringLiteral("A"), true, false);
    ListPtr other = std::make_shared<ListModel>(QUuid::createUuid(), QStringLiteral("B"), true, false);
    std::vector<StoredFrequencyPtr> all;

    StoredFrequencyPtr Add(std::uint64_t frequency, const ListPtr& in)
    {
        all.push_back(std::make_shared<StoredFrequencyModel>(frequency, in->Id, QStringLiteral(""), 0, 0, 0, 0));
        return all.back();
    }
};

} // namespace

TEST(StoredFrequenciesTable, RefreshAnnouncesOnlyWhatChangedSoThatTheViewKeepsItsSelection)
{
    Rows rows;
    for (std::uint64_t f : {3u, 1u, 2u})
        rows.Add(f * 1000000, rows.list);
    rows.Add(9000000, rows.other);
    StoredFrequenciesTableModel table;
    table.Refresh(rows.all, rows.list.get());
    ASSERT_EQ(table.rowCount(), 3);
    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&table, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&table, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);

    table.Refresh(rows.all, rows.list.get()); // nothing new
    EXPECT_EQ(reset.count() + inserted.count() + removed.count() + changed.count(), 0);

    rows.Add(4000000, rows.list);
    table.Refresh(rows.all, rows.list.get());
    ASSERT_EQ(inserted.count(), 1);
    // Argument 1 of rowsInserted is the first new row: three rows were shown, 0 to 2, so the
    // appended entry lands at 3.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 3);

    rows.all.erase(rows.all.begin()); // the first row
    // The vector is now 1, 2, 9, 4 MHz, so this takes out 2 MHz. The table showed 3, 1, 2, 4; the
    // removed rows 0 and 2 are not adjacent, hence two rowsRemoved signals.
    rows.all.erase(rows.all.begin() + 1);
    table.Refresh(rows.all, rows.list.get());
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.Entry(0)->FrequencyHz, 1000000u);

    // The table shares its entries with the vector, so editing in place would change the shown row
    // before Refresh could compare. A copy in the same position must be told as a change of row 0.
    rows.all.front() = std::make_shared<StoredFrequencyModel>(*rows.all.front());
    rows.all.front()->FrequencyHz = 1500000;
    table.Refresh(rows.all, rows.list.get());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 0);
    EXPECT_EQ(reset.count(), 0);

    // Another list is a different set of rows, so here a reset is expected; a null list shows no
    // rows.
    table.Refresh(rows.all, rows.other.get());
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(table.rowCount(), 1);
    table.Refresh(rows.all, nullptr);
    EXPECT_EQ(table.rowCount(), 0);
}

TEST(StoredFrequenciesTable, OnlyTheFrequencySortsAndEditsWriteTheEntry)
{
    Rows rows;
    for (std::uint64_t f : {3u, 1u, 2u})
        rows.Add(f * 1000000, rows.list);
    StoredFrequenciesTableModel table;
    table.Refresh(rows.all, rows.list.get());
    // Column 1 does not sort: the rows stay in stored order 3, 1, 2.
    table.sort(1, Qt::AscendingOrder);
    EXPECT_EQ(table.Entry(0)->FrequencyHz, 3000000u);
    table.sort(0, Qt::AscendingOrder);
    EXPECT_EQ(table.Entry(0)->FrequencyHz, 1000000u);
    table.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(table.Entry(0)->FrequencyHz, 3000000u);
    // A stored entry joins in its sorted place.
    rows.Add(2500000, rows.list);
    // Descending order becomes 3, 2.5, 2, 1 MHz, which puts the new entry in row 1 although it is
    // last in the vector.
    table.Refresh(rows.all, rows.list.get());
    EXPECT_EQ(table.Entry(1)->FrequencyHz, 2500000u);

    EXPECT_TRUE(table.setData(table.index(0, 1), QStringLiteral("<i>note</i>")));
    EXPECT_EQ(table.Entry(0)->Description, "<i>note</i>");
    EXPECT_TRUE(table.setData(table.index(0, 3), -2700));
    EXPECT_EQ(table.Entry(0)->FilterBandwidthLower, -2700);
    EXPECT_TRUE(table.setData(table.index(0, 0), QVariant::fromValue<qulonglong>(2000000000)));
    EXPECT_EQ(table.Entry(0)->FrequencyHz, 2000000000u);
    // Text is refused for column 2, and setData reports that by returning false.
    EXPECT_FALSE(table.setData(table.index(0, 2), QStringLiteral("AM")));
    EXPECT_EQ(table.headerData(5, Qt::Horizontal).toString(), "Antenna");
    EXPECT_EQ(StoredFrequenciesTableModel::HeaderText(-1), "Unknown Column");
}
