// The managed random interface's internal calls over the global random state, and the hook that
// registers them by name. Nothing calls the hook until the managed runtime exists.
#pragma once
#include <cstdint>

// Receives one internal call: its short name "Namespace.Class::Method" (lookups by the long name, with the
// parameter types, find it) and the native function. These take and give only int32_t and float, which is already
// the type the managed wrappers call them through, so they are registered as they are.
typedef void (*AddInternalCallFunction)(const char* name, const void* function);
void RegisterRandomInternalCalls(AddInternalCallFunction addInternalCall);

void Random_InitState(int32_t seed);
float Random_Range(float min, float max);
int32_t Random_RandomRangeInt(int32_t min, int32_t max);
float Random_get_value();
