// MonoScript: the asset that names a managed script class (assembly, namespace, class name) with the class's
// execution order and a property hash. Loaded, it resolves its class through the scripting manager and holds the
// class's shared MonoScriptCache. ClassID 115, serialization version 4; the script text is never stored.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/Hash128.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Scripting/TextAsset.h"

#include <cstdint>

struct MonoScriptCache;

class MonoScript : public TextAsset
{
    VELMO_NATIVE_CLASS(MonoScript)
public:
    MonoScript(MemoryLabel label, ObjectCreationMode mode);
    ~MonoScript() override;

    void ReleaseBeforeDestroy() override;
    // Builds the script cache unless the mode has bit 0x2.
    void PostLoad(int mode) override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    // Sets the text and the names, clears the property hash and adds the asset to the manager's script set.
    void Init(const core::string& script, const char* className, const char* namespaze, const char* assemblyName,
              bool isEditorScript);
    // A new script asset for a managed class that no asset names yet, its cache built.
    static MonoScript* CreateForClass(ScriptingClassPtr klass);
    // Finds the class through the manager, then holds that class's record in place of the current one.
    void RebuildScriptCache();

    ScriptingClassPtr ScriptClass() const;
    // The record's script type, or -1 without a record.
    int32_t ScriptType() const;
    const MonoScriptCache* ScriptCache() const { return m_ScriptCache; }
    core::string QualifiedClassName() const;

    const core::string& GetClassName() const { return m_ClassName; }
    const core::string& GetNamespace() const { return m_Namespace; }
    const core::string& GetAssemblyName() const { return m_AssemblyName; }
    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int32_t order) { m_ExecutionOrder = order; }
    const Hash128& GetPropertiesHash() const { return m_PropertiesHash; }
    void SetPropertiesHash(const Hash128& hash) { m_PropertiesHash = hash; }

private:
    void ReleaseScriptCache();

    int32_t m_ExecutionOrder = 0;
    Hash128 m_PropertiesHash;
    MonoScriptCache* m_ScriptCache = nullptr;
    core::string m_ClassName;
    core::string m_Namespace;
    core::string m_AssemblyName;
    uint8_t m_IsEditorScript = 0;
};

// The stored form of Hash128: 16 single bytes "bytes[0]" .. "bytes[15]" in every byte order.
template<class TransferFunction>
void TransferHash128(TransferFunction& transfer, const char* name, Hash128& hash, uint32_t metaFlags);

// The script set (the manager's m_Scripts): ascending ids, no duplicates.
void InsertScriptId(dynamic_array<int32_t>& scripts, int32_t instanceID);
// The first script (lowest id) whose class is `klass`; ids without an object are skipped.
MonoScript* FindScriptByClass(const dynamic_array<int32_t>& scripts, ScriptingClassPtr klass);
// "Player" matches the class name in any namespace; "A.B.Player" splits at the last '.' into namespace and name.
MonoScript* FindScriptByClassName(const dynamic_array<int32_t>& scripts, const char* name);
// The nested-class path of a class: "Outer/Middle/Inner".
core::string ScriptClassPath(ScriptingClassPtr klass);
