// Bodies of Game.Tweens (the tween layer's entry points and its list of running tweens) and Game.TweenRunner.
// Running tweens sit in one array in start order; Advance steps the ones that were running when it began (a tween
// started by a completion first moves in the next frame) and packs the ended ones out afterwards, so completions may
// start and kill tweens while the walk goes on.
#include "Managed/Game/Tween/TweenSupport.h"

#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <string>

using namespace corvan::vm;

namespace
{
constexpr int32_t kFirstCapacity = 64;
// Hidden in the hierarchy and never saved: the runner is the layer's, not the scene's.
constexpr int32_t kRunnerHideFlags = 61;
// Copied into each tween by Start, so SetEase_Overshoot changes one tween without touching the
// others.
constexpr float kDefaultOvershoot = 1.70158f;

Game_Tweens_StaticFields* Statics(VmClassRecord* tweens) { return StaticFieldsOf<Game_Tweens_StaticFields>(tweens); }

// The reference points into the current array. Add may replace that array, so do not keep the
// reference across a call that can start a tween.
Game_Tween*& At(Game_Tweens_StaticFields* s, int32_t i) { return ArrayElementAt<Game_Tween*>(s->s_Running, i); }

// The elements of the running array, which always has room (it starts at 64 and only grows).
Game_Tween** Elements(Game_Tweens_StaticFields* s) { return &ArrayElementAt<Game_Tween*>(s->s_Running, 0); }

int32_t Capacity(Game_Tweens_StaticFields* s) { return static_cast<int32_t>(ArrayLength(s->s_Running)); }

// Drops the ended tweens, keeping the order of the others; a walk in which nothing ended leaves the array alone.
void Pack(Game_Tweens_StaticFields* s)
{
    // s_Ended is the only signal that there is something to drop, so whatever ends a listed tween
    // has to set it.
    if (!s->s_Ended)
        return;
    s->s_Ended = false;
    int32_t kept = 0;
    for (int32_t i = 0; i < s->s_Count; ++i)
    {
        Game_Tween* tween = At(s, i);
        // The slot is cleared before the tween is written back, because kept may equal i and
        // clearing afterwards would wipe a tween that stays. With A and C ended, [A, B, C, D]
        // becomes [B, D, null, null] and the count 2.
        At(s, i) = nullptr;
        if (tween != nullptr && tween->active)
            At(s, kept++) = tween;
    }
    s->s_Count = kept;
}

void Add(Game_Tweens_StaticFields* s, Game_Tween* tween, VmClassRecord* arrayClass)
{
    // A full array is packed before it is grown, but not during Advance, whose walk goes by index
    // and would skip tweens if they moved.
    if (s->s_Count == Capacity(s) && !s->s_Advancing)
    {
        // Forces the pass, since Pack returns at once when the flag is down.
        s->s_Ended = true;
        Pack(s);
    }
    // Tested again because packing may have made room. If not, or if Advance is walking, the array
    // doubles, from 64 to 128 the first time.
    if (s->s_Count == Capacity(s))
    {
        ManagedArrayHeader* grown = CodegenNewVector(arrayClass, int64_t(Capacity(s)) * 2);
        for (int32_t i = 0; i < s->s_Count; ++i)
            ArrayElementAt<Game_Tween*>(grown, i) = At(s, i);
        // Swapped in only after the copy. Indices stay the same, so a walk that reads the array
        // anew at each step carries on undisturbed.
        s->s_Running = grown;
    }
    At(s, s->s_Count++) = tween;
}

// Negative counts come back as they are, so callers test for endless loops first.
int32_t LoopCount(const Game_Tween* tween) { return tween->loops == 0 ? 1 : tween->loops; }

// Yoyo loops run backwards every second time.
bool Forward(const Game_Tween* tween) { return !(tween->yoyo && tween->completedLoops % 2 == 1); }

// The last ease evaluated: tweens started together (a board's tiles) share their progress, so a frame evaluates
// their ease once. Plain values only, the same whatever ran before.
struct EaseMemo
{
    // The starting entry is consistent in itself: ease -1 falls to the default curve, which is 0
    // at 0.
    int32_t ease = -1;
    float t = 0.0f, overshoot = 0.0f, eased = 0.0f;
};
// One entry is enough because tweens started together are stepped one after another and ask for
// the same values.
EaseMemo s_LastEase;

float Eased(const Game_Tween* tween, float t)
{
    EaseMemo& memo = s_LastEase;
    // All three inputs must match exactly, overshoot included, since two tweens with the same ease
    // may overshoot differently.
    if (memo.ease != tween->ease || memo.t != t || memo.overshoot != tween->overshoot)
        memo = EaseMemo{tween->ease, t, tween->overshoot, Game_TweenEase_Evaluate(tween->ease, t, tween->overshoot, nullptr)};
    return memo.eased;
}

void ApplyAt(Game_Tween* tween, float progress)
{
    // The progress is mirrored before easing, so a backward loop retraces the forward path: at
    // 0.25 of it the tween stands where it stood at 0.75 going forward.
    const float local = Forward(tween) ? progress : 1.0f - progress;
    Game_TweenTarget_Apply_Virtual(tween->kind, tween, Eased(tween, local));
}

// Captures the start value once, at the first step after any delay or when the tween is completed
// early. The kinds' Apply relies on what Capture stored.
void Begin(Game_Tween* tween)
{
    if (tween->started)
        return;
    tween->started = true;
    Game_TweenTarget_Capture_Virtual(tween->kind, tween);
}

// The completion runs after the tween has ended, so it may start a new tween on the same target at once.
void RaiseCompletion(Game_Tween* tween, VmClassRecord* exceptionClass)
{
    System_Action* completion = tween->onComplete;
    if (completion == nullptr)
        return;
    // The error stops here so that the other tweens of the same walk still get their turn.
    TryCatch([&] { System_Action_Invoke(completion, nullptr); }, exceptionClass,
             [&](CorvanObject* raised) {
                 const std::string line =
                     std::string("A tween's completion raised ") + raised->klass->name + ": " + ExceptionMessageUtf8(raised);
                 VelmoEngine_Debug_LogErrorMessage(&NewStringFromUtf8(line.c_str())->object, nullptr);
             });
}

void Finish(Game_Tween* tween, VmClassRecord* exceptionClass)
{
    // Jumps to the last loop so that a yoyo tween lands on the right side: with two loops
    // completedLoops becomes 1, the direction is backward, and progress 1 applies the start value.
    // An endless tween ends in the direction of its current loop.
    if (tween->loops >= 0)
        tween->completedLoops = LoopCount(tween) - 1;
    ApplyAt(tween, 1.0f);
    // Cleared before the callback, so a completion that kills tweens of the same target finds this
    // one already ended and does not complete it twice.
    tween->active = false;
    RaiseCompletion(tween, exceptionClass);
}

void Step(Game_Tween* tween, float deltaTime, VmClassRecord* exceptionClass)
{
    // A destroyed target ends its tweens without a word: the object they animated is gone.
    if (!game::tweens::Alive(tween->target))
    {
        tween->active = false;
        return;
    }
    // Tested on every step, so a delay set on a tween already under way pauses it.
    if (tween->delay > 0.0f)
    {
        tween->delay -= deltaTime;
        if (tween->delay > 0.0f)
            return;
        // The part of the frame left after the delay goes to the tween: a delay of 0.1 and a frame
        // of 0.25 leave 0.15.
        deltaTime = -tween->delay;
        tween->delay = 0.0f;
    }
    Begin(tween);
    // Written as a negation so that a NaN duration is caught together with zero and negative ones.
    // It also keeps the division at the end from dividing by zero.
    if (!(tween->duration > 0.0f))
    {
        // Nothing to spread over time: an endless one sits at its end, any other ends now.
        if (tween->loops < 0)
            ApplyAt(tween, 1.0f);
        else
            Finish(tween, exceptionClass);
        return;
    }
    tween->elapsed += deltaTime;
    // One long frame can cover several loops. With duration 1, three loops and 2.5 elapsed, two
    // loops are taken off and the third stands at 0.5. The last loop is never taken off here, so
    // that the test below sees it run out and finishes the tween.
    while (tween->elapsed >= tween->duration && (tween->loops < 0 || tween->completedLoops + 1 < LoopCount(tween)))
    {
        tween->elapsed -= tween->duration;
        tween->completedLoops += 1;
    }
    if (tween->loops >= 0 && tween->elapsed >= tween->duration)
        Finish(tween, exceptionClass);
    else
        ApplyAt(tween, tween->elapsed / tween->duration);
}

Game_Tween* Shortcut(VelmoEngine_Object* target, Game_TweenTarget* kind, VelmoEngine_Vector4 end, float duration, int32_t mode)
{
    Game_Tween* tween = Game_Tweens_Start(target, kind, end, duration, nullptr);
    // Setting the mode after Start is early enough: Start only lists the tween, and the mode is
    // first read when it is captured.
    tween->mode = mode;
    return tween;
}

// One engine object may be reached through the wrapper it was tweened with or another one.
bool SameTarget(VelmoEngine_Object* a, VelmoEngine_Object* b)
{
    // A destroyed object has a cachedPtr of 0, so the pointers are compared only when both are
    // alive; otherwise any two destroyed objects would match.
    return a == b || (game::tweens::Alive(a) && game::tweens::Alive(b) && a->cachedPtr == b->cachedPtr);
}

VelmoEngine_Object* ObjectOf(VelmoEngine_Transform* transform) { return AsBase<VelmoEngine_Object>(transform); }
VelmoEngine_Object* ObjectOf(VelmoEngine_SpriteRenderer* renderer) { return AsBase<VelmoEngine_Object>(renderer); }
} // namespace

