/*
 * Ties a script asset to its managed class. Transfer moves the stored names, and PostLoad turns
 * them into a class and a counted share of that class's record. Class and type queries answer from
 * the held record, so they have nothing to report before one is acquired. Init fills a new asset
 * and enters it in the manager's set, and CreateForClass takes the same path from a class instead
 * of a file. The free functions keep a set of script ids sorted and search it by class or by name.
 */
#include "Runtime/Scripting/MonoScript.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/TransferField.h"

#include <algorithm>
#include <cstring>

VELMO_DEFINE_NATIVE_CLASS(MonoScript, 115, &ProduceNativeObject<MonoScript>, nullptr, nullptr, nullptr)

namespace
{
enum : uint32_t { kMonoScriptFieldMetaFlags = 0x10 };
enum : int { kPostLoadKeepsScriptCache = 0x2 };

// Older files named the assembly by an identifier.
void ConvertAssemblyIdentifier(core::string& assemblyName, core::string& namespaze)
{
    // The two special identifiers also replace the namespace. Any other one leaves the namespace
    // alone and is wrapped, so "CSharp" becomes "Assembly - CSharp.dll".
    if (assemblyName == core::string("Velmo Engine Special"))
    {
        assemblyName = "VelmoEngine.dll";
        namespaze = "VelmoEngine";
    }
    else if (assemblyName == core::string("Velmo Editor Special"))
    {
        assemblyName = "VelmoEditor.dll";
        namespaze = "VelmoEditor";
    }
    else
        assemblyName = core::string("Assembly - ") + assemblyName + ".dll";
}
} // namespace

// The hash goes through one byte at a time in memory order, so a byte-swapping transfer meets no
// wider value that it would reverse. EndField also runs when BeginField returns 0.
template<class TransferFunction>
void TransferHash128(TransferFunction& transfer, const char* name, Hash128& hash, uint32_t metaFlags)
{
    if (transfer.BeginField(name, "Hash128", &hash, metaFlags) != 0)
    {
        static const char* const kByteNames[16] = {"bytes[0]",  "bytes[1]",  "bytes[2]",  "bytes[3]",
                                                   "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
                                                   "bytes[8]",  "bytes[9]",  "bytes[10]", "bytes[11]",
                                                   "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        uint8_t* bytes = reinterpret_cast<uint8_t*>(hash.u64);
        for (int i = 0; i < 16; ++i)
            TransferField(transfer, kByteNames[i], bytes[i]);
    }
    transfer.EndField();
}

MonoScript::MonoScript(MemoryLabel label, ObjectCreationMode mode)
    : TextAsset(label, mode), m_ClassName(kMemString), m_Namespace(kMemString), m_AssemblyName(kMemString)
{
}

MonoScript::~MonoScript()
{
    ReleaseScriptCache();
}

// The member is cleared before the share is given back, so a second call passes null and does
// nothing. That matters because ReleaseBeforeDestroy and the destructor both come through here.
void MonoScript::ReleaseScriptCache()
{
    MonoScriptCache* cache = m_ScriptCache;
    m_ScriptCache = nullptr;
    ReleaseMonoScriptCache(cache);
}

void MonoScript::ReleaseBeforeDestroy()
{
    ReleaseScriptCache();
    TextAsset::ReleaseBeforeDestroy();
}

void MonoScript::PostLoad(int mode)
{
    TextAsset::PostLoad(mode);
    // A load's post-load step keeps the cache its behaviours built; a script no behaviour of the load bound (the
    // script set's own assets) has none to keep, and without one every lookup by name would find it classless.
    if ((mode & kPostLoadKeepsScriptCache) == 0 || m_ScriptCache == nullptr)
        RebuildScriptCache();
}

void MonoScript::RebuildScriptCache()
{
    ScriptingClassPtr klass =
        FindManagedClassNested(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str());
    // The old share goes first. If this asset was the last holder, the record is freed and built
    // afresh even for an unchanged class. If others hold it, the same shared record comes back,
    // with a nonzero m_ExecutionOrder written into it.
    ReleaseScriptCache();
    m_ScriptCache = AcquireMonoScriptCache(klass, m_ExecutionOrder, this);
}

ScriptingClassPtr MonoScript::ScriptClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptClass : nullptr;
}

int32_t MonoScript::ScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeUnclassified;
}

core::string MonoScript::QualifiedClassName() const
{
    if (m_Namespace.empty())
        return m_ClassName;
    return m_Namespace + "." + m_ClassName;
}

// Leaves the script cache alone, so a caller must still run PostLoad or RebuildScriptCache before
// the class can be queried. The names are set before the id enters the manager's set, so a search
// by name sees them complete. Without a loaded manager the asset joins no set.
void MonoScript::Init(const core::string& script, const char* className, const char* namespaze,
                      const char* assemblyName, bool isEditorScript)
{
    SetScript(script);
    m_ClassName = className;
    m_Namespace = namespaze;
    m_AssemblyName = assemblyName;
    m_IsEditorScript = isEditorScript ? 1 : 0;
    m_PropertiesHash = Hash128();
    if (MonoManager* manager = MonoManagerInstanceIfLoaded())
        manager->InsertScript(GetInstanceID());
}

