// Bodies of Game.SceneLoader and its load routine: announce, wait the pre-load delay (scaled time), load
// asynchronously and wait until the engine reports it done, wait one frame, announce the end.
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Iterators.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include "Managed/Game/Puzzle/PuzzleSupport.h"

using namespace corvan::vm;
using game::shell::Utf8;
using game::shell::WriteLine;
using LoadRoutine = Game_SceneLoader_LoadRoutine;
using Statics = Game_SceneLoader_StaticFields;

namespace
{
// Loads a scene by name, through a coroutine on a loader found in the scenes, or directly when
// there is none. The coroutine is a state machine that the engine resumes: each call of MoveNext
// runs one state, leaves in current what to wait for, and sets the next state. The start and
// finish events and the count of started loads are static, so they are shared by whoever loads and
// whoever listens. The direct path adds to the count but raises neither event.
constexpr int32_t kAnnounce = 0;
constexpr int32_t kLoad = 1;
constexpr int32_t kLoaded = 2;
constexpr int32_t kFinish = 3;

// A destroyed engine object can still have a managed reference that is not null; its cachedPtr is
// then 0, so both are tested.
bool Alive(const void* object) { return object != nullptr && reinterpret_cast<const VelmoEngine_Object*>(object)->cachedPtr != 0; }

void Raise(System_Action_1_String* event, ManagedStringHeader* sceneName)
{
    // An event without subscribers is a null delegate, and invoking it would fail.
    if (event != nullptr)
        System_Action_1_Object_Invoke(reinterpret_cast<System_Action_1_Object*>(event), &sceneName->object, nullptr);
}

// The engine's asynchronous load: build index -1, additive exactly for mode 1.
VelmoEngine_AsyncOperation* StartLoad(ManagedStringHeader* sceneName, int32_t mode)
{
    return VelmoEngine_SceneManagement_SceneManager_LoadSceneAsyncNameIndexInternal(sceneName, -1, mode == 1, false, nullptr);
}
} // namespace

void Game_SceneLoader_ctor(Game_SceneLoader* receiver, const VmMethodRecord*)
{
    // Set before the base constructor runs, the order in which C# runs field initialisers.
    receiver->preLoadDelay = 0.2f;
    Game_SceneSingleton_1_Object_ctor(reinterpret_cast<Game_SceneSingleton_1_Object*>(receiver), nullptr);
}

// var loader = FindFirstObjectOfType(typeof(SceneLoader)); if (loader != null) loader.LoadScene(name, mode); else load now.
void Game_SceneLoader_Load(ManagedStringHeader* sceneName, int32_t mode, const VmMethodRecord*)
{
    const auto uses = Game_SceneLoader_Load_Uses();
    auto* type = reinterpret_cast<System_Type*>(GetReflectionTypeObject(uses.SceneLoaderType));
    auto* loader = reinterpret_cast<Game_SceneLoader*>(VelmoEngine_Object_FindFirstObjectOfType(type, nullptr));
    if (Alive(loader))
    {
        // The count is not raised here, because the routine does it in its first state. Each load
        // is thus counted once on either path.
        Game_SceneLoader_LoadScene(loader, sceneName, mode, nullptr);
        return;
    }
    StaticFieldsOf<Statics>(uses.SceneLoader)->s_loadsStarted += 1;
    WriteLine("Scene loader: no loader in the scenes, loading '" + Utf8(sceneName) + "' in mode " + std::to_string(mode) + " at once");
    StartLoad(sceneName, mode);
}

