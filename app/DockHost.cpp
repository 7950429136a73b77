/*
 * Turns a dock tree into Qt dock widgets and writes the user's arrangement back into the tree.
 * SetLayout drops the old widgets and Build makes new ones, places them by walking the tree, then
 * lays the stored host state over the result. Without a usable state, the panes are sized from the
 * tree's proportions once the host is visible, until the user moves something. Factory signals add
 * and remove widgets later, and the _widgets map ties each pane to its widget throughout.
 * StoreState reads the live widgets, so it must run before they are cleared or the layout is
 * replaced.
 */
#include "app/DockHost.h"

#include "Themes/ThemeRegistry.h"
#include "app/PaneDockWidget.h"
#include "viewmodels/DeviceDockFactory.h"
#include "viewmodels/DockFactory.h"
#include "viewmodels/Docks.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <QSet>
#include <QTabBar>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A leaf of the tree: neither a dock, which holds others, nor the splitter between two of them.
// Null is not a pane, so callers can pass the result of a lookup directly.
bool IsPane(const IDockable* dockable)
{
    return dockable && !qobject_cast<const DockBase*>(dockable) &&
           !qobject_cast<const ProportionalDockSplitter*>(dockable);
}

// The panes inside `node` (or `node` itself), depth first.
void CollectPanes(IDockable* node, QList<IDockable*>& panes)
{
    if (IsPane(node)) {
        panes.append(node);
    } else if (auto* dock = qobject_cast<DockBase*>(node)) {
        for (IDockable* child : dock->VisibleDockables())
            CollectPanes(child, panes);
    }
}

bool IsReceiver(const IDockable* pane)
{
    return pane && IsPane(pane) && DeviceDockFactory::IsReceiverPaneId(pane->Id());
}

// Looks at the direct children only; docks nested deeper are not searched.
bool HoldsReceiver(const DockBase& dock)
{
    const QList<IDockable*>& panes = dock.VisibleDockables();
    return std::any_of(panes.cbegin(), panes.cend(), IsReceiver);
}

// Whatever is not a vertical proportional dock counts as horizontal, null and the root included.
Qt::Orientation OrientationOf(const IDockable* node)
{
    const auto* proportional = qobject_cast<const ProportionalDock*>(node);
    return proportional && proportional->DockOrientation() == ProportionalDock::Orientation::Vertical ? Qt::Vertical
                                                                                                      : Qt::Horizontal;
}

} // namespace

DockHost::DockHost(const ViewLocator& views, QWidget* parent) : QMainWindow(parent), _views(views)
{
    // A QMainWindow is a top-level window by default; this flag lets it sit inside its parent like
    // an ordinary widget.
    setWindowFlags(Qt::Widget);
    setDockNestingEnabled(true);
    setDockOptions(AnimatedDocks | AllowNestedDocks | AllowTabbedDocks);
    setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::North);
    // The docking chrome in the buttons' colour, with white text; a floating pane framed in the accent
    // colour, as a window of its own over the others.
    const ThemeRegistry& theme = ThemeRegistry::Instance();
    // HexArgb writes the colour with its alpha first, as #AARRGGBB, which Qt style sheets accept.
    const QString chrome = theme.ColourOr("Color/Button.Background", QColor(0xFF2D2D2Du)).name(QColor::HexArgb);
    const QString accent = theme.ColourOr("Color/Accent", QColor(0xFF0078D7u)).name(QColor::HexArgb);
    setStyleSheet(QStringLiteral("QDockWidget { color: #FFFFFFFF; }"
                                 "QDockWidget[floating=\"true\"] { border: 2px solid %2; }"
                                 "QDockWidget::title { background-color: %1; padding: 4px; }"
                                 "QMainWindow::separator { background-color: %1; width: 4px; height: 4px; }")
                      .arg(chrome, accent));
}

DockHost::~DockHost()
{
    Clear();
}

void DockHost::SetLayout(RootDock* root, DockFactory* factory)
{
    // Cuts the old factory off before connecting the new one. Otherwise its panes would still
    // arrive here, and passing the same factory twice would call each slot twice.
    if (_factory)
        disconnect(_factory, nullptr, this, nullptr);
    Clear();
    _root = root;
    _factory = factory;
    if (_factory) {
        connect(_factory, &DockFactory::DockableAdded, this, &DockHost::OnDockableAdded);
        connect(_factory, &DockFactory::DockableRemoved, this, &DockHost::OnDockableRemoved);
    }
    Build();
}

