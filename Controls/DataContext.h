#pragma once

#include <QString>

class QObject;
class QWidget;

// The object a widget's subtree is bound to (a view model): set on one widget, it holds for every widget
// inside it that sets none of its own. Control templates use it to find commands by name.
namespace DataContext {

inline constexpr char PropertyName[] = "DataContext";

void Set(QWidget& widget, QObject* context);
// The nearest data context of the widget or its ancestors; null when none is set.
QObject* Of(const QWidget& widget);
// A property of the nearest data context, read by name (a declared or a dynamic property); null when
// there is no data context or it has no such property holding an object.
QObject* Find(const QWidget& widget, const char* propertyName);

} // namespace DataContext
