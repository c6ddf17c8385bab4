// Bodies of Game.iCloudManager: the component on the game object "iCloudManager" that the iCloud plug-in's messages
// reach, made (under the shared "Plugin Managers" object, kept across scene loads) the first time code touches the
// class; its three static events, changed lock-free, raised from the messages of the same names.
#include "Managed/Game/Framework/ViewSupport.h"
#include "Managed/Game/Shell/Plugins/NativePlugins.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

using namespace corvan::vm;
using game::shell::plugins::AddHandler;
using game::shell::plugins::RaiseGuarded;
using game::shell::plugins::RemoveHandler;

namespace
{
Game_iCloudManager_StaticFields* Statics(VmClassRecord* manager) { return StaticFieldsOf<Game_iCloudManager_StaticFields>(manager); }
} // namespace

// if (FindFirstObjectOfType(typeof(iCloudManager)) == null) { var parent = GameObject.Find("Plugin Managers") ??
// new GameObject("Plugin Managers") (kept across loads); var holder = new GameObject("iCloudManager");
// holder.AddComponent<iCloudManager>(); holder.transform.SetParent(parent.transform); }
void Game_iCloudManager_cctor(const VmMethodRecord*)
{
    const auto uses = Game_iCloudManager_cctor_Uses();
    System_Type* type = game::framework::TypeObjectOf(uses.iCloudManagerType);
    if (game::framework::IsAlive(VelmoEngine_Object_FindFirstObjectOfType(type, nullptr)))
        return;
    VelmoEngine_GameObject* parent = VelmoEngine_GameObject_Find(uses.Str_Plugin_Managers, nullptr);
    if (!game::framework::IsAlive(parent))
    {
        parent = NewObject<VelmoEngine_GameObject>(uses.GameObject);
        VelmoEngine_GameObject_ctor_Name(parent, uses.Str_Plugin_Managers, nullptr);
        VelmoEngine_Object_DontDestroyOnLoad(AsBase<VelmoEngine_Object>(parent), nullptr);
    }
    auto* holder = NewObject<VelmoEngine_GameObject>(uses.GameObject);
    VelmoEngine_GameObject_ctor_Name(holder, uses.Str_iCloudManager, nullptr);
    VelmoEngine_GameObject_AddComponent(holder, type, nullptr);
    VelmoEngine_Transform_SetParent(VelmoEngine_GameObject_get_transform(holder, nullptr), VelmoEngine_GameObject_get_transform(parent, nullptr), nullptr);
}

void Game_iCloudManager_add_KeyValueStoreChanged(Game_iCloudManager_KeyValueStoreChangedHandler* value, const VmMethodRecord*)
{
    AddHandler(&Statics(Game_iCloudManager_add_KeyValueStoreChanged_Uses().iCloudManager)->keyValueStoreChanged, value);
}

void Game_iCloudManager_remove_KeyValueStoreChanged(Game_iCloudManager_KeyValueStoreChangedHandler* value, const VmMethodRecord*)
{
    RemoveHandler(&Statics(Game_iCloudManager_remove_KeyValueStoreChanged_Uses().iCloudManager)->keyValueStoreChanged, value);
}

void Game_iCloudManager_add_IdentityChanged(System_Action* value, const VmMethodRecord*)
{
    AddHandler(&Statics(Game_iCloudManager_add_IdentityChanged_Uses().iCloudManager)->identityChanged, value);
}

void Game_iCloudManager_remove_IdentityChanged(System_Action* value, const VmMethodRecord*)
{
    RemoveHandler(&Statics(Game_iCloudManager_remove_IdentityChanged_Uses().iCloudManager)->identityChanged, value);
}

void Game_iCloudManager_add_DocumentStoreUpdated(Game_iCloudManager_DocumentStoreUpdatedHandler* value, const VmMethodRecord*)
{
    AddHandler(&Statics(Game_iCloudManager_add_DocumentStoreUpdated_Uses().iCloudManager)->documentStoreUpdated, value);
}

void Game_iCloudManager_remove_DocumentStoreUpdated(Game_iCloudManager_DocumentStoreUpdatedHandler* value, const VmMethodRecord*)
{
    RemoveHandler(&Statics(Game_iCloudManager_remove_DocumentStoreUpdated_Uses().iCloudManager)->documentStoreUpdated, value);
}

// Nobody listening: the text is not even decoded. Otherwise the keys (null when the text is no array) go to the
// handlers.
void Game_iCloudManager_keyValueStoreDidChange(Game_iCloudManager*, ManagedStringHeader* json, const VmMethodRecord*)
{
    const auto uses = Game_iCloudManager_keyValueStoreDidChange_Uses();
    Game_iCloudManager_KeyValueStoreChangedHandler* handlers = Statics(uses.iCloudManager)->keyValueStoreChanged;
    if (handlers == nullptr)
        return;
    CorvanObject* decoded = Game_CloudJson_Decode(json, nullptr);
    auto* keys = reinterpret_cast<System_Collections_Generic_List_1_Object*>(IsInstanceOfClass(decoded, uses.System_Collections_Generic_List_1_Object));
    Game_iCloudManager_KeyValueStoreChangedHandler_Invoke(handlers, keys, nullptr);
}

// The guarded raise: a handler whose target was destroyed is skipped with an error.
void Game_iCloudManager_ubiquityIdentityDidChange(Game_iCloudManager*, ManagedStringHeader*, const VmMethodRecord*)
{
    const auto uses = Game_iCloudManager_ubiquityIdentityDidChange_Uses();
    RaiseGuarded(Statics(uses.iCloudManager)->identityChanged, uses.Object);
}

void Game_iCloudManager_documentStoreUpdated(Game_iCloudManager*, ManagedStringHeader* json, const VmMethodRecord*)
{
    const auto uses = Game_iCloudManager_documentStoreUpdated_Uses();
    Game_iCloudManager_DocumentStoreUpdatedHandler* handlers = Statics(uses.iCloudManager)->documentStoreUpdated;
    if (handlers == nullptr)
        return;
    Game_iCloudManager_DocumentStoreUpdatedHandler_Invoke(handlers, Game_iCloudDocument_ListFromJson(json, nullptr), nullptr);
}