void game::tweens::End(Game_Tween* tween, bool complete, VmClassRecord* exceptionClass)
{
    // A destroyed target cannot take an end value, so its completion is not raised even when
    // complete is set.
    if (!complete || !Alive(tween->target))
    {
        tween->active = false;
        return;
    }
    // A tween killed before its first step has captured nothing yet, and Apply needs the captured
    // values, such as the end rotation or the colour channels to keep.
    Begin(tween);
    Finish(tween, exceptionClass);
}

void game::tweens::MarkSharedColor(Game_Tween* tween)
{
    Game_Tweens_StaticFields* s = Statics(Game_Tweens_Kill_Uses().Tweens);
    // Kinds are compared by class, not by instance, so a tween given another object of the same
    // kind to Start is recognised too.
    const VmClassRecord* color = s->s_SpriteColor->object.klass;
    const VmClassRecord* alpha = s->s_SpriteAlpha->object.klass;
    for (int32_t i = 0; i < s->s_Count; ++i)
    {
        Game_Tween* other = Elements(s)[i];
        // A tween still waiting out its delay is passed over; it makes this same search when it
        // starts.
        if (other == nullptr || other == tween || !other->active || !other->started || !SameTarget(other->target, tween->target))
            continue;
        const VmClassRecord* kind = CodegenNullCheck(other->kind)->object.klass;
        if (kind != color && kind != alpha)
            continue;
        // Both sides are marked: if only one read the live colour, the other would keep writing
        // back old channels.
        other->shared = true;
        tween->shared = true;
    }
}

