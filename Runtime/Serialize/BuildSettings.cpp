/*
 * Moves the build description between memory and a stream, derives the level names from the scene
 * list and looks scenes up by name. One Transfer template serves reading and writing, so its
 * statement order is the field order of the stream. It tests the version before calling
 * TransferHashTables, which works through temporary records because the stream holds class IDs
 * where memory holds type pointers. PostLoad needs the scenes to be filled already. The scene
 * lookups share the case-insensitive helpers at the top, and the fatal handler is one process-wide
 * pointer.
 */
#include "Runtime/Serialize/BuildSettings.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/StringComparison.h"
#include "Runtime/Foundation/Utilities/VersionString.h"
#include "Runtime/Serialize/TransferField.h"

VELMO_DEFINE_NATIVE_CLASS(BuildSettings, 141, &ProduceNativeObject<BuildSettings>, nullptr, nullptr, nullptr)

namespace
{
// std::exit does not return, so with this default handler the early return in Transfer is not
// reached; it matters for handlers that do return.
void ExitWithMessage(const char* message, int status)
{
    VELMO_LOG_ERROR(message);
    std::exit(status);
}

BuildSettingsFatalHandler s_FatalHandler = &ExitWithMessage;

// Takes explicit lengths so that a prefix or suffix can be compared in place, without a copy or a
// terminator at its end.
bool EqualsIgnoringCase(const char* a, size_t aLength, const char* b, size_t bLength)
{
    if (aLength != bLength)
        return false;
    for (size_t i = 0; i < aLength; ++i)
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i]))
            return false;
    return true;
}

bool EqualsIgnoringCase(const core::string& a, const core::string& b)
{
    return EqualsIgnoringCase(a.c_str(), a.size(), b.c_str(), b.size());
}

bool StartsWithIgnoringCase(const core::string& text, const char* prefix)
{
    size_t length = strlen(prefix);
    // The size test must come first, or the comparison would run past the end of a shorter text.
    return text.size() >= length && EqualsIgnoringCase(text.c_str(), length, prefix, length);
}

bool EndsWithIgnoringCase(const core::string& text, const char* suffix)
{
    size_t length = strlen(suffix);
    // For a text shorter than the suffix, size() - length would wrap round, so the size test
    // guards the pointer arithmetic as well.
    return text.size() >= length && EqualsIgnoringCase(text.c_str() + text.size() - length, length, suffix, length);
}

// The text after the last '/' without its extension.
core::string FileNameWithoutExtension(const core::string& path)
{
    const char* text = path.c_str();
    // The dot is searched only after the last slash, so a dot in a folder name does not count:
    // "Assets/v1.2/Menu" gives "Menu". Only the last extension goes: "Menu.v2.velmo" gives
    // "Menu.v2".
    const char* slash = strrchr(text, '/');
    const char* start = slash != nullptr ? slash + 1 : text;
    const char* dot = strrchr(start, '.');
    size_t length = dot != nullptr ? size_t(dot - start) : strlen(start);
    return core::string(start, length);
}

// Passes the hash as sixteen one-byte fields in memory order, so no multi-byte word is involved
// whose byte order could differ between streams.
template<class TF>
void TransferHash128(TF& transfer, const char* name, Hash128& hash)
{
    static const char* const kByteNames[16] = {"bytes[0]", "bytes[1]", "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
                                               "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]", "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
    if (transfer.BeginField(name, "Hash128", &hash, 0) != 0)
    {
        uint8_t* bytes = reinterpret_cast<uint8_t*>(hash.u64);
        for (int i = 0; i < 16; ++i)
            TransferField(transfer, kByteNames[i], bytes[i]);
    }
    transfer.EndField();
}

// Stream form of one runtimeClassHashes entry: the type pointer means nothing outside this
// process, so its class ID is stored, with -1 standing for a null type.
struct ClassHashRecord
{
    int32_t classID = -1;
    Hash128 hash;
    static const char* GetTypeString() { return "pair"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer)
    {
        if (transfer.BeginField("first", "Type*", &classID, 0) != 0)
            transfer.TransferValue(classID);
        transfer.EndField();
        TransferHash128(transfer, "second", hash);
    }
};

struct ScriptHashRecord
{
    Hash128 first;
    Hash128 second;
    static const char* GetTypeString() { return "pair"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferHash128(transfer, "first", first);
        TransferHash128(transfer, "second", second);
    }
};

// The map travels as an array of pair records. EndField is called even when BeginField answers 0
// and the body is skipped, which keeps the two calls balanced.
template<class TF, class T>
void TransferMap(TF& transfer, const char* name, dynamic_array<T>& records)
{
    if (transfer.BeginField(name, "map", &records, 0) != 0)
        TransferArrayBody(transfer, records);
    transfer.EndField();
}

// Asks about the last field only, so it must be called straight after the field concerned, before
// another one is transferred. Readers that do not match by name count every field as read.
template<class TF>
bool FieldWasRead(TF& transfer)
{
    if constexpr (TF::kReadsByName)
        return transfer.DidReadLastField();
    else
        return true;
}
}  // namespace

