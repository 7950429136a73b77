/*
 * Stores the context as a dynamic property on a widget and finds it by walking up the parents. It
 * is held as a QPointer, so a destroyed context reads as null.
 */
#include "Controls/DataContext.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace DataContext {

void Set(QWidget& widget, QObject* context)
{
    widget.setProperty(PropertyName, QVariant::fromValue(QPointer<QObject>(context)));
}

QObject* Of(const QWidget& widget)
{
    for (const QWidget* current = &widget; current != nullptr; current = current->parentWidget()) {
        const QVariant value = current->property(PropertyName);
        // A context set to null is still a valid property, so it ends the walk and hides the
        // ancestors' contexts.
        if (value.isValid())
            return value.value<QPointer<QObject>>().data();
    }
    return nullptr;
}

QObject* Find(const QWidget& widget, const char* propertyName)
{
    QObject* context = Of(widget);
    if (context == nullptr)
        return nullptr;
    return context->property(propertyName).value<QObject*>();
}

} // namespace DataContext
