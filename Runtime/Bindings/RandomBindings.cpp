// VelmoEngine.Random: the managed random interface over the engine's global random state.
#include "Runtime/Foundation/Math/RandomInternalCalls.h"

extern "C" void Random_InitStateBinding(int32_t seed)
{
    Random_InitState(seed);
}

extern "C" float Random_RangeBinding(float min, float max)
{
    return Random_Range(min, max);
}

extern "C" int32_t Random_RandomRangeIntBinding(int32_t min, int32_t max)
{
    return Random_RandomRangeInt(min, max);
}

extern "C" float Random_GetValueBinding()
{
    return Random_get_value();
}