void Game_Tweens_cctor(const VmMethodRecord*)
{
    const auto uses = Game_Tweens_cctor_Uses();
    auto* s = static_cast<Game_Tweens_StaticFields*>(uses.Tweens->static_data);
    s->s_Running = CodegenNewVector(uses.Tween_Array, kFirstCapacity);
    s->s_Count = 0;
    // One object per kind serves all tweens, because the kinds hold no state of their own and keep
    // their values in the tween passed to them.
    s->s_WorldMove = NewObject<Game_WorldMoveTarget>(uses.WorldMoveTarget);
    s->s_WorldRotation = NewObject<Game_WorldRotationTarget>(uses.WorldRotationTarget);
    s->s_LocalRotation = NewObject<Game_LocalRotationTarget>(uses.LocalRotationTarget);
    s->s_LocalScale = NewObject<Game_LocalScaleTarget>(uses.LocalScaleTarget);
    s->s_LocalAxisMove = NewObject<Game_LocalAxisMoveTarget>(uses.LocalAxisMoveTarget);
    s->s_SpriteColor = NewObject<Game_SpriteColorTarget>(uses.SpriteColorTarget);
    s->s_SpriteAlpha = NewObject<Game_SpriteAlphaTarget>(uses.SpriteAlphaTarget);
    s->s_LocalMove = NewObject<Game_LocalMoveTarget>(uses.LocalMoveTarget);
}

