#pragma once

#include <QObject>
#include <QVariant>
#include <functional>

// A user action of a view model: what it does and whether it can run now. Views run it with Execute
// and follow CanExecuteChanged to enable or disable what triggers it.
class Command : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void(const QVariant& parameter)>;
    using Predicate = std::function<bool(const QVariant& parameter)>;

    // Without a predicate the command can always run.
    explicit Command(Action action, Predicate canExecute = {}, QObject* parent = nullptr);

    bool CanExecute(const QVariant& parameter = {}) const;
    // Runs the action when CanExecute holds; returns whether it ran.
    bool Execute(const QVariant& parameter = {});

    void RaiseCanExecuteChanged() { emit CanExecuteChanged(); }

signals:
    void CanExecuteChanged();

private:
    Action _action;
    Predicate _canExecute;
};
