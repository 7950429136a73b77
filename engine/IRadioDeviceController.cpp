#include "engine/IRadioDeviceController.h"