void LinkBuildSettingsClass()
{
}

void SetBuildSettingsFatalHandler(BuildSettingsFatalHandler handler)
{
    // Null puts the default back, so the pointer can be called without a null test.
    s_FatalHandler = handler != nullptr ? handler : &ExitWithMessage;
}

BuildSettings::BuildSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode),
      scenes(label),
      levelNames(label),
      preloadedPlugins(label),
      enabledVRDevices(label),
      buildTags(label),
      buildGUID{0, 0, 0, 0},
      runtimeClassHashes(label),
      scriptHashes(label),
      enableDynamicBatching(true),
      hasShadows(true),
      hasSoftShadows(true),
      hasLocalLightShadows(true),
      isDebugBuild(true),
      usesOnMouseEvents(true),
      hasClusterRendering(false),
      m_Version("1.6.0"),
      m_GraphicsAPIs(label),
      m_UnusedFlags{false, false, false, false, false, false, false}
{
}

void BuildSettings::PostLoad(int mode)
{
    GlobalGameManager::PostLoad(mode);
    // Cleared first, so a repeated load does not append a second set of names. Index i here
    // matches index i in scenes: three scenes give "level0", "level1" and "level2".
    levelNames.clear_elements();
    for (size_t i = 0; i < scenes.size(); ++i)
    {
        char name[32];
        snprintf(name, sizeof(name), "level%d", static_cast<int>(i));
        levelNames.push_back(core::string(name));
    }
}

template<class TransferFunction>
void BuildSettings::TransferHashTables(TransferFunction& transfer)
{
    // When reading, these stay empty until TransferMap fills them; when writing, they are filled
    // first from the members.
    dynamic_array<ClassHashRecord> classes(kMemTempAlloc);
    dynamic_array<ScriptHashRecord> scripts(kMemTempAlloc);
    if constexpr (!TransferFunction::kIsReading)
    {
        for (const ClassHash& entry : runtimeClassHashes)
            classes.push_back(ClassHashRecord{entry.first != nullptr ? entry.first->classID : -1, entry.second});
        for (const ScriptHash& entry : scriptHashes)
            scripts.push_back(ScriptHashRecord{entry.first, entry.second});
    }
    TransferMap(transfer, "runtimeClassHashes", classes);
    if constexpr (TransferFunction::kIsReading)
    {
        // A by-name reader that did not find the field leaves the current table untouched instead
        // of emptying it.
        if (FieldWasRead(transfer))
        {
            runtimeClassHashes.clear_elements();
            for (const ClassHashRecord& record : classes)
            {
                const TypeRecord* type = nullptr;
                if (record.classID != -1)
                {
                    type = FindTypeByClassID(record.classID);
                    // An ID without a registered type gets a placeholder record, so the entry
                    // keeps its ID and is not confused with the null type, which would be written
                    // back as -1.
                    if (type == nullptr)
                        type = FindOrAddPlaceholder(record.classID);
                }
                runtimeClassHashes.push_back(ClassHash{type, record.hash});
            }
            // Orders by the address of the type record, then by hash. Addresses can differ from
            // run to run, so the order found in the stream cannot be relied on and is rebuilt
            // after each read.
            std::sort(runtimeClassHashes.begin(), runtimeClassHashes.end(), [](const ClassHash& a, const ClassHash& b) {
                if (a.first != b.first)
                    return a.first < b.first;
                return a.second < b.second;
            });
        }
    }
    TransferMap(transfer, "scriptHashes", scripts);
    if constexpr (TransferFunction::kIsReading)
    {
        if (FieldWasRead(transfer))
        {
            scriptHashes.clear_elements();
            for (const ScriptHashRecord& record : scripts)
                scriptHashes.push_back(ScriptHash{record.first, record.second});
            // Pairs compare by first hash, then by second, so this order depends on the values
            // alone.
            std::sort(scriptHashes.begin(), scriptHashes.end());
        }
    }
}

