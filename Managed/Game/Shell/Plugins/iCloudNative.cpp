// Bodies of Game.iCloudNative: on the phone's platform codes each operation copies its strings to UTF-8, calls its
// entry point of the iCloud plug-in (Plugins/iCloud/iCloudPlugin.h names them) and frees what crossed; elsewhere it
// answers its off-platform value without a native call: false, 0, the empty text, a new empty list or dictionary.
#include "Managed/Game/Shell/Plugins/NativePlugins.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"

using namespace corvan::vm;
using game::shell::plugins::NativeBool;
using game::shell::plugins::NativeEntry;
using game::shell::plugins::OnCloudPlatform;
using game::shell::plugins::TakeNativeString;
using game::shell::plugins::Utf8Copies;

namespace
{
using List = System_Collections_Generic_List_1_Object;
using Dictionary = System_Collections_Generic_Dictionary_2_String_Object;

// Reaches the plug-in through typed entries bound by name, which the operations below share. An
// operation first tests OnCloudPlatform, then copies its managed strings, calls its entry and
// converts what comes back: an int32_t flag through NativeBool, a char* through TakeNativeString,
// a JSON text further through Game_CloudJson_Decode. Nothing read is cached here, so a repeated
// read asks the plug-in again. Setting a value does not synchronise the store; CloudSaveBackend
// sets its string and then calls Synchronize to learn whether it was written.
const NativeEntry<int32_t()> kSynchronize{"iCloud_Synchronize"};
const NativeEntry<char*()> kGetUbiquityIdentityToken{"iCloud_GetUbiquityIdentityToken"};
const NativeEntry<int32_t(const char*)> kHasKey{"iCloud_HasKey"};
const NativeEntry<char*()> kGetAllKeys{"iCloud_GetAllKeys"};
const NativeEntry<void()> kRemoveAll{"iCloud_RemoveAll"};
const NativeEntry<void(const char*)> kRemoveKey{"iCloud_RemoveKey"};
const NativeEntry<char*(const char*)> kGetString{"iCloud_GetString"};
// The value comes before the key. Both are plain char pointers, so the compiler would not notice a
// swap.
const NativeEntry<void(const char*, const char*)> kSetString{"iCloud_SetString"};
const NativeEntry<char*(const char*)> kGetDictionary{"iCloud_GetDictionary"};
const NativeEntry<void(const char*, const char*)> kSetDictionary{"iCloud_SetDictionary"};
// The result is a float although kSetDouble takes a double, so a read has float precision at most:
// 16777217 has no float of its own and could only come back as a neighbour such as 16777216.
const NativeEntry<float(const char*)> kGetDouble{"iCloud_GetDouble"};
const NativeEntry<void(double, const char*)> kSetDouble{"iCloud_SetDouble"};
const NativeEntry<int32_t(const char*)> kGetInt{"iCloud_GetInt"};
const NativeEntry<void(int32_t, const char*)> kSetInt{"iCloud_SetInt"};
const NativeEntry<int32_t(const char*)> kGetBool{"iCloud_GetBool"};
const NativeEntry<void(int32_t, const char*)> kSetBool{"iCloud_SetBool"};
const NativeEntry<int32_t()> kIsDocumentStoreAvailable{"iCloud_IsDocumentStoreAvailable"};
const NativeEntry<char*()> kGetDocumentStoreDirectory{"iCloud_GetDocumentStoreDirectory"};
const NativeEntry<char*(const char*)> kGetContainerPath{"iCloud_GetContainerPath"};
const NativeEntry<int32_t(const char*)> kIsFileInCloud{"iCloud_IsFileInCloud"};
const NativeEntry<int32_t(const char*)> kIsFileDownloaded{"iCloud_IsFileDownloaded"};
const NativeEntry<int32_t(const char*)> kAddFile{"iCloud_AddFile"};
const NativeEntry<void(const char*)> kEvictFile{"iCloud_EvictFile"};

// The bool of a call taking one string.
bool BoolOf(const NativeEntry<int32_t(const char*)>& entry, ManagedStringHeader* text)
{
    // The named object keeps the UTF-8 buffer alive until the function returns, so the pointer
    // given to the entry stays valid for the whole call.
    Utf8Copies copies{text};
    return NativeBool(entry(copies[0]));
}

// The string result of a call taking one string.
ManagedStringHeader* StringOf(const NativeEntry<char*(const char*)>& entry, ManagedStringHeader* text)
{
    Utf8Copies copies{text};
    // The native text becomes a managed string here. The result can be null, which
    // CloudSaveBackend treats as a key that holds no text.
    return TakeNativeString(entry(copies[0]));
}
} // namespace

