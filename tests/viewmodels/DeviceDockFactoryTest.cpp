#include "LayoutTestSupport.h"

#include "viewmodels/DockLayoutSerializer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <stdexcept>

namespace {

QString Document(const QString& version, const QString& layout)
{
    return QStringLiteral(R"({"Version": %1, "Layout": %2})").arg(version, layout);
}

// The stored text with a change made to its JSON.
QString Changed(const QString& layout, const std::function<void(QJsonObject&)>& change)
{
    QJsonObject root = QJsonDocument::fromJson(layout.toUtf8()).object();
    change(root);
    return QString::fromUtf8(QJsonDocument(root).toJson());
}

// Applies `change` to the pane of that id wherever it sits in the tree.
bool ChangePane(QJsonObject& dock, const QString& id, const std::function<void(QJsonObject&)>& change)
{
    for (const char* list : {"VisibleDockables", "HiddenDockables"}) {
        QJsonArray items = dock[list].toArray();
        for (qsizetype i = 0; i < items.size(); ++i) {
            QJsonObject item = items[i].toObject();
            const bool found = item["Id"].toString() == id && !item.contains("VisibleDockables")
                                   ? (change(item), true)
                                   : ChangePane(item, id, change);
            if (found) {
                items[i] = item;
                dock[list] = items;
                return true;
            }
        }
    }
    return false;
}

QStringList Ids(const QList<IDockable*>& dockables)
{
    QStringList ids;
    for (const IDockable* dockable : dockables)
        ids.append(dockable->Id());
    return ids;
}

} // namespace

TEST_F(LayoutTest, TheDefaultLayoutHoldsTheReceiverPaneAndTheToolPanes)
{
    Open();
    RootDock* root = window->Layout();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Id(), "Root");
    EXPECT_FALSE(root->IsCollapsable());
    EXPECT_EQ(root->ActiveDockable(), root->VisibleDockables().value(0));

    MainRadioViewModel& pane = MainPane();
    EXPECT_EQ(pane.Title(), "Primary SP");
    EXPECT_FALSE(pane.CanClose() || pane.CanPin() || pane.CanFloat());
    EXPECT_EQ(pane.Controller(), primary);
    EXPECT_EQ(pane.MainWindowViewModel(), window.get());
    auto* paneDock = qobject_cast<ToolDock*>(pane.parent());
    ASSERT_NE(paneDock, nullptr);
    EXPECT_EQ(paneDock->Proportion(), 1.0);
    EXPECT_EQ(paneDock->DockAlignment(), ToolDock::Alignment::Top);
    EXPECT_EQ(paneDock->ActiveDockable(), &pane);
    auto* receiverArea = qobject_cast<ProportionalDock*>(paneDock->parent());
    ASSERT_NE(receiverArea, nullptr);
    EXPECT_EQ(receiverArea->DockOrientation(), ProportionalDock::Orientation::Vertical);
    EXPECT_FALSE(receiverArea->IsCollapsable());
    // Receiver area, in the left column, in the provider's outer dock.
    EXPECT_EQ(receiverArea->parent()->parent(), root->VisibleDockables().value(0));

    EXPECT_EQ(Factory().GetDockableLocator()->Ids(),
              QStringList({"Root", "MainSP", "Frequencies", "AuxSP", "AudioSP", "WFMMPX", "RDS", "Recording",
                           "Diversity", "IqPlayback", "AGC", "Profiles", "TimedRecordings"}));
    EXPECT_EQ(Ids(root->HiddenDockables()), QStringList{"TimedRecordings"});
    EXPECT_THROW(Factory().CreateController(), std::logic_error);
    QList<IDockable*> found{&pane};
    EXPECT_FALSE(Factory().FindDocksByPrefix("VRX-", found));
    EXPECT_TRUE(found.isEmpty());
}

TEST_F(LayoutTest, AStoredLayoutReadsBackAsItWasWritten)
{
    Open();
    RootDock* root = window->Layout();
    // A floating window with one pane, and the shell's own state.
    IDockable* rds = Factory().GetDockableLocator()->Find("RDS");
    Factory().RemoveDockable(rds, false);
    auto* floating = Factory().CreateDockWindow();
    floating->SetId("Float1");
    floating->SetGeometry(10, 20, 300, 200.5);
    RootDock* floatingRoot = Factory().CreateRootDock();
    ToolDock* floatingDock = Factory().CreateToolDock();
    floatingDock->AddVisibleDockable(rds);
    floatingDock->SetActiveDockable(rds);
    floatingRoot->AddVisibleDockable(floatingDock);
    floatingRoot->SetActiveDockable(floatingDock);
    floating->SetLayout(floatingRoot);
    root->AddWindow(floating);
    root->SetHostState("AAAA/w==");
    const QString stored = Factory().SerialiseLayout();
    ASSERT_FALSE(stored.isEmpty());

    window.reset();
    provider.PanesMade = 0;
    Open(Document("\"0\"", stored));
    EXPECT_TRUE(Factory().RestoreError().isEmpty()) << Factory().RestoreError().toStdString();
    EXPECT_EQ(Factory().SerialiseLayout(), stored);
    EXPECT_EQ(provider.PanesMade, 11);
    EXPECT_EQ(MainPane().Controller(), primary);
    EXPECT_EQ(window->Layout()->Windows().size(), 1);
    EXPECT_TRUE(Factory().GetDockableLocator()->Contains("RDS"));
}

