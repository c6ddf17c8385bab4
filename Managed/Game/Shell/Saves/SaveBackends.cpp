// Bodies of Game.CloudSaveBackend and Game.PrefsSaveBackend, the two back-ends of the save store's records. Both write
// so that a hard kill at any moment leaves the previous text or the new one on disk: the cloud back-end synchronises
// the key-value store (which replaces its file) or replaces its stand-in file, the preferences are flushed to their
// file (itself written by replacing) on every save.
#include "Managed/Game/Shell/Plugins/NativePlugins.h"
#include "Managed/Game/Shell/Saves/SaveFiles.h"
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"

using namespace corvan::vm;
using game::shell::Utf8;
using StringAction = System_Action_1_String;

namespace
{
void LogError(const std::string& line) { VelmoEngine_Debug_LogErrorMessage(&NewStringFromUtf8(line.c_str())->object, nullptr); }

// The file of the key in the stand-in's folder; empty, with an error, when the key is no plain file name or there
// is no folder.
std::string PathOf(Game_CloudSaveBackend* backend, const char* suffix = "")
{
    const std::string key = backend->key == nullptr ? std::string() : StringToUtf8(backend->key);
    const std::string folder = backend->folder == nullptr ? std::string() : StringToUtf8(backend->folder);
    if (!game::saves::IsPlainFileName(key))
    {
        LogError("Cloud store: the key '" + key + "' is not a plain file name; nothing is kept under it");
        return std::string();
    }
    if (folder.empty())
        return std::string();
    return folder + "/" + key + suffix;
}

// The device's key-value store (the iCloud binding over its plug-in) where the platform has one and the program links
// the plug-in; elsewhere (other platforms, tools and test programs without the plug-in) the stand-in's files. Either
// way only with a persistent data path: without one nothing is kept.
bool UsesKeyValueStore(Game_CloudSaveBackend* backend)
{
    // The plug-in first: a program without it need not have the platform's call either.
    return backend->folder != nullptr && StringLength(backend->folder) != 0 && game::shell::plugins::ProgramHasEntry("iCloud_Synchronize") &&
           game::shell::plugins::OnCloudPlatform();
}

void SynchronizeKeyValueStore(const char* what)
{
    if (!Game_iCloudNative_Synchronize(nullptr))
        LogError(std::string("Cloud store: the key-value store did not write ") + what);
}

// Bytes that are not UTF-8 are read one unit per byte: still a text, so the store finds it unreadable and keeps it,
// rather than the empty text that would count as nothing stored.
ManagedStringHeader* TextOfBytes(const std::string& bytes)
{
    if (bytes.empty())
        return EmptyString();
    ManagedStringHeader* text = NewStringFromUtf8Counted(bytes.data(), bytes.size());
    if (StringLength(text) != 0)
        return text;
    ManagedStringHeader* units = NewStringOfLength(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        StringChars(units)[i] = static_cast<unsigned char>(bytes[i]);
    return units;
}

} // namespace

// this.key = key; folder = Application.persistentDataPath + "/CloudKeyValue" (empty without a persistent data path)
void Game_CloudSaveBackend_ctor(Game_CloudSaveBackend* receiver, ManagedStringHeader* key, const VmMethodRecord*)
{
    const auto uses = Game_CloudSaveBackend_ctor_Uses();
    System_Object_ctor(AsBase<System_Object>(CodegenNullCheck(receiver)), nullptr);
    receiver->key = key;
    receiver->folder = EmptyString();
    ManagedStringHeader* persistent = nullptr;
    TryCatch([&] { persistent = VelmoEngine_Application_get_persistentDataPath(nullptr); }, uses.Exception, [&](CorvanObject*) { persistent = nullptr; });
    if (persistent != nullptr && StringLength(persistent) != 0)
        receiver->folder = NewStringFromUtf8((StringToUtf8(persistent) + "/CloudKeyValue").c_str());
    else
        VelmoEngine_Debug_LogWarningMessage(&NewStringFromUtf8("Cloud store: no persistent data path; the shared record is not kept")->object, nullptr);
    game::shell::WriteLine("Cloud store: the shared record under '" + Utf8(key) + "'");
}

namespace
{
// The stand-in file's text; the empty text when nothing is stored. A file that cannot be read is an error and a text
// that does not decode, so the store keeps what is there.
ManagedStringHeader* LoadStandInFile(const std::string& path)
{
    std::string bytes, error;
    if (!game::saves::ReadWholeFile(path, bytes, error))
    {
        LogError("Cloud store: " + error);
        return NewStringFromUtf8("?");
    }
    return TextOfBytes(bytes);
}

// The key-value store's text. A key the store does not hold yet is read once from the stand-in's file of an earlier
// version (the player's progress until then) and put into the store, which holds it from then on; the file is left
// as it was. A value that is no text is an error and a text that does not decode, so the store keeps it.
ManagedStringHeader* LoadKeyValueStore(Game_CloudSaveBackend* backend, const std::string& standInPath)
{
    if (Game_iCloudNative_HasKey(backend->key, nullptr))
    {
        ManagedStringHeader* stored = Game_iCloudNative_GetString(backend->key, nullptr);
        if (stored != nullptr)
            return stored;
        LogError("Cloud store: the key-value store holds no text under '" + Utf8(backend->key) + "'");
        return NewStringFromUtf8("?");
    }
    ManagedStringHeader* earlier = LoadStandInFile(standInPath);
    if (StringLength(earlier) == 0)
        return earlier;
    Game_iCloudNative_SetString(earlier, backend->key, nullptr);
    if (Game_iCloudNative_Synchronize(nullptr))
        game::shell::WriteLine("Cloud store: the shared record of '" + standInPath + "' moved into the key-value store");
    else
        LogError("Cloud store: the key-value store did not write the record read from '" + standInPath + "'; it is read from there again");
    return earlier;
}
} // namespace

ManagedStringHeader* Game_CloudSaveBackend_Load(Game_CloudSaveBackend* receiver, const VmMethodRecord*)
{
    const std::string path = PathOf(CodegenNullCheck(receiver));
    if (path.empty())
        return EmptyString();
    return UsesKeyValueStore(receiver) ? LoadKeyValueStore(receiver, path) : LoadStandInFile(path);
}

void Game_CloudSaveBackend_Save(Game_CloudSaveBackend* receiver, ManagedStringHeader* text, const VmMethodRecord*)
{
    const std::string path = PathOf(CodegenNullCheck(receiver));
    if (path.empty())
        return;
    if (UsesKeyValueStore(receiver))
    {
        Game_iCloudNative_SetString(text == nullptr ? EmptyString() : text, receiver->key, nullptr);
        SynchronizeKeyValueStore("the shared record");
        return;
    }
    std::string error;
    game::saves::ReplaceFile(path, text == nullptr ? std::string() : StringToUtf8(text), "Cloud store: the shared record was not written", error);
}

StringAction* Game_CloudSaveBackend_get_externalChange(Game_CloudSaveBackend* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_externalChange;
}

// The store's change event is heard only while someone listens and only in the key-value store: the event's class
// makes the plug-in's manager object when first touched, which a program without the store must not get.
void Game_CloudSaveBackend_set_externalChange(Game_CloudSaveBackend* receiver, StringAction* value, const VmMethodRecord*)
{
    const auto uses = Game_CloudSaveBackend_set_externalChange_Uses();
    CodegenNullCheck(receiver)->m_externalChange = value;
    if (value != nullptr && receiver->m_keyChangeHandler == nullptr && UsesKeyValueStore(receiver))
    {
        receiver->m_keyChangeHandler = game::shell::NewHandler<Game_iCloudManager_KeyValueStoreChangedHandler>(
            uses.KeyValueStoreChangedHandler, receiver, uses.CloudSaveBackend_OnKeyValueStoreChanged);
        Game_iCloudManager_add_KeyValueStoreChanged(receiver->m_keyChangeHandler, nullptr);
    }
    else if (value == nullptr && receiver->m_keyChangeHandler != nullptr)
    {
        Game_iCloudManager_remove_KeyValueStoreChanged(receiver->m_keyChangeHandler, nullptr);
        receiver->m_keyChangeHandler = nullptr;
    }
}

// foreach (var changed in keys) if (changed is string name && name == key) ReportOutsideChange(iCloudNative.GetString(key));
// A key whose value is no text is reported as unreadable ("?"), so the store keeps it rather than merging nothing.
void Game_CloudSaveBackend_OnKeyValueStoreChanged(Game_CloudSaveBackend* receiver, System_Collections_Generic_List_1_Object* keys, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    game::shell::WriteLine("Cloud store: the key-value store was changed elsewhere");
    if (keys == nullptr || receiver->key == nullptr || StringLength(receiver->key) == 0)
        return;
    const int32_t count = System_Collections_Generic_List_1_Object_get_Count(keys, nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        CorvanObject* changed = System_Collections_Generic_List_1_Object_get_Item(keys, i, nullptr);
        // A text is an object of the key's own class.
        if (changed == nullptr || changed->klass != reinterpret_cast<CorvanObject*>(receiver->key)->klass)
            continue;
        if (!System_String_Equals_String_String(reinterpret_cast<ManagedStringHeader*>(changed), receiver->key, nullptr))
            continue;
        ManagedStringHeader* stored = Game_iCloudNative_GetString(receiver->key, nullptr);
        if (stored == nullptr)
        {
            LogError("Cloud store: the key-value store holds no text under '" + Utf8(receiver->key) + "'");
            stored = NewStringFromUtf8("?");
        }
        Game_CloudSaveBackend_ReportOutsideChange(receiver, stored, nullptr);
    }
}

// The stored bytes as they are (the text only when no file holds any), so nothing of them is lost to a conversion;
// in the key-value store the stored text under "<key>.unreadable".
void Game_CloudSaveBackend_Backup(Game_CloudSaveBackend* receiver, ManagedStringHeader* text, const VmMethodRecord*)
{
    const std::string path = PathOf(CodegenNullCheck(receiver));
    if (path.empty())
        return;
    if (UsesKeyValueStore(receiver))
    {
        ManagedStringHeader* stored = Game_iCloudNative_GetString(receiver->key, nullptr);
        if (stored == nullptr || StringLength(stored) == 0)
            stored = text == nullptr ? EmptyString() : text;
        ManagedStringHeader* aside = NewStringFromUtf8((Utf8(receiver->key) + ".unreadable").c_str());
        Game_iCloudNative_SetString(stored, aside, nullptr);
        if (Game_iCloudNative_Synchronize(nullptr))
            game::shell::WriteLine("Cloud store: the unreadable record is kept as '" + Utf8(aside) + "'");
        else
            LogError("Cloud store: the key-value store did not write the unreadable record");
        return;
    }
    std::string bytes, error;
    if (!game::saves::ReadWholeFile(path, bytes, error) || bytes.empty())
        bytes = text == nullptr ? std::string() : StringToUtf8(text);
    if (game::saves::ReplaceFile(path + ".unreadable", bytes, "Cloud store: the unreadable record was not kept", error))
        game::shell::WriteLine("Cloud store: the unreadable record is kept as '" + Utf8(receiver->key) + ".unreadable'");
}

void Game_CloudSaveBackend_ReportOutsideChange(Game_CloudSaveBackend* receiver, ManagedStringHeader* text, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_externalChange != nullptr)
        System_Action_1_Object_Invoke(reinterpret_cast<System_Action_1_Object*>(receiver->m_externalChange), reinterpret_cast<CorvanObject*>(text), nullptr);
}