// if (!s_Runner) { var go = new GameObject("Tween Runner"); go.hideFlags = HideAndDontSave; DontDestroyOnLoad(go);
//                  s_Runner = (TweenRunner)go.AddComponent(typeof(TweenRunner)); }
void Game_Tweens_Init(const VmMethodRecord*)
{
    const auto uses = Game_Tweens_Init_Uses();
    Game_Tweens_StaticFields* s = Statics(uses.Tweens);
    // Checks for a live object rather than just null, so a runner that was destroyed is replaced
    // at the next start.
    if (game::tweens::Alive(AsBase<VelmoEngine_Object>(s->s_Runner)))
        return;
    auto* holder = NewObject<VelmoEngine_GameObject>(uses.GameObject);
    VelmoEngine_GameObject_ctor_Name(holder, uses.Str_Tween_Runner, nullptr);
    VelmoEngine_Object_set_hideFlags(AsBase<VelmoEngine_Object>(holder), static_cast<VelmoEngine_HideFlags>(kRunnerHideFlags), nullptr);
    VelmoEngine_Object_DontDestroyOnLoad(AsBase<VelmoEngine_Object>(holder), nullptr);
    auto* type = reinterpret_cast<System_Type*>(GetReflectionTypeObject(uses.TweenRunner->byval_arg));
    s->s_Runner = reinterpret_cast<Game_TweenRunner*>(VelmoEngine_GameObject_AddComponent(holder, type, nullptr));
}

// Creates and lists the tween without touching the target; its property is first read or written
// by a later step or a completing kill. The target is not checked here: a null or destroyed one
// makes a tween that ends at its first step without a completion.
Game_Tween* Game_Tweens_Start(VelmoEngine_Object* target, Game_TweenTarget* kind, VelmoEngine_Vector4 end, float duration, const VmMethodRecord*)
{
    const auto uses = Game_Tweens_Start_Uses();
    CodegenNullCheck(kind);
    Game_Tweens_Init(nullptr);
    auto* tween = NewObject<Game_Tween>(uses.Tween);
    tween->target = target;
    tween->kind = kind;
    tween->endValue = end;
    tween->duration = duration;
    tween->overshoot = kDefaultOvershoot;
    // One loop unless SetLoops changes it.
    tween->loops = 1;
    tween->active = true;
    Add(Statics(uses.Tweens), tween, uses.Tween_Array);
    return tween;
}

Game_Tween* Game_Tweens_Move(VelmoEngine_Transform* target, VelmoEngine_Vector3 end, float duration, const VmMethodRecord*)
{
    Game_Tweens_StaticFields* s = Statics(Game_Tweens_Move_Uses().Tweens);
    return Shortcut(ObjectOf(target), AsBase<Game_TweenTarget>(s->s_WorldMove), game::tweens::Four(end), duration, 0);
}

