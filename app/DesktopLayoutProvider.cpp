/*
 * Makes the tool panes and arranges them, with the contents it is given, in a tree of docks. The
 * table in Panes holds the title, id, flags, maker and wiring of each kind; MakePane looks a kind
 * up there and serves both CreatePane and CreateLayout. CreateLayout makes one pane of each kind,
 * enters them in the factory's locator and places them by id, so an id must be spelled the same in
 * the table, in LocatorOrder and in the layout.
 */
#include "app/DesktopLayoutProvider.h"

#include "app/MainWindow.h"
#include "controllers/ModuleControllerSingleton.h"
#include "modules/memory-lists/StoredFrequenciesViewModel.h"
#include "modules/profiles/AudioAgcProfilesViewModel.h"
#include "modules/profiles/ProfilesViewModel.h"
#include "modules/recording/ScheduledEventsView.h"
#include "modules/recording/ScheduledEventsViewModel.h"
#include "modules/recording/IqPlaybackViewModel.h"
#include "modules/recording/RecordingViewModel.h"
#include "modules/tool-panels/AudioSpectrumViewModel.h"
#include "modules/tool-panels/AuxSpectrumViewModel.h"
#include "modules/tool-panels/DiversityViewModel.h"
#include "modules/tool-panels/MpxSpectrumViewModel.h"
#include "modules/tool-panels/RdsViewModel.h"
#include "viewmodels/DockFactory.h"

#include <QApplication>
#include <QHash>
#include <functional>

namespace {

// The title and id point to string literals, which live as long as the program, so the table can
// keep bare pointers.
struct PaneKind
{
    const char* title;
    const char* id;
    bool hidden; // keeps the kit's flags: closable, pinnable, floatable
    std::function<Tool*()> create;
    // Hands the pane of this kind the module controller.
    std::function<void(Tool*, IModuleController*)> wire;
};

// Every pane takes the module controller through its SetModuleController;
// `prepare` readies a pane of that kind before.
template <typename Pane>
std::pair<QString, PaneKind> Kind(const char* title, const char* id, bool hidden = false,
                                  void (*prepare)(Pane&) = nullptr)
{
    // The key is the class name from the pane's meta-object, and this is the string that
    // CreatePane expects as `kind`.
    return {QString::fromLatin1(Pane::staticMetaObject.className()),
            PaneKind{title, id, hidden, [] { return new Pane(); },
                     [prepare](Tool* pane, IModuleController* controller) {
                         // The casts need no check, because MakePane passes `wire` only a pane
                         // that `create` of the same entry has just made.
                         if (prepare)
                             prepare(*static_cast<Pane*>(pane));
                         static_cast<Pane*>(pane)->SetModuleController(controller);
                     }}};
}

// The program's main window, when it runs with one.
QWidget* MainWindowOfApplication()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<MainWindow*>(widget))
            return window;
    }
    return nullptr;
}

// The menu entry "Timed Recordings" opens its window over the main window.
void PrepareTimedRecordings(ScheduledEventsViewModel& pane)
{
    // The main window is looked up when the opener runs and not here, since App builds its view
    // model, with this provider, before the window.
    pane.SetWindowOpener(
        [](ScheduledEventsViewModel& timed) { return ScheduledEventsView::Open(timed, MainWindowOfApplication()); });
}

// The panes in the order they are made and wired.
const std::vector<std::pair<QString, PaneKind>>& Panes()
{
    // Built on the first call and shared afterwards. The entries hold no panes, only the functions
    // that make them, so each use of an entry gives a new pane.
    static const std::vector<std::pair<QString, PaneKind>> panes = {
        Kind<AuxSpectrumViewModel>("Aux SP", "AuxSP"),
        Kind<AudioSpectrumViewModel>("Audio SP", "AudioSP"),
        Kind<MpxSpectrumViewModel>("MPX SP", "WFMMPX"),
        Kind<RdsViewModel>("RDS", "RDS"),
        Kind<DiversityViewModel>("Diversity", "Diversity"),
        Kind<StoredFrequenciesViewModel>("Frequencies", "Frequencies"),
        Kind<IqPlaybackViewModel>("IQ Playback", "IqPlayback"),
        Kind<RecordingViewModel>("Recording", "Recording"),
        Kind<ProfilesViewModel>("Profiles", "Profiles"),
        Kind<ScheduledEventsViewModel>("Timed Recordings", "TimedRecordings", true, &PrepareTimedRecordings),
        Kind<AudioAgcProfilesViewModel>("AGC", "AGC"),
    };
    return panes;
}

// The order in which the panes are entered in the locator.
constexpr const char* LocatorOrder[] = {"AuxSP", "AudioSP",     "WFMMPX",   "RDS",       "Diversity",      "IqPlayback",
                                        "AGC",   "Frequencies", "Profiles", "Recording", "TimedRecordings"};

