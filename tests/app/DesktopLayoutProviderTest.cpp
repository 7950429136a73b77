/*
 * Checks the default arrangement of tool panes that the layout provider builds around a receiver
 * area. Build() makes a root dock, lets the provider fill it and hands back the tree with its
 * hidden panes; the tests then walk that tree by child index. They check the places, proportions
 * and active panes, then the identity, flags and module controller of each pane entered in the
 * factory's locator, and at last the same tree built with no locator. The provider can also make a
 * single pane from its class name, which has to match the pane in the tree.
 */
#include "app/DesktopLayoutProvider.h"
#include "modules/memory-lists/StoredFrequenciesViewModel.h"
#include "modules/profiles/AudioAgcProfilesViewModel.h"
#include "modules/profiles/ProfilesViewModel.h"
#include "modules/recording/ScheduledEventsViewModel.h"
#include "modules/recording/IqPlaybackViewModel.h"
#include "modules/recording/RecordingViewModel.h"
#include "modules/tool-panels/AudioSpectrumViewModel.h"
#include "modules/tool-panels/AuxSpectrumViewModel.h"
#include "modules/tool-panels/DiversityViewModel.h"
#include "modules/tool-panels/MpxSpectrumViewModel.h"
#include "modules/tool-panels/RdsViewModel.h"
#include "viewmodels/MainRadioTestSupport.h"

#include "viewmodels/DockFactory.h"
#include "viewmodels/Docks.h"

#include <cmath>

namespace {

// The result of one Build() call. Only `root` is owned; the other pointers refer to docks and
// panes placed in its tree, so they are valid no longer than the root is.
struct Built
{
    std::unique_ptr<RootDock> root;
    DockBase* receiverArea = nullptr;
    QList<IDockable*> hidden;
};

// InitLayout() has to come before CreateLayout(): it gives the factory the locator in which the
// panes are entered. With `withLocator` false the factory has none, and the tree is built all the
// same.
Built Build(DesktopLayoutProvider& provider, DockFactory& factory, bool withLocator = true)
{
    Built built;
    built.root.reset(factory.CreateRootDock());
    if (withLocator)
        factory.InitLayout(built.root.get());
    built.receiverArea = factory.CreateProportionalDock();
    // Seeded with a wrong entry on purpose: if the provider appended to the list instead of
    // replacing it, the check for exactly one hidden pane would find two.
    built.hidden = {built.root.get()}; // replaced by the provider
    built.root->AddVisibleDockable(provider.CreateLayout(factory, built.receiverArea, built.hidden));
    // The provider only reports the hidden panes; putting them in the root is left to the caller.
    for (IDockable* pane : built.hidden)
        built.root->AddHiddenDockable(pane);
    return built;
}

// Splitters are children like the panes and show as "|", so a stray one in a tool dock would break
// the comparison of its tab titles.
QStringList Titles(const DockBase* dock)
{
    QStringList titles;
    for (const IDockable* child : dock->VisibleDockables())
        titles.append(qobject_cast<const ProportionalDockSplitter*>(child) ? QStringLiteral("|") : child->Title());
    return titles;
}

// Gives null both for an index out of range, where value() yields a null pointer, and for a child
// of another type. Callers assert on the result before they use it. Splitters take up an index:
// the neighbour of child 0 is child 2.
template <typename T> T* At(const DockBase* dock, int index)
{
    return qobject_cast<T*>(dock->VisibleDockables().value(index));
}

// The module controller a pane was handed.
IModuleController* ModuleControllerOf(Tool* pane)
{
    // The accessor is reached through each concrete pane type in turn, so a new kind of pane needs
    // a branch here.
    if (auto* profiles = qobject_cast<ProfilesViewModel*>(pane))
        return profiles->ModuleController();
    if (auto* agc = qobject_cast<AudioAgcProfilesViewModel*>(pane))
        return agc->ModuleController();
    if (auto* timed = qobject_cast<ScheduledEventsViewModel*>(pane))
        return timed->ModuleController();
    if (auto* memoryLists = qobject_cast<StoredFrequenciesViewModel*>(pane))
        return memoryLists->ModuleController();
    if (auto* aux = qobject_cast<AuxSpectrumViewModel*>(pane))
        return aux->ModuleController();
    if (auto* audio = qobject_cast<AudioSpectrumViewModel*>(pane))
        return audio->ModuleController();
    if (auto* mpx = qobject_cast<MpxSpectrumViewModel*>(pane))
        return mpx->ModuleController();
    if (auto* rds = qobject_cast<RdsViewModel*>(pane))
        return rds->ModuleController();
    if (auto* diversity = qobject_cast<DiversityViewModel*>(pane))
        return diversity->ModuleController();
    if (auto* recording = qobject_cast<RecordingViewModel*>(pane))
        return recording->ModuleController();
    if (auto* playback = qobject_cast<IqPlaybackViewModel*>(pane))
        return playback->ModuleController();
    // An unlisted kind ends up here, and the comparison with the test's module controller then
    // fails.
    return nullptr;
}

} // namespace

