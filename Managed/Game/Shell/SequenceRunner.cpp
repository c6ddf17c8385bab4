// Bodies of Game.SequenceRunner and its two coroutines. The run routine waits for the step routine of the sequence
// and then calls finished; the step routine plays a sequence's entries (side by side or one after another), waits by
// the engine's wait-for-seconds (scaled game time) and polls the nested sequences it started side by side once per
// frame until all are done. Steps whose target or its game object is gone are skipped.
#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Iterators.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

using namespace corvan::vm;
using RunRoutine = Game_SequenceRunner_RunRoutine;
using StepRoutine = Game_SequenceRunner_StepRoutine;
using ObjectList = System_Collections_Generic_List_1_Object;

namespace
{
// Step routine states.
constexpr int32_t kStart = 0;
// Entered after the longest step of a side-by-side sequence has been waited for.
constexpr int32_t kParallelWaited = 1;
constexpr int32_t kSequential = 2;
// Stays in this state, one poll a frame, while side-by-side nested sequences are still running.
constexpr int32_t kFinishing = 3;

bool Alive(const VelmoEngine_Object* object) { return object != nullptr && object->cachedPtr != 0; }

// The target is tested before its game object is asked for, since a null or destroyed component
// must not be passed to the engine.
bool TargetExists(VelmoEngine_Component* target)
{
    return Alive(AsBase<VelmoEngine_Object>(target)) &&
           Alive(AsBase<VelmoEngine_Object>(VelmoEngine_Component_get_gameObject(target, nullptr)));
}

VelmoEngine_Coroutine* StartOn(Game_SequenceRunner* runner, CorvanObject* routine)
{
    return VelmoEngine_ZiviDozavadod_StartCoroutine_Auto_Internal(AsBase<VelmoEngine_ZiviDozavadod>(runner), routine, nullptr);
}

// The state is not set, so the routine relies on a new object starting at 0, which is kStart.
CorvanObject* NewStepRoutine(VmClassRecord* routineClass, Game_SequenceRunner* runner, Game_StepSequence* sequence)
{
    auto* routine = NewObject<StepRoutine>(routineClass);
    routine->runner = runner;
    routine->sequence = sequence;
    return &routine->object;
}

CorvanObject* WaitSeconds(VmClassRecord* waitClass, float seconds)
{
    auto* wait = NewObject<VelmoEngine_WaitForSeconds>(waitClass);
    VelmoEngine_WaitForSeconds_ctor(wait, seconds, nullptr);
    return &wait->object;
}
} // namespace

// public void Run(StepSequence sequence) { if (sequence != null) StartCoroutine(RunRoutine(sequence)); }
void Game_SequenceRunner_Run(Game_SequenceRunner* receiver, Game_StepSequence* sequence, const VmMethodRecord*)
{
    // With a null sequence no routine starts, so finished is not called either.
    if (sequence == nullptr)
        return;
    auto* routine = NewObject<RunRoutine>(Game_SequenceRunner_Run_Uses().RunRoutine);
    routine->runner = receiver;
    routine->sequence = sequence;
    StartOn(receiver, &routine->object);
}

// IEnumerator RunRoutine(sequence) { yield return StartCoroutine(StepRoutine(sequence)); finished?.Invoke(); }
bool Game_SequenceRunner_RunRoutine_MoveNext(RunRoutine* receiver, const VmMethodRecord*)
{
    if (receiver->state == 0)
    {
        receiver->state = 1;
        CorvanObject* steps = NewStepRoutine(Game_SequenceRunner_RunRoutine_MoveNext_Uses().StepRoutine, receiver->runner, receiver->sequence);
        // Yielding the started coroutine holds this routine until the step routine has returned
        // false.
        receiver->current = &StartOn(receiver->runner, steps)->object;
        return true;
    }
    if (receiver->state != 1)
        return false;
    // Set before the callback runs, so a later call returns false and finished is not invoked
    // again for this run.
    receiver->state = 2;
    receiver->current = nullptr;
    // Read at the end of the run, so a callback set while the sequence was playing is called too.
    System_Action* finished = CodegenNullCheck(receiver->runner)->finished;
    if (finished != nullptr)
        System_Action_Invoke(finished, nullptr);
    return false;
}

CorvanObject* Game_SequenceRunner_RunRoutine_get_Current(RunRoutine* receiver, const VmMethodRecord*)
{
    return receiver->current;
}

void Game_SequenceRunner_RunRoutine_Reset(RunRoutine*, const VmMethodRecord*)
{
    RaiseIteratorResetNotSupported();
}

