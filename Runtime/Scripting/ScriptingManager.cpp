/*
 * Brings managed scripting up after the manager's data are read. PostLoad opens the assemblies,
 * looks up the common classes, builds the maps between native types and managed classes, installs
 * the stack-trace hook and then announces that scripting is ready; the maps need the results of
 * the two steps before them. Transfer supplies the script set and the assembly names, along with a
 * note of any read fault that LoadAssemblies acts on. The manager sits in a game-manager slot,
 * which is where the instance accessors look for it.
 */
#include "Runtime/Scripting/ScriptingManager.h"

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Scripting/AssemblyListCheck.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManagerCallbacks.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <algorithm>
#include <cstring>

namespace
{
// Stays null until a creator is registered; PostLoad then skips that step.
void (*s_CreateConverterTables)() = nullptr;

// For optional start-up hooks: a missing method is passed over, and an exception it raises is
// caught in the local and dropped, so start-up goes on.
void InvokeIfCallable(ScriptingMethodPtr method)
{
    if (method == nullptr || method->code == nullptr)
        return;
    ScriptingMethodCall call(method);
    ScriptingObjectPtr exception = nullptr;
    call.Invoke(&exception);
}

ScriptingClassPtr EngineObjectClass()
{
    return GetCoreScriptingClasses().object;
}
} // namespace

ScriptingManager::ScriptingManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Scripts(kMemScriptManager), m_ClassForNativeType(kMemScriptManager),
      m_NativeTypeForClass(kMemScriptManager)
{
}

ScriptingManager::~ScriptingManager() = default;

ScriptingClassPtr ScriptingManager::ManagedClassForNativeType(const TypeRecord* type) const
{
    // The map is empty until BuildNativeClassMaps has run, so the range test makes early queries
    // return null too. Null is also the answer for a type with no managed class on its base chain.
    if (type == nullptr || type->runtimeTypeIndex >= m_ClassForNativeType.size())
        return nullptr;
    return m_ClassForNativeType[type->runtimeTypeIndex];
}

// A binary search by class address, which relies on BuildNativeClassMaps leaving the pairs sorted
// and unique. lower_bound stops at the first pair not below the key, which may belong to another
// class: with classes at 10, 20 and 30, a search for 25 stops at 30, and the equality test turns
// that into null.
const TypeRecord* ScriptingManager::NativeTypeForManagedClass(ScriptingClassPtr klass) const
{
    const NativeTypePair* begin = m_NativeTypeForClass.begin();
    const NativeTypePair* end = m_NativeTypeForClass.end();
    const NativeTypePair* found = std::lower_bound(
        begin, end, klass, [](const NativeTypePair& pair, ScriptingClassPtr key) { return pair.klass < key; });
    return found != end && found->klass == klass ? found->type : nullptr;
}

void ScriptingManager::InsertScript(int32_t instanceID)
{
    InsertScriptId(m_Scripts, instanceID);
}

