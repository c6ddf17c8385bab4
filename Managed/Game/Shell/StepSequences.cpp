// Bodies of Game.StepSequence and Game.WaitStep: a sequence only holds its entries; the runner plays them.
#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

using ObjectQueue = System_Collections_Generic_Queue_1_Object;

void Game_StepSequence_ctor_TargetParallel(Game_StepSequence* receiver, VelmoEngine_Component* target, bool parallel, const VmMethodRecord*)
{
    const auto uses = Game_StepSequence_ctor_TargetParallel_Uses();
    auto* queue = corvan::vm::NewObject<ObjectQueue>(uses.System_Collections_Generic_Queue_1_Object);
    System_Collections_Generic_Queue_1_Object_ctor_0(queue, nullptr);
    receiver->queue = queue;
    receiver->target = target;
    receiver->parallel = parallel;
}

void Game_StepSequence_ctor_Parallel(Game_StepSequence* receiver, bool parallel, const VmMethodRecord*)
{
    Game_StepSequence_ctor_TargetParallel(receiver, nullptr, parallel, nullptr);
}

Game_StepSequence* Game_StepSequence_Add(Game_StepSequence* receiver, CorvanObject* step, const VmMethodRecord*)
{
    System_Collections_Generic_Queue_1_Object_Enqueue(receiver->queue, step, nullptr);
    return receiver;
}

// A sequence is played by the runner, which tells it from a step by its type; as a step it takes no time.
float Game_StepSequence_Execute(Game_StepSequence*, VelmoEngine_Component*, const VmMethodRecord*)
{
    return 0.0f;
}

void Game_WaitStep_ctor(Game_WaitStep* receiver, float duration, const VmMethodRecord*)
{
    receiver->duration = duration;
}

float Game_WaitStep_Execute(Game_WaitStep* receiver, VelmoEngine_Component*, const VmMethodRecord*)
{
    return receiver->duration;
}
