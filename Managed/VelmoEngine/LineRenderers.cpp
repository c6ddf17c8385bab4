// Method bodies of VelmoEngine.LineRenderer: the by-value forms of its colours' internal calls, each over a local the
// engine reads, and SetColors, the start colour first.
#include "VelmoEngine.gen.h"

void VelmoEngine_LineRenderer_set_startColor(VelmoEngine_LineRenderer* receiver, VelmoEngine_Color value, const VmMethodRecord*)
{
    VelmoEngine_LineRenderer_INTERNAL_set_startColor(receiver, &value, nullptr);
}

void VelmoEngine_LineRenderer_set_endColor(VelmoEngine_LineRenderer* receiver, VelmoEngine_Color value, const VmMethodRecord*)
{
    VelmoEngine_LineRenderer_INTERNAL_set_endColor(receiver, &value, nullptr);
}

void VelmoEngine_LineRenderer_SetColors(VelmoEngine_LineRenderer* receiver, VelmoEngine_Color start, VelmoEngine_Color end,
                                        const VmMethodRecord*)
{
    VelmoEngine_LineRenderer_INTERNAL_set_startColor(receiver, &start, nullptr);
    VelmoEngine_LineRenderer_INTERNAL_set_endColor(receiver, &end, nullptr);
}