// Deletes the widgets at once and leaves the tree alone. Entries in _floatingToShow are guarded
// pointers, so they turn null by themselves.
void DockHost::Clear()
{
    for (PaneDockWidget* widget : std::as_const(_widgets)) {
        removeDockWidget(widget);
        delete widget;
    }
    _widgets.clear();
}

// The pane must not have a widget yet: insert would replace its entry, and Clear would no longer
// reach the earlier widget. The event filter is what lets the host watch title drags.
PaneDockWidget* DockHost::Make(IDockable* pane)
{
    auto* widget = new PaneDockWidget(pane, _views, this);
    _widgets.insert(pane, widget);
    connect(widget, &QDockWidget::topLevelChanged, this, &DockHost::UserArranged);
    connect(widget, &QDockWidget::dockLocationChanged, this, &DockHost::UserArranged);
    widget->installEventFilter(this);
    return widget;
}

// Searches depth first, so a dock and its first child that holds a pane share one representative.
// Place relies on this: once the dock's representative is placed, that child is placed too.
PaneDockWidget* DockHost::Representative(IDockable* node) const
{
    if (IsPane(node))
        return _widgets.value(node);
    if (auto* dock = qobject_cast<DockBase*>(node)) {
        for (IDockable* child : dock->VisibleDockables()) {
            if (PaneDockWidget* widget = Representative(child))
                return widget;
        }
    }
    return nullptr;
}

void DockHost::Build()
{
    if (!_root)
        return;
    // The widgets exist before they are placed; signals of the placing are not the user's.
    QList<IDockable*> panes;
    CollectPanes(_root, panes);
    for (IDockable* pane : panes)
        Make(pane)->blockSignals(true);

    // The first pane takes the whole area, and Place then splits or tabs the other visible panes
    // off it.
    if (PaneDockWidget* first = Representative(_root)) {
        addDockWidget(Qt::LeftDockWidgetArea, first);
        Place(_root);
    }
    // Hidden and floating panes are docked first as well, so the main window knows them and they
    // have a place to return to.
    for (IDockable* hidden : _root->HiddenDockables()) {
        QList<IDockable*> hiddenPanes;
        CollectPanes(hidden, hiddenPanes);
        for (IDockable* pane : hiddenPanes) {
            PaneDockWidget* widget = Make(pane);
            widget->blockSignals(true);
            addDockWidget(Qt::RightDockWidgetArea, widget);
            widget->hide();
        }
    }
    for (DockWindow* window : _root->Windows()) {
        QList<IDockable*> floating;
        CollectPanes(window->Layout(), floating);
        for (IDockable* pane : floating) {
            PaneDockWidget* widget = Make(pane);
            widget->blockSignals(true);
            addDockWidget(Qt::RightDockWidgetArea, widget);
            widget->setFloating(true);
            widget->setGeometry(
                QRect(qRound(window->X()), qRound(window->Y()), qRound(window->Width()), qRound(window->Height())));
        }
    }

    _proportionsPending = true;
    // restoreState finds dock widgets by object name, so all of them must exist by now. If the
    // text is empty or refused, the placement made from the tree stays and its proportions remain
    // pending.
    const QString state = _root->HostState();
    if (!state.isEmpty() && restoreState(QByteArray::fromBase64(state.toLatin1()))) {
        _proportionsPending = false;
        // A stored arrangement never hides a pane that cannot be closed.
        for (PaneDockWidget* widget : std::as_const(_widgets)) {
            if (widget->Pane() && !widget->Pane()->CanClose() && widget->isHidden())
                widget->show();
        }
    }
    _floatingToShow.clear();
    // Until the top-level window shows, floating panes are held back; showEvent brings them out.
    if (!window()->isVisible()) {
        for (PaneDockWidget* widget : std::as_const(_widgets)) {
            if (widget->isFloating() && !widget->isHidden()) {
                widget->hide();
                _floatingToShow.append(widget);
            }
        }
    }
    // Runs after the restore, which can change the front tab and what floats, and after
    // _floatingToShow is filled, which it consults.
    BuildFrontContent();
    // Signals stay blocked up to here because restoreState also moves panes; UserArranged would
    // take that for the user's doing and drop the pending proportions.
    for (PaneDockWidget* widget : std::as_const(_widgets))
        widget->blockSignals(false);
    // A host already visible may get no resize event to trigger this. One not yet shown is left to
    // resizeEvent.
    if (_proportionsPending && isVisible())
        QMetaObject::invokeMethod(this, &DockHost::ApplyProportions, Qt::QueuedConnection);
}

