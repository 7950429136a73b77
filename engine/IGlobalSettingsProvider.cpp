#include "engine/IGlobalSettingsProvider.h"