Game_Tween* Game_Tweens_Rotate(VelmoEngine_Transform* target, VelmoEngine_Vector3 euler, float duration, int32_t mode, const VmMethodRecord*)
{
    Game_Tweens_StaticFields* s = Statics(Game_Tweens_Rotate_Uses().Tweens);
    // Mode 0 goes the shorter way, 1 interpolates the angles, 2 adds the turn about the world axes
    // and 3 about the object's own.
    return Shortcut(ObjectOf(target), AsBase<Game_TweenTarget>(s->s_WorldRotation), game::tweens::Four(euler), duration, mode);
}

Game_Tween* Game_Tweens_LocalRotate(VelmoEngine_Transform* target, VelmoEngine_Vector3 euler, float duration, const VmMethodRecord*)
{
    Game_Tweens_StaticFields* s = Statics(Game_Tweens_LocalRotate_Uses().Tweens);
    return Shortcut(ObjectOf(target), AsBase<Game_TweenTarget>(s->s_LocalRotation), game::tweens::Four(euler), duration, 0);
}

Game_Tween* Game_Tweens_Scale_0(VelmoEngine_Transform* target, float end, float duration, const VmMethodRecord*)
{
    Game_Tweens_StaticFields* s = Statics(Game_Tweens_Scale_0_Uses().Tweens);
    return Shortcut(ObjectOf(target), AsBase<Game_TweenTarget>(s->s_LocalScale), VelmoEngine_Vector4{end, end, end, 0.0f}, duration, 0);
}

Game_Tween* Game_Tweens_Scale_Vector(VelmoEngine_Transform* target, VelmoEngine_Vector3 end, float duration, const VmMethodRecord*)
{
    Game_Tweens_StaticFields* s = Statics(Game_Tweens_Scale_Vector_Uses().Tweens);
    return Shortcut(ObjectOf(target), AsBase<Game_TweenTarget>(s->s_LocalScale), game::tweens::Four(end), duration, 0);
}

Game_Tween* Game_Tweens_LocalMove(VelmoEngine_Transform* target, VelmoEngine_Vector3 end, float duration, const VmMethodRecord*)
{
    Game_Tweens_StaticFields* s = Statics(Game_Tweens_LocalMove_Uses().Tweens);
    return Shortcut(ObjectOf(target), AsBase<Game_TweenTarget>(s->s_LocalMove), game::tweens::Four(end), duration, 0);
}

Game_Tween* Game_Tweens_LocalMoveAxis(VelmoEngine_Transform* target, int32_t axis, float end, float duration, const VmMethodRecord*)
{
    const auto uses = Game_Tweens_LocalMoveAxis_Uses();
    Game_Tweens_StaticFields* s = Statics(uses.Tweens);
    if (axis < 0 || axis > 2)
        game::RaiseArgumentError(uses.ArgumentException, "A tween's axis is 0 (x), 1 (y) or 2 (z), not " + std::to_string(axis) + ".");
    // The axis travels as the tween's mode and the end value in x, where the axis kind looks for
    // them.
    return Shortcut(ObjectOf(target), AsBase<Game_TweenTarget>(s->s_LocalAxisMove), VelmoEngine_Vector4{end, 0.0f, 0.0f, 0.0f}, duration, axis);
}

Game_Tween* Game_Tweens_Color(VelmoEngine_SpriteRenderer* target, VelmoEngine_Color end, float duration, const VmMethodRecord*)
{
    Game_Tweens_StaticFields* s = Statics(Game_Tweens_Color_Uses().Tweens);
    // The colour kind leaves alpha alone, so end.a has no effect; Fade changes it.
    return Shortcut(ObjectOf(target), AsBase<Game_TweenTarget>(s->s_SpriteColor), VelmoEngine_Vector4{end.r, end.g, end.b, end.a}, duration, 0);
}

