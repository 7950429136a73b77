#pragma once

#include "viewmodels/IDockable.h"

// What every dockable keeps: id, title and the three flags; a new one can be closed, pinned and
// floated. Whoever adds it sets them.
class DockableBase : public IDockable
{
    Q_OBJECT

public:
    using IDockable::IDockable;

    QString Id() const override { return _id; }
    void SetId(const QString& value) override;
    QString Title() const override { return _title; }
    void SetTitle(const QString& value) override;
    bool CanClose() const override { return _canClose; }
    void SetCanClose(bool value) override;
    bool CanPin() const override { return _canPin; }
    void SetCanPin(bool value) override;
    bool CanFloat() const override { return _canFloat; }
    void SetCanFloat(bool value) override;

private:
    QString _id;
    QString _title;
    bool _canClose = true;
    bool _canPin = true;
    bool _canFloat = true;
};