// False means either another platform or a failed synchronise. CloudSaveBackend chooses the
// key-value store only after its own platform test, so there it can read false as not written.
bool Game_iCloudNative_Synchronize(const VmMethodRecord*) { return OnCloudPlatform() && NativeBool(kSynchronize()); }

ManagedStringHeader* Game_iCloudNative_GetUbiquityIdentityToken(const VmMethodRecord*)
{
    return OnCloudPlatform() ? TakeNativeString(kGetUbiquityIdentityToken()) : EmptyString();
}

bool Game_iCloudNative_HasKey(ManagedStringHeader* key, const VmMethodRecord*) { return OnCloudPlatform() && BoolOf(kHasKey, key); }

// The keys decoded from the JSON array; null when the text is no array.
List* Game_iCloudNative_GetAllKeys(const VmMethodRecord*)
{
    // Fetched before the platform test because both paths need the list class, one to create the
    // empty list and the other to check the decoded object.
    const auto uses = Game_iCloudNative_GetAllKeys_Uses();
    if (!OnCloudPlatform())
    {
        auto* empty = NewObject<List>(uses.System_Collections_Generic_List_1_Object);
        System_Collections_Generic_List_1_Object_ctor_0(empty, nullptr);
        return empty;
    }
    CorvanObject* decoded = Game_CloudJson_Decode(TakeNativeString(kGetAllKeys()), nullptr);
    // The decoder returns a plain object of whatever kind the JSON held, so its class is tested
    // before the pointer is reinterpreted. Callers must be ready for null here, while the
    // off-platform path returns a real list.
    return reinterpret_cast<List*>(IsInstanceOfClass(decoded, uses.System_Collections_Generic_List_1_Object));
}

void Game_iCloudNative_RemoveAllKeys(const VmMethodRecord*)
{
    if (OnCloudPlatform())
        kRemoveAll();
}

void Game_iCloudNative_RemoveKey(ManagedStringHeader* key, const VmMethodRecord*)
{
    // Leaves before the copies are made, so off the platform neither a conversion nor a native
    // call takes place.
    if (!OnCloudPlatform())
        return;
    Utf8Copies copies{key};
    kRemoveKey(copies[0]);
}

ManagedStringHeader* Game_iCloudNative_GetString(ManagedStringHeader* key, const VmMethodRecord*)
{
    return OnCloudPlatform() ? StringOf(kGetString, key) : EmptyString();
}

void Game_iCloudNative_SetString(ManagedStringHeader* value, ManagedStringHeader* key, const VmMethodRecord*)
{
    if (!OnCloudPlatform())
        return;
    // The index follows the order in this list: copies[0] is the value and copies[1] the key, as
    // the entry expects.
    Utf8Copies copies{value, key};
    kSetString(copies[0], copies[1]);
}

// The dictionary decoded from the JSON object; null when the text is no object.
Dictionary* Game_iCloudNative_GetDictionary(ManagedStringHeader* key, const VmMethodRecord*)
{
    const auto uses = Game_iCloudNative_GetDictionary_Uses();
    if (!OnCloudPlatform())
    {
        auto* empty = NewObject<Dictionary>(uses.System_Collections_Generic_Dictionary_2_String_Object);
        // Instantiations over reference types share one constructor body, hence the cast to the
        // Object, Object form. The object itself was allocated with the String, Object class and
        // keeps it.
        System_Collections_Generic_Dictionary_2_Object_Object_ctor_0(reinterpret_cast<System_Collections_Generic_Dictionary_2_Object_Object*>(empty), nullptr);
        return empty;
    }
    CorvanObject* decoded = Game_CloudJson_Decode(StringOf(kGetDictionary, key), nullptr);
    return reinterpret_cast<Dictionary*>(IsInstanceOfClass(decoded, uses.System_Collections_Generic_Dictionary_2_String_Object));
}