void Game_SceneLoader_LoadScene(Game_SceneLoader* receiver, ManagedStringHeader* sceneName, int32_t mode, const VmMethodRecord*)
{
    // The state is not set here: the routine relies on a new object starting at 0, which is
    // kAnnounce.
    auto* routine = NewObject<LoadRoutine>(Game_SceneLoader_LoadScene_Uses().LoadRoutine);
    routine->loader = CodegenNullCheck(receiver);
    routine->sceneName = sceneName;
    routine->mode = mode;
    // The coroutine lives on the loader. If a load that is not additive destroys the loader's game
    // object, the routine stops and the finish event is not raised, so the loader has to outlive
    // the scene it leaves.
    VelmoEngine_ZiviDozavadod_StartCoroutine_Auto_Internal(AsBase<VelmoEngine_ZiviDozavadod>(receiver), &routine->object, nullptr);
}

bool Game_SceneLoader_LoadRoutine_MoveNext(LoadRoutine* receiver, const VmMethodRecord*)
{
    const auto uses = Game_SceneLoader_LoadRoutine_MoveNext_Uses();
    Statics* statics = StaticFieldsOf<Statics>(uses.SceneLoader);
    // Cleared at each step, so a state that sets nothing yields null, which waits one frame.
    receiver->current = nullptr;
    switch (receiver->state)
    {
    case kAnnounce:
    {
        statics->s_loadsStarted += 1;
        WriteLine("scene load started " + Utf8(receiver->sceneName));
        // Subscribers run before the delay begins, so a screen cover has preLoadDelay seconds (0.2
        // by default) to appear before the load starts.
        Raise(statics->s_loadStarted, receiver->sceneName);
        auto* wait = NewObject<VelmoEngine_WaitForSeconds>(uses.WaitForSeconds);
        VelmoEngine_WaitForSeconds_ctor(wait, CodegenNullCheck(receiver->loader)->preLoadDelay, nullptr);
        receiver->current = &wait->object;
        receiver->state = kLoad;
        return true;
    }
    case kLoad:
        // Yielding the operation itself makes the engine resume this routine only once the load is
        // done.
        receiver->current = reinterpret_cast<CorvanObject*>(StartLoad(receiver->sceneName, receiver->mode));
        receiver->state = kLoaded;
        return true;
    case kLoaded:
        receiver->state = kFinish;
        return true;
    case kFinish:
        // Set before the subscribers run, so a further call ends in the default case and the
        // finish is not announced twice.
        receiver->state = -1;
        WriteLine("scene load finished " + Utf8(receiver->sceneName));
        Raise(statics->s_loadFinished, receiver->sceneName);
        return false;
    default:
        return false;
    }
}

CorvanObject* Game_SceneLoader_LoadRoutine_get_Current(LoadRoutine* receiver, const VmMethodRecord*) { return receiver->current; }

void Game_SceneLoader_LoadRoutine_Reset(LoadRoutine*, const VmMethodRecord*) { RaiseIteratorResetNotSupported(); }

void Game_SceneLoader_add_loadStarted(System_Action_1_String* value, const VmMethodRecord*)
{
    // Delegates are immutable, so the address of the static field is passed for the combined
    // delegate to be stored there. A subscriber stays referenced by this static event until it is
    // removed.
    game::Subscribe(&StaticFieldsOf<Statics>(Game_SceneLoader_add_loadStarted_Uses().SceneLoader)->s_loadStarted, value);
}

void Game_SceneLoader_remove_loadStarted(System_Action_1_String* value, const VmMethodRecord*)
{
    game::Unsubscribe(&StaticFieldsOf<Statics>(Game_SceneLoader_remove_loadStarted_Uses().SceneLoader)->s_loadStarted, value);
}

void Game_SceneLoader_add_loadFinished(System_Action_1_String* value, const VmMethodRecord*)
{
    game::Subscribe(&StaticFieldsOf<Statics>(Game_SceneLoader_add_loadFinished_Uses().SceneLoader)->s_loadFinished, value);
}

void Game_SceneLoader_remove_loadFinished(System_Action_1_String* value, const VmMethodRecord*)
{
    game::Unsubscribe(&StaticFieldsOf<Statics>(Game_SceneLoader_remove_loadFinished_Uses().SceneLoader)->s_loadFinished, value);
}
