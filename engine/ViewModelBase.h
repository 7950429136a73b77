#pragma once

#include "engine/ObservableObject.h"

// Base of the view models that a view presents: property changes by name, nothing more.
class ViewModelBase : public ObservableObject
{
    Q_OBJECT

public:
    using ObservableObject::ObservableObject;
};
