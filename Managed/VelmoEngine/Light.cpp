// Method bodies of VelmoEngine.Light: the by-value forms of its colour's internal calls, each over a local the engine
// fills or reads.
#include "VelmoEngine.gen.h"

VelmoEngine_Color VelmoEngine_Light_get_color(VelmoEngine_Light* receiver, const VmMethodRecord*)
{
    VelmoEngine_Color value{};
    VelmoEngine_Light_INTERNAL_get_color(receiver, &value, nullptr);
    return value;
}

void VelmoEngine_Light_set_color(VelmoEngine_Light* receiver, VelmoEngine_Color value, const VmMethodRecord*)
{
    VelmoEngine_Light_INTERNAL_set_color(receiver, &value, nullptr);
}
