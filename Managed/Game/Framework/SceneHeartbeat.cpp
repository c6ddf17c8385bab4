// Bodies of Game.SceneHeartbeat and its Start coroutine. The line goes to the console (the engine's console output in
// the player), so it is one line without a stack trace.
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/ThreadAttachScope.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/include/codegen/Iterators.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <string>

using Routine = Game_SceneHeartbeat_Routine;

#include <cstdio>
#include <thread>

namespace
{
// MoveNext compares the owner's step count with this: steps 1 and 2 return true, step 3 prints the
// summary line and ends the coroutine.
constexpr int32_t kCoroutineSteps = 3;
const char* const kRunsKey = "probe.runs";

void Log(const std::string& text)
{
    VelmoEngine_Debug_LogMessage(&corvan::vm::NewStringFromUtf8(text.c_str())->object, nullptr);
}

// A fixed six decimals, so 0.5 becomes "0.500000" and equal draws print as equal text. The widest
// value passed here, -10, takes ten characters, well inside the buffer.
std::string Decimal(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.6f", value);
    return text;
}

void ProbeRandom()
{
    // The fixed seed comes first so that the three draws repeat from run to run. They share one
    // generator, so adding, dropping or reordering a draw changes the values after it.
    VelmoEngine_Random_InitState(7, nullptr);
    const float first = VelmoEngine_Random_Range(0.0f, 1.0f, nullptr);
    const float second = VelmoEngine_Random_Range(-10.0f, 10.0f, nullptr);
    const int32_t third = VelmoEngine_Random_RangeOfInts(0, 100, nullptr);
    Log("Probe random after InitState(7): " + Decimal(first) + " " + Decimal(second) + " " + std::to_string(third));
}

void ProbeRunCount()
{
    ManagedStringHeader* key = corvan::vm::NewStringFromUtf8(kRunsKey);
    // The default of 0 covers a key not stored yet: the first run logs 1, and a stored 4 gives 5.
    // The addition wraps at the largest int, where plain C++ signed addition would be undefined.
    const int32_t runs = corvan::vm::WrappingAdd(VelmoEngine_PlayerPrefs_GetInt(key, 0, nullptr), 1);
    VelmoEngine_PlayerPrefs_SetInt(key, runs, nullptr);
    Log("Probe run count " + std::to_string(runs));
}

// A worker thread posts one callback to the main thread's context; it runs in a later frame's task slot.
void ProbeWorkerPost(System_Threading_SendOrPostCallback* callback)
{
    // Read on the calling thread before the worker exists, because the current context belongs to
    // a thread: asked for inside the lambda, it would be the worker's.
    System_Threading_SynchronizationContext* context = System_Threading_SynchronizationContext_get_Current(nullptr);
    if (context == nullptr)
    {
        Log("Probe: the main thread has no synchronization context");
        return;
    }
    std::thread worker([context, callback] {
        // The worker is a plain native thread, so the scope is opened before its first managed
        // call and lasts until the lambda ends, covering the post.
        corvan::vm::ThreadAttachScope attach;
        // Post only queues the callback. A call that waited for it to run on the main thread would
        // deadlock with the join below. The last argument is the callback's state, which RunPosted
        // ignores.
        System_Threading_SynchronizationContext_Post_Virtual(context, callback, nullptr);
    });
    // Waits for the post to be made, not for the callback to run. A std::thread destroyed while
    // still joinable would terminate the process.
    worker.join();
}
} // namespace

// The order matters: the main thread is recorded before the callback that compares against it is
// posted, and the log handler is added before the probes so that it hears their lines.
void Game_SceneHeartbeat_Awake(Game_SceneHeartbeat* receiver, const VmMethodRecord*)
{
    const auto uses = Game_SceneHeartbeat_Awake_Uses();
    receiver->awoke = true;
    // Kept in a static field because RunPosted is called without a receiver and could not reach an
    // instance field.
    corvan::vm::StaticFieldsOf<Game_SceneHeartbeat_StaticFields>(uses.SceneHeartbeat)->s_MainThread = System_Threading_Thread_get_CurrentThread(nullptr);
    auto* handler = corvan::vm::NewObject<VelmoEngine_Application_LogMessageHandler>(uses.LogMessageHandler);
    // The target is null because HearLog is static; the delegate carries just the method record.
    // The two other delegates made below follow the same pattern.
    VelmoEngine_Application_LogMessageHandler_ctor(handler, nullptr, reinterpret_cast<intptr_t>(uses.SceneHeartbeat_HearLog), nullptr);
    VelmoEngine_Application_AddThreadedLogHandler(handler, nullptr);
    ProbeRandom();
    ProbeRunCount();
    auto* callback = corvan::vm::NewObject<System_Threading_SendOrPostCallback>(uses.SendOrPostCallback);
    System_Threading_SendOrPostCallback_ctor(callback, nullptr, reinterpret_cast<intptr_t>(uses.SceneHeartbeat_RunPosted), nullptr);
    ProbeWorkerPost(callback);
    auto* sceneLoaded = corvan::vm::NewObject<VelmoEngine_SceneManagement_SceneManager_SceneLoadedHandler>(uses.SceneLoadedHandler);
    VelmoEngine_SceneManagement_SceneManager_SceneLoadedHandler_ctor(sceneLoaded, nullptr, reinterpret_cast<intptr_t>(uses.SceneHeartbeat_HearSceneLoaded), nullptr);
    VelmoEngine_SceneManagement_SceneManager_add_sceneLoaded(sceneLoaded, nullptr);
}

