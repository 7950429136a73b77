/*
 * Keeps one dock tree, with one controller behind its receiver pane, and turns that tree into text
 * and back. DeserialiseLayout is the way in: Restore checks and repairs the parsed nodes before it
 * makes a pane, and when it returns false BuildDefaultLayout makes the default tree through
 * CreateLayout. Both ways run InitLayout and then ConfigureDockLocator, because panes are looked
 * up by id afterwards. MainPane, and through it ReceiverArea and AddDockable, depend on those
 * locator entries. The tree is replaced through SetRoot, while the controller is made once and
 * kept across layouts.
 */
#include "viewmodels/DeviceDockFactory.h"

#include "controllers/ITessaroBackendSingleton.h"
#include "engine/ILayoutProvider.h"
#include "engine/IRadioDeviceController.h"
#include "models/DockWindowConfigModel.h"
#include "models/JsonWriter.h"
#include "viewmodels/DockHostState.h"
#include "viewmodels/DockLayoutSerializer.h"

#include <QSet>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// The kind string that a stored receiver pane is compared with. It follows the class name, so
// after a rename a document with the former name would fail Restore's count of receiver panes and
// give way to the default tree.
const QString MainPaneKind = QString::fromLatin1(MainRadioViewModel::staticMetaObject.className());

QString Text(const char* text)
{
    return QString::fromLatin1(text);
}

// Virtual receivers match by prefix, since each has its own id, while the secondary pane matches
// by its whole id. "MainSP" matches neither, so the primary pane is never dropped by this test.
bool IsSessionPane(const QString& id)
{
    return id.startsWith(QLatin1StringView(DeviceDockFactory::VirtualReceiverPrefix)) ||
           id == QLatin1StringView(DeviceDockFactory::SecondaryPaneId);
}

// Panes that share the receiver pane's tool dock would be its tabs, over it or behind it: they go to
// a tool dock of their own right after it.
bool SeparateMainPane(DockLayoutNode& dock)
{
    // The search goes depth first and stops at the first split. It has to stop there, because the
    // insertion below can move the elements of this vector and leave the references and iterators
    // into it dangling.
    std::vector<DockLayoutNode>& children = dock.VisibleDockables;
    for (std::size_t i = 0; i < children.size(); ++i) {
        DockLayoutNode& child = children[i];
        auto& panes = child.VisibleDockables;
        const auto main = std::find_if(panes.begin(), panes.end(),
                                       [](const DockLayoutNode& pane) { return pane.Type == MainPaneKind; });
        // A child is split only if it is a tool dock that directly holds the receiver pane and at
        // least one more. Any other child is searched further down.
        if (child.Type != QLatin1StringView(DockLayoutSerializer::ToolDockType) || main == panes.end() ||
            panes.size() < 2) {
            if (SeparateMainPane(child))
                return true;
            continue;
        }
        const int at = static_cast<int>(main - panes.begin());
        // Copying the whole dock gives the other panes the same settings as before. The id is
        // cleared so that two docks do not carry one id.
        DockLayoutNode others = child;
        others.Id.clear();
        others.VisibleDockables.erase(others.VisibleDockables.begin() + at);
        // Indexes behind the removed pane move down by one, and one that pointed at it falls back
        // to the first pane. With the receiver pane at 1 of three, an active index of 2 becomes 1,
        // 1 becomes 0, and 0 stays.
        for (std::optional<int>* index : {&others.ActiveDockable, &others.DefaultDockable}) {
            if (*index && **index >= at)
                *index = **index == at ? 0 : **index - 1;
        }
        // The pane is moved out before the clear, which would destroy it. The copy for the other
        // panes was taken earlier and is not affected.
        DockLayoutNode pane = std::move(*main);
        panes.clear();
        panes.push_back(std::move(pane));
        child.ActiveDockable = 0;
        child.DefaultDockable = 0;
        DockLayoutNode splitter;
        splitter.Type = Text(DockLayoutSerializer::SplitterType);
        // The splitter goes between the two docks: with i = 0, children [T, X] become [T,
        // splitter, others, X].
        children.insert(children.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                        {std::move(splitter), std::move(others)});
        // Two nodes now stand after position i, so the parent's indexes beyond it move by two:
        // with i = 0, an index of 1 becomes 3. An index equal to i still points at the receiver
        // pane's dock.
        for (std::optional<int>* index : {&dock.ActiveDockable, &dock.DefaultDockable}) {
            if (*index && **index > static_cast<int>(i))
                **index += 2;
        }
        return true;
    }
    return false;
}

