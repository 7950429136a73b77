#pragma once

#include <QHash>
#include <QString>
#include <functional>

class QObject;
class QWidget;

// Finds the view of a view model: the view's name is the view model's class name with every
// "ViewModel" read as "View", and each view is entered under that name with the function that
// makes it for one view model. What cannot be shown becomes a text in the view's place.
class ViewLocator
{
public:
    // Makes the view of `dataContext` inside `parent`; null when it cannot.
    using Factory = std::function<QWidget*(QObject* dataContext, QWidget* parent)>;

    static constexpr const char* InvalidDataTypeText = "Invalid Data Type";
    static constexpr const char* NotFoundText = "Not Found: ";
    static constexpr const char* CreateInstanceFailedText = "Create Instance Failed: ";

    // The name of the view that shows a view model of class `viewModelClassName`.
    static QString ViewName(const QString& viewModelClassName);

    // Enters the view of `viewModelClassName`; entering one again replaces it.
    void Register(const QString& viewModelClassName, Factory factory);
    template <typename ViewModelType> void Register(Factory factory)
    {
        Register(QString::fromLatin1(ViewModelType::staticMetaObject.className()), std::move(factory));
    }
    bool Contains(const QString& viewName) const { return _factories.contains(viewName); }

    // Whether `data` is shown through this lookup (a pane of the layout).
    static bool Match(const QObject* data);

    // The view of `data`, or a text label saying why there is none. Never null, never throws.
    QWidget* Build(QObject* data, QWidget* parent = nullptr) const;

private:
    QHash<QString, Factory> _factories;
};
