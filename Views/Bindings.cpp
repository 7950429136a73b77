/*
 * Keeps the bindings grouped by source, with a single PropertyChanged connection per source
 * however many bindings follow it. A change is routed by name to the positions of its bindings in
 * the source's list, while an empty name runs the whole list in the order the bindings were made.
 */
#include "Views/Bindings.h"

void Bindings::Clear()
{
    for (const SourceBindings& bound : _sources)
        disconnect(bound.Connection);
    for (const QMetaObject::Connection& connection : _widgetConnections)
        disconnect(connection);
    _sources.clear();
    _widgetConnections.clear();
    // Otherwise AlsoOn could still attach a binding of the dropped set to a signal.
    _last = nullptr;
    _count = 0;
}

void Bindings::Refresh(ObservableObject* source)
{
    Dispatch(source, QString());
}

void Bindings::Add(ObservableObject* source, const QStringList& names, Apply apply)
{
    if (source == nullptr)
        return;
    auto bound = std::find_if(_sources.begin(), _sources.end(),
                              [source](const SourceBindings& entry) { return entry.Source == source; });
    if (bound == _sources.end()) {
        SourceBindings entry;
        entry.Source = source;
        entry.Connection = connect(source, &ObservableObject::PropertyChanged, this,
                                   [this, source](const QString& name) { Dispatch(source, name); });
        _sources.append(std::move(entry));
        bound = _sources.end() - 1;
    }
    // Positions stay valid because the list only grows until Clear drops it whole; a source's
    // third binding is index 2 under each of its names.
    const qsizetype index = bound->All.size();
    bound->All.append(apply);
    for (const QString& name : names)
        bound->ByName[name].append(index);
    ++_count;
    _last = apply;
    apply();
}

void Bindings::Dispatch(ObservableObject* source, const QString& name)
{
    for (const SourceBindings& bound : std::as_const(_sources)) {
        if (bound.Source != source)
            continue;
        // Copied: a binding may clear or add bindings while it runs.
        if (name.isEmpty()) {
            const QList<Apply> all = bound.All;
            for (const Apply& apply : all)
                apply();
        } else if (const auto found = bound.ByName.constFind(name); found != bound.ByName.cend()) {
            const QList<qsizetype> indexes = found.value();
            const QList<Apply> all = bound.All;
            for (qsizetype index : indexes)
                all.at(index)();
        }
        // A source has a single entry, and the bindings just run may have changed the list, so the
        // loop must not go on.
        return;
    }
}

void Bindings::Show(QWidget* widget, bool visible)
{
    if (visible && !widget->isHidden())
        return;
    widget->setVisible(visible);
}

void Bindings::SetItems(QComboBox& combo, const QStringList& items)
{
    bool same = combo.count() == items.size();
    for (int i = 0; same && i < combo.count(); ++i)
        same = combo.itemText(i) == items.at(i);
    if (same)
        return;
    // Clearing also resets the current index to -1, so callers set it again afterwards.
    combo.clear();
    combo.addItems(items);
}