void DockHost::Place(IDockable* node)
{
    auto* dock = qobject_cast<DockBase*>(node);
    if (!dock)
        return;
    // A tool dock becomes one group of tabs: the first pane holds the place and the others are
    // tabbed onto it.
    if (qobject_cast<ToolDock*>(dock)) {
        PaneDockWidget* first = nullptr;
        for (IDockable* child : dock->VisibleDockables()) {
            PaneDockWidget* widget = IsPane(child) ? _widgets.value(child) : nullptr;
            if (!widget)
                continue;
            if (first)
                tabifyDockWidget(first, widget);
            else
                first = widget;
        }
        // With no active pane the lookup gives null, and the front tab is left as Qt set it.
        if (PaneDockWidget* active = _widgets.value(dock->ActiveDockable()))
            active->raise();
        return;
    }
    QList<IDockable*> children;
    for (IDockable* child : dock->VisibleDockables()) {
        // Splitters and empty docks have no representative and drop out here; Qt draws its own
        // separators.
        if (Representative(child))
            children.append(child);
    }
    // Siblings first, so that each split divides this dock's place and not a child's.
    const Qt::Orientation orientation = OrientationOf(dock);
    // With children A, a dock of B and C, and D, this splits B off A and then D off B. Only the
    // recursion below splits C off B, so C shares B's part and not the whole row.
    for (qsizetype i = 1; i < children.size(); ++i)
        splitDockWidget(Representative(children.at(i - 1)), Representative(children.at(i)), orientation);
    for (IDockable* child : children)
        Place(child);
}

// Finds the new pane's place from its parent and siblings, so the pane must already be in the tree
// when this is called. Panes that have a widget are skipped, which makes a repeated signal
// harmless to the map.
void DockHost::OnDockableAdded(IDockable* dockable)
{
    QList<IDockable*> panes;
    CollectPanes(dockable, panes);
    for (IDockable* pane : panes) {
        if (_widgets.contains(pane))
            continue;
        PaneDockWidget* widget = Make(pane);
        auto* owner = qobject_cast<DockBase*>(pane->parent());
        PaneDockWidget* tab = nullptr;
        if (qobject_cast<ToolDock*>(owner)) {
            for (IDockable* sibling : owner->VisibleDockables()) {
                // The last sibling with a widget wins, so the new tab joins the group already on
                // screen.
                if (sibling != pane && _widgets.contains(sibling))
                    tab = _widgets.value(sibling);
            }
        }
        if (tab) {
            tabifyDockWidget(tab, widget);
        } else {
            // Beside its neighbour in the dock that holds it (or its tool dock).
            IDockable* node = qobject_cast<ToolDock*>(owner) ? owner : pane;
            auto* area = qobject_cast<DockBase*>(node->parent());
            PaneDockWidget* before = nullptr;
            PaneDockWidget* after = nullptr;
            if (area) {
                const QList<IDockable*>& siblings = area->VisibleDockables();
                const qsizetype at = siblings.indexOf(node);
                // Takes the nearest neighbour before the node and looks after it only if there is
                // none. With A, splitter, new pane, splitter, B, the search passes the splitter,
                // which has no representative, and stops at A; B is used when A shows nothing.
                for (qsizetype i = at - 1; i >= 0 && !before; --i)
                    before = Representative(siblings.at(i));
                for (qsizetype i = at + 1; i < siblings.size() && !after && !before; ++i)
                    after = Representative(siblings.at(i));
            }
            PaneDockWidget* neighbour = before ? before : after;
            // Split beside one of a group of tabs, it would become a part of the group no tab shows.
            if (neighbour && !tabifiedDockWidgets(neighbour).isEmpty())
                neighbour = nullptr;
            if (neighbour)
                splitDockWidget(neighbour, widget, OrientationOf(area));
            else
                addDockWidget(Qt::LeftDockWidgetArea, widget);
        }
        // The pane is about to be raised to the front, so its view is needed now.
        widget->BuildContent();
        widget->show();
        widget->raise();
    }
}