void Game_PrefsSaveBackend_ctor(Game_PrefsSaveBackend* receiver, ManagedStringHeader* key, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(CodegenNullCheck(receiver)), nullptr);
    receiver->key = key;
}

// PlayerPrefs.GetString(key, "")
ManagedStringHeader* Game_PrefsSaveBackend_Load(Game_PrefsSaveBackend* receiver, const VmMethodRecord*)
{
    return VelmoEngine_PlayerPrefs_GetString(CodegenNullCheck(receiver)->key, EmptyString(), nullptr);
}

// PlayerPrefs.SetStringOrThrow(key, text); PlayerPrefs.Save();
void Game_PrefsSaveBackend_Save(Game_PrefsSaveBackend* receiver, ManagedStringHeader* text, const VmMethodRecord*)
{
    VelmoEngine_PlayerPrefs_SetStringOrThrow(CodegenNullCheck(receiver)->key, text, nullptr);
    VelmoEngine_PlayerPrefs_Save(nullptr);
}

StringAction* Game_PrefsSaveBackend_get_externalChange(Game_PrefsSaveBackend* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_externalChange;
}

void Game_PrefsSaveBackend_set_externalChange(Game_PrefsSaveBackend* receiver, StringAction* value, const VmMethodRecord*)
{
    CodegenNullCheck(receiver)->m_externalChange = value;
}

// PlayerPrefs.SetStringOrThrow(key + ".unreadable", text); PlayerPrefs.Save();
void Game_PrefsSaveBackend_Backup(Game_PrefsSaveBackend* receiver, ManagedStringHeader* text, const VmMethodRecord*)
{
    ManagedStringHeader* key = NewStringFromUtf8((Utf8(CodegenNullCheck(receiver)->key) + ".unreadable").c_str());
    VelmoEngine_PlayerPrefs_SetStringOrThrow(key, text == nullptr ? EmptyString() : text, nullptr);
    VelmoEngine_PlayerPrefs_Save(nullptr);
}