// An arrangement that would show the receiver pane among tabs, hidden, floating or not at all has it
// docked again at the top of the left column, the rest as the user left it; the panes of a session
// have no place in it. A state that does not read is left to the shell, which then keeps the tree's
// arrangement.
void KeepMainPaneInSight(QString& hostState)
{
    if (hostState.isEmpty())
        return;
    // The state is binary data kept as Base64 text, so it is decoded for the changes and encoded
    // again at the end.
    const QByteArray bytes = QByteArray::fromBase64(hostState.toLatin1());
    auto state = DockHostState::Read(bytes);
    if (!state)
        return;
    // Session panes go first, so the question whether the receiver pane shows is put to the
    // arrangement that will really be used.
    state->DropPanes(IsSessionPane);
    const QString main = Text(DeviceDockFactory::MainPaneId);
    if (!state->ShowsDocked(main)) {
        // Whatever place the pane still has, in a tab, hidden or floating, is removed before it is
        // docked again, so that it does not appear twice.
        state->DropPanes([&main](const QString& id) { return id == main; });
        state->DockAtTopLeft(main);
    }
    // The comparison is made on the decoded bytes, and the stored text is replaced only when they
    // differ.
    const QByteArray kept = state->Write();
    if (kept != bytes)
        hostState = QString::fromLatin1(kept.toBase64());
}

} // namespace

bool DeviceDockFactory::IsReceiverPaneId(const QString& id)
{
    return id == QLatin1StringView(MainPaneId) || IsSessionPane(id);
}

DeviceDockFactory::DeviceDockFactory(MainWindowViewModel* context, ILayoutProvider* layoutProvider,
                                     const Services& services, QObject* parent)
    : DockFactory(parent), _mainWindowViewModel(context), _layoutProvider(layoutProvider), _services(services)
{
    // Filling in the default here lets CreateController call the function without a check. No
    // controller is made yet; that waits for the first layout.
    if (!_services.createController)
        _services.createController = PrimaryControllerOnSingleInstances();
}

// QObject deletes its children only after this body and promises no order among them, so the tree
// is deleted by hand.
DeviceDockFactory::~DeviceDockFactory()
{
    // The panes go before the controller they follow.
    delete _rootDock;
    _rootDock = nullptr;
}

void DeviceDockFactory::SetRoot(RootDock* value)
{
    // Without this test, setting the current root again would schedule that same tree for
    // deletion.
    if (value == _rootDock)
        return;
    RootDock* previous = _rootDock;
    _rootDock = value;
    if (_rootDock)
        _rootDock->setParent(this);
    // The former tree is deleted only if the factory is still its parent. Deletion is deferred to
    // the event loop, so code still running inside the old tree can return first.
    if (previous && previous->parent() == this)
        previous->deleteLater();
}

// The search goes through the locator and not through the tree, so it gives the right pane only
// once the locator has been filled for the current tree. Without a locator the result is null.
MainRadioViewModel* DeviceDockFactory::MainPane() const
{
    DockableLocator* locator = GetDockableLocator();
    return locator ? qobject_cast<MainRadioViewModel*>(locator->Find(Text(MainPaneId))) : nullptr;
}

QString DeviceDockFactory::SerialiseLayout() const
{
    if (!_rootDock)
        return QString();
    // A tree that cannot be written gives the same empty text as no tree, and DeserialiseLayout
    // takes empty text as nothing stored.
    try {
        return DockLayoutSerializer::Serialise(*_rootDock);
    } catch (const JsonWriteError&) {
        return QString();
    }
}

void DeviceDockFactory::CreateController()
{
    // A second controller would leave existing panes following the first one, so this is an error.
    // CreateLayout and Restore test the pointer before they call.
    if (_radioDeviceController)
        throw std::logic_error("Should not recreate RadioDeviceController");
    _radioDeviceController = _services.createController(this);
}

// The pane comes back unwired, because Restore makes it in the middle of building a tree and can
// connect it only when the tree is complete.
MainRadioViewModel* DeviceDockFactory::CreateMainPane()
{
    return new MainRadioViewModel(_services.panes);
}