void DockHost::BuildFrontContent()
{
    // The front tab of each group of tabs; the tab bars name their dock widgets in their tabs' data.
    // The bars of groups that a restored arrangement replaced keep their tabs until the first layout,
    // so a tab in front there makes its view early too; a pane missed here makes it when it shows.
    QSet<const QWidget*> front;
    // Direct children only: tab bars inside the panes' own views are not dock tabs, and their data
    // would mean something else.
    for (const QTabBar* tabs : findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
        const int current = tabs->currentIndex();
        // The pointer is only compared with known widgets and never followed, so it need not point
        // to a live one.
        if (current >= 0)
            front.insert(reinterpret_cast<const QWidget*>(tabs->tabData(current).value<quintptr>()));
    }
    for (PaneDockWidget* widget : std::as_const(_widgets)) {
        // Floating panes waiting for the main window are hidden too, but they will show with it
        // and so need their views.
        if (widget->isHidden() && !_floatingToShow.contains(widget))
            continue;
        // A floating pane, or one with no tabs beside it, has no tab to be in front of and counts
        // as in front.
        if (widget->isFloating() || tabifiedDockWidgets(widget).isEmpty() || front.contains(widget))
            widget->BuildContent();
    }
}

void DockHost::OnDockableRemoved(IDockable* dockable)
{
    QList<IDockable*> panes;
    CollectPanes(dockable, panes);
    for (IDockable* pane : panes) {
        // Taken out of the map first, so lookups made during the removal no longer find it. A pane
        // without a widget is passed over.
        PaneDockWidget* widget = _widgets.take(pane);
        if (!widget)
            continue;
        widget->hide();
        removeDockWidget(widget);
        // Deleted later rather than now, as an event handler of this widget may still be running
        // when the signal comes.
        widget->deleteLater();
    }
}

// Brings the tree in line with the widgets, then saves Qt's own state. Without a factory the
// tree's windows and docks stay untouched, and only the host state is written.
void DockHost::StoreState()
{
    if (!_root)
        return;
    for (auto entry = _widgets.cbegin(); entry != _widgets.cend(); ++entry) {
        IDockable* pane = entry.key();
        PaneDockWidget* widget = entry.value();
        // Panes the root keeps hidden stay where they are.
        if (!_factory || pane->parent() == _root)
            continue;
        // A pane floating in view gets its window's geometry updated, or a new window if it had
        // none. One that is not, yet still has a window, goes back into the tree. With neither,
        // nothing is needed: the host state records its place.
        DockWindow* window = DockFactory::WindowOf(_root, pane);
        if (widget->isFloating() && !widget->isHidden()) {
            const QRect place = widget->geometry();
            if (window)
                window->SetGeometry(place.x(), place.y(), place.width(), place.height());
            else
                _factory->FloatDockable(_root, pane, place.x(), place.y(), place.width(), place.height());
        } else if (window) {
            _factory->DockFloatingDockable(_root, pane, DockFor(widget));
        }
    }
    // Base64 turns the binary state into plain text; Build decodes it the same way.
    _root->SetHostState(QString::fromLatin1(saveState().toBase64()));
}

