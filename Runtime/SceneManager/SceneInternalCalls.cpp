/*
 * Forwards managed calls on scenes and asynchronous operations to the native scene manager, the
 * scene loader and the operation objects. Scenes cross this border as integer handles that are
 * looked up again on each call, so a handle whose scene is gone yields null instead of a stale
 * pointer. Operations cross as pointers: a load hands the managed wrapper one reference, which
 * stays valid for the accessors until AsyncOperation_InternalDestroy releases it.
 */
#include "Runtime/SceneManager/SceneInternalCalls.h"
#include "Libraries/libcorvan/include/codegen/InternalCallShape.h"
#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SceneManager/SceneLoading.h"

const char* Scene_GetNameInternal(int32_t handle)
{
    LoadedScene* scene = RuntimeSceneManagerInstance().GetSceneByHandle(handle);
    return scene != nullptr ? scene->GetName().c_str() : nullptr;
}

// The result goes out through the pointer, which must not be null. While no scene is active, the
// handle of the scene being integrated is written.
void SceneManager_INTERNAL_CALL_GetActiveScene(int32_t* handle)
{
    LoadedScene* scene = RuntimeSceneManagerInstance().GetActiveScene();
    *handle = scene != nullptr ? scene->GetHandle() : 0;
}

AsyncOperation* SceneManager_LoadSceneAsyncNameIndexInternal(const char* name, int32_t buildIndex, bool additive, bool mustCompleteNextFrame)
{
    // A null name turns into an empty one, which is fine when the build index picks the scene:
    // null with index 2 loads entry 2, while null with -1 is logged as an error and gives null.
    return LoadSceneByNameOrIndex(core::string(name != nullptr ? name : ""), buildIndex, additive ? kSceneLoadAdditive : kSceneLoadSingle,
                                  mustCompleteNextFrame);
}

bool Object_DontDestroyOnLoad(Object* object)
{
    // Null is filtered out before the manager is asked for, as asking would create it.
    return object != nullptr && RuntimeSceneManagerInstance().MoveToDontDestroyOnLoad(object);
}

// Like the other accessors below, this uses the pointer without a test, so the wrapper must still
// hold its reference.
bool AsyncOperation_get_isDone(AsyncOperation* operation)
{
    return operation->IsDone();
}
float AsyncOperation_get_progress(AsyncOperation* operation)
{
    return operation->GetProgress();
}
int32_t AsyncOperation_get_priority(AsyncOperation* operation)
{
    return operation->GetPriority();
}
void AsyncOperation_set_priority(AsyncOperation* operation, int32_t priority)
{
    // A priority set by a script goes through this function rather than straight to the operation.
    SetAsyncOperationPriorityFromScript(*operation, priority);
}
bool AsyncOperation_get_allowSceneActivation(AsyncOperation* operation)
{
    return operation->GetAllowSceneActivation();
}
void AsyncOperation_set_allowSceneActivation(AsyncOperation* operation, bool allow)
{
    operation->SetAllowSceneActivation(allow);
}
// Gives back the wrapper's reference and accepts null. The operation may live on if others still
// hold it, but the wrapper must not use the pointer again.
void AsyncOperation_InternalDestroy(AsyncOperation* operation)
{
    if (operation != nullptr)
        operation->Release();
}

// Each function is registered through a thunk of the wrappers' shape (pointers as void*), since a call through a
// pointer of another function type is undefined behaviour.
void RegisterSceneInternalCalls(AddInternalCallFunction addInternalCall)
{
    // Each key spells out the managed type, method and parameter types, so a changed managed
    // signature needs the same change here. The table is local and ends with this call.
    const InternalCallEntry entries[] = {
        {"VelmoEngine.SceneManagement.Scene::GetNameInternal(System.Int32)", corvan::vm::InternalCallOf<&Scene_GetNameInternal>()},
        {"VelmoEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetActiveScene(VelmoEngine.SceneManagement.Scene&)",
         corvan::vm::InternalCallOf<&SceneManager_INTERNAL_CALL_GetActiveScene>()},
        {"VelmoEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal(System.String,System.Int32,System.Boolean,System.Boolean)",
         corvan::vm::InternalCallOf<&SceneManager_LoadSceneAsyncNameIndexInternal>()},
        {"VelmoEngine.Object::DontDestroyOnLoad(VelmoEngine.Object)", corvan::vm::InternalCallOf<&Object_DontDestroyOnLoad>()},
        {"VelmoEngine.AsyncOperation::get_isDone()", corvan::vm::InternalCallOf<&AsyncOperation_get_isDone>()},
        {"VelmoEngine.AsyncOperation::get_progress()", corvan::vm::InternalCallOf<&AsyncOperation_get_progress>()},
        {"VelmoEngine.AsyncOperation::get_priority()", corvan::vm::InternalCallOf<&AsyncOperation_get_priority>()},
        {"VelmoEngine.AsyncOperation::set_priority(System.Int32)", corvan::vm::InternalCallOf<&AsyncOperation_set_priority>()},
        {"VelmoEngine.AsyncOperation::get_allowSceneActivation()", corvan::vm::InternalCallOf<&AsyncOperation_get_allowSceneActivation>()},
        {"VelmoEngine.AsyncOperation::set_allowSceneActivation(System.Boolean)", corvan::vm::InternalCallOf<&AsyncOperation_set_allowSceneActivation>()},
        {"VelmoEngine.AsyncOperation::InternalDestroy()", corvan::vm::InternalCallOf<&AsyncOperation_InternalDestroy>()},
    };
    AddInternalCalls(addInternalCall, entries);
}
