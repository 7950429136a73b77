#pragma once

#include "engine/ViewModelBase.h"

#include <QString>

// Anything the docking layout holds: a pane or a dock. The id names it in the layout and in the
// stored layout; the shell shows it under its title.
class IDockable : public ViewModelBase
{
    Q_OBJECT

public:
    using ViewModelBase::ViewModelBase;
    ~IDockable() override = default;

    virtual QString Id() const = 0;
    virtual void SetId(const QString& value) = 0;
    virtual QString Title() const = 0;
    virtual void SetTitle(const QString& value) = 0;
    // The user may close, pin (auto-hide) or float it.
    virtual bool CanClose() const = 0;
    virtual void SetCanClose(bool value) = 0;
    virtual bool CanPin() const = 0;
    virtual void SetCanPin(bool value) = 0;
    virtual bool CanFloat() const = 0;
    virtual void SetCanFloat(bool value) = 0;

    // Asked when the user closes it: whether it may go.
    virtual bool OnClose() { return true; }
};