// Picks or makes the tool dock for a pane coming back from a floating window; the caller puts the
// pane in. It needs both _root and _factory, which StoreState has checked.
DockBase* DockHost::DockFor(PaneDockWidget* widget)
{
    // The tabs it was docked among, when they are docks of the main tree.
    for (QDockWidget* tab : tabifiedDockWidgets(widget)) {
        auto* other = qobject_cast<PaneDockWidget*>(tab);
        IDockable* pane = other ? other->Pane() : nullptr;
        auto* dock = pane ? qobject_cast<ToolDock*>(pane->parent()) : nullptr;
        // A tab partner's dock is refused if it lies in a floating window, which would leave the
        // pane floating in the tree, or if it holds a receiver pane, which must not share tabs.
        if (dock && !DockFactory::WindowOf(_root, pane) && !HoldsReceiver(*dock))
            return dock;
    }
    // Otherwise a tool dock of its own beside the root's content; the host state places it.
    auto* content = qobject_cast<DockBase*>(_root->VisibleDockables().value(0));
    // An empty root has no content dock, so the new dock goes straight into the root.
    DockBase* owner = content ? content : _root.data();
    ToolDock* dock = _factory->CreateToolDock();
    // The splitter goes in first, so that it separates the new dock from what is already there.
    owner->AddVisibleDockable(_factory->CreateProportionalDockSplitter());
    owner->AddVisibleDockable(dock);
    return dock;
}

PaneDockWidget* DockHost::DockWidgetOf(const QString& id) const
{
    for (PaneDockWidget* widget : _widgets) {
        if (widget->objectName() == id)
            return widget;
    }
    return nullptr;
}

QList<PaneDockWidget*> DockHost::DockWidgets() const
{
    return _widgets.values();
}

