/*
 * Keeps a widget's classes as a list in one dynamic property. Add and Remove edit a copy of that
 * list and pass it to Set, which alone writes the property and re-polishes.
 */
#include "Controls/StyleClass.h"

#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace StyleClass {

QStringList Of(const QWidget& widget)
{
    return widget.property(PropertyName).toStringList();
}

bool Has(const QWidget& widget, const QString& name)
{
    return Of(widget).contains(name);
}

void Set(QWidget& widget, const QStringList& names)
{
    QStringList unique;
    for (const QString& name : names) {
        // The first occurrence keeps its place: A, empty, B, A becomes A, B.
        if (!name.isEmpty() && !unique.contains(name))
            unique.append(name);
    }
    // A missing property also reads as an empty list, so validity is checked too and an explicit
    // empty list is still stored.
    if (unique == Of(widget) && widget.property(PropertyName).isValid())
        return;
    widget.setProperty(PropertyName, unique);
    // The sheet reads dynamic properties when it polishes a widget; a widget not polished yet takes them then.
    if (widget.testAttribute(Qt::WA_WState_Polished)) {
        widget.style()->unpolish(&widget);
        widget.style()->polish(&widget);
        widget.update();
    }
}

void Add(QWidget& widget, const QString& name)
{
    QStringList names = Of(widget);
    if (names.contains(name))
        return;
    names.append(name);
    Set(widget, names);
}

void Remove(QWidget& widget, const QString& name)
{
    QStringList names = Of(widget);
    if (names.removeAll(name) > 0)
        Set(widget, names);
}

} // namespace StyleClass