MonoScript* MonoScript::CreateForClass(ScriptingClassPtr klass)
{
    MonoScript* script = static_cast<MonoScript*>(
        Object::Produce(GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    script->RestoreDefaults();
    // A nested class has no namespace of its own: its outermost class's names it.
    ScriptingClassPtr outermost = klass;
    while (outermost != nullptr && ScriptingClassDeclaringClass(outermost) != nullptr)
        outermost = ScriptingClassDeclaringClass(outermost);
    const char* fileName = klass != nullptr ? ScriptingClassAssemblyName(klass) : "";
    // A nested class is stored by its path, such as "Outer/Inner", because RebuildScriptCache
    // hands this name to the nested lookup. A null klass gives three empty names.
    script->Init(core::string(""), ScriptClassPath(klass).c_str(), outermost != nullptr ? ScriptingClassNamespace(outermost) : "",
                 fileName != nullptr ? fileName : "", false);
    // Mode 4 lacks bit 0x2, so PostLoad builds the cache here.
    script->PostLoad(4);
    return script;
}

template<class TransferFunction>
void MonoScript::Transfer(TransferFunction& transfer)
{
    // The text belongs to the source file: script assets store the name part and their own fields only.
    NamedObject::Transfer(transfer);
    transfer.SetVersion(4);
    // The fields below hold no engine references, so a remapping pass is done after the base part.
    if constexpr (TransferFunction::kRemapsReferences)
        return;
    else
    {
        TransferField(transfer, "m_ExecutionOrder", m_ExecutionOrder, kMonoScriptFieldMetaFlags);
        TransferHash128(transfer, "m_PropertiesHash", m_PropertiesHash, kMonoScriptFieldMetaFlags);
        TransferField(transfer, "m_ClassName", m_ClassName, kMonoScriptFieldMetaFlags);
        TransferField(transfer, "m_Namespace", m_Namespace, kMonoScriptFieldMetaFlags);
        TransferField(transfer, "m_AssemblyName", m_AssemblyName, kMonoScriptFieldMetaFlags);
        if constexpr (TransferFunction::kReadsByName)
        {
            // The identifier is read into m_AssemblyName and converted in place. This has to
            // follow the read of m_Namespace, which the conversion may overwrite.
            if (transfer.IsStoredVersionAtMost(1))
            {
                TransferField(transfer, "m_AssemblyIdentifier", m_AssemblyName);
                ConvertAssemblyIdentifier(m_AssemblyName, m_Namespace);
            }
        }
        // The member is a byte but is transferred as a bool, so it passes through a local and
        // comes back as 0 or 1.
        bool isEditorScript = m_IsEditorScript != 0;
        TransferField(transfer, "m_IsEditorScript", isEditorScript, 1);
        m_IsEditorScript = isEditorScript ? 1 : 0;
    }
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(MonoScript)

void InsertScriptId(dynamic_array<int32_t>& scripts, int32_t instanceID)
{
    int32_t* at = std::lower_bound(scripts.begin(), scripts.end(), instanceID);
    if (at != scripts.end() && *at == instanceID)
        return;
    // The position is kept as an index because push_back may move the storage and leave the
    // pointer dangling. Adding 5 to {3, 7, 9} gives index 1, then {3, 7, 9, 5}, and the rotation
    // makes {3, 5, 7, 9}.
    const size_t index = static_cast<size_t>(at - scripts.begin());
    scripts.push_back(instanceID);
    std::rotate(scripts.begin() + index, scripts.end() - 1, scripts.end());
}

namespace
{
template<class Match>
MonoScript* FirstScript(const dynamic_array<int32_t>& scripts, Match match)
{
    for (int32_t id : scripts)
    {
        Object* object = PPtrBase::Resolve(id);
        if (object == nullptr || !object->Is<MonoScript>())
            continue;
        MonoScript* script = static_cast<MonoScript*>(object);
        if (match(*script))
            return script;
    }
    return nullptr;
}
} // namespace

MonoScript* FindScriptByClass(const dynamic_array<int32_t>& scripts, ScriptingClassPtr klass)
{
    // Classes are compared by pointer. A script without a class answers null, so it matches a null
    // klass and no other.
    return FirstScript(scripts, [klass](const MonoScript& script) { return script.ScriptClass() == klass; });
}

MonoScript* FindScriptByClassName(const dynamic_array<int32_t>& scripts, const char* name)
{
    const char* dot = strrchr(name, '.');
    if (dot == nullptr)
        return FirstScript(scripts, [name](const MonoScript& script) { return strcmp(script.GetClassName().c_str(), name) == 0; });
    // For "A.B.Player" the namespace takes the first three characters, "A.B". A leading dot, as in
    // ".Player", gives an empty namespace and so finds just a script without one.
    const core::string namespaze(name, static_cast<size_t>(dot - name), kMemTempAlloc);
    const char* className = dot + 1;
    return FirstScript(scripts, [&namespaze, className](const MonoScript& script) {
        return strcmp(script.GetClassName().c_str(), className) == 0 && script.GetNamespace() == namespaze;
    });
}

core::string ScriptClassPath(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return core::string("");
    core::string path(ScriptingClassName(klass));
    // Each enclosing class is put in front, so the walk outwards from Inner gives "Middle/Inner"
    // and then "Outer/Middle/Inner".
    for (ScriptingClassPtr outer = ScriptingClassDeclaringClass(klass); outer != nullptr; outer = ScriptingClassDeclaringClass(outer))
        path = core::string(ScriptingClassName(outer)) + "/" + path;
    return path;
}
