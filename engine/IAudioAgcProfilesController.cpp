#include "engine/IAudioAgcProfilesController.h"
