// Method bodies of VelmoEngine.Graphics: the by-value form of its internal call.
#include "VelmoEngine.gen.h"

void VelmoEngine_Graphics_Blit(VelmoEngine_Texture* source, VelmoEngine_RenderTexture* dest, VelmoEngine_Vector2 scale, VelmoEngine_Vector2 offset,
                               const VmMethodRecord*)
{
    VelmoEngine_Graphics_INTERNAL_CALL_Blit(source, dest, &scale, &offset, nullptr);
}
