// Bodies of Game.SceneSingleton<T> and Game.PersistentSingleton<T>, and the support calls of their shared code. Each
// closed class keeps its instance in its own static field, reached through the exact instance's method record; an
// instance whose engine object was destroyed counts as missing, so the next get looks again.
#include "Managed/Game/Framework/ViewSupport.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

using namespace game::framework;

namespace
{
// The one static field of either singleton class.
struct SingletonStatics
{
    CorvanObject* instance;
};

SingletonStatics* StaticsOf(const VmMethodRecord* method)
{
    return corvan::vm::StaticFieldsOf<SingletonStatics>(corvan::vm::CodegenNullCheck(method)->declaring_class);
}

System_Type* TypeArgument(const VmMethodRecord* method)
{
    return TypeObjectOf(corvan::vm::ClassContextEntry<const TypeDescriptor>(method, 0));
}
} // namespace

void Game_TypedBaseSupport_ReportMissingSingleton(System_Type* type, const VmMethodRecord*)
{
    const std::string line = "No component of " + TextOf(&type->object) + " is loaded: the scene singleton has no instance.";
    VelmoEngine_Debug_LogErrorMessage(&corvan::vm::NewStringFromUtf8(line.c_str())->object, nullptr);
}

void Game_TypedBaseSupport_RaiseSeveralSingletons(System_Type* type, const VmMethodRecord*)
{
    const auto uses = Game_TypedBaseSupport_RaiseSeveralSingletons_Uses();
    const std::string message = "Several components of " + TextOf(&type->object) + " are loaded; a persistent singleton needs exactly one.";
    auto* error = corvan::vm::NewObject<System_Exception>(uses.Exception);
    System_Exception_ctor_Message(error, corvan::vm::NewStringFromUtf8(message.c_str()), nullptr);
    corvan::vm::CodegenRaiseException(&error->object);
}

// var holder = new GameObject(type.ToString()); var made = holder.AddComponent(type); DontDestroyOnLoad(holder); return made;
VelmoEngine_Component* Game_TypedBaseSupport_MakePersistentComponent(System_Type* type, const VmMethodRecord*)
{
    const auto uses = Game_TypedBaseSupport_MakePersistentComponent_Uses();
    auto* holder = corvan::vm::NewObject<VelmoEngine_GameObject>(uses.GameObject);
    VelmoEngine_GameObject_ctor_Name(holder, corvan::vm::NewStringFromUtf8(TextOf(&type->object).c_str()), nullptr);
    VelmoEngine_Component* made = VelmoEngine_GameObject_AddComponent(holder, type, nullptr);
    VelmoEngine_Object_DontDestroyOnLoad(corvan::vm::AsBase<VelmoEngine_Object>(holder), nullptr);
    return made;
}

template <typename T>
void Game_SceneSingleton_1_ctor(Game_SceneSingleton_1<T>* receiver, const VmMethodRecord*)
{
    VelmoEngine_ZiviDozavadod_ctor(reinterpret_cast<VelmoEngine_ZiviDozavadod*>(receiver), nullptr);
}

// static T Instance { get { if (instance == null) { instance = FindFirstObjectOfType(typeof(T)); if (instance == null) LogError(...); } return instance; } }
template <typename T>
T Game_SceneSingleton_1_get_Instance(const VmMethodRecord* method)
{
    SingletonStatics* statics = StaticsOf(method);
    if (IsAlive(statics->instance))
        return statics->instance;
    System_Type* type = TypeArgument(method);
    statics->instance = reinterpret_cast<CorvanObject*>(VelmoEngine_Object_FindFirstObjectOfType(type, nullptr));
    if (IsAlive(statics->instance))
        return statics->instance;
    Game_TypedBaseSupport_ReportMissingSingleton(type, nullptr);
    return nullptr;
}

template <typename T>
void Game_SceneSingleton_1_set_Instance(T value, const VmMethodRecord* method)
{
    StaticsOf(method)->instance = value;
}

CORVAN_ENTRY_POINTS_Game_SceneSingleton_1

template <typename T>
void Game_PersistentSingleton_1_ctor(Game_PersistentSingleton_1<T>* receiver, const VmMethodRecord*)
{
    VelmoEngine_ZiviDozavadod_ctor(reinterpret_cast<VelmoEngine_ZiviDozavadod*>(receiver), nullptr);
}

// One loaded component is the instance, several raise, none makes one on a game object of its own.
template <typename T>
T Game_PersistentSingleton_1_get_Instance(const VmMethodRecord* method)
{
    SingletonStatics* statics = StaticsOf(method);
    if (IsAlive(statics->instance))
        return statics->instance;
    System_Type* type = TypeArgument(method);
    ManagedArrayHeader* loaded = corvan::vm::CodegenNullCheck(VelmoEngine_Object_FindObjectsOfType(type, nullptr));
    const uint32_t count = corvan::vm::ArrayLength(loaded);
    if (count > 1)
        Game_TypedBaseSupport_RaiseSeveralSingletons(type, nullptr);
    if (count == 1)
        statics->instance = corvan::vm::LoadArrayElement<CorvanObject*>(loaded, 0);
    else
        statics->instance = corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(Game_TypedBaseSupport_MakePersistentComponent(type, nullptr)),
                                                    corvan::vm::ClassContextEntry<VmClassRecord>(method, 1));
    return statics->instance;
}

CORVAN_ENTRY_POINTS_Game_PersistentSingleton_1
