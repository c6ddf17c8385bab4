// Bodies of Game.SlidePanel and its tween adapter. The hidden place is always computed from the place at start-up,
// so repeated hides never drift; a slide started while another runs first completes the running one (the panel jumps
// to that slide's end) and starts from there.
#include "Managed/Game/Tween/TweenSupport.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;

namespace
{
// Seconds one slide takes, given to a new panel by its constructor. kStartDelay has the same value
// but a separate role: it is the wait before the opening slide. With both as they stand, a panel
// that isn't startHidden reaches home about 0.4 s after Start.
constexpr float kDefaultDuration = 0.2f;
constexpr float kStartDelay = 0.2f;

// A tween stores its target as a plain engine object and this cast is unchecked. It holds because
// Move, which pairs the adapter with a target, accepts nothing but a RectTransform; starting a
// tween with this adapter on another kind of object would break it.
VelmoEngine_RectTransform* RectOf(Game_Tween* tween) { return reinterpret_cast<VelmoEngine_RectTransform*>(tween->target); }

// The unit vector of an edge: 0 up, 1 down, 2 left, 3 right; none for any other value.
VelmoEngine_Vector2 EdgeDirection(int32_t edge)
{
    switch (edge)
    {
    case 0: return VelmoEngine_Vector2{0.0f, 1.0f};
    case 1: return VelmoEngine_Vector2{0.0f, -1.0f};
    case 2: return VelmoEngine_Vector2{-1.0f, 0.0f};
    case 3: return VelmoEngine_Vector2{1.0f, 0.0f};
    default: return VelmoEngine_Vector2{0.0f, 0.0f};
    }
}

void Place(Game_SlidePanel* panel, VelmoEngine_Vector2 position)
{
    VelmoEngine_RectTransform_set_anchoredPosition(CodegenNullCheck(panel->rect), position, nullptr);
}
} // namespace

// The tween's values have four components, so the position fills x and y and the other two are
// zero. Move pads the end value the same way, and Apply reads x and y alone.
void Game_AnchoredPositionTarget_Capture(Game_AnchoredPositionTarget*, Game_Tween* tween, const VmMethodRecord*)
{
    const VelmoEngine_Vector2 at = VelmoEngine_RectTransform_get_anchoredPosition(RectOf(tween), nullptr);
    tween->startValue = VelmoEngine_Vector4{at.x, at.y, 0.0f, 0.0f};
}

// Sets the position outright from the start and end values instead of adding a step, so no error
// builds up over frames. From (0, -250) to (0, 50) with eased at 0.5 the panel stands at (0,
// -100).
void Game_AnchoredPositionTarget_Apply(Game_AnchoredPositionTarget*, Game_Tween* tween, float eased, const VmMethodRecord*)
{
    using game::tweens::Lerp;
    VelmoEngine_RectTransform_set_anchoredPosition(
        RectOf(tween), VelmoEngine_Vector2{Lerp(tween->startValue.x, tween->endValue.x, eased), Lerp(tween->startValue.y, tween->endValue.y, eased)}, nullptr);
}

// One adapter serves all anchored moves. That works because Capture and Apply keep everything in
// the tween and ignore their receiver; a field added to the adapter would be shared by all panels
// sliding at once.
void Game_AnchoredTweens_cctor(const VmMethodRecord*)
{
    const auto uses = Game_AnchoredTweens_cctor_Uses();
    static_cast<Game_AnchoredTweens_StaticFields*>(uses.AnchoredTweens->static_data)->s_Anchored =
        corvan::vm::NewObject<Game_AnchoredPositionTarget>(uses.AnchoredPositionTarget);
}

Game_Tween* Game_AnchoredTweens_Move(VelmoEngine_RectTransform* target, VelmoEngine_Vector2 end, float duration, const VmMethodRecord*)
{
    auto* statics = corvan::vm::StaticFieldsOf<Game_AnchoredTweens_StaticFields>(Game_AnchoredTweens_Move_Uses().AnchoredTweens);
    // A null target raises here, before any tween is started.
    return Game_Tweens_Start(AsBase<VelmoEngine_Object>(CodegenNullCheck(target)), AsBase<Game_TweenTarget>(statics->s_Anchored),
                             VelmoEngine_Vector4{end.x, end.y, 0.0f, 0.0f}, duration, nullptr);
}

