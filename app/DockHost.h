#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class DockBase;
class DockFactory;
class IDockable;
class PaneDockWidget;
class RootDock;
class ViewLocator;

// Shows a dock tree as dock widgets of a main window without a central widget: each pane a dock
// widget named after its id, the tool docks as tabs, the proportional docks as nested splits sized
// by their proportions. The arrangement the user makes (moves, sizes, floating panes) is kept as the
// tree's host state and restored over the tree. Panes that the factory adds or removes later come
// and go with it. A receiver pane is never one of a group of tabs: behind the others it could not be
// seen, and a pane split beside it later would land inside the group, out of sight for good.
class DockHost : public QMainWindow
{
    Q_OBJECT

public:
    explicit DockHost(const ViewLocator& views, QWidget* parent = nullptr);
    ~DockHost() override;

    // Shows `root` (null shows nothing); `factory` reports the panes added and removed later.
    void SetLayout(RootDock* root, DockFactory* factory);
    RootDock* Layout() const { return _root; }
    // Writes the current arrangement into the tree: the floating panes as its floating windows, and
    // the whole arrangement as its host state.
    void StoreState();

    PaneDockWidget* DockWidgetOf(const QString& id) const;
    QList<PaneDockWidget*> DockWidgets() const;

    // No menu of dock widgets: a pane that cannot be closed cannot be hidden either.
    QMenu* createPopupMenu() override { return nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Clear();
    void Build();
    PaneDockWidget* Make(IDockable* pane);
    // The dock widget of the first pane inside `node`, null when it holds none.
    PaneDockWidget* Representative(IDockable* node) const;
    // Lays out what `node` holds; its representative already fills the node's place.
    void Place(IDockable* node);
    // Makes the views of the panes that show when the window shows: the others make theirs when they
    // first come to the front.
    void BuildFrontContent();
    void OnDockableAdded(IDockable* dockable);
    void OnDockableRemoved(IDockable* dockable);
    void ApplyProportions();
    void UserArranged();
    // Floating panes shown before their main window would lie under it: they show once it is shown.
    void ShowFloatingPanes();
    // Where a pane docked again after it floated goes in the tree.
    DockBase* DockFor(PaneDockWidget* widget);
    void OfferTabs(bool offer);

    const ViewLocator& _views;
    QPointer<RootDock> _root;
    QPointer<DockFactory> _factory;
    QHash<IDockable*, PaneDockWidget*> _widgets;
    // The tree's proportions are applied until a stored arrangement or the user has placed the panes.
    bool _proportionsPending = false;
    QList<QPointer<PaneDockWidget>> _floatingToShow;
    // The docked receiver panes' places on the screen when a pane was last pressed.
    QList<QRect> _receiversAtPress;
};
