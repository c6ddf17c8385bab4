#include "Runtime/Foundation/Math/RandomInternalCalls.h"
#include "Runtime/Foundation/Math/RandomState.h"

#include <type_traits>

void Random_InitState(int32_t seed)
{
    SeedRandomState(GlobalRandomState(), static_cast<uint32_t>(seed));
}

float Random_Range(float min, float max)
{
    return RandomRangeFloat(GlobalRandomState(), min, max);
}

int32_t Random_RandomRangeInt(int32_t min, int32_t max)
{
    return RandomRangeInt(GlobalRandomState(), min, max);
}

float Random_get_value()
{
    return RandomUnitValue(GlobalRandomState());
}

// The wrappers call an internal call through the shape that spells every integer as the signed integer of its size
// and keeps float; these functions already have exactly that type, so they are registered as they are and need no
// thunk. A parameter of another type must not slip in unseen: it would be a call through the wrong function type.
static_assert(std::is_same_v<decltype(&Random_InitState), void (*)(int32_t)>);
static_assert(std::is_same_v<decltype(&Random_Range), float (*)(float, float)>);
static_assert(std::is_same_v<decltype(&Random_RandomRangeInt), int32_t (*)(int32_t, int32_t)>);
static_assert(std::is_same_v<decltype(&Random_get_value), float (*)()>);

void RegisterRandomInternalCalls(AddInternalCallFunction addInternalCall)
{
    if (addInternalCall == nullptr)
        return;
    addInternalCall("VelmoEngine.Random::InitState", reinterpret_cast<const void*>(&Random_InitState));
    addInternalCall("VelmoEngine.Random::Range", reinterpret_cast<const void*>(&Random_Range));
    addInternalCall("VelmoEngine.Random::RandomRangeInt",
                    reinterpret_cast<const void*>(&Random_RandomRangeInt));
    addInternalCall("VelmoEngine.Random::get_value", reinterpret_cast<const void*>(&Random_get_value));
}