void Game_iCloudNative_SetDictionaryJson(ManagedStringHeader* json, ManagedStringHeader* key, const VmMethodRecord*)
{
    if (!OnCloudPlatform())
        return;
    // The JSON text is passed on as given, without being decoded or checked here.
    Utf8Copies copies{json, key};
    kSetDictionary(copies[0], copies[1]);
}

float Game_iCloudNative_GetFloat(ManagedStringHeader* key, const VmMethodRecord*)
{
    if (!OnCloudPlatform())
        return 0;
    Utf8Copies copies{key};
    return kGetDouble(copies[0]);
}

void Game_iCloudNative_SetDouble(double value, ManagedStringHeader* key, const VmMethodRecord*)
{
    if (!OnCloudPlatform())
        return;
    Utf8Copies copies{key};
    kSetDouble(value, copies[0]);
}

int32_t Game_iCloudNative_GetInt(ManagedStringHeader* key, const VmMethodRecord*)
{
    if (!OnCloudPlatform())
        return 0;
    Utf8Copies copies{key};
    return kGetInt(copies[0]);
}

void Game_iCloudNative_SetInt(int32_t value, ManagedStringHeader* key, const VmMethodRecord*)
{
    if (!OnCloudPlatform())
        return;
    Utf8Copies copies{key};
    kSetInt(value, copies[0]);
}

bool Game_iCloudNative_GetBool(ManagedStringHeader* key, const VmMethodRecord*) { return OnCloudPlatform() && BoolOf(kGetBool, key); }

void Game_iCloudNative_SetBool(bool value, ManagedStringHeader* key, const VmMethodRecord*)
{
    if (!OnCloudPlatform())
        return;
    Utf8Copies copies{key};
    // The entry takes an int32_t, so the flag crosses as exactly 1 or 0.
    kSetBool(value ? 1 : 0, copies[0]);
}

bool Game_iCloudNative_IsDocumentStoreAvailable(const VmMethodRecord*) { return OnCloudPlatform() && NativeBool(kIsDocumentStoreAvailable()); }

ManagedStringHeader* Game_iCloudNative_GetDocumentStorePath(const VmMethodRecord*)
{
    return OnCloudPlatform() ? TakeNativeString(kGetDocumentStoreDirectory()) : EmptyString();
}

ManagedStringHeader* Game_iCloudNative_GetContainerPath(ManagedStringHeader* identifier, const VmMethodRecord*)
{
    return OnCloudPlatform() ? StringOf(kGetContainerPath, identifier) : EmptyString();
}

bool Game_iCloudNative_IsFileInCloud(ManagedStringHeader* name, const VmMethodRecord*) { return OnCloudPlatform() && BoolOf(kIsFileInCloud, name); }

bool Game_iCloudNative_IsFileDownloaded(ManagedStringHeader* name, const VmMethodRecord*)
{
    // The platform test stands on the left so that short-circuiting skips the string copy and the
    // native call elsewhere.
    return OnCloudPlatform() && BoolOf(kIsFileDownloaded, name);
}

bool Game_iCloudNative_AddFile(ManagedStringHeader* name, const VmMethodRecord*) { return OnCloudPlatform() && BoolOf(kAddFile, name); }

void Game_iCloudNative_EvictFile(ManagedStringHeader* name, const VmMethodRecord*)
{
    if (!OnCloudPlatform())
        return;
    // Made after the platform test and held to the end of the function, past the call that reads
    // it.
    Utf8Copies copies{name};
    kEvictFile(copies[0]);
}
