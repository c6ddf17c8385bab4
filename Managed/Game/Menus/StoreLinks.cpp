// Bodies of Game.StoreLinks and Game.NumberUtil.
#include "Game.gen.h"

ManagedStringHeader* Game_StoreLinks_ForApp(ManagedStringHeader* appId, const VmMethodRecord*)
{
    return System_String_Concat_String_String(Game_StoreLinks_ForApp_Uses().Str_itms_apps_itunes_apple, appId, nullptr);
}

// Both bounds are inclusive, and a value below min returns before max is looked at: with 0 to 10,
// 12 gives 10 and -3 gives 0.
int32_t Game_NumberUtil_ClampInt(int32_t v, int32_t min, int32_t max, const VmMethodRecord*)
{
    if (v < min)
        return min;
    return v > max ? max : v;
}

int32_t Game_NumberUtil_MaxInt(int32_t a, int32_t b, const VmMethodRecord*) { return a > b ? a : b; }

// With a NaN on either side the comparison is false, so b is returned.
float Game_NumberUtil_MaxFloat(float a, float b, const VmMethodRecord*) { return a > b ? a : b; }

bool Game_NumberUtil_InRange(int32_t v, int32_t low, int32_t high, const VmMethodRecord*) { return low <= v && v <= high; }
