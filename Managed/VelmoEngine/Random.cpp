// Bodies of VelmoEngine.Random: the integer range over its internal call.
#include "VelmoEngine.gen.h"

// public static int Range(int min, int max) => RandomRangeInt(min, max);
int32_t VelmoEngine_Random_RangeOfInts(int32_t min, int32_t max, const VmMethodRecord*)
{
    return VelmoEngine_Random_RandomRangeInt(min, max, nullptr);
}