// Only watches: the event goes on to the base class in every case, so the drag itself runs as
// usual.
bool DockHost::eventFilter(QObject* watched, QEvent* event)
{
    // A pane dragged by its title: tabs are offered only where no receiver pane takes part, neither
    // the dragged one nor one under the pointer; a receiver pane is offered a place beside the others.
    // The receiver panes are where they were at the press: the gaps opened meanwhile move them.
    auto* dragged = qobject_cast<PaneDockWidget*>(watched);
    if (dragged && event->type() == QEvent::MouseButtonPress) {
        _receiversAtPress.clear();
        for (const PaneDockWidget* widget : std::as_const(_widgets)) {
            // Kept in screen coordinates, to match the pointer's global position in the moves that
            // follow. Floating and hidden receiver panes are left out, as they take up no docked
            // place.
            if (IsReceiver(widget->Pane()) && widget->isVisible() && !widget->isFloating())
                _receiversAtPress.append(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
        }
    } else if (dragged && event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        const QPoint at = move->globalPosition().toPoint();
        const bool overReceiver = std::any_of(_receiversAtPress.cbegin(), _receiversAtPress.cend(),
                                              [at](const QRect& place) { return place.contains(at); });
        if (move->buttons().testFlag(Qt::LeftButton))
            OfferTabs(!IsReceiver(dragged->Pane()) && !overReceiver);
    } else if (dragged && event->type() == QEvent::MouseButtonRelease) {
        // Once the pane has been dropped, as it handles this release.
        QMetaObject::invokeMethod(
            this, [this] { OfferTabs(true); }, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

// Called for each mouse move of a drag, so the options are set only when they really change.
void DockHost::OfferTabs(bool offer)
{
    DockOptions options = dockOptions();
    options.setFlag(AllowTabbedDocks, offer);
    if (options != dockOptions())
        setDockOptions(options);
}

void DockHost::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Queued, so that the main window's own layout has settled first. While the proportions are
    // pending, each resize applies them again.
    if (_proportionsPending)
        QMetaObject::invokeMethod(this, &DockHost::ApplyProportions, Qt::QueuedConnection);
}

void DockHost::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!_floatingToShow.isEmpty())
        QMetaObject::invokeMethod(this, &DockHost::ShowFloatingPanes, Qt::QueuedConnection);
}

void DockHost::ShowFloatingPanes()
{
    // Shown after the main window is mapped, they are its transients and stay above it.
    const QList<QPointer<PaneDockWidget>> floating = std::exchange(_floatingToShow, {});
    for (const QPointer<PaneDockWidget>& widget : floating) {
        // Since the call was queued the widget may have been deleted or docked again; either way
        // there is nothing left to show.
        if (!widget || !widget->isFloating())
            continue;
        widget->show();
        widget->raise();
    }
}

void DockHost::mousePressEvent(QMouseEvent* event)
{
    // A press on the host itself is one on a splitter between panes.
    UserArranged();
    QMainWindow::mousePressEvent(event);
}

void DockHost::UserArranged()
{
    // From now on a resize keeps the sizes Qt has, instead of going back to the tree's
    // proportions.
    _proportionsPending = false;
}

namespace {

// A dock widget with the room meant for it in pixels, kept as fractions so that nested shares are
// rounded just once, at the end.
struct Leaf
{
    QDockWidget* widget;
    double width;
    double height;
};

// Each child's share of a dock: the proportions it sets, the rest split evenly among the others.
QList<double> Shares(const QList<IDockable*>& children)
{
    double set = 0;
    int unset = 0;
    for (IDockable* child : children) {
        const auto* dock = qobject_cast<DockBase*>(child);
        const double proportion = dock ? dock->Proportion() : DockBase::UnsetProportion;
        if (std::isfinite(proportion) && proportion > 0)
            set += proportion;
        else
            ++unset;
    }
    // With one child at 0.25 and two unset, each of the two gets (1 - 0.25) / 2 = 0.375. If the
    // set ones already reach 1, nothing is left for the others. A bare pane has no proportion and
    // counts as unset.
    const double rest = unset > 0 ? std::max(0.0, 1.0 - set) / unset : 0.0;
    QList<double> shares;
    double total = 0;
    for (IDockable* child : children) {
        const auto* dock = qobject_cast<DockBase*>(child);
        const double proportion = dock ? dock->Proportion() : DockBase::UnsetProportion;
        const double share = std::isfinite(proportion) && proportion > 0 ? proportion : rest;
        shares.append(share);
        total += share;
    }
    // Scales the shares to add up to 1: two children set to 0.6 each end at 0.5.
    for (double& share : shares)
        share = total > 0 ? share / total : 1.0 / static_cast<double>(children.size());
    return shares;
}

} // namespace

// Divides the host's size down the tree and hands the results to Qt. In a 1200 x 800 host, a
// horizontal split of 0.75 and 0.25 gives 900 x 800 and 300 x 800; if the second is a vertical
// dock of two equal children, each gets 300 x 400. The pending flag stays set, so the next resize
// repeats this.
void DockHost::ApplyProportions()
{
    if (!_proportionsPending || !_root || !isVisible())
        return;
    QList<Leaf> leaves;
    const std::function<void(IDockable*, double, double)> measure = [&](IDockable* node, double width, double height) {
        PaneDockWidget* representative = Representative(node);
        if (!representative)
            return;
        auto* dock = qobject_cast<DockBase*>(node);
        // The tabs of a tool dock share one place, so one widget stands for the whole group.
        if (!dock || qobject_cast<ToolDock*>(dock)) {
            leaves.append({representative, width, height});
            return;
        }
        QList<IDockable*> children;
        for (IDockable* child : dock->VisibleDockables()) {
            if (Representative(child))
                children.append(child);
        }
        const QList<double> shares = Shares(children);
        const bool horizontal = OrientationOf(dock) == Qt::Horizontal;
        for (qsizetype i = 0; i < children.size(); ++i)
            measure(children.at(i), horizontal ? width * shares.at(i) : width,
                    horizontal ? height : height * shares.at(i));
    };
    measure(_root, width(), height());

    QList<QDockWidget*> widgets;
    QList<int> widths;
    QList<int> heights;
    for (const Leaf& leaf : leaves) {
        // Floating and hidden panes take no docked room, so a size for them would only disturb the
        // others.
        if (leaf.widget->isFloating() || leaf.widget->isHidden())
            continue;
        widgets.append(leaf.widget);
        // resizeDocks wants sizes above zero, and a share of 0 is possible, as for an unset child
        // beside one set to 1.
        widths.append(std::max(1, static_cast<int>(leaf.width)));
        heights.append(std::max(1, static_cast<int>(leaf.height)));
    }
    // A single pane fills the host anyway; there is nothing to divide.
    if (widgets.size() < 2)
        return;
    // Separators are not subtracted from the sizes, and Qt still respects each pane's minimum and
    // maximum, so the result is close to the proportions rather than exact.
    resizeDocks(widgets, widths, Qt::Horizontal);
    resizeDocks(widgets, heights, Qt::Vertical);
}