// The scene arrives by value, so its name is read through the address of this call's own copy. A
// null name is logged as "(no name)", and the mode is logged as its number.
void Game_SceneHeartbeat_HearSceneLoaded(VelmoEngine_SceneManagement_Scene scene, VelmoEngine_SceneManagement_LoadSceneMode mode, const VmMethodRecord*)
{
    ManagedStringHeader* name = VelmoEngine_SceneManagement_Scene_get_name(&scene, nullptr);
    Log("Probe heard sceneLoaded: " + (name != nullptr ? corvan::vm::StringToUtf8(name) : std::string("(no name)")) + " mode " +
        std::to_string(int32_t(mode)));
}

// Repeats the probes' own log lines on the console, which shows that the handler added in Awake
// was called. A null condition counts as empty text and is dropped by the prefix test.
void Game_SceneHeartbeat_HearLog(ManagedStringHeader* condition, ManagedStringHeader*, VelmoEngine_LogType, const VmMethodRecord*)
{
    const std::string text = condition != nullptr ? corvan::vm::StringToUtf8(condition) : std::string();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: "Probe run count 1" passes, while "x Probe run" does not.
    if (text.rfind("Probe ", 0) != 0)
        return;
    // Goes straight to the console, since Log would send the line through the log handlers again
    // from inside one of them.
    System_Console_WriteLine_String(corvan::vm::NewStringFromUtf8(("Heard on the threaded log chain: " + text).c_str()), nullptr);
}

void Game_SceneHeartbeat_RunPosted(CorvanObject*, const VmMethodRecord*)
{
    const auto uses = Game_SceneHeartbeat_RunPosted_Uses();
    // Thread objects are compared by identity with the one Awake stored, so Awake must have run on
    // the main thread before this callback does.
    const bool onMain = System_Threading_Thread_get_CurrentThread(nullptr) ==
                        corvan::vm::StaticFieldsOf<Game_SceneHeartbeat_StaticFields>(uses.SceneHeartbeat)->s_MainThread;
    Log(std::string("Probe posted callback ran on the ") + (onMain ? "main thread" : "worker thread") + " in frame " +
        std::to_string(VelmoEngine_Time_get_frameCount(nullptr)));
}

// Builds the routine and runs none of its steps; the work happens as the caller advances it
// through MoveNext. The owner link gives the routine access to the counters and scene fields.
CorvanObject* Game_SceneHeartbeat_Start(Game_SceneHeartbeat* receiver, const VmMethodRecord*)
{
    auto* routine = corvan::vm::NewObject<Routine>(Game_SceneHeartbeat_Start_Uses().Routine);
    routine->owner = receiver;
    return &routine->object;
}

// Each touch of the frame, at its screen pixels.
void Game_SceneHeartbeat_Update(Game_SceneHeartbeat* receiver, const VmMethodRecord*)
{
    // Counted on every call, with or without touches, for the summary line that MoveNext prints.
    receiver->updates = corvan::vm::WrappingAdd(receiver->updates, 1);
    const int32_t frame = VelmoEngine_Time_get_frameCount(nullptr);
    const int32_t count = VelmoEngine_Input_get_touchCount(nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        VelmoEngine_Touch touch = VelmoEngine_Input_GetTouch(i, nullptr);
        // The phase by number: the input log's own lines name the phases in words.
        const int32_t phase = VelmoEngine_Touch_get_phase(&touch, nullptr);
        const VelmoEngine_Vector2 at = VelmoEngine_Touch_get_position(&touch, nullptr);
        char text[160];
        // Gives, for example, "Probe frame 12 touch 0 phase 0 at 100.0 200.5". The leading "Probe
        // " matters, as HearLog repeats only lines that start with it. snprintf cuts longer text
        // at the buffer's size instead of writing past it.
        std::snprintf(text, sizeof(text), "Probe frame %d touch %d phase %d at %.1f %.1f", frame, VelmoEngine_Touch_get_fingerId(&touch, nullptr),
                      phase, at.x, at.y);
        Log(text);
    }
}

void Game_SceneHeartbeat_OnRenderObject(Game_SceneHeartbeat* receiver, const VmMethodRecord*)
{
    // Only tallied here; the total is read once the coroutine reaches its last step.
    receiver->renderObjects = corvan::vm::WrappingAdd(receiver->renderObjects, 1);
}

// The progress lives in the owner's step count, not in the routine, so a second routine of the
// same owner would carry on from the count the first one left.
bool Game_SceneHeartbeat_Routine_MoveNext(Routine* receiver, const VmMethodRecord*)
{
    Game_SceneHeartbeat* owner = corvan::vm::CodegenNullCheck(receiver->owner);
    owner->steps = corvan::vm::WrappingAdd(owner->steps, 1);
    if (owner->steps < kCoroutineSteps)
        return true;
    // The update and render counts are whatever has accumulated by the third step, so they depend
    // on how the engine interleaves those calls with the coroutine. A null scene label prints as
    // "(null)" instead of being converted.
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
    // Each step yields null, so the routine hands its runner no object to wait on.
    return nullptr;
}

void Game_SceneHeartbeat_Routine_Reset(Routine*, const VmMethodRecord*)
{
    // The routine cannot be rewound; another pass needs a new object from Start.
    corvan::vm::RaiseIteratorResetNotSupported();
}