TEST(DesktopLayoutProvider, PlacesTheToolPanesAroundTheReceiverDock)
{
    PaneServices services;
    DesktopLayoutProvider provider(&services.modules);
    DockFactory factory;
    const Built built = Build(provider, factory);

    auto* root = At<ProportionalDock>(built.root.get(), 0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->DockOrientation(), ProportionalDock::Orientation::Horizontal);
    EXPECT_FALSE(root->IsCollapsable());
    // NaN stands for a proportion that is not set. It is unequal even to itself, so isnan() is
    // needed in place of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(root->Proportion()));
    auto* left = At<ProportionalDock>(root, 0);
    auto* right = At<ProportionalDock>(root, 2);
    // Stops the test before the lines below use a null pointer, and checks that a splitter lies
    // between the two columns.
    ASSERT_TRUE(left && right && At<ProportionalDockSplitter>(root, 1));
    EXPECT_EQ(root->ActiveDockable(), left);
    EXPECT_EQ(root->DefaultDockable(), left);

    EXPECT_EQ(left->DockOrientation(), ProportionalDock::Orientation::Vertical);
    EXPECT_FALSE(left->IsCollapsable());
    EXPECT_EQ(left->ActiveDockable(), nullptr);
    // The receiver area comes first in the left column, a splitter is at index 1, and the
    // Frequencies dock follows at index 2.
    EXPECT_EQ(left->VisibleDockables().value(0), built.receiverArea);
    auto* frequencies = At<ToolDock>(left, 2);
    ASSERT_NE(frequencies, nullptr);
    EXPECT_EQ(Titles(frequencies), QStringList{"Frequencies"});
    EXPECT_EQ(frequencies->Proportion(), 0.2);
    EXPECT_EQ(frequencies->DockAlignment(), ToolDock::Alignment::Left);
    EXPECT_TRUE(frequencies->IsCollapsable());

    EXPECT_EQ(right->Proportion(), 0.25);
    EXPECT_TRUE(right->IsCollapsable());
    // The active dockable of the right column is the pane itself, not the tool dock that holds it.
    EXPECT_EQ(right->ActiveDockable()->Id(), "AuxSP");
    auto* spectra = At<ToolDock>(right, 0);
    auto* controls = At<ToolDock>(right, 2);
    ASSERT_TRUE(spectra && controls);
    EXPECT_EQ(Titles(spectra), QStringList({"Aux SP", "Audio SP", "MPX SP", "RDS"}));
    EXPECT_EQ(spectra->Proportion(), 0.5);
    EXPECT_EQ(spectra->ActiveDockable()->Title(), "Aux SP");
    EXPECT_EQ(Titles(controls), QStringList({"Recording", "Diversity", "IQ Playback", "AGC", "Profiles"}));
    // Only the upper dock of the column has a proportion, 0.5; the lower one is left unset.
    EXPECT_TRUE(std::isnan(controls->Proportion()));
    EXPECT_EQ(controls->DefaultDockable()->Title(), "Recording");
    for (const ToolDock* dock : {frequencies, spectra, controls})
        EXPECT_EQ(dock->DockGripMode(), ToolDock::GripMode::Visible);
    EXPECT_EQ(spectra->DockAlignment(), ToolDock::Alignment::Right);

    // The root that Build() put in the list is gone, and the one pane left is in none of the
    // visible docks.
    ASSERT_EQ(built.hidden.size(), 1);
    EXPECT_EQ(built.hidden.at(0)->Id(), "TimedRecordings");
}

