// Bodies of Game.SceneHeartbeat and its Start coroutine. The line goes to the console (the engine's console output in
// the player), so it is one line without a stack trace.
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Iterators.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <string>

using Routine = Game_SceneHeartbeat_Routine;

namespace
{
constexpr int32_t kCoroutineSteps = 3;
}

void Game_SceneHeartbeat_Awake(Game_SceneHeartbeat* receiver, const VmMethodRecord*)
{
    receiver->awoke = true;
}

CorvanObject* Game_SceneHeartbeat_Start(Game_SceneHeartbeat* receiver, const VmMethodRecord*)
{
    auto* routine = corvan::vm::NewObject<Routine>(Game_SceneHeartbeat_Start_Uses().Routine);
    routine->owner = receiver;
    return &routine->object;
}

void Game_SceneHeartbeat_Update(Game_SceneHeartbeat* receiver, const VmMethodRecord*)
{
    receiver->updates = corvan::vm::WrappingAdd(receiver->updates, 1);
}

void Game_SceneHeartbeat_OnRenderObject(Game_SceneHeartbeat* receiver, const VmMethodRecord*)
{
    receiver->renderObjects = corvan::vm::WrappingAdd(receiver->renderObjects, 1);
}

bool Game_SceneHeartbeat_Routine_MoveNext(Routine* receiver, const VmMethodRecord*)
{
    Game_SceneHeartbeat* owner = corvan::vm::CodegenNullCheck(receiver->owner);
    owner->steps = corvan::vm::WrappingAdd(owner->steps, 1);
    if (owner->steps < kCoroutineSteps)
        return true;
    const std::string line = std::string("Script Game.SceneHeartbeat ran in the frame loop: ") + (owner->awoke ? "Awake" : "no Awake") +
                             ", Start as a coroutine of " + std::to_string(owner->steps) + " steps, " +
                             std::to_string(owner->updates) + " Updates, " + std::to_string(owner->renderObjects) +
                             " OnRenderObject calls; scene fields '" +
                             (owner->sceneLabel != nullptr ? corvan::vm::StringToUtf8(owner->sceneLabel) : std::string("(null)")) + "' and " +
                             std::to_string(owner->beatNumber);
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(line.c_str()), nullptr);
    return false;
}

CorvanObject* Game_SceneHeartbeat_Routine_get_Current(Routine*, const VmMethodRecord*)
{
    return nullptr;
}

void Game_SceneHeartbeat_Routine_Reset(Routine*, const VmMethodRecord*)
{
    corvan::vm::RaiseIteratorResetNotSupported();
}