// Each call runs from the current state to the next wait. Entries are taken out of the sequence's
// queue as they are played, so the queue is empty afterwards and has to be filled again for
// another run. A null sequence or queue raises a null error.
bool Game_SequenceRunner_StepRoutine_MoveNext(StepRoutine* receiver, const VmMethodRecord*)
{
    const auto uses = Game_SequenceRunner_StepRoutine_MoveNext_Uses();
    Game_StepSequence* sequence = CodegenNullCheck(receiver->sequence);
    System_Collections_Generic_Queue_1_Object* queue = CodegenNullCheck(sequence->queue);
    // Cleared first, so a state that returns true without setting it waits just one frame.
    receiver->current = nullptr;
    switch (receiver->state)
    {
    case kStart:
    {
        auto* running = NewObject<ObjectList>(uses.System_Collections_Generic_List_1_Object);
        System_Collections_Generic_List_1_Object_ctor_0(running, nullptr);
        // Made for both kinds of sequence, because the finishing state reads its count; for a
        // sequential one it stays empty.
        receiver->running = running;
        if (!sequence->parallel)
        {
            receiver->state = kSequential;
            // Called again directly, so the first sequential entry plays in this same frame and
            // not in the next.
            return Game_SequenceRunner_StepRoutine_MoveNext(receiver, nullptr);
        }
        float longest = 0.0f;
        while (System_Collections_Generic_Queue_1_Object_get_Count(queue, nullptr) > 0)
        {
            CorvanObject* entry = System_Collections_Generic_Queue_1_Object_Dequeue(queue, nullptr);
            if (entry == nullptr)
                continue;
            if (auto* nested = IsInstClass(entry, uses.StepSequence))
            {
                // The nested sequence runs as its own coroutine and takes no part in the longest
                // duration. It goes on the running list so that the finishing state can wait for
                // its isDone.
                StartOn(receiver->runner, NewStepRoutine(uses.StepRoutine, receiver->runner, reinterpret_cast<Game_StepSequence*>(nested)));
                System_Collections_Generic_List_1_Object_Add(running, nested, nullptr);
                continue;
            }
            // Tested for each entry, because an earlier step may have destroyed the target.
            if (TargetExists(sequence->target))
            {
                // The step starts here and returns how long it lasts. All steps start in this
                // frame, so one wait for the longest covers them: 0.5, 2 and 1 seconds wait 2.
                const float duration = Game_IStep_Execute_Interface(entry, sequence->target);
                if (duration > longest)
                    longest = duration;
            }
        }
        if (longest > 0.0f)
        {
            receiver->state = kParallelWaited;
            receiver->current = WaitSeconds(uses.WaitForSeconds, longest);
            return true;
        }
        // With nothing to wait for, the finishing state still begins a frame later.
        receiver->state = kFinishing;
        return true;
    }
    case kParallelWaited:
        // The frame after the longest step's wait.
        receiver->state = kFinishing;
        return true;
    case kSequential:
        // The state stays kSequential across waits, so each resume goes on with the entries left
        // in the queue, including those added meanwhile.
        while (System_Collections_Generic_Queue_1_Object_get_Count(queue, nullptr) > 0)
        {
            CorvanObject* entry = System_Collections_Generic_Queue_1_Object_Dequeue(queue, nullptr);
            if (entry == nullptr)
                continue;
            if (auto* nested = IsInstClass(entry, uses.StepSequence))
            {
                CorvanObject* routine = NewStepRoutine(uses.StepRoutine, receiver->runner, reinterpret_cast<Game_StepSequence*>(nested));
                // Here the nested sequence is waited for through its coroutine, so it needs no
                // place on the running list.
                receiver->current = &StartOn(receiver->runner, routine)->object;
                return true;
            }
            if (!TargetExists(sequence->target))
                continue;
            const float duration = Game_IStep_Execute_Interface(entry, sequence->target);
            // A step without a duration lets the loop go on in the same frame: durations 0, 0 and
            // 1 all start together, followed by a wait of one second.
            if (duration > 0.0f)
            {
                receiver->current = WaitSeconds(uses.WaitForSeconds, duration);
                return true;
            }
        }
        receiver->state = kFinishing;
        return true;
    case kFinishing:
    {
        ObjectList* running = receiver->running;
        // Tested before the poll below, so when the last nested sequence is removed, this one is
        // marked done a frame later.
        if (System_Collections_Generic_List_1_Object_get_Count(running, nullptr) == 0)
        {
            // This flag is what an outer sequence polls when it started this one side by side.
            sequence->isDone = true;
            receiver->state = -1;
            return false;
        }
        // Goes backwards because RemoveAt moves later items down: removing item 1 of 3 puts item 2
        // at index 1, and that one has already been looked at.
        for (int32_t i = System_Collections_Generic_List_1_Object_get_Count(running, nullptr) - 1; i >= 0; --i)
        {
            auto* nested = reinterpret_cast<Game_StepSequence*>(System_Collections_Generic_List_1_Object_get_Item(running, i, nullptr));
            if (nested->isDone)
                System_Collections_Generic_List_1_Object_RemoveAt(running, i, nullptr);
        }
        return true;
    }
    default:
        // Reached after the end, when the state is -1; nothing is played again.
        return false;
    }
}

CorvanObject* Game_SequenceRunner_StepRoutine_get_Current(StepRoutine* receiver, const VmMethodRecord*)
{
    return receiver->current;
}

void Game_SequenceRunner_StepRoutine_Reset(StepRoutine*, const VmMethodRecord*)
{
    RaiseIteratorResetNotSupported();
}
