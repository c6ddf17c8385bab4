// Bodies of the scene family: the scene value, the load forms (only mode 1 is additive) and the three scene events.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Object.h"

namespace
{
using Scene = VelmoEngine_SceneManagement_Scene;
using Mode = VelmoEngine_SceneManagement_LoadSceneMode;

// The statics hold one delegate chain per event. A null field means that nobody is subscribed.
VelmoEngine_SceneManagement_SceneManager_StaticFields* ManagerStatics(VmClassRecord* manager)
{
    return corvan::vm::StaticFieldsOf<VelmoEngine_SceneManagement_SceneManager_StaticFields>(manager);
}

// Works out the new chain without storing it, so the caller must write the result back to the
// field. Delegates are immutable: Combine and Remove leave the old chain as it was. Adding A twice
// and removing it once leaves one A, and removing the last handler gives null.
template<class Handler>
Handler* Chained(Handler* chain, Handler* handler, VmClassRecord* handlerClass, bool add)
{
    // A null chain is normal for the first subscription, so nulls are passed on as null base
    // pointers and not converted.
    System_Delegate* a = chain != nullptr ? corvan::vm::AsBase<System_Delegate>(chain) : nullptr;
    System_Delegate* b = handler != nullptr ? corvan::vm::AsBase<System_Delegate>(handler) : nullptr;
    System_Delegate* result = add ? System_Delegate_Combine(a, b, nullptr) : System_Delegate_Remove(a, b, nullptr);
    // Combine and Remove return the base delegate type, so the result is cast back to the event's
    // handler class before it is stored in a typed field.
    return reinterpret_cast<Handler*>(corvan::vm::CastClass(reinterpret_cast<CorvanObject*>(result), handlerClass));
}
} // namespace

int32_t VelmoEngine_SceneManagement_Scene_get_handle(Scene* receiver, const VmMethodRecord*)
{
    return receiver->m_Handle;
}

// The name is asked for by handle on each call; the scene value itself holds no text that could go
// stale.
ManagedStringHeader* VelmoEngine_SceneManagement_Scene_get_name(Scene* receiver, const VmMethodRecord*)
{
    return VelmoEngine_SceneManagement_Scene_GetNameInternal(receiver->m_Handle, nullptr);
}

// Only a boxed Scene can equal a scene; a boxed integer of the same value does not.
bool VelmoEngine_SceneManagement_Scene_Equals(Scene* receiver, CorvanObject* other, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_SceneManagement_Scene_Equals_Uses();
    // The class test must come before the unboxing, which needs an object of exactly this class.
    if (other == nullptr || corvan::vm::ObjectClass(other) != uses.Scene)
        return false;
    return corvan::vm::Unbox<Scene>(other, uses.Scene)->m_Handle == receiver->m_Handle;
}

// Hashing the handle agrees with Equals: equal scenes have equal handles and so equal hashes.
int32_t VelmoEngine_SceneManagement_Scene_GetHashCode(Scene* receiver, const VmMethodRecord*)
{
    return receiver->m_Handle;
}

// The internal call fills a zeroed local, which is then returned by value.
Scene VelmoEngine_SceneManagement_SceneManager_GetActiveScene(const VmMethodRecord*)
{
    Scene scene{};
    VelmoEngine_SceneManagement_SceneManager_INTERNAL_CALL_GetActiveScene(&scene, nullptr);
    return scene;
}

// The synchronous forms finish the load at the loading queue's next update.
void VelmoEngine_SceneManagement_SceneManager_LoadScene(ManagedStringHeader* sceneName, const VmMethodRecord*)
{
    // The scene is chosen by name, with -1 passed as the index in all three load forms. The last
    // two flags are additive, false here, and the one that separates the synchronous forms (true)
    // from the async form (false).
    VelmoEngine_SceneManagement_SceneManager_LoadSceneAsyncNameIndexInternal(sceneName, -1, false, true, nullptr);
}

// The load is not finished on return, so code after this call still runs before the new scene is
// ready. The returned operation is dropped, which leaves the caller nothing to follow. Mode 0 or 2
// both give a non-additive load.
void VelmoEngine_SceneManagement_SceneManager_LoadScene_Mode(ManagedStringHeader* sceneName, Mode mode, const VmMethodRecord*)
{
    VelmoEngine_SceneManagement_SceneManager_LoadSceneAsyncNameIndexInternal(sceneName, -1, mode == 1, true, nullptr);
}