ToolDock* MakeToolDock(DockFactory& factory, double proportion, ToolDock::Alignment alignment,
                       const QList<IDockable*>& panes)
{
    ToolDock* dock = factory.CreateToolDock();
    dock->SetProportion(proportion);
    dock->SetAlignment(alignment);
    dock->SetGripMode(ToolDock::GripMode::Visible);
    for (IDockable* pane : panes)
        dock->AddVisibleDockable(pane);
    // The first pane is the one shown at the start, so `panes` must not be empty: first() needs an
    // element.
    dock->SetActiveDockable(panes.first());
    dock->SetDefaultDockable(panes.first());
    return dock;
}

// Children are placed in the order given, and splitters are passed in as children of their own.
// The horizontal root is built here too, not only the columns.
ProportionalDock* MakeColumn(DockFactory& factory, ProportionalDock::Orientation orientation,
                             const QList<IDockable*>& children)
{
    ProportionalDock* dock = factory.CreateProportionalDock();
    dock->SetOrientation(orientation);
    for (IDockable* child : children)
        dock->AddVisibleDockable(child);
    return dock;
}

} // namespace

DesktopLayoutProvider::DesktopLayoutProvider(IModuleController* moduleController) : _moduleController(moduleController)
{}

// Decided at each call, so the shared controller is not touched until a pane is made without one
// having been passed in.
IModuleController* DesktopLayoutProvider::ModuleController() const
{
    return _moduleController ? _moduleController : &ModuleControllerSingleton::Instance();
}

Tool* DesktopLayoutProvider::MakePane(const QString& kind)
{
    for (const auto& [name, pane] : Panes()) {
        if (name != kind)
            continue;
        Tool* made = pane.create();
        made->SetTitle(QString::fromLatin1(pane.title));
        made->SetId(QString::fromLatin1(pane.id));
        if (!pane.hidden) {
            made->SetCanClose(false);
            made->SetCanPin(false);
            made->SetCanFloat(true);
        }
        // Wired last, so the pane already has its title, id and flags when it receives the
        // controller.
        pane.wire(made, ModuleController());
        return made;
    }
    return nullptr;
}

// Returns null for a kind that is not in the table. A pane is made without a parent, so the caller
// has to see to its ownership.
IDockable* DesktopLayoutProvider::CreatePane(const QString& kind)
{
    return MakePane(kind);
}

DockBase* DesktopLayoutProvider::CreateLayout(DockFactory& factory, DockBase* defaultContents,
                                              QList<IDockable*>& hiddenDockables)
{
    QHash<QString, Tool*> byId;
    for (const auto& entry : Panes()) {
        // Not null here, because the kind comes from the table that MakePane searches.
        Tool* pane = MakePane(entry.first);
        byId.insert(pane->Id(), pane);
    }
    if (DockableLocator* locator = factory.GetDockableLocator()) {
        for (const char* id : LocatorOrder) {
            // Each id in LocatorOrder must belong to an entry of the table, as the pane found is
            // used without a null check.
            IDockable* pane = byId.value(QString::fromLatin1(id));
            // Captures the pane itself, so the locator gives back the one placed in the layout and
            // does not make a second.
            locator->Set(pane->Id(), [pane] { return pane; });
        }
    }
    const auto pane = [&byId](const char* id) -> IDockable* { return byId.value(QString::fromLatin1(id)); };
    using A = ToolDock::Alignment;
    using O = ProportionalDock::Orientation;

    ToolDock* frequencies = MakeToolDock(factory, 0.2, A::Left, {pane("Frequencies")});
    ProportionalDock* left =
        MakeColumn(factory, O::Vertical, {defaultContents, factory.CreateProportionalDockSplitter(), frequencies});
    left->SetIsCollapsable(false);

    // The spectra ask for half of the right column, while the controls below them state no share
    // of their own.
    ToolDock* spectra =
        MakeToolDock(factory, 0.5, A::Right, {pane("AuxSP"), pane("AudioSP"), pane("WFMMPX"), pane("RDS")});
    ToolDock* controls =
        MakeToolDock(factory, DockBase::UnsetProportion, A::Right,
                     {pane("Recording"), pane("Diversity"), pane("IqPlayback"), pane("AGC"), pane("Profiles")});
    ProportionalDock* right =
        MakeColumn(factory, O::Vertical, {spectra, factory.CreateProportionalDockSplitter(), controls});
    // A quarter of the root's width: about 400 of 1600 pixels, leaving the rest to the left
    // column.
    right->SetProportion(0.25);
    right->SetActiveDockable(pane("AuxSP"));
    right->SetDefaultDockable(pane("AuxSP"));

    ProportionalDock* root =
        MakeColumn(factory, O::Horizontal, {left, factory.CreateProportionalDockSplitter(), right});
    root->SetIsCollapsable(false);
    root->SetActiveDockable(left);
    root->SetDefaultDockable(left);

    // This pane is made, wired and entered in the locator like the others but stands in no dock.
    // The caller learns of it only through this list, whose earlier contents are replaced.
    hiddenDockables = QList<IDockable*>{pane("TimedRecordings")};
    return root;
}
