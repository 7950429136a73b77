#include "viewmodels/DockHostState.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// The window arrangement stored with a layout of tests/fixtures/layouts, as the program saved it:
// "receiver-pane-among-tabs" after Diversity was dropped as a tab beside Primary SP, and
// "receiver-pane-lost" after a virtual receiver was then added, which left both receiver panes inside
// that group of tabs with no tab of their own.
QByteArray StoredArrangement(const char* name)
{
    QFile file(QStringLiteral(ORVANTA_TEST_FIXTURES "/layouts/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject layout = QJsonDocument::fromJson(file.readAll()).object()["Layout"].toObject();
    return QByteArray::fromBase64(layout["HostState"].toString().toLatin1());
}

} // namespace

TEST(DockHostState, ReadsTheStoredArrangementAndWritesItBackAsItWas)
{
    for (const char* name : {"receiver-pane-among-tabs.json", "receiver-pane-lost.json"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = StoredArrangement(name);
        ASSERT_FALSE(bytes.isEmpty());
        const auto state = DockHostState::Read(bytes);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->Write(), bytes);
        // Every cut short of the end is no state.
        for (qsizetype size : {qsizetype(0), qsizetype(7), qsizetype(9), bytes.size() / 2})
            EXPECT_FALSE(DockHostState::Read(bytes.left(size))) << size;
    }
    EXPECT_FALSE(DockHostState::Read("shell"));
    EXPECT_FALSE(DockHostState::Read(QByteArray::fromBase64("AAAA/w==")));
}

TEST(DockHostState, TellsWhichPanesShowDocked)
{
    const struct
    {
        const char* name;
        const char* pane;
        bool docked;
    } cases[] = {
        // Behind Diversity's tab, and inside the group with no tab at all.
        {"receiver-pane-among-tabs.json", "MainSP", false},
        {"receiver-pane-lost.json", "MainSP", false},
        {"receiver-pane-lost.json", "VRX-MainSP-VRX0", false},
        {"receiver-pane-lost.json", "Frequencies", true},
        {"receiver-pane-lost.json", "AuxSP", false},
        // Hidden, and never entered.
        {"receiver-pane-lost.json", "TimedRecordings", false},
        {"receiver-pane-lost.json", "SecondarySP", false},
    };
    for (const auto& c : cases) {
        const auto state = DockHostState::Read(StoredArrangement(c.name));
        ASSERT_TRUE(state) << c.name;
        EXPECT_EQ(state->ShowsDocked(QString::fromLatin1(c.pane)), c.docked) << c.name << " " << c.pane;
    }
}

TEST(DockHostState, APaneDockedAtTheTopLeftShowsAndTheOthersStayWhereTheyWere)
{
    auto state = DockHostState::Read(StoredArrangement("receiver-pane-lost.json"));
    ASSERT_TRUE(state);
    state->DropPanes([](const QString& id) { return id == "MainSP" || id.startsWith("VRX-"); });
    EXPECT_FALSE(state->ShowsDocked("MainSP"));
    state->DockAtTopLeft("MainSP");

    const auto again = DockHostState::Read(state->Write());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->ShowsDocked("MainSP"));
    EXPECT_TRUE(again->ShowsDocked("Frequencies"));
    // Alone in the group of tabs that held the receiver panes, Diversity stays in its place without
    // it; the spectra keep their own group.
    EXPECT_TRUE(again->ShowsDocked("Diversity"));
    EXPECT_FALSE(again->ShowsDocked("AuxSP"));
    EXPECT_FALSE(again->ShowsDocked("VRX-MainSP-VRX0"));

    // Without any dock area, the pane makes the left one.
    state->DropPanes([](const QString&) { return true; });
    EXPECT_FALSE(state->ShowsDocked("Frequencies"));
    state->DockAtTopLeft("MainSP");
    EXPECT_TRUE(DockHostState::Read(state->Write())->ShowsDocked("MainSP"));
}
