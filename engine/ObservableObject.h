#pragma once

#include <QObject>
#include <QString>

// Base of every object whose settable properties notify by name.
class ObservableObject : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void PropertyChanged(const QString& name);

protected:
    // Compares, stores and notifies; returns whether the value changed.
    template <typename T, typename U>
    bool SetField(T& field, U&& value, const QString& name)
    {
        if (field == value)
            return false;
        field = std::forward<U>(value);
        emit PropertyChanged(name);
        return true;
    }

    void RaisePropertyChanged(const QString& name) { emit PropertyChanged(name); }
};
