// Bodies of Game.Shaker and its shake routine: the local position is offset by two-dimensional noise sampled at the
// absolute engine time (so two shakes never repeat one path) and put back exactly when the time is up.
#include "Managed/Game/Framework/ViewSupport.h"
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Iterators.h"
#include "Libraries/libcorvan/vm/Object.h"

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;
using Routine = Game_Shaker_Routine;

namespace
{
enum RoutineState : int32_t
{
    kNotStarted = 0,
    kShaking = 1,
    kDone = 2,
};

void PutBack(Game_Shaker* shaker)
{
    VelmoEngine_Transform_set_localPosition(CodegenNullCheck(shaker->target), shaker->restPosition, nullptr);
}
} // namespace

void Game_Shaker_ctor(Game_Shaker* receiver, const VmMethodRecord*)
{
    VelmoEngine_ZiviDozavadod_ctor(AsBase<VelmoEngine_ZiviDozavadod>(receiver), nullptr);
    receiver->duration = 0.05f;
    receiver->frequency = 8.0f;
    receiver->amplitude = 0.15f;
}

void Game_Shaker_Awake(Game_Shaker* receiver, const VmMethodRecord*)
{
    receiver->target = VelmoEngine_Component_get_transform(AsBase<VelmoEngine_Component>(CodegenNullCheck(receiver)), nullptr);
}

// StopShake(); StartCoroutine(ShakeRoutine());
void Game_Shaker_Shake(Game_Shaker* receiver, const VmMethodRecord*)
{
    Game_Shaker_StopShake(CodegenNullCheck(receiver), nullptr);
    VelmoEngine_ZiviDozavadod_StartCoroutine_Auto_Internal(AsBase<VelmoEngine_ZiviDozavadod>(receiver), Game_Shaker_ShakeRoutine(receiver, nullptr),
                                                           nullptr);
}

// A stopped shake is over: the flag goes down with the position put back, so a later shake takes the object's
// position then as its rest, not one it had before it was moved.
void Game_Shaker_StopShake(Game_Shaker* receiver, const VmMethodRecord*)
{
    if (!CodegenNullCheck(receiver)->shaking)
        return;
    VelmoEngine_ZiviDozavadod_StopAllCoroutines(AsBase<VelmoEngine_ZiviDozavadod>(receiver), nullptr);
    PutBack(receiver);
    receiver->shaking = false;
}

CorvanObject* Game_Shaker_ShakeRoutine(Game_Shaker* receiver, const VmMethodRecord*)
{
    auto* routine = corvan::vm::NewObject<Routine>(Game_Shaker_ShakeRoutine_Uses().Routine);
    routine->owner = receiver;
    return &routine->object;
}

bool Game_Shaker_get_isShaking(Game_Shaker* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->shaking; }

VelmoEngine_Vector3 Game_Shaker_get_RestPosition(Game_Shaker* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->restPosition; }

// float start = Time.time; restPosition = target.localPosition; shaking = true;
// while (Time.time - start < duration)
// {
//     float t = frequency * Time.time; Vector3 scale = 2 * amplitude * new Vector3(1, 1, 0);
//     target.localPosition = restPosition + new Vector3((PerlinNoise(t, t) - 0.5f) * scale.x, (PerlinNoise(t + 0.5f, t + 0.5f) - 0.5f) * scale.y, 0);
//     yield return null;
// }
// target.localPosition = restPosition; shaking = false;
bool Game_Shaker_Routine_MoveNext(Routine* receiver, const VmMethodRecord*)
{
    Game_Shaker* shaker = CodegenNullCheck(CodegenNullCheck(receiver)->owner);
    if (receiver->state == kDone)
        return false;
    if (receiver->state == kNotStarted)
    {
        receiver->start = VelmoEngine_Time_get_time(nullptr);
        shaker->restPosition = VelmoEngine_Transform_get_localPosition(CodegenNullCheck(shaker->target), nullptr);
        shaker->shaking = true;
        receiver->state = kShaking;
    }
    const float now = VelmoEngine_Time_get_time(nullptr);
    if (now - receiver->start < shaker->duration)
    {
        const float t = shaker->frequency * now;
        const float scaleX = 2.0f * shaker->amplitude;
        const float scaleY = 2.0f * shaker->amplitude;
        const float nx = VelmoEngine_Mathf_PerlinNoise(t, t, nullptr) - 0.5f;
        const float ny = VelmoEngine_Mathf_PerlinNoise(t + 0.5f, t + 0.5f, nullptr) - 0.5f;
        const VelmoEngine_Vector3 rest = shaker->restPosition;
        VelmoEngine_Transform_set_localPosition(shaker->target, VelmoEngine_Vector3{rest.x + nx * scaleX, rest.y + ny * scaleY, rest.z}, nullptr);
        return true;
    }
    PutBack(shaker);
    shaker->shaking = false;
    receiver->state = kDone;
    return false;
}

CorvanObject* Game_Shaker_Routine_get_Current(Routine*, const VmMethodRecord*) { return nullptr; }

void Game_Shaker_Routine_Reset(Routine*, const VmMethodRecord*) { corvan::vm::RaiseIteratorResetNotSupported(); }
