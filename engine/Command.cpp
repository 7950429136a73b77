/*
 * Asks the predicate again on each run, so an outdated enabled state in a view cannot start the
 * action.
 */
#include "engine/Command.h"

Command::Command(Action action, Predicate canExecute, QObject* parent)
    : QObject(parent), _action(std::move(action)), _canExecute(std::move(canExecute))
{}

bool Command::CanExecute(const QVariant& parameter) const
{
    return !_canExecute || _canExecute(parameter);
}

bool Command::Execute(const QVariant& parameter)
{
    if (!CanExecute(parameter))
        return false;
    if (_action)
        _action(parameter);
    // An empty action also counts as run.
    return true;
}
