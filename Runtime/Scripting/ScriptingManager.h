// The scripting manager: the one engine object that knows the managed side of the program. When it has been read
// from the global game managers it opens the build's assemblies, resolves the common classes, builds the maps
// between native and managed classes, installs the managed stack-trace hook and announces on the engine callback
// list scriptingManagerReady that scripting can be used. MonoManager (ClassID 116, version 3) is the registered
// class; ScriptingManager holds the script set, the class tables and the maps.
#pragma once
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Serialize/ObjectTransfer.h"

#include <cstdint>

struct TypeRecord;

class ScriptingManager : public GlobalGameManager
{
public:
    ScriptingManager(MemoryLabel label, ObjectCreationMode mode);
    ~ScriptingManager() override;

    const CommonScriptingClasses& CommonClasses() const { return m_CommonClasses; }

    // The script set: instance ids of the script assets, ascending, without duplicates.
    const dynamic_array<int32_t>& Scripts() const { return m_Scripts; }
    void InsertScript(int32_t instanceID);

    ScriptingClassPtr ManagedClassForNativeType(const TypeRecord* type) const;
    // The native class paired with exactly this managed class; null when none.
    const TypeRecord* NativeTypeForManagedClass(ScriptingClassPtr klass) const;

    // Runs every start-up callback, then looks the common classes up (a miss is logged and the rest still run).
    void SetupCommonClasses();
    // Both maps between native classes and their managed counterparts.
    void BuildNativeClassMaps();

    struct NativeTypePair
    {
        ScriptingClassPtr klass;
        const TypeRecord* type;
    };

protected:
    dynamic_array<int32_t> m_Scripts;
    CommonScriptingClasses m_CommonClasses;
    dynamic_array<ScriptingClassPtr> m_ClassForNativeType;
    dynamic_array<NativeTypePair> m_NativeTypeForClass;
};

class MonoManager : public ScriptingManager
{
    VELMO_NATIVE_CLASS(MonoManager)
public:
    MonoManager(MemoryLabel label, ObjectCreationMode mode);
    ~MonoManager() override;

    // Opens the assemblies, sets up the common classes and the class maps, installs the stack-trace hook, creates
    // the converter tables and runs scriptingManagerReady.
    void PostLoad(int mode) override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    const dynamic_array<core::string>& AssemblyNames() const { return m_AssemblyNames; }
    void SetAssemblyNames(const dynamic_array<core::string>& names)
    {
        m_AssemblyNames = names;
        m_AssemblyNamesReadFault = nullptr;
    }
    void SetScripts(const dynamic_array<int32_t>& scripts) { m_Scripts = scripts; }

    // The managed assemblies, the engine's synchronisation context and its unhandled-exception catcher. A list read
    // from damaged data, or one AssemblyListFault refuses, is logged ("MonoManager: its assembly list is refused
    // (<why>); the process keeps its assemblies.") and replaced by the process's list, which stays open: the answer is
    // false then.
    bool LoadAssemblies();

private:
    dynamic_array<core::string> m_AssemblyNames;
    // Why the last read of the list cannot be trusted (its data broke off or a count did not fit), or null.
    const char* m_AssemblyNamesReadFault = nullptr;
};

// The manager in slot 5 of the game-manager table, or null before it was read and after it is gone.
MonoManager* MonoManagerInstanceIfLoaded();
ScriptingManager* ScriptingManagerInstance();

// The native class that holds objects of a managed class: ZiviDozavadod for every script and scriptable-object
// class, never an engine class of the same name; null for a class that derives from no engine object.
const TypeRecord* NativeTypeForScriptClass(ScriptingClassPtr klass);

// Set-up of the converter tables: installed by the managed-field serialization once it exists; skipped until then.
void SetManagedFieldConverterTablesCreator(void (*create)());