// Hands over the controller held at this moment, so CreateController must have run before. Null is
// accepted because Restore passes on the result of a lookup.
void DeviceDockFactory::WireMainPane(MainRadioViewModel* pane)
{
    if (!pane)
        return;
    pane->SetBackend(ITessaroBackendSingleton::Instance());
    pane->SetDockFactory(this);
    pane->SetRadioDeviceController(_radioDeviceController);
    pane->SetMainWindowViewModel(_mainWindowViewModel);
}

RootDock* DeviceDockFactory::CreateLayout()
{
    // A restore that failed after making the controller leaves it for the default tree.
    if (!_radioDeviceController)
        CreateController();
    MainRadioViewModel* pane = CreateMainPane();
    pane->SetTitle(Text(MainPaneTitle));
    pane->SetId(Text(MainPaneId));
    // The pane has to stay docked in the main window. Restore keeps the same rule by refusing
    // documents in which it is hidden or floats.
    pane->SetCanClose(false);
    pane->SetCanPin(false);
    pane->SetCanFloat(false);
    WireMainPane(pane);
    // This entry is for the locator in use while the tree is being made. BuildDefaultLayout enters
    // the pane again after InitLayout.
    if (DockableLocator* locator = GetDockableLocator())
        locator->Set(pane->Id(), [pane] { return static_cast<IDockable*>(pane); });

    // ReceiverArea later finds this dock by going up two parents from the pane, so the pane must
    // sit in a tool dock directly inside it.
    ProportionalDock* receiverArea = CreateProportionalDock();
    receiverArea->SetOrientation(ProportionalDock::Orientation::Vertical);
    receiverArea->SetIsCollapsable(false);
    ToolDock* paneDock = CreateToolDock();
    paneDock->SetProportion(1.0);
    paneDock->SetAlignment(ToolDock::Alignment::Top);
    paneDock->SetGripMode(ToolDock::GripMode::Visible);
    paneDock->AddVisibleDockable(pane);
    paneDock->SetActiveDockable(pane);
    paneDock->SetDefaultDockable(pane);
    receiverArea->AddVisibleDockable(paneDock);

    // The provider can place the receiver area within a larger tree and return the top of it, and
    // can list panes that start hidden. With no provider, or a null result, the receiver area
    // alone is the content.
    QList<IDockable*> hidden;
    DockBase* contents = _layoutProvider ? _layoutProvider->CreateLayout(*this, receiverArea, hidden) : receiverArea;
    if (!contents)
        contents = receiverArea;

    RootDock* root = CreateRootDock();
    root->SetId(QStringLiteral("Root"));
    root->SetIsCollapsable(false);
    // From here the factory owns the new root, and the former tree is scheduled for deletion.
    SetRoot(root);
    root->AddVisibleDockable(contents);
    root->SetActiveDockable(contents);
    root->SetDefaultDockable(contents);
    for (IDockable* dockable : hidden)
        root->AddHiddenDockable(dockable);
    return root;
}

void DeviceDockFactory::InitLayout(RootDock* layout)
{
    DockFactory::InitLayout(layout);
}

void DeviceDockFactory::BuildDefaultLayout()
{
    RootDock* root = CreateLayout();
    InitLayout(root);
    // The locator is new: enter the panes of the tree again.
    ConfigureDockLocator(root);
}

void DeviceDockFactory::DeserialiseLayout(const QString& text)
{
    // Both reports are emptied first, so they describe this call alone even when there is nothing
    // to restore.
    _restoreError.clear();
    _restoreDropped.clear();
    // Nothing stored, or nothing but white space: no layout to keep.
    if (text.trimmed().isEmpty() || text == QLatin1StringView("null") || !Restore(text))
        BuildDefaultLayout();
}