// A class that is not found is logged and stays null in the struct without stopping start-up, so
// code that uses these fields has to expect null.
void ScriptingManager::SetupCommonClasses()
{
    ScriptingStartupCallbacks().Invoke();
    CommonScriptingClasses& c = m_CommonClasses;
    ScriptingClassPtr engineObject = EngineObjectClass();
    // The engine image is taken from the engine's object class, not looked up by assembly name;
    // without that class it is null.
    c.engineImage = engineObject != nullptr ? ScriptingClassImage(engineObject) : nullptr;
    c.ienumeratorClass = FindCorlibClassOrLog("System.Collections", "IEnumerator");
    c.objectClass = FindCorlibClassOrLog("System", "Object");
    c.typeClass = FindCorlibClassOrLog("System", "Type");
    c.valueTypeClass = FindCorlibClassOrLog("System", "ValueType");
    c.attributeClass = FindCorlibClassOrLog("System", "Attribute");
    c.stringClass = FindCorlibClassOrLog("System", "String");
    c.int32Class = FindCorlibClassOrLog("System", "Int32");
    c.singleClass = FindCorlibClassOrLog("System", "Single");
    c.doubleClass = FindCorlibClassOrLog("System", "Double");
    c.sbyteClass = FindCorlibClassOrLog("System", "SByte");
    c.byteClass = FindCorlibClassOrLog("System", "Byte");
    c.charClass = FindCorlibClassOrLog("System", "Char");
    c.intPtrClass = FindCorlibClassOrLog("System", "IntPtr");
    c.uint16Class = FindCorlibClassOrLog("System", "UInt16");
    c.uint32Class = FindCorlibClassOrLog("System", "UInt32");
    c.uint64Class = FindCorlibClassOrLog("System", "UInt64");
    c.int16Class = FindCorlibClassOrLog("System", "Int16");
    c.int64Class = FindCorlibClassOrLog("System", "Int64");
    c.uint64Class = FindCorlibClassOrLog("System", "UInt64");
    c.booleanClass = FindCorlibClassOrLog("System", "Boolean");
    c.multicastDelegateClass = FindCorlibClassOrLog("System", "MulticastDelegate");
    c.attributeUsageAttributeClass = FindCorlibClassOrLog("System", "AttributeUsageAttribute");
    c.hashtableClass = FindCorlibClassOrLog("System.Collections", "Hashtable");
    c.arrayListClass = FindCorlibClassOrLog("System.Collections", "ArrayList");
    c.ilistClass = FindCorlibClassOrLog("System.Collections", "IList");
    c.idictionaryClass = FindCorlibClassOrLog("System.Collections", "IDictionary");
    c.dateTimeClass = FindCorlibClassOrLog("System", "DateTime");
    c.fixedBufferAttributeClass = FindCorlibClassOrLog("System.Runtime.CompilerServices", "FixedBufferAttribute");
    c.moveNextMethod = FindCorlibMethodOrLog("System.Collections", "IEnumerator", "MoveNext");
    c.getCurrentMethod = FindCorlibMethodOrLog("System.Collections", "IEnumerator", "get_Current");
    c.disposeMethod = FindCorlibMethodOrLog("System", "IDisposable", "Dispose");
    c.enumClass = FindCorlibClassOrLog("System", "Enum");
    // Derived from the float class, so it has to come after that lookup.
    c.singleArrayClass = c.singleClass != nullptr ? ScriptingArrayClass(c.singleClass, 1) : nullptr;

    // From here on, text managed code writes to the console reaches the engine's console output.
    const CoreScriptingMethod& initializer = GetCoreScriptingClasses().classLibraryInitializer_Init;
    if (initializer.IsCallable())
    {
        // An exception from the initializer is logged without a context object, and start-up
        // continues.
        ScriptingObjectPtr exception = nullptr;
        ScriptingMethodInvoke(initializer.method, nullptr, nullptr, &exception);
        if (exception != nullptr)
            LogManagedException(exception, 0, "");
    }
}