TEST(DesktopLayoutProvider, NamesFlagsWiresAndEntersEachPane)
{
    PaneServices services;
    DesktopLayoutProvider provider(&services.modules);
    DockFactory factory;
    const Built built = Build(provider, factory);

    // The rows are in the order in which the panes are entered in the locator, which is compared
    // below, so they cannot be sorted freely. `kind` is the class name as the meta-object gives
    // it. The flags differ in the last row only: the pane that starts hidden is also the one that
    // can be closed and pinned.
    const struct
    {
        const char* id;
        const char* title;
        const char* kind;
        bool canClose, canPin, canFloat;
    } panes[] = {
        {"AuxSP", "Aux SP", "AuxSpectrumViewModel", false, false, true},
        {"AudioSP", "Audio SP", "AudioSpectrumViewModel", false, false, true},
        {"WFMMPX", "MPX SP", "MpxSpectrumViewModel", false, false, true},
        {"RDS", "RDS", "RdsViewModel", false, false, true},
        {"Diversity", "Diversity", "DiversityViewModel", false, false, true},
        {"IqPlayback", "IQ Playback", "IqPlaybackViewModel", false, false, true},
        {"AGC", "AGC", "AudioAgcProfilesViewModel", false, false, true},
        {"Frequencies", "Frequencies", "StoredFrequenciesViewModel", false, false, true},
        {"Profiles", "Profiles", "ProfilesViewModel", false, false, true},
        {"Recording", "Recording", "RecordingViewModel", false, false, true},
        {"TimedRecordings", "Timed Recordings", "ScheduledEventsViewModel", true, true, true},
    };
    DockableLocator* locator = factory.GetDockableLocator();
    QStringList order;
    for (const auto& pane : panes)
        order.append(QString::fromLatin1(pane.id));
    // "Root" comes first because InitLayout() enters the root before the provider makes its panes.
    // Comparing the whole list also catches an extra or a doubled entry.
    EXPECT_EQ(locator->Ids(), QStringList{"Root"} + order);
    for (const auto& pane : panes) {
        auto* found = qobject_cast<Tool*>(locator->Find(pane.id));
        ASSERT_NE(found, nullptr) << pane.id;
        EXPECT_EQ(found->Title(), pane.title);
        // Both sides are C strings, so EXPECT_STREQ is needed to compare the text and not the
        // addresses.
        EXPECT_STREQ(found->metaObject()->className(), pane.kind);
        EXPECT_EQ(found->CanClose(), pane.canClose) << pane.id;
        EXPECT_EQ(found->CanPin(), pane.canPin) << pane.id;
        EXPECT_EQ(found->CanFloat(), pane.canFloat) << pane.id;
        EXPECT_EQ(ModuleControllerOf(found), &services.modules) << pane.id;

        // A stored layout's pane is made the same way, by its kind.
        std::unique_ptr<IDockable> again(provider.CreatePane(pane.kind));
        // This second pane is in no dock, so the test owns it and frees it at the end of each
        // round.
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->Id(), pane.id);
        EXPECT_EQ(again->CanClose(), pane.canClose);
    }
    // A class name that is no tool pane, such as the receiver's own, gives null rather than a
    // default pane, and so does an empty one.
    EXPECT_EQ(provider.CreatePane("MainRadioViewModel"), nullptr);
    EXPECT_EQ(provider.CreatePane(""), nullptr);
}

TEST(DesktopLayoutProvider, WithoutALocatorBuildsTheSameTreeAndEntersNothing)
{
    PaneServices services;
    DesktopLayoutProvider provider(&services.modules);
    DockFactory factory;
    const Built built = Build(provider, factory, false);
    EXPECT_EQ(factory.GetDockableLocator(), nullptr);
    auto* root = At<ProportionalDock>(built.root.get(), 0);
    ASSERT_NE(root, nullptr);
    // Root child 2 is the right column, and its child 0 is the dock of the spectra, as in the tree
    // built with a locator.
    EXPECT_EQ(Titles(At<ToolDock>(At<ProportionalDock>(root, 2), 0)),
              QStringList({"Aux SP", "Audio SP", "MPX SP", "RDS"}));
    EXPECT_EQ(built.hidden.value(0)->Title(), "Timed Recordings");
}