// Works in stages: read the document, drop and check panes on plain nodes, adjust the arrangement,
// then build real panes. The current tree is replaced only near the end, so a document refused on
// the way leaves it untouched for BuildDefaultLayout to replace.
bool DeviceDockFactory::Restore(const QString& text)
{
    // Drops noted so far are forgotten on failure, because they are reported only for a document
    // that is used. The false result lets callers return the call directly.
    const auto fail = [this](const QString& why) {
        _restoreError = why;
        _restoreDropped.clear();
        return false;
    };
    QString error;
    const auto document = DockWindowConfigModel::FromJson(text, &error);
    // A document that gives neither a result nor an error text counts as nothing stored: the
    // default tree follows without a message.
    if (!document)
        return error.isEmpty() ? false : fail(QStringLiteral("it is not a layout document: ") + error);
    // There is a lower limit but no upper one, so with LayoutVersion at 0 a version of 3 passes.
    // The check comes before the one for a missing layout, so a bad version is reported even then.
    const auto version = DockWindowConfigModel::ParseVersion(document->Version);
    if (!version || *version < LayoutVersion)
        return fail(QStringLiteral("its version \"%1\" is not a whole number from %2 on")
                        .arg(document->Version)
                        .arg(LayoutVersion));
    // A version with no layout is what a reset stores.
    if (!document->Layout || document->Layout->IsNull())
        return false;

    // Any pane kind passes here; the build makes only the kinds it knows.
    auto tree = DockLayoutSerializer::Parse(
        *document->Layout, [](const QString& kind) { return !kind.isEmpty(); }, &error, &_restoreDropped);
    if (!tree)
        return fail(error);
    if (!tree->ActiveDockable)
        return fail(QStringLiteral("the layout has no active dockable"));
    // Panes of virtual receivers and secondary devices belong to a session, never to a layout.
    DockLayoutSerializer::DropPanes(*tree, [](const DockLayoutNode& pane) {
        return pane.Type == MainPaneKind && pane.Id != QLatin1StringView(MainPaneId);
    });
    // A second pane of one id would be a second entry in the locator: the first one stays.
    QSet<QString> ids;
    // Panes without an id are all kept, since they make no locator entry. For ids A, empty, A the
    // third pane is dropped and reported.
    DockLayoutSerializer::DropPanes(*tree, [this, &ids](const DockLayoutNode& pane) {
        if (pane.Id.isEmpty() || !ids.contains(pane.Id)) {
            ids.insert(pane.Id);
            return false;
        }
        _restoreDropped.append(QStringLiteral("a second pane \"%1\"").arg(pane.Id));
        return true;
    });
    // The drops above leave at most one receiver pane, as those that remain all share the id
    // "MainSP". A failure here therefore means none is left, also when a pane of another kind took
    // that id first.
    int mainPanes = 0;
    DockLayoutSerializer::ForEachPane(
        *tree, [&mainPanes](const DockLayoutNode& pane) { mainPanes += pane.Type == MainPaneKind ? 1 : 0; });
    if (mainPanes != 1)
        return fail(QStringLiteral("the layout holds no receiver pane \"%1\"").arg(QLatin1StringView(MainPaneId)));
    // The receiver pane can neither close nor float: a layout that has it so was not stored by the program.
    bool mainPaneAside = false;
    const auto aside = [&mainPaneAside](const DockLayoutNode& pane) { mainPaneAside |= pane.Type == MainPaneKind; };
    for (const DockLayoutNode& hidden : tree->HiddenDockables)
        DockLayoutSerializer::ForEachPane(hidden, aside);
    for (const DockLayoutNode::Window& window : tree->Windows)
        DockLayoutSerializer::ForEachPane(window.Layout, aside);
    if (mainPaneAside)
        return fail(QStringLiteral("its receiver pane \"%1\" is hidden or floats").arg(QLatin1StringView(MainPaneId)));
    // The docked nodes and the host state each describe an arrangement, so both are adjusted, and
    // before Build reads the nodes.
    SeparateMainPane(*tree);
    KeepMainPaneInSight(tree->HostState);

    // Made only after the document has passed its checks, and only if an earlier layout has not
    // made it already.
    if (!_radioDeviceController)
        CreateController();
    RootDock* root = DockLayoutSerializer::Build(
        *tree,
        [this](const DockLayoutNode& pane) -> IDockable* {
            if (pane.Type == MainPaneKind)
                return CreateMainPane();
            // Panes of other kinds come from the layout provider; without one the result is null.
            return _layoutProvider ? _layoutProvider->CreatePane(pane.Type) : nullptr;
        },
        &_restoreDropped);
    if (!root)
        return fail(QStringLiteral("the layout could not be built"));

    // The order matters. InitLayout comes with a new locator, ConfigureDockLocator fills it from
    // this tree, and only then can MainPane find the restored pane to be wired.
    InitLayout(root);
    ConfigureDockLocator(root);
    SetRoot(root);
    WireMainPane(MainPane());
    return true;
}

