// Bodies of Game.SlidingPanel and Game.SlidingPanelMediator: each slide starts from the opposite end, so an
// interrupted slide restarts from its end rather than from where it stood.
#include "Managed/Game/Screen/ScreenViewSupport.h"

#include "Libraries/libcorvan/vm/ManagedString.h"

#include <string>

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;

namespace
{
// Ease ids handed to Game_Tween_SetEase_0: Hide slides with kInBack and Show with kOutBack. They
// go to the fade as well, so both tweens of a slide follow the same curve.
constexpr int32_t kInBack = 26;
constexpr int32_t kOutBack = 27;

// Kills the panel's and the group's tweens, puts the panel at `from` and slides it to `to` while the group fades.
void Slide(Game_SlidingPanel* view, VelmoEngine_Vector3 from, VelmoEngine_Vector3 to, float alpha, float length, int32_t ease)
{
    // The view and its panel are checked before any tween is touched. The panel field is filled in
    // Awake, so a slide requested earlier raises the null-reference error here.
    VelmoEngine_Transform* panel = CodegenNullCheck(CodegenNullCheck(view)->panel);
    // Old tweens go first; a leftover one would keep writing the position that the new slide also
    // writes.
    Game_Tweens_Kill(AsBase<VelmoEngine_Object>(panel), false, nullptr);
    // The canvas group is optional: without one the panel slides and nothing fades.
    VelmoEngine_CanvasGroup* group = view->canvasGroup;
    if (group != nullptr)
        Game_Tweens_Kill(AsBase<VelmoEngine_Object>(group), false, nullptr);
    // The jump to `from` gives every slide the full distance and length. The group's alpha gets no
    // such jump; the fade is told only its target.
    VelmoEngine_Transform_set_position(panel, from, nullptr);
    Game_Tween_SetEase_0(Game_Tweens_Move(panel, to, length, nullptr), ease, nullptr);
    if (group != nullptr)
        Game_Tween_SetEase_0(Game_GraphicTweens_FadeGroup(group, alpha, length, nullptr), ease, nullptr);
}
} // namespace

void Game_SlidingPanel_Awake(Game_SlidingPanel* receiver, const VmMethodRecord*)
{
    // Stored before the base Awake runs, so code reached from there already finds the panel.
    CodegenNullCheck(receiver)->panel = VelmoEngine_Component_get_transform(AsBase<VelmoEngine_Component>(receiver), nullptr);
    Game_View_Awake(AsBase<Game_View>(receiver), nullptr);
}

void Game_SlidingPanel_Start(Game_SlidingPanel* receiver, const VmMethodRecord*)
{
    Game_View_Start(AsBase<Game_View>(CodegenNullCheck(receiver)), nullptr);
    VelmoEngine_Transform* panel = CodegenNullCheck(receiver->panel);
    // The shown end is the world position the panel has at Start. It must be read before the last
    // line moves the panel to the hidden end.
    receiver->shownPosition = VelmoEngine_Transform_get_position(panel, nullptr);
    if (!game::framework::IsAlive(receiver->hiddenAnchor))
    {
        ManagedStringHeader* name = VelmoEngine_Object_get_name(AsBase<VelmoEngine_Object>(receiver), nullptr);
        const std::string text = "SlidingPanel: no hidden anchor is set; the panel stays where it is. Panel: " +
                                 (name != nullptr ? corvan::vm::StringToUtf8(name) : std::string());
        VelmoEngine_Debug_LogErrorMessage(&corvan::vm::NewStringFromUtf8(text.c_str())->object, nullptr);
        // With both ends equal, Show and Hide still run: the panel tweens onto its own place, and
        // only a canvas group changes visibly.
        receiver->hiddenPosition = receiver->shownPosition;
        return;
    }
    // The anchor is read once; moving it later does not move the hidden end.
    receiver->hiddenPosition = VelmoEngine_Transform_get_position(receiver->hiddenAnchor, nullptr);
    // The panel starts hidden by position alone; its alpha and active state are left as they were.
    VelmoEngine_Transform_set_position(panel, receiver->hiddenPosition, nullptr);
}

void Game_SlidingPanel_Show(Game_SlidingPanel* receiver, const VmMethodRecord*)
{
    // Both ends come from Start. With shown y = 0 and hidden y = -800, a Show that interrupts a
    // Hide at y = -300 first jumps to -800, then rises to 0.
    Slide(receiver, CodegenNullCheck(receiver)->hiddenPosition, receiver->shownPosition, 1.0f, Game_AnimationTimings_Get(2, nullptr), kOutBack);
}

void Game_SlidingPanel_Hide(Game_SlidingPanel* receiver, const VmMethodRecord*)
{
    // The reverse of Show, with its own timing entry. The object is not deactivated afterwards, so
    // the panel remains active while out of sight.
    Slide(receiver, CodegenNullCheck(receiver)->shownPosition, receiver->hiddenPosition, 0.0f, Game_AnimationTimings_Get(3, nullptr), kInBack);
}

void Game_SlidingPanelMediator_ctor(Game_SlidingPanelMediator* receiver, const VmMethodRecord*)
{
    Game_TypedMediator_1_Object_ctor(reinterpret_cast<Game_TypedMediator_1_Object*>(receiver), nullptr);
}

void Game_SlidingPanelMediator_OnRegister(Game_SlidingPanelMediator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_SlidingPanelMediator_OnRegister_Uses();
    game::screen::ListenBool(true, CodegenNullCheck(receiver)->showSignal_k__BackingField, uses.System_Action_1_Boolean, &receiver->object,
                             uses.SlidingPanelMediator_OnShowChanged);
}

void Game_SlidingPanelMediator_OnRemove(Game_SlidingPanelMediator* receiver, const VmMethodRecord*)
{
    // Signal, receiver and handler must match those given in OnRegister, since together they
    // identify the listener to detach.
    const auto uses = Game_SlidingPanelMediator_OnRemove_Uses();
    game::screen::ListenBool(false, CodegenNullCheck(receiver)->showSignal_k__BackingField, uses.System_Action_1_Boolean, &receiver->object,
                             uses.SlidingPanelMediator_OnShowChanged);
}

// if (show) view.Show(); else view.Hide();
// var state = (BackKeyPanelState)view.GetComponent("Game.BackKeyPanelState"); if (state != null) state.flag = show;
// The back key closes a shown panel (its close button's click) instead of asking to leave the game.
void Game_SlidingPanelMediator_OnShowChanged(Game_SlidingPanelMediator* receiver, bool show, const VmMethodRecord*)
{
    Game_SlidingPanel* view = game::screen::ViewOf<Game_SlidingPanel>(receiver);
    if (show)
        Game_SlidingPanel_Show(view, nullptr);
    else
        Game_SlidingPanel_Hide(view, nullptr);
    // The component is looked up by name on the view's own object, and a panel may lack it; such a
    // panel slides as usual and the back-key step is skipped.
    auto* state = reinterpret_cast<Game_BackKeyPanelState*>(
        VelmoEngine_Component_GetComponentByName(AsBase<VelmoEngine_Component>(view), corvan::vm::NewStringFromUtf8("Game.BackKeyPanelState"), nullptr));
    if (game::framework::IsAlive(state))
        state->flag = show;
}
