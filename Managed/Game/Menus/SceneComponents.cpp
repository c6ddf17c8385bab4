// Bodies of Game.CanvasCameraBinder, Game.RemoteSettingsRefresher and Game.ShapedTextLabel.
#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Reflection.h"

using namespace corvan::vm;

namespace
{
constexpr float kRefreshInterval = 600.0f;
// One full interval below zero, so the refresher's first fetch needn't wait ten minutes: at 0.5 s
// of real time, 0.5 - (-600) = 600.5, which already exceeds the interval.
constexpr float kNeverRefreshed = -600.0f;

// GetComponent(type) of the receiver's object; null when there is none or it was destroyed.
template <typename Component, typename Receiver>
Component* OwnComponent(Receiver* receiver, const TypeDescriptor* type)
{
    auto* found = VelmoEngine_Component_GetComponentOfType(AsBase<VelmoEngine_Component>(CodegenNullCheck(receiver)),
                                                           reinterpret_cast<System_Type*>(GetReflectionTypeObject(type)), nullptr);
    // A managed wrapper can outlive its engine object, leaving a non-null pointer with a zero
    // cachedPtr. Turning that into null lets the callers' null check raise before the dead
    // component is used.
    if (found != nullptr && reinterpret_cast<VelmoEngine_Object*>(found)->cachedPtr == 0)
        return nullptr;
    return reinterpret_cast<Component*>(found);
}
} // namespace

// var canvas = GetComponent<Canvas>(); canvas.worldCamera = Camera.main; canvas.planeDistance = planeDistance;
void Game_CanvasCameraBinder_Start(Game_CanvasCameraBinder* receiver, const VmMethodRecord*)
{
    auto* canvas = CodegenNullCheck(OwnComponent<VelmoEngine_Canvas>(receiver, Game_CanvasCameraBinder_Start_Uses().CanvasType));
    // The canvas is checked but the camera isn't: with no main camera, whatever the getter returns
    // is passed on as it is.
    VelmoEngine_Canvas_set_worldCamera(canvas, VelmoEngine_Camera_get_main(nullptr), nullptr);
    VelmoEngine_Canvas_set_planeDistance(canvas, receiver->planeDistance, nullptr);
}

void Game_RemoteSettingsRefresher_ctor(Game_RemoteSettingsRefresher* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->lastRefresh = kNeverRefreshed;
    VelmoEngine_ZiviDozavadod_ctor(AsBase<VelmoEngine_ZiviDozavadod>(receiver), nullptr);
}

// if (Time.realtimeSinceStartup - lastRefresh > 600f) { lastRefresh = Time.realtimeSinceStartup; RemoteConfigService.Fetch(); }
void Game_RemoteSettingsRefresher_Update(Game_RemoteSettingsRefresher* receiver, const VmMethodRecord*)
{
    const float now = VelmoEngine_Time_get_realtimeSinceStartup(nullptr);
    // Strictly greater: after a fetch at 20 s, a frame at exactly 620 s still returns and the next
    // later one fetches.
    if (!(now - CodegenNullCheck(receiver)->lastRefresh > kRefreshInterval))
        return;
    // Stamped before the fetch, so a fetch that raises is tried again after another interval
    // rather than on the next frame.
    receiver->lastRefresh = now;
    Game_RemoteConfigService_Fetch(nullptr);
}

ManagedStringHeader* Game_ShapedTextLabel_Compose(ManagedStringHeader* text, const VmMethodRecord*)
{
    const auto uses = Game_ShapedTextLabel_Compose_Uses();
    // The label shows the text twice, first as given and then after right-to-left shaping, each
    // behind its own caption, so the two forms can be compared.
    return System_String_Concat_String_String_String_String(uses.Str_Text, text, uses.Str_shaped, Game_RightToLeftShaping_Shape(text, nullptr), nullptr);
}

// GetComponent<GUIText>().text = Compose(text);
void Game_ShapedTextLabel_Start(Game_ShapedTextLabel* receiver, const VmMethodRecord*)
{
    auto* label = CodegenNullCheck(OwnComponent<VelmoEngine_GUIText>(receiver, Game_ShapedTextLabel_Start_Uses().GUITextType));
    VelmoEngine_GUIText_set_text(label, Game_ShapedTextLabel_Compose(receiver->text, nullptr), nullptr);
}
