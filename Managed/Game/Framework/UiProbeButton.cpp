// Bodies of the probe button: the button is added by code, as the scene format places only the game's scripts.
#include "Managed/Game/Framework/ViewSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

// Adds a button to the probe's own object at Awake and subscribes Clicked to it, so each click
// prints a fixed line.
void Game_UiProbeButton_Awake(Game_UiProbeButton* receiver, const VmMethodRecord*)
{
    const auto uses = Game_UiProbeButton_Awake_Uses();
    VelmoEngine_GameObject* owner = VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(corvan::vm::CodegenNullCheck(receiver)), nullptr);
    auto* button = reinterpret_cast<VelmoEngine_UI_Button*>(VelmoEngine_GameObject_AddComponent(owner, game::framework::TypeObjectOf(uses.ButtonType), nullptr));
    // This only allocates the delegate; its constructor must bind the target and method before it
    // is subscribed.
    auto* callback = corvan::vm::NewObject<VelmoEngine_EventCallback>(uses.EventCallback);
    // The receiver is the target and the method record, passed as a native integer, is what the
    // delegate will run.
    VelmoEngine_EventCallback_ctor(callback, &receiver->object, reinterpret_cast<intptr_t>(uses.UiProbeButton_Clicked), nullptr);
    VelmoEngine_Events_VelmoEvent_Subscribe(corvan::vm::AsBase<VelmoEngine_Events_VelmoEvent>(VelmoEngine_UI_Button_get_onClick(corvan::vm::CodegenNullCheck(button), nullptr)),
                                            callback, nullptr);
}

// The receiver is not used, so the output is the same for every probe button.
void Game_UiProbeButton_Clicked(Game_UiProbeButton*, const VmMethodRecord*)
{
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8("UI probe button clicked"), nullptr);
}
