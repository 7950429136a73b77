#pragma once

#include <QFuture>

// A module's entry in the main pane's menu.
class IModuleMenuItemProvider
{
public:
    virtual ~IModuleMenuItemProvider() = default;

    // Runs when the user chooses the entry; the host waits for the returned operation.
    virtual QFuture<void> Execute() = 0;
};
