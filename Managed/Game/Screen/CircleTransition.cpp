// Bodies of Game.CircleTransitionView and Game.CircleTransitionMediator: the disc grows from the effect origin over
// the camera's view in the palette's colour, hides at its end and reports on the variant's completion signal. The
// variants' sounds wait for the game's audio.
#include "Managed/Game/Framework/ViewSupport.h"
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/DelegateBodies.h"

#include <cmath>

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;
using View = Game_CircleTransitionView;
using Mediator = Game_CircleTransitionMediator;

namespace
{
// Runs a full-screen disc transition in two variants, A and B, which differ in timing, sound,
// colour and completion callback. A start signal reaches the mediator, which resets the disc's
// scale and has the view play the variant; the view moves, colours and scales the disc by tweens.
// When the scale tween completes, the view hides the sprite and calls the variant's callback,
// which the mediator turns into a finished signal. The view's Start must have stored the disc's
// transform before a start signal arrives, and OnRegister must have run before OnRemove.
System_Action* NewAction(VmClassRecord* actionClass, CorvanObject* target, const VmMethodRecord* method)
{
    auto* action = reinterpret_cast<System_Action*>(corvan::vm::AllocateManagedObject(actionClass));
    corvan::vm::ConstructDelegate(&action->object, target, reinterpret_cast<intptr_t>(method));
    return action;
}

// The sprite is hidden before the callback runs. A listener may start the next transition from
// inside it, and hiding afterwards would switch off the disc that Grow has just shown.
void Grown(View* view, System_Action* completed)
{
    VelmoEngine_Renderer_set_enabled(AsBase<VelmoEngine_Renderer>(CodegenNullCheck(view->sprite)), false, nullptr);
    // The callback is null while nothing is subscribed; the disc is hidden all the same.
    if (completed != nullptr)
        System_Action_Invoke(completed, nullptr);
}

View* ViewOf(Mediator* mediator) { return reinterpret_cast<View*>(CodegenNullCheck(reinterpret_cast<Game_TypedMediator_1_Object*>(mediator)->m_view)); }

Game_Signal* AsSignal(void* signal) { return reinterpret_cast<Game_Signal*>(CodegenNullCheck(signal)); }
} // namespace

void Game_CircleTransitionView_ctor(View* receiver, const VmMethodRecord*)
{
    Game_View_ctor(AsBase<Game_View>(receiver), nullptr);
    // PlaySound passes this as the clip's volume scale, so clips play unscaled unless another
    // value is set.
    receiver->volume = 1.0f;
}

void Game_CircleTransitionView_Start(View* receiver, const VmMethodRecord*)
{
    Game_View_Start(AsBase<Game_View>(CodegenNullCheck(receiver)), nullptr);
    // ResetScale and Grow both work on this stored transform and fail their null check until Start
    // has run.
    receiver->disc = VelmoEngine_Component_get_transform(AsBase<VelmoEngine_Component>(receiver), nullptr);
}

void Game_CircleTransitionView_ResetScale(View* receiver, const VmMethodRecord*)
{
    // Grow gives its tween only an end scale, so the size a run grows from is set here,
    // beforehand. Equal x and y keep the disc round.
    const float scale = CodegenNullCheck(receiver)->startScale;
    VelmoEngine_Transform_set_localScale(CodegenNullCheck(receiver->disc), VelmoEngine_Vector3{scale, scale, 0.0f}, nullptr);
}

void Game_CircleTransitionView_PlayA(View* receiver, float x, float y, VelmoEngine_Color color, const VmMethodRecord*)
{
    const auto uses = Game_CircleTransitionView_PlayA_Uses();
    // Timing 0 sets the length of variant A, and OnGrownA is what later picks completedA over
    // completedB.
    Game_CircleTransitionView_Grow(receiver, x, y, color, Game_AnimationTimings_Get(0, nullptr),
                                   NewAction(uses.Action, &receiver->object, uses.CircleTransitionView_OnGrownA), nullptr);
    Game_CircleTransitionView_PlaySound(receiver, receiver->soundA, nullptr);
}