// Passes false as the last flag and hands the operation back, so the caller can follow the load.
VelmoEngine_AsyncOperation* VelmoEngine_SceneManagement_SceneManager_LoadSceneAsync(ManagedStringHeader* sceneName, Mode mode, const VmMethodRecord*)
{
    return VelmoEngine_SceneManagement_SceneManager_LoadSceneAsyncNameIndexInternal(sceneName, -1, mode == 1, false, nullptr);
}

void VelmoEngine_SceneManagement_SceneManager_Internal_SceneLoaded(Scene scene, Mode mode, const VmMethodRecord*)
{
    // The field is read once, and the same pointer is tested and invoked. A handler that
    // subscribes or unsubscribes during the call puts a new chain in the field, so this round
    // still runs the handlers present at its start.
    if (auto* handlers = ManagerStatics(VelmoEngine_SceneManagement_SceneManager_Internal_SceneLoaded_Uses().SceneManager)->sceneLoadedHandlers)
        VelmoEngine_SceneManagement_SceneManager_SceneLoadedHandler_Invoke(handlers, scene, mode, nullptr);
}

void VelmoEngine_SceneManagement_SceneManager_Internal_SceneUnloaded(Scene scene, const VmMethodRecord*)
{
    if (auto* handlers = ManagerStatics(VelmoEngine_SceneManagement_SceneManager_Internal_SceneUnloaded_Uses().SceneManager)->sceneUnloadedHandlers)
        VelmoEngine_SceneManagement_SceneManager_SceneUnloadedHandler_Invoke(handlers, scene, nullptr);
}

// Both scenes have the same type, so a swapped order would compile unnoticed: the previous scene
// goes first, the new one second.
void VelmoEngine_SceneManagement_SceneManager_Internal_ActiveSceneChanged(Scene previousActiveScene, Scene newActiveScene, const VmMethodRecord*)
{
    if (auto* handlers = ManagerStatics(VelmoEngine_SceneManagement_SceneManager_Internal_ActiveSceneChanged_Uses().SceneManager)->activeSceneChangedHandlers)
        VelmoEngine_SceneManagement_SceneManager_ActiveSceneChangedHandler_Invoke(handlers, previousActiveScene, newActiveScene, nullptr);
}

// Generates the add and remove accessors of one event, which differ only in the flag given to
// Chained. Token pasting also builds the names of the Uses functions, so a new event needs
// matching add_ and remove_ ones with SceneManager and the handler class in them.
#define VELMO_SCENE_EVENT(event, field, Handler)                                                                           \
    void VelmoEngine_SceneManagement_SceneManager_add_##event(VelmoEngine_SceneManagement_SceneManager_##Handler* value,  \
                                                              const VmMethodRecord*)                                      \
    {                                                                                                                      \
        const auto uses = VelmoEngine_SceneManagement_SceneManager_add_##event##_Uses();                                   \
        auto* statics = ManagerStatics(uses.SceneManager);                                                                 \
        statics->field = Chained(statics->field, value, uses.Handler, true);                                               \
    }                                                                                                                      \
    void VelmoEngine_SceneManagement_SceneManager_remove_##event(VelmoEngine_SceneManagement_SceneManager_##Handler* value, \
                                                                 const VmMethodRecord*)                                   \
    {                                                                                                                      \
        const auto uses = VelmoEngine_SceneManagement_SceneManager_remove_##event##_Uses();                                \
        auto* statics = ManagerStatics(uses.SceneManager);                                                                 \
        statics->field = Chained(statics->field, value, uses.Handler, false);                                              \
    }

// This line yields add_sceneLoaded and remove_sceneLoaded, both working on sceneLoadedHandlers,
// the chain that Internal_SceneLoaded invokes.
VELMO_SCENE_EVENT(sceneLoaded, sceneLoadedHandlers, SceneLoadedHandler)
VELMO_SCENE_EVENT(sceneUnloaded, sceneUnloadedHandlers, SceneUnloadedHandler)
VELMO_SCENE_EVENT(activeSceneChanged, activeSceneChangedHandlers, ActiveSceneChangedHandler)
#undef VELMO_SCENE_EVENT
