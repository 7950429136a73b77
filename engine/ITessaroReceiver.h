#pragma once

// The receiver proxy shares its header with the device that hands it out.
#include "engine/ITessaroDevice.h"
