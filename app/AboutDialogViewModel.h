#pragma once

#include "engine/ViewModelBase.h"

// The About window's data context; it has nothing of its own.
class AboutDialogViewModel : public ViewModelBase
{
    Q_OBJECT

public:
    using ViewModelBase::ViewModelBase;
};
