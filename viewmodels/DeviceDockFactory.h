#pragma once

#include "viewmodels/DockFactory.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QList>
#include <QString>
#include <functional>

class ILayoutProvider;
class IRadioDeviceController;
class MainWindowViewModel;

// The factory of the main window's layout: the default tree around the primary receiver pane
// "MainSP" with the layout provider's tool panes, its stored form, the panes of secondary devices
// and virtual receivers added and removed at run time, lookup by id prefix, and the one primary
// device controller, which it owns with the tree.
class DeviceDockFactory : public DockFactory
{
    Q_OBJECT

public:
    static constexpr int LayoutVersion = 0;
    static constexpr const char* MainPaneId = "MainSP";
    static constexpr const char* MainPaneTitle = "Primary SP";
    static constexpr const char* SecondaryPaneId = "SecondarySP";
    static constexpr const char* VirtualReceiverPrefix = "VRX-";

    // The ids of receiver panes: the primary and secondary device panes and the virtual receivers'.
    static bool IsReceiverPaneId(const QString& id);

    // Makes the primary device controller, owned by the factory.
    using ControllerFactory = std::function<IRadioDeviceController*(QObject* owner)>;

    struct Services
    {
        // The single instances the receiver panes follow (MainRadioViewModel::Services).
        MainRadioViewModel::Services panes;
        // Null: a RadioDeviceController on the single instances.
        ControllerFactory createController;
    };

    // A primary RadioDeviceController on the process's single instances.
    static ControllerFactory PrimaryControllerOnSingleInstances();

    DeviceDockFactory(MainWindowViewModel* context, ILayoutProvider* layoutProvider, const Services& services = {},
                      QObject* parent = nullptr);
    ~DeviceDockFactory() override;

    // The current tree, null until built or restored; the factory owns it.
    RootDock* Root() const { return _rootDock; }
    void SetRoot(RootDock* value);
    IRadioDeviceController* Controller() const { return _radioDeviceController; }
    // The receiver pane "MainSP" of the current tree.
    MainRadioViewModel* MainPane() const;

    // The stored form of the tree; empty when there is none or it cannot be written.
    QString SerialiseLayout() const;
    // Restores the stored document ({"Version", "Layout"}), or builds the default tree when there is
    // none (empty or white space, "null", no layout) or it cannot be used: not a layout document, a
    // version that is not a whole number from 0 on, a root that is no root dock or has no active
    // dockable, no "MainSP" pane. Of a layout that is used, what does not read is left out (a value,
    // a pane, a floating window: see DockLayoutSerializer::Parse), as is a second pane of one id, a
    // pane of a kind the program does not make, and virtual-receiver and secondary-device panes.
    void DeserialiseLayout(const QString& text);
    // Why the last stored document was given up for the default tree; empty when it was restored,
    // or there was none.
    QString RestoreError() const { return _restoreError; }
    // What was left out of the last restored document, in words for the user (session panes not
    // counted).
    QStringList RestoreDropped() const { return _restoreDropped; }

    RootDock* CreateLayout() override;
    void InitLayout(RootDock* layout) override;
    // Fails with "Should not recreate RadioDeviceController" the second time.
    void CreateController();
    void ConfigureDockLocator(IDockable* dockable);

    using DockFactory::AddDockable;
    using DockFactory::RemoveDockable;
    // Adds a pane in a tool dock of its own at the bottom of the receiver area.
    ToolDock* AddDockable(IDockable* dockable, const QString& id, const QString& title, bool canClose);
    // Takes the pane out of the layout (collapsing its dock) and out of the locator.
    void RemoveDockable(IDockable* dockable);
    void RemoveDockableById(const QString& id);
    // The panes whose locator id begins with `prefix`, in the locator's order.
    bool FindDocksByPrefix(const QString& prefix, QList<IDockable*>& found) const;

    // The receiver panes' single instances.
    const MainRadioViewModel::Services& PaneServices() const { return _services.panes; }

private:
    MainRadioViewModel* CreateMainPane();
    void WireMainPane(MainRadioViewModel* pane);
    void BuildDefaultLayout();
    bool Restore(const QString& text);
    DockBase* ReceiverArea() const;

    MainWindowViewModel* _mainWindowViewModel;
    ILayoutProvider* _layoutProvider;
    Services _services;
    RootDock* _rootDock = nullptr;
    IRadioDeviceController* _radioDeviceController = nullptr;
    QString _restoreError;
    QStringList _restoreDropped;
};
