// The realtime lights the solver bounces: a keyed set compared with the one sent last time.
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

void EnlightenRuntimeManager::UpdateRealtimeLights() {}