// The two maps follow different rules. The forward one gives a type its own managed class or that
// of its nearest base; the reverse one holds just exact pairs. If a native type has no managed
// class but its base has one, both types map to the base's class, while that class maps back to
// the base alone.
void ScriptingManager::BuildNativeClassMaps()
{
    dynamic_array<const TypeRecord*> natives(kMemTempAlloc);
    FindAllDerivedClasses(Object::GetTypeRecordStatic(), natives, false);
    m_ClassForNativeType.clear();
    // Sized for the whole type table so that a runtime type index addresses it directly; types
    // that get no class stay null.
    m_ClassForNativeType.resize_initialized(static_cast<size_t>(TypeRegistry::GetRuntimeTypeTable().count), nullptr);
    m_NativeTypeForClass.clear();
    ScriptingClassPtr managedObject = FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", "Object");

    // An equal name is not enough: the class must also descend from the managed Object, or an
    // unrelated engine class that happens to share the name would be paired with the type.
    auto candidate = [managedObject](const TypeRecord* type) -> ScriptingClassPtr {
        ScriptingClassPtr klass = FindEngineClassByName(type->className);
        return klass != nullptr && ScriptingClassIsSubclassOf(klass, managedObject) ? klass : nullptr;
    };
    for (const TypeRecord* type : natives)
    {
        if (type == Object::GetTypeRecordStatic() || type->runtimeTypeIndex >= m_ClassForNativeType.size())
            continue;
        ScriptingClassPtr own = candidate(type);
        ScriptingClassPtr found = own;
        // The climb stops before Object, so a type whose bases offer nothing more specific stays
        // null instead of mapping to the general Object class.
        for (const TypeRecord* base = type->base; found == nullptr && base != nullptr && base != Object::GetTypeRecordStatic();
             base = base->base)
            found = candidate(base);
        m_ClassForNativeType[type->runtimeTypeIndex] = found;
        if (own != nullptr)
            m_NativeTypeForClass.push_back({own, type});
    }
    // Value types are not among Object's derived types, so the loop above cannot supply these
    // pairs. They go into the reverse map alone, and the last three need the classes that
    // SetupCommonClasses stored.
    m_NativeTypeForClass.push_back({FindEngineClassByName("Collision"), CollisionValueType()});
    m_NativeTypeForClass.push_back({FindEngineClassByName("Collision2D"), Collision2DValueType()});
    m_NativeTypeForClass.push_back({m_CommonClasses.booleanClass, BoolValueType()});
    m_NativeTypeForClass.push_back({m_CommonClasses.int32Class, IntValueType()});
    m_NativeTypeForClass.push_back({m_CommonClasses.singleClass, FloatValueType()});
    // Sorted for the binary search in NativeTypeForManagedClass. The sort is stable and unique
    // keeps the first of equal neighbours, so the pair added first wins: classes 20, 10, 20 become
    // 10, 20, with the type of the earlier 20. The resize then cuts off the leftovers.
    std::stable_sort(m_NativeTypeForClass.begin(), m_NativeTypeForClass.end(),
                     [](const NativeTypePair& a, const NativeTypePair& b) { return a.klass < b.klass; });
    NativeTypePair* last = std::unique(m_NativeTypeForClass.begin(), m_NativeTypeForClass.end(),
                                       [](const NativeTypePair& a, const NativeTypePair& b) { return a.klass == b.klass; });
    m_NativeTypeForClass.resize_uninitialized(static_cast<size_t>(last - m_NativeTypeForClass.begin()));
}

VELMO_DEFINE_NATIVE_CLASS(MonoManager, 116, &ProduceNativeObject<MonoManager>, nullptr, nullptr, nullptr)

MonoManager::MonoManager(MemoryLabel label, ObjectCreationMode mode)
    : ScriptingManager(label, mode), m_AssemblyNames(kMemScriptManager)
{
    // The first manager made takes slot 5; the loader puts the one it reads there as well.
    if (GameManagerInSlotIfLoaded(kMonoManagerSlot) == nullptr)
        SetGameManagerInSlot(kMonoManagerSlot, this);
}

MonoManager::~MonoManager()
{
    UninstallManagedStackTraceHook();
    // A manager deleted without the object model's release step leaves no dangling slot behind.
    if (GameManagerInSlotIfLoaded(kMonoManagerSlot) == this)
        SetGameManagerInSlot(kMonoManagerSlot, nullptr);
}

