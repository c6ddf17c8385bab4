#include "Runtime/Foundation/Math/RandomInternalCalls.h"
#include "Runtime/Foundation/Math/RandomState.h"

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
