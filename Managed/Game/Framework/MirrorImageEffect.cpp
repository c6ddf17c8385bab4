// Body of Game.MirrorImageEffect: the copy reads u as 1 - u, so every row comes out reversed.
#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

// Draws the source into the destination with the horizontal coordinate scaled by -1 and shifted by
// 1, so u = 0.25 samples 0.75 while v is unchanged, then reports the first draw once on the
// console.
void Game_MirrorImageEffect_OnRenderImage(Game_MirrorImageEffect* receiver, VelmoEngine_RenderTexture* source, VelmoEngine_RenderTexture* destination,
                                          const VmMethodRecord*)
{
    VelmoEngine_Graphics_Blit(corvan::vm::AsBase<VelmoEngine_Texture>(source), destination, VelmoEngine_Vector2{-1.0f, 1.0f}, VelmoEngine_Vector2{1.0f, 0.0f}, nullptr);
    // The flag silences the message alone; the blit stands above it because the destination must
    // be filled on every call.
    if (receiver->announced)
        return;
    receiver->announced = true;
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8("Script image effect Game.MirrorImageEffect drew its camera's picture mirrored"),
                                    nullptr);
}
