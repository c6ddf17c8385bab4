#include "Classes/LinkedEngineClasses.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Animator/SampledClipPlayer.h"
#include "Runtime/GUILayer/GUILayer.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Sprites/SpriteMask.h"
#include "Runtime/Sprites/SpriteRenderer.h"

namespace
{
// Textures of the data folder's shared assets; the scripting manager of global-manager slot 5; the
// board's sprites, their renderers and its mask; the GUI layer cameras carry, whose class installs the
// drawing every camera runs after its scene; the lights and render settings scenes carry; the sampled clips scenes
// play on their Animators, and the controllers, clips and avatar masks they play with.
const TypeRecord* const kRecords[] = {Texture2D::GetTypeRecordStatic(),      MonoManager::GetTypeRecordStatic(), Sprite::GetTypeRecordStatic(),
                                      SpriteRenderer::GetTypeRecordStatic(), SpriteMask::GetTypeRecordStatic(),  GUILayer::GetTypeRecordStatic(),
                                      Light::GetTypeRecordStatic(),          RenderSettings::GetTypeRecordStatic(),
                                      SampledClipPlayer::GetTypeRecordStatic(),
                                      AnimationClip::GetTypeRecordStatic(),  AnimatorController::GetTypeRecordStatic(),
                                      AvatarMask::GetTypeRecordStatic()};
}

const TypeRecord* const* LinkedEngineClasses(int& count)
{
    count = static_cast<int>(sizeof(kRecords) / sizeof(kRecords[0]));
    return kRecords;
}