// Goes down through docks, and for a root also through hidden panes and floating windows. Docks
// and splitters get no entry themselves. An entry holds a bare pointer, so a pane must leave the
// locator before it is destroyed; RemoveDockable does this.
void DeviceDockFactory::ConfigureDockLocator(IDockable* dockable)
{
    DockableLocator* locator = GetDockableLocator();
    // The null test also ends the recursion for a floating window without a layout.
    if (!dockable || !locator)
        return;
    if (auto* dock = qobject_cast<DockBase*>(dockable)) {
        for (IDockable* child : dock->VisibleDockables())
            ConfigureDockLocator(child);
    }
    if (auto* root = qobject_cast<RootDock*>(dockable)) {
        for (IDockable* hidden : root->HiddenDockables())
            ConfigureDockLocator(hidden);
        for (DockWindow* window : root->Windows())
            ConfigureDockLocator(window->Layout());
        return;
    }
    // Every pane can be found by its id, as after the default build.
    if (!qobject_cast<DockBase*>(dockable) && !qobject_cast<ProportionalDockSplitter*>(dockable) &&
        !dockable->Id().isEmpty())
        locator->Set(dockable->Id(), [dockable] { return dockable; });
}

DockBase* DeviceDockFactory::ReceiverArea() const
{
    // The dock holding the primary pane's tool dock; in the default tree the third proportional
    // dock down from the root.
    MainRadioViewModel* pane = MainPane();
    DockBase* paneDock = pane ? qobject_cast<DockBase*>(pane->parent()) : nullptr;
    auto* area = paneDock ? qobject_cast<ProportionalDock*>(paneDock->parent()) : nullptr;
    if (area)
        return area;
    // Reached when there is no receiver pane or it does not sit two levels below a proportional
    // dock. New panes then go directly under the root, and the result is null when there is no
    // tree.
    return _rootDock;
}

ToolDock* DeviceDockFactory::AddDockable(IDockable* dockable, const QString& id, const QString& title, bool canClose)
{
    dockable->SetTitle(title);
    dockable->SetCanFloat(true);
    dockable->SetCanClose(canClose);
    dockable->SetCanPin(false);
    dockable->SetId(id);
    if (DockableLocator* locator = GetDockableLocator())
        locator->Set(id, [dockable] { return dockable; });

    DockBase* area = ReceiverArea();
    if (!area)
        return nullptr;
    // Counted before the new dock joins. In the default area the receiver pane's dock makes the
    // count 1, so the first added pane gets 1.0, the second 1/2 and the third 1/3.
    const auto toolDocks = std::count_if(area->VisibleDockables().cbegin(), area->VisibleDockables().cend(),
                                         [](IDockable* child) { return qobject_cast<ToolDock*>(child) != nullptr; });
    ToolDock* toolDock = CreateToolDock();
    // Single precision on purpose: the third pane gets 0.33333334.
    toolDock->SetProportion(toolDocks == 0 ? 1.0 : static_cast<double>(1.0f / static_cast<float>(toolDocks)));
    toolDock->AddVisibleDockable(dockable);
    toolDock->SetActiveDockable(dockable);
    toolDock->SetAlignment(ToolDock::Alignment::Bottom);
    toolDock->SetGripMode(ToolDock::GripMode::Visible);
    // The splitter is added first so that it ends up between the last dock and the new one.
    DockFactory::AddDockable(area, CreateProportionalDockSplitter());
    DockFactory::AddDockable(area, toolDock);
    return toolDock;
}

void DeviceDockFactory::RemoveDockable(IDockable* dockable)
{
    if (!dockable)
        return;
    DockFactory::RemoveDockable(dockable, true);
    // The id is read after the pane has left the tree, so the object must still exist at this
    // point.
    if (DockableLocator* locator = GetDockableLocator(); locator && locator->Contains(dockable->Id()))
        locator->Remove(dockable->Id());
}

void DeviceDockFactory::RemoveDockableById(const QString& id)
{
    // An id that the locator does not hold is ignored.
    if (DockableLocator* locator = GetDockableLocator(); locator && locator->Contains(id))
        RemoveDockable(locator->Find(id));
}

bool DeviceDockFactory::FindDocksByPrefix(const QString& prefix, QList<IDockable*>& found) const
{
    // Earlier contents of the list are discarded, even when there is no locator. The return value
    // tells whether at least one pane was found.
    found = QList<IDockable*>();
    DockableLocator* locator = GetDockableLocator();
    if (!locator)
        return false;
    for (const QString& id : locator->Ids()) {
        if (!id.startsWith(prefix))
            continue;
        if (IDockable* dockable = locator->Find(id))
            found.append(dockable);
    }
    return !found.isEmpty();
}
