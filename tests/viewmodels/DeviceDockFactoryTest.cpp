/*
 * Checks how the dock factory builds its default pane tree, writes it as JSON and rebuilds it from
 * stored text that may be damaged. The usual path is to open a window, serialise its layout, alter
 * the JSON, reset the window and open again with the altered text. A stored layout is then kept
 * whole, repaired with a line in RestoreDropped, or given up for the default one with a
 * RestoreError, and the tests tell these apart. The provider's counters show how many panes and
 * default layouts were made on the way.
 */
#include "LayoutTestSupport.h"

#include "viewmodels/DockHostState.h"
#include "viewmodels/DockLayoutSerializer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <functional>
#include <stdexcept>

namespace {

// Both arguments are pasted in as raw JSON, so a version that is a text must bring its own quotes,
// and a layout may be null or 5. This form of arg fills both places in one pass, so a percent sign
// inside the version is not taken for a place marker.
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
    // The visible list is searched before the hidden one, and the search ends at the first match.
    // With an id in both lists of the root, the visible pane is the one changed.
    for (const char* list : {"VisibleDockables", "HiddenDockables"}) {
        QJsonArray items = dock[list].toArray();
        for (qsizetype i = 0; i < items.size(); ++i) {
            QJsonObject item = items[i].toObject();
            // A dock is told from a pane by its VisibleDockables member, so a dock with the same
            // id is searched and not changed. The comma runs the change and makes the expression
            // true.
            const bool found = item["Id"].toString() == id && !item.contains("VisibleDockables")
                                   ? (change(item), true)
                                   : ChangePane(item, id, change);
            if (found) {
                // QJson values are copies, so the changed item is put back into its list and the
                // list into its dock, level by level on the way out of the recursion.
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

    // The root and twelve panes. TimedRecordings is among them although it is hidden, so being in
    // the locator does not mean being shown.
    EXPECT_EQ(Factory().GetDockableLocator()->Ids(),
              QStringList({"Root", "MainSP", "Frequencies", "AuxSP", "AudioSP", "WFMMPX", "RDS", "Recording",
                           "Diversity", "IqPlayback", "AGC", "Profiles", "TimedRecordings"}));
    EXPECT_EQ(Ids(root->HiddenDockables()), QStringList{"TimedRecordings"});
    EXPECT_THROW(Factory().CreateController(), std::logic_error);
    // The list starts with a pane in it, to show that a search without a match returns false and
    // also empties what it was given.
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
    // The pane leaves its docked place before it goes into the floating dock, so that the tree
    // holds it once.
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

    // The old window goes before the new one is opened, so what is read afterwards comes from the
    // stored text and not from the first tree.
    window.reset();
    provider.PanesMade = 0;
    Open(Document("\"0\"", stored));
    EXPECT_TRUE(Factory().RestoreError().isEmpty()) << Factory().RestoreError().toStdString();
    // Comparing the two texts covers whatever is stored at once, so a member added to the layout
    // is checked without a new expectation here.
    EXPECT_EQ(Factory().SerialiseLayout(), stored);
    // Eleven is the twelve panes less MainSP, which the provider does not make. A higher count
    // would mean panes made twice or a default layout built as well.
    EXPECT_EQ(provider.PanesMade, 11);
    EXPECT_EQ(MainPane().Controller(), primary);
    EXPECT_EQ(window->Layout()->Windows().size(), 1);
    EXPECT_TRUE(Factory().GetDockableLocator()->Contains("RDS"));
}

TEST_F(LayoutTest, AStoredLayoutThatCannotBeUsedGivesTheDefaultLayout)
{
    Open();
    // Both the yardstick and the raw material: most cases below spoil this same text, and the
    // layout that comes out must equal it again.
    const QString defaults = Factory().SerialiseLayout();
    const QString valid = defaults;
    const QString noActive = Changed(valid, [](QJsonObject& root) { root["ActiveDockable"] = QJsonValue(); });
    const QString noMain = Changed(valid, [](QJsonObject& root) {
        // The id MainSP is still there, but on a tool pane, so the id alone does not make a
        // receiver pane.
        ChangePane(root, "MainSP", [](QJsonObject& pane) { pane["$type"] = "TestToolPane"; });
    });
    // No child has that number. On the root this costs the whole layout, while a later test has
    // the same value on an inner dock repaired.
    const QString badActive = Changed(valid, [](QJsonObject& root) { root["ActiveDockable"] = 999; });

    // `givenUp`: a stored layout that the program gives up (and says why); the others are none.
    const struct
    {
        const char* what;
        QString text;
        bool givenUp;
    } cases[] = {
        {"null", QStringLiteral("null"), false},
        {"empty", QStringLiteral(""), false},
        {"white space", QStringLiteral(" \n\t "), false},
        {"no layout", Document("\"0\"", "null"), false},
        {"not JSON", QStringLiteral("{\"Version\": \"0\", \"Layout\": {"), true},
        {"negative version", Document("\"-1\"", valid), true},
        {"version not a number", Document("\"abc\"", valid), true},
        {"no version", QStringLiteral(R"({"Layout": %1})").arg(valid), true},
        {"layout not an object", Document("\"0\"", "5"), true},
        {"no active dockable", Document("\"0\"", noActive), true},
        {"an active dockable that is none", Document("\"0\"", badActive), true},
        {"no MainSP", Document("\"0\"", noMain), true},
        {"a root that is a pane", Document("\"0\"", R"({"$type": "MainRadioViewModel", "Id": "MainSP"})"), true},
    };
    for (const auto& c : cases) {
        window.reset();
        Open(c.text);
        ASSERT_NE(Factory().MainPane(), nullptr) << c.what;
        EXPECT_EQ(Factory().SerialiseLayout(), defaults) << c.what;
        EXPECT_EQ(Factory().RestoreError().isEmpty(), !c.givenUp) << c.what;
    }

    // A whole version with white space or a sign is accepted.
    for (const char* version : {"\" 0 \"", "\"+3\""}) {
        window.reset();
        Open(Document(version, valid));
        // The layout inside equals the default, so comparing the trees would tell nothing; the
        // empty error shows that the stored text was accepted. The +3 also shows that a version
        // other than 0 is taken.
        EXPECT_TRUE(Factory().RestoreError().isEmpty()) << version;
    }
}

TEST_F(LayoutTest, OneBadValueOrPaneIsLeftOutAndTheRestOfTheArrangementKept)
{
    Open();
    // The user's own arrangement: the Frequencies dock at a third of its column.
    const QString custom = Changed(Factory().SerialiseLayout(), [](QJsonObject& root) {
        ChangePane(root, "MainSP", [](QJsonObject&) {});
        // The dock lies at child 0 of the root, child 0 of that and child 2 of that. The steps
        // down take copies, so they are stored back from the innermost outwards; leaving one out
        // would lose the 0.33.
        QJsonObject content = root["VisibleDockables"].toArray()[0].toObject();
        QJsonArray columns = content["VisibleDockables"].toArray();
        QJsonObject left = columns[0].toObject();
        QJsonArray leftChildren = left["VisibleDockables"].toArray();
        QJsonObject frequencies = leftChildren[2].toObject();
        frequencies["Proportion"] = 0.33;
        leftChildren[2] = frequencies;
        left["VisibleDockables"] = leftChildren;
        columns[0] = left;
        content["VisibleDockables"] = columns;
        QJsonArray rootChildren = root["VisibleDockables"].toArray();
        rootChildren[0] = content;
        root["VisibleDockables"] = rootChildren;
    });
    // The 0.33 is the mark that the loop below looks for in the restored text, so it must really
    // be there before anything is damaged.
    ASSERT_TRUE(custom.contains("0.33"));
    // Starts from the untouched custom text at every use, so a case holds its own change and no
    // trace of the case before.
    const auto pane = [&custom](const char* id, const std::function<void(QJsonObject&)>& change) {
        return Changed(custom, [&](QJsonObject& root) { ChangePane(root, id, change); });
    };
    // The dock that holds Aux SP, changed.
    const auto auxDock = [&custom](const std::function<void(QJsonObject&)>& change) {
        return Changed(custom, [&](QJsonObject& root) {
            const std::function<bool(QJsonObject&)> find = [&](QJsonObject& dock) {
                QJsonArray children = dock["VisibleDockables"].toArray();
                for (qsizetype i = 0; i < children.size(); ++i) {
                    QJsonObject child = children[i].toObject();
                    if (child["Id"].toString() == "AuxSP") {
                        // Works on the dock around AuxSP and returns without writing children
                        // back, so a change that replaces the dock's own list, as the prepended
                        // entry does, is not overwritten.
                        change(dock);
                        return true;
                    }
                    if (find(child)) {
                        children[i] = child;
                        dock["VisibleDockables"] = children;
                        return true;
                    }
                }
                return false;
            };
            find(root);
        });
    };

    const struct
    {
        const char* what;
        QString layout;
        const char* goneId; // a pane left out, or none
        const char* note;   // in what the user is told
    } cases[] = {
        {"a pane of an unknown kind", pane("Frequencies", [](QJsonObject& p) { p["$type"] = "QProcess"; }),
         "Frequencies", "QProcess"},
        {"a pane of no kind", pane("RDS", [](QJsonObject& p) { p.remove("$type"); }), "RDS", "RDS"},
        {"a kind the program does not make", pane("Profiles", [](QJsonObject& p) { p["$type"] = "NoSuchPane"; }),
         "Profiles", "NoSuchPane"},
        {"a second MainSP",
         pane("Diversity",
              [](QJsonObject& p) {
                  // Diversity's entry takes over the kind and id of the receiver pane. The id that
                  // must be gone is Diversity, while the real MainSP stays.
                  p["$type"] = "MainRadioViewModel";
                  p["Id"] = "MainSP";
              }),
         "Diversity", "MainSP"},
        {"two panes of one id", pane("AudioSP", [](QJsonObject& p) { p["Id"] = "AuxSP"; }), "AudioSP", "AuxSP"},
        {"a flag of the wrong kind", pane("Recording", [](QJsonObject& p) { p["CanClose"] = 3; }), nullptr, "CanClose"},
        {"a title of the wrong kind", pane("AGC", [](QJsonObject& p) { p["Title"] = 7; }), nullptr, "Title"},
        {"an active dockable outside its dock", auxDock([](QJsonObject& d) { d["ActiveDockable"] = 999; }), nullptr,
         "ActiveDockable"},
        {"a proportion that is no number", auxDock([](QJsonObject& d) { d["Proportion"] = "abc"; }), nullptr,
         "Proportion"},
        {"an alignment outside its range", auxDock([](QJsonObject& d) { d["Alignment"] = 9; }), nullptr, "Alignment"},
        {"an entry that is no dockable", auxDock([](QJsonObject& d) {
             // A bare number goes in front of the real panes. It is skipped and reported, and the
             // entries behind it must still be read, since AuxSP is looked for below.
             QJsonArray children = d["VisibleDockables"].toArray();
             children.prepend(5);
             d["VisibleDockables"] = children;
         }),
         nullptr, "not a dockable"},
        {"a floating window without a tree",
         Changed(custom,
                 [](QJsonObject& root) {
                     root["Windows"] = QJsonArray{QJsonObject{{"$type", "DockWindow"}, {"Id", "W"}, {"X", 1}}};
                 }),
         nullptr, "floating window"},
    };
    for (const auto& c : cases) {
        window.reset();
        provider.PanesMade = 0;
        Open(Document("\"0\"", c.layout));
        ASSERT_NE(Factory().MainPane(), nullptr) << c.what;
        // RestoreError is for a layout given up as a whole; one that was only repaired reports in
        // RestoreDropped instead.
        EXPECT_TRUE(Factory().RestoreError().isEmpty()) << c.what << ": " << Factory().RestoreError().toStdString();
        const QString restored = Factory().SerialiseLayout();
        EXPECT_TRUE(restored.contains("0.33")) << c.what << ": the user's arrangement is kept";
        const QString dropped = Factory().RestoreDropped().join(QStringLiteral("; "));
        // Only a fragment is compared, such as the kind, id or member name that the message has to
        // mention, so the rest of its wording is free to change.
        EXPECT_TRUE(dropped.contains(QLatin1String(c.note))) << c.what << ": " << dropped.toStdString();
        if (c.goneId) {
            EXPECT_FALSE(Factory().GetDockableLocator()->Contains(QLatin1String(c.goneId)) &&
                         QLatin1StringView(c.goneId) != QLatin1StringView("MainSP"))
                << c.what;
        }
        // No case removes these four. AuxSP's dock and Recording are changed by some of them,
        // which shows that a bad value does not cost the pane.
        for (const char* id : {"MainSP", "AuxSP", "Recording", "TimedRecordings"}) {
            if (!c.goneId || QLatin1StringView(id) != QLatin1StringView(c.goneId))
                EXPECT_TRUE(Factory().GetDockableLocator()->Contains(QLatin1String(id))) << c.what << ": " << id;
        }
    }

    // A layout with nothing wrong tells of nothing.
    window.reset();
    Open(Document("\"0\"", custom));
    EXPECT_TRUE(Factory().RestoreDropped().isEmpty());
    EXPECT_TRUE(Factory().RestoreError().isEmpty());
}

TEST_F(LayoutTest, NoChangeOfOneStoredValueGivesTheDefaultLayoutWithoutAWord)
{
    Open();
    RootDock* root = window->Layout();
    // A floating window too, so that its members are changed as well.
    IDockable* rds = Factory().GetDockableLocator()->Find("RDS");
    Factory().RemoveDockable(rds, false);
    auto* floating = Factory().CreateDockWindow();
    RootDock* floatingRoot = Factory().CreateRootDock();
    ToolDock* floatingDock = Factory().CreateToolDock();
    floatingDock->AddVisibleDockable(rds);
    floatingDock->SetActiveDockable(rds);
    floatingRoot->AddVisibleDockable(floatingDock);
    floatingRoot->SetActiveDockable(floatingDock);
    floating->SetLayout(floatingRoot);
    root->AddWindow(floating);
    const QJsonObject stored = QJsonDocument::fromJson(Factory().SerialiseLayout().toUtf8()).object();

    // Every member of every object, each replaced by a text, a large number and null in turn.
    std::vector<std::function<void(QJsonObject&)>> changes;
    // Here set puts a new value in place of the one being walked and rebuilds all that surrounds
    // it up to the root. Going one level down wraps it in another set: for a Proportion in a dock
    // in a list, the dock is copied with the new number, then the list with that dock, and so on.
    const std::function<void(const QJsonValue&, std::function<void(QJsonObject&, const QJsonValue&)>)> walk =
        [&](const QJsonValue& value, std::function<void(QJsonObject&, const QJsonValue&)> set) {
            if (value.isObject()) {
                const QJsonObject object = value.toObject();
                for (const QString& name : object.keys()) {
                    // Whatever kind a member has, at least two of the three replacements are of
                    // another kind.
                    for (const QJsonValue& changed : {QJsonValue("abc"), QJsonValue(999), QJsonValue()}) {
                        // Captured by value, because the change runs after the walk has returned
                        // and its locals are gone.
                        changes.push_back([set, object, name, changed](QJsonObject& root) {
                            QJsonObject copy = object;
                            copy[name] = changed;
                            set(root, copy);
                        });
                    }
                    // Goes down into the original value and not the replaced one, so a change
                    // touches a single member.
                    walk(object[name], [set, object, name](QJsonObject& root, const QJsonValue& inner) {
                        QJsonObject copy = object;
                        copy[name] = inner;
                        set(root, copy);
                    });
                }
            } else if (value.isArray()) {
                const QJsonArray array = value.toArray();
                for (qsizetype i = 0; i < array.size(); ++i)
                    walk(array[i], [set, array, i](QJsonObject& root, const QJsonValue& inner) {
                        QJsonArray copy = array;
                        copy[i] = inner;
                        set(root, copy);
                    });
            }
        };
    walk(stored, [](QJsonObject& root, const QJsonValue& changed) { root = changed.toObject(); });
    // A walk that ends early would let the loop pass with little tried. At three changes a member,
    // this asks for more than 100 members.
    ASSERT_GT(changes.size(), 300u);

    int givenUp = 0;
    int repaired = 0;
    for (const auto& change : changes) {
        QJsonObject changed = stored;
        change(changed);
        const QString text = QString::fromUtf8(QJsonDocument(changed).toJson());
        window.reset();
        // Set back before opening, so a count above zero means that this very text led to the
        // default layout.
        provider.LayoutsMade = 0;
        Open(Document("\"0\"", text));
        ASSERT_NE(Factory().MainPane(), nullptr) << text.toStdString();
        // A third outcome is let through: a replacement can fit its member, as "abc" does for a
        // title, and then there is nothing to report.
        if (provider.LayoutsMade > 0) {
            EXPECT_FALSE(Factory().RestoreError().isEmpty()) << "given up without a word:\n" << text.toStdString();
            ++givenUp;
        } else if (!Factory().RestoreDropped().isEmpty()) {
            ++repaired;
        }
    }
    // Most changes keep the rest of the arrangement.
    EXPECT_GT(repaired, givenUp * 4) << repaired << " repaired, " << givenUp << " given up";
}

TEST_F(LayoutTest, SessionPanesOfAStoredLayoutAreLeftOut)
{
    Open();
    MainPane().AddSecondaryDevice();
    auto* vrxPane = new MainRadioViewModel(services.Services());
    Factory().AddDockable(vrxPane, "VRX-MainSP-VRX0", "Primary SP - VRX0", true);
    const QString stored = Factory().SerialiseLayout();
    // Session panes are written like the others, so it is the reading that leaves them out.
    // Without this check the test would also pass if they had not been written at all.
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
    // A new dock's share is one over the number added so far: 1, 1/2, 1/3. The third is held in
    // single precision and widened, so 1.0 / 3 would not compare equal.
    EXPECT_EQ(docks.at(2)->Proportion(), static_cast<double>(0.33333334f));
    auto* area = qobject_cast<DockBase*>(docks.at(0)->parent());
    ASSERT_NE(area, nullptr);
    const auto& children = area->VisibleDockables();
    // The receiver pane's dock, then a splitter and a dock for each pane added: 1 + 3 * 2 = 7,
    // with the splitters at the odd places.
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
    // Without a parent there is no owner that would delete the pane, so after its removal it is
    // left to the caller, and the test deletes it below.
    EXPECT_EQ(middle->parent(), nullptr);
    EXPECT_FALSE(Factory().GetDockableLocator()->Contains("VRX-MainSP-VRX1"));
    // The pane's dock and one splitter are gone, 7 - 2 = 5, so no two splitters are left side by
    // side.
    EXPECT_EQ(area->VisibleDockables().size(), 5);
    delete middle;
    Factory().RemoveDockableById("no such pane");
    EXPECT_EQ(area->VisibleDockables().size(), 5);
}

namespace {

// A layout of tests/fixtures/layouts with its tool panes of the test provider's kind.
QString StoredLayout(const char* name)
{
    QFile file(QStringLiteral(ORVANTA_TEST_FIXTURES "/layouts/") + QLatin1String(name));
    // A missing fixture gives empty text, which the caller has to check: opened as it is, it would
    // count as no stored layout and quietly give the default.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // The lookahead leaves MainRadioViewModel as it is, since the provider does not make that
    // pane. The pattern wants one space after the colon, as Qt writes its JSON.
    static const QRegularExpression toolKind(QStringLiteral(R"("\$type": "(?!MainRadioViewModel)\w+ViewModel")"));
    return text.replace(toolKind, QStringLiteral(R"("$type": "TestToolPane")"));
}

bool ShowsDocked(const RootDock& root, const char* id)
{
    // The host state is kept as base64 text. If it cannot be read there is no state, and the pane
    // counts as not shown.
    const auto state = DockHostState::Read(QByteArray::fromBase64(root.HostState().toLatin1()));
    return state && state->ShowsDocked(QString::fromLatin1(id));
}

} // namespace

TEST_F(LayoutTest, AStoredArrangementThatHidesTheReceiverPaneShowsItAgainAndKeepsTheRest)
{
    // Stored after Diversity was dropped as a tab beside Primary SP, and after a virtual receiver was
    // then added beside it (both receiver panes inside the group, with no tab of their own).
    for (const char* name : {"receiver-pane-among-tabs.json", "receiver-pane-lost.json"}) {
        SCOPED_TRACE(name);
        window.reset();
        const QString stored = StoredLayout(name);
        ASSERT_FALSE(stored.isEmpty());
        Open(stored);
        EXPECT_TRUE(Factory().RestoreError().isEmpty()) << Factory().RestoreError().toStdString();
        EXPECT_TRUE(Factory().RestoreDropped().isEmpty()) << Factory().RestoreDropped().join("; ").toStdString();
        EXPECT_TRUE(shell.StartNotices.isEmpty());
        // The default layout would show the receiver pane as well, so the checks below mean
        // something only if it was not made.
        EXPECT_EQ(provider.LayoutsMade, 0) << "not the default layout";
        RootDock* root = window->Layout();
        EXPECT_TRUE(ShowsDocked(*root, "MainSP"));
        EXPECT_TRUE(ShowsDocked(*root, "Frequencies"));
        EXPECT_TRUE(ShowsDocked(*root, "Diversity")) << "where the user docked it";
        // No trace of the virtual receiver's pane (its id as the state writes it, UTF-16).
        EXPECT_FALSE(QByteArray::fromBase64(root->HostState().toLatin1()).contains(QByteArray("\0V\0R\0X\0-", 8)));
    }
}

TEST_F(LayoutTest, PanesStoredInTheReceiverPanesDockGoToADockOfTheirOwnAfterIt)
{
    Open();
    // Diversity docked as a tab in the receiver pane's dock, in front of it.
    const QString stored = Changed(Factory().SerialiseLayout(), [](QJsonObject& root) {
        // Shared by the two functions below: takeOut fills it and into places it, so they must run
        // in that order.
        QJsonObject diversity;
        const std::function<bool(QJsonObject&)> takeOut = [&](QJsonObject& dock) {
            QJsonArray children = dock["VisibleDockables"].toArray();
            for (qsizetype i = 0; i < children.size(); ++i) {
                QJsonObject child = children[i].toObject();
                if (child["Id"].toString() == "Diversity") {
                    diversity = child;
                    children.removeAt(i);
                } else if (!takeOut(child)) {
                    continue;
                } else {
                    children[i] = child;
                }
                dock["VisibleDockables"] = children;
                return true;
            }
            return false;
        };
        takeOut(root);
        const std::function<bool(QJsonObject&)> into = [&](QJsonObject& dock) {
            QJsonArray children = dock["VisibleDockables"].toArray();
            for (qsizetype i = 0; i < children.size(); ++i) {
                QJsonObject child = children[i].toObject();
                const bool main = child["Id"].toString() == "MainSP";
                if (main) {
                    children.append(diversity);
                    dock["VisibleDockables"] = children;
                    // The position in the dock's list: MainSP is at 0 and the appended Diversity
                    // at 1, which makes Diversity the tab in front.
                    dock["ActiveDockable"] = 1;
                    return true;
                }
                if (into(child)) {
                    children[i] = child;
                    dock["VisibleDockables"] = children;
                    return true;
                }
            }
            return false;
        };
        into(root);
    });
    window.reset();
    Open(Document("\"0\"", stored));
    ASSERT_TRUE(Factory().RestoreError().isEmpty()) << Factory().RestoreError().toStdString();
    EXPECT_TRUE(shell.StartNotices.isEmpty()) << shell.StartNotices.join("; ").toStdString();
    IDockable* main = &MainPane();
    auto* mainDock = qobject_cast<ToolDock*>(main->parent());
    ASSERT_NE(mainDock, nullptr);
    EXPECT_EQ(Ids(mainDock->VisibleDockables()), QStringList{"MainSP"});
    EXPECT_EQ(mainDock->ActiveDockable(), main);
    auto* area = qobject_cast<DockBase*>(mainDock->parent());
    ASSERT_NE(area, nullptr);
    const qsizetype at = area->VisibleDockables().indexOf(mainDock);
    ASSERT_GE(area->VisibleDockables().size(), at + 3);
    EXPECT_NE(qobject_cast<ProportionalDockSplitter*>(area->VisibleDockables().at(at + 1)), nullptr);
    auto* others = qobject_cast<ToolDock*>(area->VisibleDockables().at(at + 2));
    ASSERT_NE(others, nullptr);
    EXPECT_EQ(Ids(others->VisibleDockables()), QStringList{"Diversity"});
    EXPECT_EQ(others->ActiveDockable(), others->VisibleDockables().value(0));

    // Hidden, the receiver pane is not where this program puts it: the layout is given up, with word.
    const QString hidden = Changed(Factory().SerialiseLayout(), [](QJsonObject& root) {
        QJsonObject mainPane;
        ChangePane(root, "MainSP", [&mainPane](QJsonObject& pane) { mainPane = pane; });
        QJsonArray hiddenPanes = root["HiddenDockables"].toArray();
        hiddenPanes.append(mainPane);
        root["HiddenDockables"] = hiddenPanes;
        // The visible list is searched first, so this renames the pane that is shown and leaves
        // the hidden copy as the only MainSP. Run before the copy was taken, it would leave no
        // pane of that id to hide.
        ChangePane(root, "MainSP", [](QJsonObject& pane) { pane["Id"] = "Elsewhere"; });
    });
    window.reset();
    // The counter runs on over the windows opened so far, so the difference is compared: exactly
    // one default layout made for this text.
    const int defaults = provider.LayoutsMade;
    Open(Document("\"0\"", hidden));
    EXPECT_FALSE(Factory().RestoreError().isEmpty());
    EXPECT_EQ(provider.LayoutsMade, defaults + 1);
    EXPECT_EQ(shell.StartNotices.size(), 1);
}