// Adding, removing or moving a field here changes the layout for reading and writing alike. The
// Align calls are part of that layout too, and a reader that goes by position would lose its place
// without them.
template<class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(2);
    TransferField(transfer, "scenes", scenes);
    transfer.Align();
    TransferField(transfer, "preloadedPlugins", preloadedPlugins);
    transfer.Align();
    TransferField(transfer, "enabledVRDevices", enabledVRDevices);
    transfer.Align();
    TransferField(transfer, "buildTags", buildTags);
    transfer.Align();
    // The GUID is stored as four 32-bit words, unlike the hashes, which go byte by byte.
    if (transfer.BeginField("buildGUID", "GUID", buildGUID, 0) != 0)
    {
        static const char* const kWords[4] = {"data[0]", "data[1]", "data[2]", "data[3]"};
        for (int i = 0; i < 4; ++i)
            TransferField(transfer, kWords[i], buildGUID[i]);
    }
    transfer.EndField();

    // The unused flags keep their places among the live ones; dropping one would shift the flags
    // after it for a reader that goes by position.
    TransferField(transfer, "m_UnusedFlag0", m_UnusedFlags[0]);
    TransferField(transfer, "m_UnusedFlag1", m_UnusedFlags[1]);
    TransferField(transfer, "m_UnusedFlag2", m_UnusedFlags[2]);
    TransferField(transfer, "m_UnusedFlag3", m_UnusedFlags[3]);
    TransferField(transfer, "m_UnusedFlag4", m_UnusedFlags[4]);
    TransferField(transfer, "m_UnusedFlag5", m_UnusedFlags[5]);
    TransferField(transfer, "hasShadows", hasShadows);
    TransferField(transfer, "hasSoftShadows", hasSoftShadows);
    TransferField(transfer, "hasLocalLightShadows", hasLocalLightShadows);
    TransferField(transfer, "m_UnusedFlag6", m_UnusedFlags[6]);
    TransferField(transfer, "enableDynamicBatching", enableDynamicBatching);
    TransferField(transfer, "isDebugBuild", isDebugBuild);
    TransferField(transfer, "usesOnMouseEvents", usesOnMouseEvents);
    TransferField(transfer, "hasClusterRendering", hasClusterRendering);
    // One alignment covers the whole run of fourteen flags, before the version string starts.
    transfer.Align();
    TransferField(transfer, "m_Version", m_Version);
    TransferField(transfer, "m_AuthToken", m_AuthToken);

    if constexpr (TransferFunction::kIsReading)
    {
        // Tested as soon as the version is known and before the hash tables are read. If the
        // handler returns, the fields above are already overwritten, while the hash tables and
        // m_GraphicsAPIs keep their earlier contents.
        if (VersionRecord(m_Version) < VersionRecord("5.0.0a1"))
        {
            s_FatalHandler("Incompatible build settings.", 1);
            return;
        }
    }
    TransferHashTables(transfer);
    TransferField(transfer, "m_GraphicsAPIs", m_GraphicsAPIs);
    transfer.Align();
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(BuildSettings)

core::string BuildSettings::GetScenePathAt(int32_t index) const
{
    if (index < 0 || size_t(index) >= scenes.size())
        return core::string();
    return scenes[size_t(index)];
}

// A name without a slash is compared with bare file names, so "menu" finds
// "Assets/Scenes/Menu.velmo". If several folders hold a scene of that name, the lowest index wins.
int32_t BuildSettings::GetSceneIndex(const core::string& name) const
{
    if (strchr(name.c_str(), '/') == nullptr)
    {
        for (size_t i = 0; i < scenes.size(); ++i)
            if (EqualsIgnoringCase(FileNameWithoutExtension(scenes[i]), name))
                return static_cast<int32_t>(i);
        return -1;
    }
    // Full paths are tried over the whole list before any short name, so an exact path wins even
    // if an earlier scene matches by short name. "Scenes/Menu" is found by the second loop.
    for (size_t i = 0; i < scenes.size(); ++i)
        if (EqualsIgnoringCase(scenes[i], name))
            return static_cast<int32_t>(i);
    for (size_t i = 0; i < scenes.size(); ++i)
        if (EqualsIgnoringCase(ScenePathToShortName(scenes[i]), name))
            return static_cast<int32_t>(i);
    return -1;
}

// Adds only what is lacking: "Scenes/Menu" becomes "Assets/Scenes/Menu.velmo", and a name with
// both parts is returned as it is. The scene list is not consulted, so the result need not be a
// scene of the build.
core::string BuildSettings::ToFullScenePath(const core::string& name)
{
    core::string path;
    if (!StartsWithIgnoringCase(name, "Assets/"))
        path = "Assets/";
    path += name;
    if (!EndsWithIgnoringCase(name, ".velmo"))
        path += ".velmo";
    return path;
}

// Drops a leading "Assets/" and the extension but keeps the folders: for
// "Assets/Scenes/Menu.velmo" start is 7 and end is 18, which gives "Scenes/Menu".
core::string BuildSettings::ScenePathToShortName(const core::string& path)
{
    const char* text = path.c_str();
    const char* slash = strrchr(text, '/');
    // Searching from the last slash keeps "Assets/v1.2/Menu" whole as "v1.2/Menu" instead of
    // cutting it at the folder's dot.
    const char* dot = strrchr(slash != nullptr ? slash : text, '.');
    size_t end = dot != nullptr ? size_t(dot - text) : path.size();
    size_t start = 0;
    if (StartsWithIgnoringCase(path, "Assets/"))
    {
        const char* first = strchr(text, '/');
        start = size_t(first - text) + 1;
    }
    if (start > end)
        start = end;
    return core::string(text + start, end - start);
}

// Dereferences the slot without a test, so it may be called only once the manager is in place;
// otherwise use BuildSettingsInstanceIfLoaded and test for null.
BuildSettings& BuildSettingsInstance()
{
    return *static_cast<BuildSettings*>(GameManagerInSlot(kBuildSettingsSlot));
}

BuildSettings* BuildSettingsInstanceIfLoaded()
{
    return static_cast<BuildSettings*>(GameManagerInSlot(kBuildSettingsSlot));
}