// A fault noted while reading outranks the check of the list itself, and an empty fault text means
// the list is accepted. A refused list leaves the process's assemblies untouched and returns
// false, but the managed start-up hooks below run in both cases.
bool MonoManager::LoadAssemblies()
{
    const core::string fault = m_AssemblyNamesReadFault != nullptr
                                   ? core::string(m_AssemblyNamesReadFault)
                                   : AssemblyListFault(m_AssemblyNames, AssemblyListNamesAnAssembly(ScriptingAssemblyNames()));
    const bool accepted = fault.empty();
    if (accepted)
        LoadScriptingAssemblies(m_AssemblyNames);
    else
    {
        VELMO_LOG_ERROR_OBJECT(FormatString("%s: its assembly list is refused (%s); the process keeps its assemblies.",
                                            GetObjectName(), fault.c_str())
                                   .c_str(),
                               GetInstanceID());
        // The manager's names stay those of the images the lookups use.
        SetAssemblyNames(ScriptingAssemblyNames());
    }
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (core.velmoSynchronizationContext_InitializeSynchronizationContext.IsCallable())
        InvokeIfCallable(core.velmoSynchronizationContext_InitializeSynchronizationContext.method);
    // A build without this class or method gives a null method here, which InvokeIfCallable passes
    // over.
    InvokeIfCallable(FindMethodInAssembly("VelmoEngine.dll", "VelmoEngine", "UnhandledExceptionHandler", "RegisterUECatcher").method);
    return accepted;
}

// Goes on after a refused list, since the assemblies already in the process still serve the
// lookups. The ready callback comes last, so its listeners find the classes, the maps and the
// stack-trace hook in place.
void MonoManager::PostLoad(int)
{
    LoadAssemblies();
    SetupCommonClasses();
    BuildNativeClassMaps();
    InstallManagedStackTraceHook();
    if (s_CreateConverterTables != nullptr)
        s_CreateConverterTables();
    GetEngineCallbacks().scriptingManagerReady.Invoke();
}

namespace
{
// The script set's stored form: a "set" of "PPtr<MonoScript>" (int32 count, then each reference).
template<class TransferFunction>
void TransferScriptSet(TransferFunction& transfer, dynamic_array<int32_t>& scripts)
{
    // A zero result means the field is not entered: the set keeps its contents, and EndField still
    // closes the field.
    if (transfer.BeginField("m_Scripts", "set", &scripts, 0) != 0)
    {
        // When writing, this is the size that goes out; when reading, TransferArraySize replaces
        // it with the stored one.
        int32_t count = static_cast<int32_t>(scripts.size());
        transfer.BeginArrayField("Array", "Array", &count, 0);
        transfer.TransferArraySize(count, 12);
        // Has to happen between reading the count and the loop, which takes references into the
        // array's elements.
        if constexpr (TransferFunction::kIsReading)
            scripts.resize_initialized(static_cast<size_t>(count), 0);
        // A type tree describes the layout of one element, so generating it visits exactly one,
        // even for an empty set. The placeholder stands in for that element, because scripts[0]
        // might not exist.
        const int32_t visited = TransferFunction::kGeneratesTypeTree ? 1 : count;
        int32_t placeholder = 0;
        for (int32_t i = 0; i < visited; ++i)
        {
            int32_t& id = TransferFunction::kGeneratesTypeTree ? placeholder : scripts[static_cast<size_t>(i)];
            if (transfer.BeginField("data", "PPtr<MonoScript>", &id, kTransferMetaCollectReferences) != 0)
                transfer.TransferInstanceID(id);
            transfer.EndField();
        }
        transfer.EndArrayField();
    }
    transfer.EndField();
}
} // namespace