// Same steps as PlayA, with timing 1, OnGrownB and soundB.
void Game_CircleTransitionView_PlayB(View* receiver, float x, float y, VelmoEngine_Color color, const VmMethodRecord*)
{
    const auto uses = Game_CircleTransitionView_PlayB_Uses();
    Game_CircleTransitionView_Grow(receiver, x, y, color, Game_AnimationTimings_Get(1, nullptr),
                                   NewAction(uses.Action, &receiver->object, uses.CircleTransitionView_OnGrownB), nullptr);
    Game_CircleTransitionView_PlaySound(receiver, receiver->soundB, nullptr);
}

// A scene without the source or the clip plays nothing: a missing sound must not stop the boards changing.
void Game_CircleTransitionView_PlaySound(View* receiver, VelmoEngine_AudioClip* clip, const VmMethodRecord*)
{
    VelmoEngine_AudioSource* source = CodegenNullCheck(receiver)->audioSource;
    if (source == nullptr || clip == nullptr)
        return;
    VelmoEngine_AudioSource_PlayOneShot_Scaled(source, clip, receiver->volume, nullptr);
}

// A start during a run kills the running growth (its completion never comes) and starts over; the colour only
// animates when the disc already shows the colour: it then flashes from white back to it.
void Game_CircleTransitionView_Grow(View* receiver, float x, float y, VelmoEngine_Color color, float length, System_Action* grown, const VmMethodRecord*)
{
    VelmoEngine_Transform* disc = CodegenNullCheck(CodegenNullCheck(receiver)->disc);
    // This has to come before the new scale tween is made on the same transform, or it would kill
    // that one as well.
    Game_Tweens_Kill(AsBase<VelmoEngine_Object>(disc), false, nullptr);
    VelmoEngine_Transform_set_position(disc, VelmoEngine_Vector3{x, y, 0.0f}, nullptr);
    VelmoEngine_SpriteRenderer* sprite = CodegenNullCheck(receiver->sprite);
    // The previous run ended with the sprite disabled, so each run has to show it again.
    VelmoEngine_Renderer_set_enabled(AsBase<VelmoEngine_Renderer>(sprite), true, nullptr);
    // The old colour must be read before the next line overwrites it. If the sprite is already red
    // and red is asked for, it turns white and tweens back to red; if it was blue, it turns red at
    // once and the colour tween has nothing to change.
    const bool same = VelmoEngine_Color_op_Equality(VelmoEngine_SpriteRenderer_get_color(sprite, nullptr), color, nullptr);
    VelmoEngine_SpriteRenderer_set_color(sprite, same ? VelmoEngine_Color{1.0f, 1.0f, 1.0f, 1.0f} : color, nullptr);
    VelmoEngine_Camera* camera = CodegenNullCheck(VelmoEngine_Camera_get_main(nullptr));
    // The camera is read at each start, so a changed view size or aspect is taken into account by
    // the next run.
    const float scale = Game_CircleTransitionView_CoverScale(x, y, VelmoEngine_Camera_get_orthographicSize(camera, nullptr),
                                                             VelmoEngine_Camera_get_aspect(camera, nullptr), nullptr);
    // Completion hangs on the scale tween alone; the colour tween has the same length but reports
    // nothing.
    Game_Tween_OnComplete(Game_Tween_SetEase_0(Game_Tweens_Scale_0(disc, scale, length, nullptr), 3, nullptr), grown, nullptr);
    Game_Tween_SetEase_0(Game_Tweens_Color(sprite, color, length, nullptr), 8, nullptr);
}

// Gives twice the distance from the start point to the farthest corner of a view centred on the
// world's origin, which is the diameter of a circle that reaches that corner. With size 4, aspect
// 0.5 and the point (1, 0): w is 2, dy is 4, dx is 3, the distance is 5 and the result 10. As a
// scale it covers the view if the sprite is one unit wide at scale 1.
float Game_CircleTransitionView_CoverScale(float x, float y, float orthographicSize, float aspect, const VmMethodRecord*)
{
    // The orthographic size is half the view's height, so h and w are half extents.
    const float h = orthographicSize;
    const float w = h * aspect;
    // The farthest corner lies across the centre from the point, so its distance on each axis is
    // the half extent plus the offset. The absolute value makes left and right, or up and down,
    // give the same result.
    const float dy = h + std::fabs(y);
    const float dx = w + std::fabs(x);
    return 2.0f * std::sqrt(dy * dy + dx * dx);
}

// The callback is read when the growth ends, so a handler subscribed during the run is still
// called.
void Game_CircleTransitionView_OnGrownA(View* receiver, const VmMethodRecord*) { Grown(CodegenNullCheck(receiver), receiver->completedA); }

