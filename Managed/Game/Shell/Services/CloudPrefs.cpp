// Bodies of Game.CloudPrefs: every write goes to the iCloud key-value store first, then to player preferences; every
// read comes from the iCloud store only, so off the phone's platform reads give the binding's defaults.
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

void Game_CloudPrefs_cctor(const VmMethodRecord*)
{
    const auto uses = Game_CloudPrefs_cctor_Uses();
    static_cast<Game_CloudPrefs_StaticFields*>(uses.CloudPrefs->static_data)->documentStoreAvailable = Game_iCloudNative_IsDocumentStoreAvailable(nullptr);
}

bool Game_CloudPrefs_IsAvailable(const VmMethodRecord*) { return Game_iCloudNative_Synchronize(nullptr); }
bool Game_CloudPrefs_HasKey(ManagedStringHeader* key, const VmMethodRecord*) { return Game_iCloudNative_HasKey(key, nullptr); }
System_Collections_Generic_List_1_Object* Game_CloudPrefs_GetAllKeys(const VmMethodRecord*) { return Game_iCloudNative_GetAllKeys(nullptr); }

void Game_CloudPrefs_DeleteKey(ManagedStringHeader* key, const VmMethodRecord*)
{
    Game_iCloudNative_RemoveKey(key, nullptr);
    VelmoEngine_PlayerPrefs_DeleteKey(key, nullptr);
}

void Game_CloudPrefs_DeleteAll(const VmMethodRecord*)
{
    Game_iCloudNative_RemoveAllKeys(nullptr);
    VelmoEngine_PlayerPrefs_DeleteAll(nullptr);
}

void Game_CloudPrefs_SetInt(ManagedStringHeader* key, int32_t value, const VmMethodRecord*)
{
    Game_iCloudNative_SetInt(value, key, nullptr);
    VelmoEngine_PlayerPrefs_SetInt(key, value, nullptr);
}

int32_t Game_CloudPrefs_GetInt(ManagedStringHeader* key, const VmMethodRecord*) { return Game_iCloudNative_GetInt(key, nullptr); }

// The float is widened as it is: the cloud holds the double equal to the float, not the double nearest the decimal.
void Game_CloudPrefs_SetFloat(ManagedStringHeader* key, float value, const VmMethodRecord*)
{
    Game_iCloudNative_SetDouble(static_cast<double>(value), key, nullptr);
    VelmoEngine_PlayerPrefs_SetFloat(key, value, nullptr);
}

float Game_CloudPrefs_GetFloat(ManagedStringHeader* key, const VmMethodRecord*) { return Game_iCloudNative_GetFloat(key, nullptr); }

void Game_CloudPrefs_SetString(ManagedStringHeader* key, ManagedStringHeader* value, const VmMethodRecord*)
{
    Game_iCloudNative_SetString(value, key, nullptr);
    VelmoEngine_PlayerPrefs_SetStringOrThrow(key, value, nullptr);
}

ManagedStringHeader* Game_CloudPrefs_GetString(ManagedStringHeader* key, const VmMethodRecord*) { return Game_iCloudNative_GetString(key, nullptr); }

void Game_CloudPrefs_SetBool(ManagedStringHeader* key, bool value, const VmMethodRecord*)
{
    Game_iCloudNative_SetBool(value, key, nullptr);
    VelmoEngine_PlayerPrefs_SetInt(key, value ? 1 : 0, nullptr);
}

bool Game_CloudPrefs_GetBool(ManagedStringHeader* key, const VmMethodRecord*) { return Game_iCloudNative_GetBool(key, nullptr); }

// A dictionary the writer cannot express (logged by it) is written nowhere: both stores keep what they held.
void Game_CloudPrefs_SetDictionary(ManagedStringHeader* key, System_Collections_Generic_Dictionary_2_String_Object* value, const VmMethodRecord*)
{
    ManagedStringHeader* json = Game_CloudJson_Encode(value != nullptr ? &value->object : nullptr, nullptr);
    if (json == nullptr)
        return;
    Game_iCloudNative_SetDictionaryJson(json, key, nullptr);
    VelmoEngine_PlayerPrefs_SetStringOrThrow(key, json, nullptr);
}

System_Collections_Generic_Dictionary_2_String_Object* Game_CloudPrefs_GetDictionary(ManagedStringHeader* key, const VmMethodRecord*)
{
    return Game_iCloudNative_GetDictionary(key, nullptr);
}
