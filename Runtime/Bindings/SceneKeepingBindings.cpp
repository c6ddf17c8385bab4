// VelmoEngine.Object.DontDestroyOnLoad: the object's game object moves into the scene manager's built-in scene, whose
// roots survive the replacement of the loaded scenes. A null or destroyed object changes nothing.
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"

extern "C" void Object_KeepAcrossSceneLoads(ScriptingObjectPtr target)
{
    Object* native = NativeOrNull<Object>(target);
    RuntimeSceneManager* scenes = RuntimeSceneManagerInstanceIfExists();
    if (native != nullptr && scenes != nullptr)
        scenes->MoveToDontDestroyOnLoad(native);
}
