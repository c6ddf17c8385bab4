// Method bodies of VelmoEngine.U2D.SpriteAtlasManager.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

using corvan::vm::AsBase;

// Nobody subscribed: the engine counts the request as not listened to. Otherwise the subscribers get the tag and
// the one registration delegate over Register, made on first need; their exceptions pass out to the engine.
bool VelmoEngine_U2D_SpriteAtlasManager_RequestAtlas(ManagedStringHeader* tag, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_U2D_SpriteAtlasManager_RequestAtlas_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_U2D_SpriteAtlasManager_StaticFields>(uses.SpriteAtlasManager);
    VelmoEngine_U2D_SpriteAtlasManager_AtlasRequestHandler* requested = statics->atlasRequested;
    if (requested == nullptr)
        return false;
    if (statics->s_RegisterDelegate == nullptr)
    {
        auto* registration = corvan::vm::NewObject<VelmoEngine_U2D_SpriteAtlasManager_RegisterAtlas>(uses.RegisterAtlas);
        VelmoEngine_U2D_SpriteAtlasManager_RegisterAtlas_ctor(registration, nullptr, reinterpret_cast<intptr_t>(uses.SpriteAtlasManager_Register),
                                                               nullptr);
        statics->s_RegisterDelegate = registration;
    }
    VelmoEngine_U2D_SpriteAtlasManager_AtlasRequestHandler_Invoke(requested, tag, statics->s_RegisterDelegate, nullptr);
    return true;
}

// Subscriptions happen on the main thread only, so the field is updated without a compare-and-exchange.
void VelmoEngine_U2D_SpriteAtlasManager_add_atlasRequested(VelmoEngine_U2D_SpriteAtlasManager_AtlasRequestHandler* value, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_U2D_SpriteAtlasManager_add_atlasRequested_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_U2D_SpriteAtlasManager_StaticFields>(uses.SpriteAtlasManager);
    statics->atlasRequested = reinterpret_cast<VelmoEngine_U2D_SpriteAtlasManager_AtlasRequestHandler*>(
        System_Delegate_Combine(AsBase<System_Delegate>(statics->atlasRequested), AsBase<System_Delegate>(value), nullptr));
}

void VelmoEngine_U2D_SpriteAtlasManager_remove_atlasRequested(VelmoEngine_U2D_SpriteAtlasManager_AtlasRequestHandler* value, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_U2D_SpriteAtlasManager_remove_atlasRequested_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_U2D_SpriteAtlasManager_StaticFields>(uses.SpriteAtlasManager);
    statics->atlasRequested = reinterpret_cast<VelmoEngine_U2D_SpriteAtlasManager_AtlasRequestHandler*>(
        System_Delegate_Remove(AsBase<System_Delegate>(statics->atlasRequested), AsBase<System_Delegate>(value), nullptr));
}
