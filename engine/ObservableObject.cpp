#include "engine/ObservableObject.h"
