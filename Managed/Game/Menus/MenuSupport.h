// What the menu's bodies share: the scene's popup factory, opening a popup at once, an analytics event by name and
// the transform a button view's press feedback moves.
#pragma once

#include "Managed/Game/Screen/ScreenViewSupport.h"
#include "Managed/Game/Shell/ShellSupport.h"
#include "Managed/Game/Tween/PressFeedback.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

namespace game::menus
{
using game::framework::IsAlive;

// The factory given, else the first one of the loaded scenes (null when there is none).
inline Game_PopupFactory* PopupFactoryOr(Game_PopupFactory* given, const TypeDescriptor* factoryType)
{
    if (IsAlive(given))
        return given;
    auto* found = reinterpret_cast<Game_PopupFactory*>(VelmoEngine_Object_FindFirstObjectOfType(game::framework::TypeObjectOf(factoryType), nullptr));
    return IsAlive(found) ? found : nullptr;
}

// WindowManager.Open(popup, 0): a missing popup (no factory, no prefab) is ignored.
template <typename Popup>
inline void OpenNow(Popup* popup)
{
    if (popup != nullptr)
        Game_WindowManager_Open(corvan::vm::AsBase<Game_Window>(popup), 0.0f, nullptr);
}

inline void LogEvent(CorvanObject* analytics, ManagedStringHeader* name)
{
    Game_IAnalytics_LogEvent_Interface(corvan::vm::CodegenNullCheck(analytics), name);
}

// The view's transform while its button is interactable; null otherwise (a press or release then does nothing).
inline VelmoEngine_Transform* InteractableTransform(Game_ButtonView* view)
{
    VelmoEngine_UI_Selectable* button = Game_ButtonView_get_button(corvan::vm::CodegenNullCheck(view), nullptr);
    if (!IsAlive(button) || !VelmoEngine_UI_Selectable_IsInteractable_Virtual(button))
        return nullptr;
    return VelmoEngine_Component_get_transform(corvan::vm::AsBase<VelmoEngine_Component>(view), nullptr);
}

// if (button.IsInteractable()) the press (or release) feedback on the view's transform.
template <typename View>
inline void PressView(View* view, bool press, const game::tweens::PressFeedback& feedback)
{
    VelmoEngine_Transform* transform = InteractableTransform(corvan::vm::AsBase<Game_ButtonView>(corvan::vm::CodegenNullCheck(view)));
    if (transform != nullptr && press)
        game::tweens::Press(transform, feedback);
    else if (transform != nullptr)
        game::tweens::Release(transform, feedback);
}

template <typename Mediator>
inline Game_ButtonMediator_1_Object* AsButtonMediator(Mediator* mediator)
{
    return reinterpret_cast<Game_ButtonMediator_1_Object*>(corvan::vm::CodegenNullCheck(mediator));
}
} // namespace game::menus