// The order of the calls is the stored layout, so a field that is moved or added here changes what
// readers expect from existing data.
template<class TransferFunction>
void MonoManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(3);
    TransferScriptSet(transfer, m_Scripts);
    // The remaining fields are names and numbers without object references, so a remapping pass
    // has nothing more to do.
    if constexpr (TransferFunction::kRemapsReferences)
        return;
    else
    {
        if constexpr (TransferFunction::kIsReading)
        {
            // A reader that met damaged data reads zeros from there on: a list read so is no list the build wrote.
            const bool damagedBefore = transfer.GetReader().HasError();
            TransferField(transfer, "m_AssemblyNames", m_AssemblyNames);
            // Kept for LoadAssemblies, which refuses the list on any non-null text. Comparing the
            // reader's state before and after the field tells damage that came earlier from damage
            // in the list itself; null means the reader met no error.
            m_AssemblyNamesReadFault = damagedBefore                        ? "the data before it are damaged"
                                       : transfer.GetReader().HasError() ? "its data break off or a count does not fit them"
                                                                          : nullptr;
        }
        else
            TransferField(transfer, "m_AssemblyNames", m_AssemblyNames);
        transfer.Align();
        // Stored by older builds; read and dropped, written empty.
        dynamic_array<int32_t> assemblyTypes(kMemTempAlloc);
        TransferField(transfer, "m_AssemblyTypes", assemblyTypes);
        transfer.Align();
        if constexpr (TransferFunction::kIsReading)
        {
            // The set stays ascending and free of duplicates whatever the file held.
            std::sort(m_Scripts.begin(), m_Scripts.end());
            // unique drops just equal neighbours, so it depends on the sort before it: 7, 3, 7
            // becomes 3, 7, 7 and then 3, 7.
            m_Scripts.resize_uninitialized(
                static_cast<size_t>(std::unique(m_Scripts.begin(), m_Scripts.end()) - m_Scripts.begin()));
        }
    }
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(MonoManager)

MonoManager* MonoManagerInstanceIfLoaded()
{
    // A build without the scripting manager's class keeps a field-less stand-in in the slot: that is no manager.
    GameManager* manager = GameManagerInSlotIfLoaded(kMonoManagerSlot);
    // The type record is compared for identity before the cast, because the slot is typed as the
    // general GameManager and may hold something else.
    return manager != nullptr && manager->GetTypeRecord() == MonoManager::GetTypeRecordStatic()
               ? static_cast<MonoManager*>(manager)
               : nullptr;
}

ScriptingManager* ScriptingManagerInstance()
{
    return MonoManagerInstanceIfLoaded();
}

// Climbs from the class through its managed parents and returns the first native type that shares
// a name with one of them and is on the same side, script or not, as the class. For a class
// "EnemyData" derived from ScriptableObject, with no native type of that name, the climb moves on
// to ScriptableObject and ends at the native script type. A class outside the engine's object
// hierarchy gives null.
const TypeRecord* NativeTypeForScriptClass(ScriptingClassPtr klass)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    const TypeRecord* nativeScript = FindTypeByName("ZiviDozavadod");
    const bool isScriptClass = ScriptingClassIsSubclassOf(klass, core.ziviDozavadod) ||
                               ScriptingClassIsSubclassOf(klass, core.scriptableObject);
    for (ScriptingClassPtr current = klass; current != nullptr && ScriptingClassIsSubclassOf(current, core.object);
         current = ScriptingClassParent(current))
    {
        const char* name = ScriptingClassName(current);
        // The native counterpart of ScriptableObject goes by another name, so the name is swapped
        // for the lookup. The namespace test keeps a user's own class called ScriptableObject from
        // being swapped too.
        if (strcmp(name, "ScriptableObject") == 0 && strcmp(ScriptingClassNamespace(current), "VelmoEngine") == 0)
            name = "ZiviDozavadod";
        const TypeRecord* native = FindTypeByName(name);
        if (native == nullptr)
            continue;
        // Guards against shared names: a script class called like a native type that is no script
        // type must not be given that type, so the climb continues with its parent.
        const bool nativeIsScript = nativeScript != nullptr && native->IsDerivedFrom(nativeScript);
        if (nativeIsScript == isScriptClass)
            return native;
    }
    return nullptr;
}

// Register before the manager's PostLoad, which is where the creator is called. A later call
// replaces the earlier creator, and null removes it.
void SetManagedFieldConverterTablesCreator(void (*create)())
{
    s_CreateConverterTables = create;
}
