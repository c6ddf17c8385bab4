// The native sides of the managed scene, scene-loading and asynchronous-operation interface, and the
// hook that registers them by name. The bindings convert managed arguments (strings to UTF-8, engine
// objects to their native objects, wrappers to their operations) and results.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/InternalCallEntries.h"

class AsyncOperation;
class Object;

void RegisterSceneInternalCalls(AddInternalCallFunction addInternalCall);

// The scene's name, null when no scene has the handle.
const char* Scene_GetNameInternal(int32_t handle);
// Writes the active scene's handle (0 when none).
void SceneManager_INTERNAL_CALL_GetActiveScene(int32_t* handle);
// The queued load (one reference for the managed wrapper), null when none was made.
AsyncOperation* SceneManager_LoadSceneAsyncNameIndexInternal(const char* name, int32_t buildIndex, bool additive, bool mustCompleteNextFrame);
// False for null and for objects that are neither game objects nor components of root game objects.
bool Object_DontDestroyOnLoad(Object* object);

bool AsyncOperation_get_isDone(AsyncOperation* operation);
float AsyncOperation_get_progress(AsyncOperation* operation);
int32_t AsyncOperation_get_priority(AsyncOperation* operation);
void AsyncOperation_set_priority(AsyncOperation* operation, int32_t priority);
bool AsyncOperation_get_allowSceneActivation(AsyncOperation* operation);
void AsyncOperation_set_allowSceneActivation(AsyncOperation* operation, bool allow);
void AsyncOperation_InternalDestroy(AsyncOperation* operation);