void Game_CircleTransitionView_OnGrownB(View* receiver, const VmMethodRecord*) { Grown(CodegenNullCheck(receiver), receiver->completedB); }

void Game_CircleTransitionMediator_ctor(Mediator* receiver, const VmMethodRecord*)
{
    Game_TypedMediator_1_Object_ctor(reinterpret_cast<Game_TypedMediator_1_Object*>(receiver), nullptr);
}

void Game_CircleTransitionMediator_OnRegister(Mediator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_CircleTransitionMediator_OnRegister_Uses();
    CorvanObject* self = &CodegenNullCheck(receiver)->object;
    // The delegates are kept in fields so that OnRemove can hand back the very same objects it has
    // to take off.
    receiver->m_startB = NewAction(uses.Action, self, uses.CircleTransitionMediator_StartVariantB);
    receiver->m_startA = NewAction(uses.Action, self, uses.CircleTransitionMediator_StartVariantA);
    receiver->m_finishA = NewAction(uses.Action, self, uses.CircleTransitionMediator_OnFinishedA);
    receiver->m_finishB = NewAction(uses.Action, self, uses.CircleTransitionMediator_OnFinishedB);
    Game_Signal_AddListener(AsSignal(receiver->startSignalB_k__BackingField), receiver->m_startB, nullptr);
    Game_Signal_AddListener(AsSignal(receiver->startSignalA_k__BackingField), receiver->m_startA, nullptr);
    View* view = ViewOf(receiver);
    // The view knows no signals; it reports through these two callbacks and the mediator passes
    // the news on.
    game::Subscribe(&view->completedA, receiver->m_finishA);
    game::Subscribe(&view->completedB, receiver->m_finishB);
}

void Game_CircleTransitionMediator_OnRemove(Mediator* receiver, const VmMethodRecord*)
{
    // Undoes OnRegister piece by piece with the stored delegates, so it relies on that call having
    // filled them.
    Game_Signal_RemoveListener(AsSignal(CodegenNullCheck(receiver)->startSignalB_k__BackingField), receiver->m_startB, nullptr);
    Game_Signal_RemoveListener(AsSignal(receiver->startSignalA_k__BackingField), receiver->m_startA, nullptr);
    View* view = ViewOf(receiver);
    game::Unsubscribe(&view->completedA, receiver->m_finishA);
    game::Unsubscribe(&view->completedB, receiver->m_finishB);
}

// Variant A starts in the palette's fourth colour, variant B in its second; both from the effect origin.
static void StartVariant(Mediator* mediator, bool variantA)
{
    View* view = ViewOf(mediator);
    // The origin is read at each start, so whoever sets it must do so before raising the start
    // signal.
    Game_EffectOrigin* origin = CodegenNullCheck(mediator->effectOrigin_k__BackingField);
    Game_PaletteProvider* palette = CodegenNullCheck(mediator->paletteProvider_k__BackingField);
    // Without this a second run would begin at the size the last one ended with, and the growth
    // would not be seen.
    Game_CircleTransitionView_ResetScale(view, nullptr);
    if (variantA)
        Game_CircleTransitionView_PlayA(view, origin->x, origin->y, Game_PaletteProvider_GetFourthColor(palette, nullptr), nullptr);
    else
        Game_CircleTransitionView_PlayB(view, origin->x, origin->y, Game_PaletteProvider_GetSecondColor(palette, nullptr), nullptr);
}

void Game_CircleTransitionMediator_StartVariantA(Mediator* receiver, const VmMethodRecord*) { StartVariant(receiver, true); }

void Game_CircleTransitionMediator_StartVariantB(Mediator* receiver, const VmMethodRecord*) { StartVariant(receiver, false); }

void Game_CircleTransitionMediator_OnFinishedA(Mediator* receiver, const VmMethodRecord*)
{
    // Reached through the view's completedA once the sprite is hidden, so listeners of this signal
    // find the disc already gone.
    Game_Signal_Dispatch(AsSignal(CodegenNullCheck(receiver)->finishedSignalA_k__BackingField), nullptr);
}

void Game_CircleTransitionMediator_OnFinishedB(Mediator* receiver, const VmMethodRecord*)
{
    Game_Signal_Dispatch(AsSignal(CodegenNullCheck(receiver)->finishedSignalB_k__BackingField), nullptr);
}
