/*
 * Checks the plain records for bands, filter presets, servers, keypad actions and virtual
 * receivers. They hold values as given, without checks, so the tests cover what a new record
 * contains, which constants are fixed at compile time, and what copies of a preset share.
 */
#include "models/AvailableServerModel.h"
#include "models/Band.h"
#include "models/FilterPreset.h"
#include "models/Keypad.h"
#include "models/VirtualReceiverModel.h"

#include <gtest/gtest.h>
#include <type_traits>

TEST(Band, StartsEmptyOrHoldsTheNineValuesAsGiven)
{
    const Band empty;
    EXPECT_EQ(empty.StartFrequencyHz, 0u);
    EXPECT_EQ(empty.HdrCenterFrequency, 0u);
    EXPECT_FALSE(empty.InUse);
    EXPECT_EQ(empty.IARURegion, IARU::Region::None);
    EXPECT_TRUE(empty.Name.isNull());

    // 2e7 and 2.05e7 stand side by side in the argument list and are easily swapped; BandwidthHz
    // is the second of them.
    const Band band(Band::Groups::Broadcast, QStringLiteral("FM"), 87500000, 2e7, 2.05e7, 98000000,
                    ITessaroBackend::Demodulator::WFM, IARU::Region::Africa, true);
    EXPECT_EQ(band.Group, Band::Groups::Broadcast);
    EXPECT_EQ(band.Name, QStringLiteral("FM"));
    EXPECT_EQ(band.BandwidthHz, 2.05e7);
    EXPECT_EQ(band.HdrCenterFrequency, 98000000u);
    EXPECT_EQ(band.Demodulator, ITessaroBackend::Demodulator::WFM);
    EXPECT_EQ(band.IARURegion, IARU::Region::Africa);
    EXPECT_TRUE(band.InUse);
}

TEST(FilterPreset, NamesNotifyTheirViewsOfReplacements)
{
    FilterPreset preset;
    // A new preset has no list of names, so one must be assigned before the pointer is used.
    EXPECT_FALSE(preset.FilterDisplayNames);
    preset.FilterDisplayNames = std::make_shared<QStringListModel>(
        QStringList{QStringLiteral("2.4 kHz"), QStringLiteral("3 kHz"), QStringLiteral("6 kHz"),
                    QStringLiteral("9 kHz"), QStringLiteral("Custom")});
    preset.FilterBandwidth = {2400, 3000, 6000, 9000};
    // The last name, "Custom", has no bandwidth of its own: five names go with four widths. Code
    // that uses a row as an index into the widths must leave out the last row.
    EXPECT_EQ(preset.FilterBandwidth.size(), preset.FilterDisplayNames->rowCount() - 1);
    int replaced = -1;
    QObject::connect(preset.FilterDisplayNames.get(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex&) { replaced = from.row(); });
    // Copying a preset copies the pointer, not the names. Replacing row 4 through the copy
    // therefore signals the views of the original and changes its list too, even though the copy
    // is const.
    const FilterPreset copy = preset;
    copy.FilterDisplayNames->setData(copy.FilterDisplayNames->index(4), QStringLiteral("12.5 kHz"));
    EXPECT_EQ(replaced, 4);
    EXPECT_EQ(preset.FilterDisplayNames->stringList().last(), QStringLiteral("12.5 kHz"));
}

TEST(AvailableServerModel, StartsWithoutPortAndTexts)
{
    const AvailableServerModel server;
    EXPECT_EQ(server.Port, 0);
    EXPECT_TRUE(server.DisplayName.isNull() && server.IpAddress.isNull() && server.HostName.isNull() &&
                server.UserName.isNull() && server.Password.isNull() && server.HashedPassword.isNull());
    EXPECT_FALSE(server.PasswordModified || server.NZeph);
    static_assert(!std::is_default_constructible_v<Keypad>);
    // The numbers of these actions are fixed, so inserting one ahead of them stops the build.
    static_assert(static_cast<int>(Keypad::Actions::Dot) == 4 && static_cast<int>(Keypad::Actions::kHz) == 2);
}

TEST(VirtualReceiverModel, StartsEmptyAndKeepsItsConstantBounds)
{
    VirtualReceiverModel model;
    // These defaults differ from those of RadioDeviceModel, which starts with a scale of 1 and an
    // empty map; here the scale is 0 and the map pointer is unset.
    EXPECT_EQ(model.ViewScale, 0.0f);
    EXPECT_FALSE(model.CustomFilterBandwidths);
    // 50 is above the maximum of 0 asserted below and is still stored as given.
    model.DisplayTopLevel = 50;
    EXPECT_EQ(model.DisplayTopLevel, 50);
    static_assert(
        VirtualReceiverModel::DisplayTopLevelMin() == -80 && VirtualReceiverModel::DisplayTopLevelMax() == 0 &&
        VirtualReceiverModel::DisplayBottomLevelMin() == -160 && VirtualReceiverModel::DisplayBottomLevelMax() == -80 &&
        VirtualReceiverModel::AuxDisplayBottomLevelMin() == -160 &&
        VirtualReceiverModel::AuxDisplayBottomLevelMax() == -100 &&
        VirtualReceiverModel::AuxDisplayTopLevelMin() == -100 && VirtualReceiverModel::AuxDisplayTopLevelMax() == 0 &&
        VirtualReceiverModel::AgcRefLevelMin() == 20.0f && VirtualReceiverModel::AgcRefLevelMax() == 120.0f &&
        VirtualReceiverModel::IfGainReductionMin() == 20 && VirtualReceiverModel::IfGainReductionMax() == 59 &&
        VirtualReceiverModel::DisplayFftRateMin() == 0 && VirtualReceiverModel::DisplayFftRateMax() == 60);
}