Game_Tween* Game_Tweens_Fade(VelmoEngine_SpriteRenderer* target, float alpha, float duration, const VmMethodRecord*)
{
    Game_Tweens_StaticFields* s = Statics(Game_Tweens_Fade_Uses().Tweens);
    return Shortcut(ObjectOf(target), AsBase<Game_TweenTarget>(s->s_SpriteAlpha), VelmoEngine_Vector4{alpha, 0.0f, 0.0f, 0.0f}, duration, 0);
}

// Ends the target's running tweens and returns how many. With complete, each jumps to its end and
// raises its completion before the next is looked at.
int32_t Game_Tweens_Kill(VelmoEngine_Object* target, bool complete, const VmMethodRecord*)
{
    const auto uses = Game_Tweens_Kill_Uses();
    Game_Tweens_StaticFields* s = Statics(uses.Tweens);
    if (target == nullptr)
        return 0;
    int32_t ended = 0;
    // Tweens a completion starts are not this call's: the walk stops where the list ended when it began.
    const int32_t count = s->s_Count;
    for (int32_t i = 0; i < count; ++i)
    {
        Game_Tween* tween = At(s, i);
        // Skips tweens that have ended but are still listed, including any ended by a completion
        // earlier in this walk.
        if (tween == nullptr || !tween->active || !SameTarget(tween->target, target))
            continue;
        game::tweens::End(tween, complete, uses.Exception);
        ended += 1;
    }
    // Only flags the ended tweens; their slots stay until the next Pack, so a kill made from a
    // completion does not move entries under Advance.
    if (ended > 0)
        s->s_Ended = true;
    return ended;
}

void Game_Tweens_Advance(float deltaTime, const VmMethodRecord*)
{
    const auto uses = Game_Tweens_Advance_Uses();
    Game_Tweens_StaticFields* s = Statics(uses.Tweens);
    // A completion that calls Advance gets nothing done here, so no tween moves twice in one
    // frame.
    if (s->s_Advancing)
        return;
    s->s_Advancing = true;
    TryFinally(
        [&] {
            // The count is fixed here, so tweens added at the end by completions wait for the next
            // call.
            const int32_t count = s->s_Count;
            for (int32_t i = 0; i < count; ++i)
            {
                // The array is read again each time: a completion may have grown it.
                Game_Tween* tween = Elements(s)[i];
                if (tween == nullptr || !tween->active)
                    continue;
                Step(tween, deltaTime, uses.Exception);
                if (!tween->active)
                    s->s_Ended = true;
            }
        },
        [&] {
            // Runs even if the walk is left by an error; a flag left up would make every later
            // Advance return at once.
            s->s_Advancing = false;
            Pack(s);
        });
}

int32_t Game_Tweens_get_RunningCount(const VmMethodRecord*)
{
    Game_Tweens_StaticFields* s = Statics(Game_Tweens_get_RunningCount_Uses().Tweens);
    int32_t running = 0;
    // Counts active tweens rather than returning s_Count, which still includes ended ones until
    // they are packed.
    for (int32_t i = 0; i < s->s_Count; ++i)
        if (At(s, i) != nullptr && At(s, i)->active)
            running += 1;
    return running;
}

Game_TweenRunner* Game_Tweens_get_Runner(const VmMethodRecord*)
{
    return Statics(Game_Tweens_get_Runner_Uses().Tweens)->s_Runner;
}

// void Update() { Tweens.Advance(Time.deltaTime); }   (only the registered runner advances: a stray copy does not)
void Game_TweenRunner_Update(Game_TweenRunner* receiver, const VmMethodRecord*)
{
    // Without this test a second runner would advance the same list again, and the tweens would
    // run at double speed.
    if (Statics(Game_TweenRunner_Update_Uses().Tweens)->s_Runner != receiver)
        return;
    Game_Tweens_Advance(VelmoEngine_Time_get_deltaTime(nullptr), nullptr);
}