TEST_F(LayoutTest, AStoredLayoutThatCannotBeUsedGivesTheDefaultLayout)
{
    Open();
    const QString defaults = Factory().SerialiseLayout();
    const QString valid = defaults;
    const QString noActive = Changed(valid, [](QJsonObject& root) { root["ActiveDockable"] = QJsonValue(); });
    const QString evil = Changed(valid, [](QJsonObject& root) {
        ChangePane(root, "Frequencies", [](QJsonObject& pane) { pane["$type"] = "QProcess"; });
    });
    const QString twoMain = Changed(valid, [](QJsonObject& root) {
        ChangePane(root, "Frequencies", [](QJsonObject& pane) {
            pane["$type"] = "MainRadioViewModel";
            pane["Id"] = "MainSP";
        });
    });
    const QString noMain = Changed(valid, [](QJsonObject& root) {
        ChangePane(root, "MainSP", [](QJsonObject& pane) { pane["$type"] = "TestToolPane"; });
    });
    const QString sameIds = Changed(
        valid, [](QJsonObject& root) { ChangePane(root, "AudioSP", [](QJsonObject& pane) { pane["Id"] = "AuxSP"; }); });

    const struct
    {
        const char* what;
        QString text;
    } cases[] = {
        {"null", QStringLiteral("null")},
        {"not JSON", QStringLiteral("{\"Version\": \"0\", \"Layout\": {")},
        {"negative version", Document("\"-1\"", valid)},
        {"version not a number", Document("\"x\"", valid)},
        {"no version", QStringLiteral(R"({"Layout": %1})").arg(valid)},
        {"layout not an object", Document("\"0\"", "5")},
        {"no layout", Document("\"0\"", "null")},
        {"no active dockable", Document("\"0\"", noActive)},
        {"unknown kind", Document("\"0\"", evil)},
        {"no MainSP", Document("\"0\"", noMain)},
        {"two MainSP", Document("\"0\"", twoMain)},
        {"two panes of one id", Document("\"0\"", sameIds)},
        {"a root that is a pane", Document("\"0\"", R"({"$type": "MainRadioViewModel", "Id": "MainSP"})")},
    };
    for (const auto& c : cases) {
        window.reset();
        Open(c.text);
        ASSERT_NE(Factory().MainPane(), nullptr) << c.what;
        EXPECT_EQ(Factory().SerialiseLayout(), defaults) << c.what;
    }

    // A whole version with white space or a sign is accepted.
    for (const char* version : {"\" 0 \"", "\"+3\""}) {
        window.reset();
        Open(Document(version, valid));
        EXPECT_TRUE(Factory().RestoreError().isEmpty()) << version;
    }
}

TEST_F(LayoutTest, SessionPanesOfAStoredLayoutAreLeftOut)
{
    Open();
    MainPane().AddSecondaryDevice();
    auto* vrxPane = new MainRadioViewModel(services.Services());
    Factory().AddDockable(vrxPane, "VRX-MainSP-VRX0", "Primary SP - VRX0", true);
    const QString stored = Factory().SerialiseLayout();
    ASSERT_TRUE(stored.contains("VRX-MainSP-VRX0") && stored.contains("SecondarySP"));

    window.reset();
    Open(Document("\"0\"", stored));
    EXPECT_TRUE(Factory().RestoreError().isEmpty());
    const QString restored = Factory().SerialiseLayout();
    EXPECT_FALSE(restored.contains("VRX-") || restored.contains("SecondarySP"));
    EXPECT_NE(Factory().MainPane(), nullptr);
}

TEST_F(LayoutTest, AddedPanesStackBelowTheReceiverPane)
{
    Open();
    QList<ToolDock*> docks;
    for (int n = 0; n < 3; ++n) {
        auto* pane = new TestToolPane();
        docks.append(Factory().AddDockable(pane, QStringLiteral("VRX-MainSP-VRX%1").arg(n),
                                           QStringLiteral("Primary SP - VRX%1").arg(n), true));
        EXPECT_EQ(pane->CanClose(), true);
        EXPECT_FALSE(pane->CanPin());
        EXPECT_TRUE(pane->CanFloat());
    }
    EXPECT_EQ(docks.at(0)->Proportion(), 1.0);
    EXPECT_EQ(docks.at(1)->Proportion(), 0.5);
    EXPECT_EQ(docks.at(2)->Proportion(), static_cast<double>(0.33333334f));
    auto* area = qobject_cast<DockBase*>(docks.at(0)->parent());
    ASSERT_NE(area, nullptr);
    const auto& children = area->VisibleDockables();
    ASSERT_EQ(children.size(), 7);
    for (int n : {1, 3, 5})
        EXPECT_NE(qobject_cast<ProportionalDockSplitter*>(children.at(n)), nullptr);
    EXPECT_EQ(docks.at(0)->DockAlignment(), ToolDock::Alignment::Bottom);

    QList<IDockable*> found;
    EXPECT_TRUE(Factory().FindDocksByPrefix("VRX-", found));
    EXPECT_EQ(Ids(found), QStringList({"VRX-MainSP-VRX0", "VRX-MainSP-VRX1", "VRX-MainSP-VRX2"}));

    // Removing one takes its dock and splitter along, and its locator entry.
    IDockable* middle = found.at(1);
    Factory().RemoveDockable(middle);
    EXPECT_EQ(middle->parent(), nullptr);
    EXPECT_FALSE(Factory().GetDockableLocator()->Contains("VRX-MainSP-VRX1"));
    EXPECT_EQ(area->VisibleDockables().size(), 5);
    delete middle;
    Factory().RemoveDockableById("no such pane");
    EXPECT_EQ(area->VisibleDockables().size(), 5);
}