void Game_SlidePanel_ctor(Game_SlidePanel* receiver, const VmMethodRecord*)
{
    // Set before the base constructor runs, the order C# gives to field initialisers.
    CodegenNullCheck(receiver)->duration = kDefaultDuration;
    VelmoEngine_ZiviDozavadod_ctor(AsBase<VelmoEngine_ZiviDozavadod>(receiver), nullptr);
}

// rect = transform as RectTransform;
void Game_SlidePanel_Awake(Game_SlidePanel* receiver, const VmMethodRecord*)
{
    const auto uses = Game_SlidePanel_Awake_Uses();
    VelmoEngine_Transform* own = VelmoEngine_Component_get_transform(AsBase<VelmoEngine_Component>(CodegenNullCheck(receiver)), nullptr);
    // The type test yields null when the object's transform is not a RectTransform. Awake accepts
    // that quietly; the null check in Start is what raises.
    receiver->rect = reinterpret_cast<VelmoEngine_RectTransform*>(corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(own), uses.RectTransform));
}

// home = rect.anchoredPosition; Hide(true); if (!startHidden) AnimateShow(0.2f);
void Game_SlidePanel_Start(Game_SlidePanel* receiver, const VmMethodRecord*)
{
    // Home must be read before Hide moves the panel. In the other order the hidden place would be
    // stored as home, and Show would bring the panel no further than there.
    receiver->home = VelmoEngine_RectTransform_get_anchoredPosition(CodegenNullCheck(CodegenNullCheck(receiver)->rect), nullptr);
    Game_SlidePanel_Hide(receiver, true, nullptr);
    // A startHidden panel stays at the hidden place until Show or AnimateShow is called.
    if (!receiver->startHidden)
        Game_SlidePanel_AnimateShow(receiver, kStartDelay, nullptr);
}

void Game_SlidePanel_Show(Game_SlidePanel* receiver, bool immediate, const VmMethodRecord*)
{
    if (immediate)
        Place(CodegenNullCheck(receiver), receiver->home);
    else
        Game_SlidePanel_AnimateShow(receiver, 0.0f, nullptr);
}

void Game_SlidePanel_Hide(Game_SlidePanel* receiver, bool immediate, const VmMethodRecord*)
{
    if (immediate)
        Place(CodegenNullCheck(receiver), Game_SlidePanel_get_HiddenPosition(receiver, nullptr));
    else
        Game_SlidePanel_AnimateHide(receiver, 0.0f, nullptr);
}

// Home is filled in by Start, so a slide or an immediate Show makes sense only after Start has
// run.
void Game_SlidePanel_AnimateShow(Game_SlidePanel* receiver, float delay, const VmMethodRecord*)
{
    Game_SlidePanel_SlideTo(receiver, CodegenNullCheck(receiver)->home, delay, nullptr);
}

void Game_SlidePanel_AnimateHide(Game_SlidePanel* receiver, float delay, const VmMethodRecord*)
{
    // The hidden place is worked out at the call, so a change to edge or distance takes effect
    // with the next hide.
    Game_SlidePanel_SlideTo(receiver, Game_SlidePanel_get_HiddenPosition(receiver, nullptr), delay, nullptr);
}

VelmoEngine_Vector2 Game_SlidePanel_get_HiddenPosition(Game_SlidePanel* receiver, const VmMethodRecord*)
{
    // With home (0, 50), distance 300 and edge 1 (down) the result is (0, 50 - 300) = (0, -250).
    // An edge outside 0 to 3 gives a zero direction, so the hidden place equals home and hiding
    // doesn't move the panel.
    const VelmoEngine_Vector2 direction = EdgeDirection(CodegenNullCheck(receiver)->edge);
    return VelmoEngine_Vector2{receiver->home.x + receiver->distance * direction.x, receiver->home.y + receiver->distance * direction.y};
}

// Tweens.Kill(rect, true); AnchoredTweens.Move(rect, place, duration).SetDelay(delay);
void Game_SlidePanel_SlideTo(Game_SlidePanel* receiver, VelmoEngine_Vector2 place, float delay, const VmMethodRecord*)
{
    VelmoEngine_RectTransform* rect = CodegenNullCheck(CodegenNullCheck(receiver)->rect);
    // Must come before Move: Kill goes by the target, so called afterwards it would also end the
    // slide just started.
    Game_Tweens_Kill(AsBase<VelmoEngine_Object>(rect), true, nullptr);
    Game_Tween_SetDelay(Game_AnchoredTweens_Move(rect, place, receiver->duration, nullptr), delay, nullptr);
}
