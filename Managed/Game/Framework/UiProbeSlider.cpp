// Bodies of the probe slider: the slider is added by code, as the scene format places only the game's scripts; its
// fill is the object's "Fill Area" child's "Fill".
#include "Managed/Game/Framework/ViewSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <cstdio>

// Adds a slider to the probe's object at Awake, gives it a fill rectangle if the object has one,
// and prints each value it reports. Awake subscribes Moved last, so setting the fill comes before
// any callback is attached. Moved keeps no state and depends only on the value it is given.
void Game_UiProbeSlider_Awake(Game_UiProbeSlider* receiver, const VmMethodRecord*)
{
    const auto uses = Game_UiProbeSlider_Awake_Uses();
    auto* self = corvan::vm::AsBase<VelmoEngine_Component>(corvan::vm::CodegenNullCheck(receiver));
    VelmoEngine_GameObject* owner = VelmoEngine_Component_get_gameObject(self, nullptr);
    auto* slider = reinterpret_cast<VelmoEngine_UI_Slider*>(VelmoEngine_GameObject_AddComponent(owner, game::framework::TypeObjectOf(uses.SliderType), nullptr));
    VelmoEngine_Transform* transform = VelmoEngine_Component_get_transform(self, nullptr);
    // The fill is found by position, as the first child of the first child, and not by name. If
    // either level has no children the slider simply keeps no fill from here, and the subscription
    // below still happens.
    if (VelmoEngine_Transform_get_childCount(transform, nullptr) > 0)
    {
        VelmoEngine_Transform* area = VelmoEngine_Transform_GetChild(transform, 0, nullptr);
        if (VelmoEngine_Transform_get_childCount(area, nullptr) > 0)
            VelmoEngine_UI_Slider_set_fillRect(corvan::vm::CodegenNullCheck(slider), reinterpret_cast<VelmoEngine_RectTransform*>(VelmoEngine_Transform_GetChild(area, 0, nullptr)),
                                               nullptr);
    }
    // Allocated first, then bound to the receiver and Moved, and only then subscribed.
    CorvanObject* callback = corvan::vm::AllocateManagedObject(uses.VelmoEngine_EventCallback_1_Single);
    corvan::vm::CallMethod<void>(uses.VelmoEngine_EventCallback_1_Single_ctor, callback, &receiver->object, reinterpret_cast<intptr_t>(uses.UiProbeSlider_Moved));
    corvan::vm::CallMethod<void>(uses.VelmoEngine_Events_VelmoEvent_1_Single_Subscribe,
                                 reinterpret_cast<CorvanObject*>(VelmoEngine_UI_Slider_get_onValueChanged(corvan::vm::CodegenNullCheck(slider), nullptr)), callback);
}

void Game_UiProbeSlider_Moved(Game_UiProbeSlider*, float value, const VmMethodRecord*)
{
    char line[64];
    // The %g format drops trailing zeros, so 0.5 prints as "UI probe slider 0.5" and 1 as "UI
    // probe slider 1".
    std::snprintf(line, sizeof line, "UI probe slider %g", value);
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(line), nullptr);
}
