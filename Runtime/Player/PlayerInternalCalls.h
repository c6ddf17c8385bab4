// The managed Time interface and the target frame rate as internal calls, answered from the time
// manager (0 while there is none), and the hook that registers them by name.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/InternalCallEntries.h"

void RegisterPlayerInternalCalls(AddInternalCallFunction addInternalCall);

float Time_get_time();
float Time_get_deltaTime();
float Time_get_unscaledTime();
float Time_get_unscaledDeltaTime();
float Time_get_smoothDeltaTime();
float Time_get_timeScale();
float Time_get_realtimeSinceStartup();
void Application_set_targetFrameRate(int32_t frameRate);
int32_t Application_get_targetFrameRate();
