/*
 * Keeps one shared, counted record per managed class, holding its kind, its execution order and
 * the methods the engine may call on it. AcquireMonoScriptCache finds the record in a locked
 * registry or builds one: the class is classified, its instance methods are gathered by name, and
 * each is checked against the rule of its fixed slot or message. A method that breaks its rule
 * leaves the slot empty, in most cases with a logged script error. ReleaseMonoScriptCache gives a
 * share back, and the last one takes the record out of the registry and frees it.
 */
#include "Runtime/Scripting/MonoScriptCache.h"

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedAttributeManager.h"
#include "Runtime/Scripting/ManagedFields/ManagedFieldCommands.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>

namespace
{
const char kScriptCacheFile[] = "Runtime/Mono/MonoScriptCache";

// What FillMethodSlots looks up for one slot and how CheckFixedSlot judges the result. A checker
// replaces the standard test entirely, so the two coroutine flags count just for rows without one.
// A row with a null name is not looked up.
struct SlotRule
{
    const char* name;
    ScriptMethodChecker checker;
    bool mayBeCoroutine;    // the enumerator-returning form is kept
    bool skipsCoroutine;    // the enumerator-returning form leaves the slot empty, silently
};

// Declared ahead because the table below takes their addresses.
ScriptingMethodPtr CheckOnRenderImage(ScriptingMethodPtr method, ScriptingClassPtr klass, const Object* object);
ScriptingMethodPtr CheckOnSerializeNetworkView(ScriptingMethodPtr method, ScriptingClassPtr klass, const Object* object);
ScriptingMethodPtr CheckOnNetworkInstantiate(ScriptingMethodPtr method, ScriptingClassPtr klass, const Object* object);
ScriptingMethodPtr CheckOnAudioFilterRead(ScriptingMethodPtr method, ScriptingClassPtr klass, const Object* object);

// The row number is the slot number, so rows must not be reordered. "Start" and "Main" each have
// two rows: an IEnumerator Start() is left out of the first and kept by the second, while a void
// Start() passes both. The nameless rows stay unused until RegisterScriptMethodSlot gives them a
// rule.
SlotRule s_Slots[kFixedScriptMethodSlotCount] = {
    {"Update", nullptr, false, false},
    {"LateUpdate", nullptr, false, false},
    {"FixedUpdate", nullptr, false, false},
    {"Awake", nullptr, false, false},
    {"__internalAwake", nullptr, false, false},
    {"Start", nullptr, false, true},
    {"Main", nullptr, false, true},
    {"OnRenderObject", nullptr, false, false},
    {"OnEnable", nullptr, false, false},
    {"OnDisable", nullptr, false, false},
    {"OnDisableINTERNAL", nullptr, false, false},
    {"Start", nullptr, true, false},
    {"Main", nullptr, true, false},
    {"OnRenderImage", &CheckOnRenderImage, false, false},
    {"OnDrawGizmos", nullptr, false, false},
    {"OnGUI", nullptr, false, false},
    {"OnValidate", nullptr, false, false},
    {"OnSerializeNetworkView", &CheckOnSerializeNetworkView, false, false},
    {"OnNetworkInstantiate", &CheckOnNetworkInstantiate, false, false},
    {"OnDestroy", nullptr, false, false},
    {"OnAudioFilterRead", &CheckOnAudioFilterRead, false, false},
    {"OnDidApplyAnimationProperties", nullptr, false, false},
    {nullptr, nullptr, false, false},
    {nullptr, nullptr, false, false},
    {nullptr, nullptr, false, false},
    {nullptr, nullptr, false, false},
    {nullptr, nullptr, false, false},
    {nullptr, nullptr, false, false},
    {nullptr, nullptr, false, false},
};

// The registry: the loading thread reads scripts too, so the map is locked.
std::mutex s_RegistryMutex;
// Callers hold s_RegistryMutex for as long as they use the map or an entry reference from it. The
// map is on the heap and is not deleted, so static destruction at exit does not take it away from
// a late release.
std::map<int64_t, MonoScriptCache*>& Registry()
{
    static std::map<int64_t, MonoScriptCache*>* s_Registry = new std::map<int64_t, MonoScriptCache*>();
    return *s_Registry;
}

int32_t ObjectID(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

int32_t ManagerID()
{
    const ScriptingManager* manager = ScriptingManagerInstance();
    return manager != nullptr ? manager->GetInstanceID() : 0;
}

void ReportScriptError(const core::string& message, const Object* object)
{
    ReportLogMessage(message.c_str(), 0, kScriptCacheFile, 0, kLogModeError, ObjectID(object), ManagerID());
}

// Falls back to a lookup in the core library when no manager exists yet. The result may be null,
// and ReturnsEnumerator then treats no method as a coroutine.
ScriptingClassPtr EnumeratorClass()
{
    if (const ScriptingManager* manager = ScriptingManagerInstance())
        return manager->CommonClasses().ienumeratorClass;
    return ScriptingClassFromName(ScriptingCorlibImage(), "System.Collections", "IEnumerator");
}

// The declared return type must be IEnumerator itself; a type that merely implements it does not
// make the method a coroutine.
bool ReturnsEnumerator(ScriptingMethodPtr method)
{
    ScriptingClassPtr enumerator = EnumeratorClass();
    ScriptingTypePtr result = ScriptingMethodReturnType(method);
    return enumerator != nullptr && result != nullptr && ScriptingClassFromType(result) == enumerator;
}

ScriptingClassPtr ParameterClass(ScriptingMethodPtr method, int32_t index)
{
    ScriptingTypePtr type = ScriptingMethodParameterType(method, index);
    return type != nullptr ? ScriptingClassFromTypeDescriptor(type) : nullptr;
}

ScriptingMethodPtr CheckOnRenderImage(ScriptingMethodPtr method, ScriptingClassPtr klass, const Object* object)
{
    const ScriptingClassPtr texture = GetCoreScriptingClasses().renderTexture;
    const ScriptingClassPtr expected[] = {texture, texture};
    return CheckScriptMethodParameters(method, klass, object, expected, 2) ? method : nullptr;
}

ScriptingMethodPtr CheckOnSerializeNetworkView(ScriptingMethodPtr method, ScriptingClassPtr klass, const Object* object)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    const ScriptingClassPtr expected[] = {core.bitStream, core.networkMessageInfo};
    // The second parameter is optional. A method with one parameter is checked against the bit
    // stream alone; any other count is held to two, so a method with none or three is reported as
    // needing exactly 2.
    const int32_t count = ScriptingMethodParameterCount(method) == 1 ? 1 : 2;
    return CheckScriptMethodParameters(method, klass, object, expected, count) ? method : nullptr;
}

ScriptingMethodPtr CheckOnNetworkInstantiate(ScriptingMethodPtr method, ScriptingClassPtr klass, const Object* object)
{
    const ScriptingClassPtr expected[] = {GetCoreScriptingClasses().networkMessageInfo};
    return CheckScriptMethodParameters(method, klass, object, expected, 1) ? method : nullptr;
}

ScriptingMethodPtr CheckOnAudioFilterRead(ScriptingMethodPtr method, ScriptingClassPtr klass, const Object* object)
{
    ScriptingClassPtr single = ScriptingClassFromName(ScriptingCorlibImage(), "System", "Single");
    // A class that could not be found goes in as null, which CheckScriptMethodParameters matches
    // with nothing but a System.Object parameter.
    const ScriptingClassPtr expected[] = {single != nullptr ? ScriptingArrayClass(single, 1) : nullptr,
                                          ScriptingClassFromName(ScriptingCorlibImage(), "System", "Int32")};
    return CheckScriptMethodParameters(method, klass, object, expected, 2) ? method : nullptr;
}

// The first match wins, so the order carries meaning. Null comes first because the later tests
// query the class, and an abstract or generic class is classed as such even when it derives from
// one of the engine's script bases.
int32_t Classify(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return kScriptTypeNoClass;
    if ((ScriptingClassFlags(klass) & 0x80) != 0)
        return kScriptTypeAbstract;
    if (ScriptingClassIsGenericDefinition(klass) || ScriptingClassIsGenericInstance(klass))
        return kScriptTypeGeneric;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (ScriptingClassHasParent(klass, core.ziviDozavadod))
        return kScriptTypeBehaviour;
    if (ScriptingClassHasParent(klass, core.scriptableObject))
        return kScriptTypeScriptableObject;
    return kScriptTypeNotDerived;
}

// Orders by text, since the keys are plain pointers and equal names may lie at different
// addresses. The map does not copy the names, so their text must outlive it.
struct NameLess
{
    bool operator()(const char* a, const char* b) const { return strcmp(a, b) < 0; }
};
typedef std::map<const char*, ScriptingMethodPtr, NameLess> MethodsByName;

// Every instance method by name, from the class up to and including VelmoEngine.Object: a name maps to the most
// derived class's method, and among one class's methods of that name to its first.
void CollectInstanceMethods(ScriptingClassPtr klass, MethodsByName& byName)
{
    dynamic_array<ScriptingMethodPtr> all(kMemTempAlloc);
    const ScriptingClassPtr engineObject = GetCoreScriptingClasses().object;
    for (ScriptingClassPtr current = klass; current != nullptr; current = ScriptingClassParent(current))
    {
        ScriptingClassMethods(current, all);
        // The test comes after the methods are gathered, so the engine's base object contributes
        // its own methods and the classes above it do not.
        if (current == engineObject)
            break;
    }
    // The list runs from the most derived class upwards, so walking it backwards lets later writes
    // win. With {Derived.Update, Base.Update}, the base method is stored first and then replaced
    // by the derived one.
    for (size_t i = all.size(); i-- > 0;)
    {
        // Static methods are left out before they can claim a name, so a static Update in a
        // derived class does not hide an instance Update in its base.
        if (ScriptingMethodIsInstance(all[i]))
            byName[ScriptingMethodName(all[i])] = all[i];
    }
}

ScriptingMethodPtr Find(const MethodsByName& byName, const char* name)
{
    const auto found = byName.find(name);
    return found != byName.end() ? found->second : nullptr;
}

// Returns the method if it may fill the slot, else null. Without a checker it must take no
// parameters, and an IEnumerator result is allowed only where the row says so: IEnumerator
// Update() is reported and dropped.
ScriptingMethodPtr CheckFixedSlot(int32_t slot, ScriptingMethodPtr method, ScriptingClassPtr klass, const Object* object)
{
    const SlotRule& rule = s_Slots[slot];
    if (rule.checker != nullptr)
        return rule.checker(method, klass, object);
    const char* className = ScriptingClassName(klass);
    if (ScriptingMethodParameterCount(method) != 0)
    {
        ReportScriptError(FormatString("Script error (%s): %s() can not take parameters.", className, rule.name), object);
        return nullptr;
    }
    if (ReturnsEnumerator(method))
    {
        // This must come before the mayBeCoroutine test, because the rows that skip coroutines
        // have that flag false too and would otherwise report a valid IEnumerator Start() as an
        // error.
        if (rule.skipsCoroutine)
            return nullptr;
        if (!rule.mayBeCoroutine)
        {
            ReportScriptError(FormatString("Script error (%s): %s() can not be a coroutine.", className, rule.name), object);
            return nullptr;
        }
    }
    return method;
}

// Tries the loosest matches first: the script type named by the key, then System.Object, which can
// take any argument. After that the native type sent has to fit what the method declares.
bool ParameterFitsMessage(ScriptingClassPtr parameter, const MessageKey& key)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (key.scriptParameterTypeName != nullptr &&
        FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", key.scriptParameterTypeName) == parameter)
        return true;
    if (parameter == ScriptingClassFromName(ScriptingCorlibImage(), "System", "Object"))
        return true;
    const TypeRecord* native = key.parameterType;
    // The sender makes the managed argument itself, so any class the method declares is the sender's business.
    if (native == MonoObjectValueType())
        return true;
    const ScriptingManager* manager = ScriptingManagerInstance();
    if (native == nullptr || manager == nullptr)
        return false;
    // A native type without a positive size is compared exactly, with no walk up the parents.
    if (native->size <= 0)
        return manager->NativeTypeForManagedClass(parameter) == native;
    // The walk ends at VelmoEngine.Object, which names the native Object (the manager's table leaves it out): a
    // method taking it takes every engine object.
    for (ScriptingClassPtr current = parameter; current != nullptr; current = ScriptingClassParent(current))
    {
        if (current == core.object)
            return native->IsDerivedFrom(Object::GetTypeRecordStatic());
        // The nearest ancestor with a native counterpart decides. A message that sends a derived
        // native type fits a method declaring its base, but a method declaring the derived type is
        // refused when the message sends the base.
        if (const TypeRecord* counterpart = manager->NativeTypeForManagedClass(current))
            return native->IsDerivedFrom(counterpart);
    }
    return false;
}

// A method may ignore the argument, so one without parameters is accepted for any message. One
// parameter is accepted if the message carries something that fits it, and two or more are
// refused. The return type is not looked at.
ScriptingMethodPtr CheckMessage(const MessageKey& key, ScriptingMethodPtr method, ScriptingClassPtr klass, const Object* object)
{
    // This is just a warning: the method goes on through the checks below and can still fill its
    // slot.
    if (strcmp(key.name, "OnLevelWasLoaded") == 0)
    {
        const core::string note = FormatString(
            "%s was found on %s\n%s", key.name, ScriptingClassName(klass),
            "This message has been deprecated and will be removed in a later version of Velmo.\nAdd a delegate to "
            "SceneManager.sceneLoaded instead to get notifications after scene loading has completed");
        ReportLogMessage(note.c_str(), 0, kScriptCacheFile, 0, kLogModeWarning, ObjectID(object));
    }
    const std::string head = std::string("Script error: ") + key.name + "\n";
    const char* tail = "The message will be ignored.";
    const int32_t parameters = ScriptingMethodParameterCount(method);
    if (parameters >= 2)
    {
        ReportScriptError(core::string((head + "The message must have 0 or 1 parameters.\n" + tail).c_str()), object);
        return nullptr;
    }
    if (parameters == 0)
        return method;
    if (key.parameterType == nullptr)
    {
        ReportScriptError(core::string((head + "The message may not have any parameters.\n" + tail).c_str()), object);
        return nullptr;
    }
    if (ParameterFitsMessage(ParameterClass(method, 0), key))
        return method;
    // A null parameterType has already returned above, so its class name can be read here.
    ReportScriptError(core::string((head + "This message parameter has to be of type: " + key.parameterType->className +
                                    "\n" + tail).c_str()),
                      object);
    return nullptr;
}
} // namespace

// Slots below the module range keep their built-in rules, and a slot outside the range is ignored.
// The table stores the name pointer, so the text has to stay alive. A record that is already built
// is not refilled, so register a slot before the classes that need it. Without a checker, the
// method must take no parameters and must not be a coroutine.
void RegisterScriptMethodSlot(int32_t slot, ScriptMethodChecker checker, const char* name)
{
    if (slot < kFirstModuleScriptMethodSlot || slot >= kFixedScriptMethodSlotCount)
        return;
    s_Slots[slot] = {name, checker, false, false};
}

// Expects at least count entries in expected. The class and the object serve just the error text.
// The first mismatch is reported with the full list of expected types and ends the check, so a
// method gets one error at most per call.
bool CheckScriptMethodParameters(ScriptingMethodPtr method, ScriptingClassPtr klass, const Object* object,
                                 const ScriptingClassPtr* expected, int32_t count)
{
    const char* className = ScriptingClassName(klass);
    const char* methodName = ScriptingMethodName(method);
    if (ScriptingMethodParameterCount(method) != count)
    {
        const core::string head = FormatString("Script error (%s): %s.\n", className, methodName);
        ReportScriptError(FormatString("%sThe function must have exactly %i parameters.\n%s", head.c_str(), count,
                                       "The function will be ignored."),
                          object);
        return false;
    }
    const ScriptingClassPtr objectClass = ScriptingClassFromName(ScriptingCorlibImage(), "System", "Object");
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptingClassPtr declared = ParameterClass(method, i);
        // The engine passes a value of the expected class, so a parameter declared as
        // System.Object or as a base of that class can receive it. A null expected entry leaves
        // System.Object as the one accepted type and is printed as "?".
        if (declared == objectClass || (expected[i] != nullptr && ScriptingClassIsSubclassOf(expected[i], declared)))
            continue;
        std::string text = FormatString("Script error(%s): %s.\n", className, methodName).c_str();
        text += "The function parameters have to be of type: ";
        for (int32_t j = 0; j < count; ++j)
        {
            if (j > 0)
                text += " and ";
            text += expected[j] != nullptr ? ScriptingClassName(expected[j]) : "?";
        }
        text += ".\nThe function will be ignored.";
        ReportScriptError(core::string(text.c_str()), object);
        return false;
    }
    return true;
}

namespace
{
// The fixed slots and the message slots of a class's record, each method checked against its slot's rule.
void FillMethodSlots(MonoScriptCache& record, ScriptingClassPtr klass, const Object* object)
{
    MonoScriptCache* cache = &record;

    // The count is read once so that the table size and the message loop below agree.
    const size_t messageCount = MessageKeyCount();
    // Slots start out empty, and an empty slot afterwards means that the class has no usable
    // method for it.
    cache->methods.resize_initialized(kFixedScriptMethodSlotCount + messageCount, ScriptingMethodRef());
    MethodsByName byName;
    CollectInstanceMethods(klass, byName);
    for (int32_t slot = 0; slot < kFixedScriptMethodSlotCount; ++slot)
    {
        // The name comparison cannot take a null pointer, so nameless rows must be skipped before
        // the lookup.
        if (s_Slots[slot].name == nullptr)
            continue;
        if (ScriptingMethodPtr method = Find(byName, s_Slots[slot].name))
            cache->methods[slot].method = CheckFixedSlot(slot, method, klass, object);
    }
    for (size_t i = 0; i < messageCount; ++i)
    {
        const MessageKey* key = MessageKeyAt(i);
        // A negative index must not reach the table: -1 would land on the last fixed slot, just
        // before the message slots.
        if (key == nullptr || (key->options & kMessageSendToScripts) == 0 || key->index < 0)
            continue;
        if (ScriptingMethodPtr method = Find(byName, key->name))
            cache->methods[kFixedScriptMethodSlotCount + key->index].method = CheckMessage(*key, method, klass, object);
    }
    // An order of 0 counts as not set, so the class's attribute may supply a default. An order
    // that came with the script takes precedence.
    if (cache->executionOrder == 0)
    {
        if (const ManagedAttributeManager* attributes = ManagedAttributeManagerInstance())
            cache->executionOrder = attributes->DefaultExecutionOrder(klass);
    }
}
} // namespace

// Returns a record that is not in the registry yet; the caller registers or frees it. The object
// is used for error reports. Construction is in place on labelled memory, so the record has to be
// freed through FreeCache and not with delete.
MonoScriptCache* BuildMonoScriptCache(ScriptingClassPtr klass, int32_t executionOrder, const Object* object)
{
    void* memory = AllocateWithLabel(sizeof(MonoScriptCache), 16, kMemScriptManager, kAllocateOptionNone, __FILE__, __LINE__);
    MonoScriptCache* cache = new (memory) MonoScriptCache();
    cache->scriptClass = klass;
    cache->key = ScriptCacheKey(klass);
    cache->executionOrder = executionOrder;
    cache->scriptType = Classify(klass);
    // Classes with a negative type get no method table and no default execution order, so check
    // the type before indexing methods.
    if (cache->scriptType >= 0)
        FillMethodSlots(*cache, klass, object);
    // Runs last so that listeners see the finished record. It also runs for a record that
    // AcquireMonoScriptCache drops afterwards because another thread registered the class first.
    GetEngineCallbacks().scriptClassBuilt.Invoke(*cache);
    return cache;
}

namespace
{
// The record must be out of the registry, or never have been in it, with no holder left. The field
// commands are detached and destroyed before the destructor runs.
void FreeCache(MonoScriptCache* cache)
{
    DestroyManagedFieldCommandCache(cache->fieldCommands.exchange(nullptr));
    cache->~MonoScriptCache();
    FreeWithLabel(cache, kMemScriptManager);
}
} // namespace

// The count is not raised, so the pointer is good only while some holder keeps the record. Use
// AcquireMonoScriptCache to keep it longer.
MonoScriptCache* FindScriptCache(int64_t key)
{
    std::lock_guard<std::mutex> lock(s_RegistryMutex);
    const auto found = Registry().find(key);
    return found != Registry().end() ? found->second : nullptr;
}

// The first record registered for a key stays. The returned pointer may therefore differ from the
// one passed in, which then remains the caller's to free. The count is not changed.
MonoScriptCache* RegisterScriptCache(MonoScriptCache* cache)
{
    std::lock_guard<std::mutex> lock(s_RegistryMutex);
    MonoScriptCache*& entry = Registry()[cache->key];
    if (entry == nullptr)
        entry = cache;
    return entry;
}

size_t ScriptCacheCount()
{
    std::lock_guard<std::mutex> lock(s_RegistryMutex);
    return Registry().size();
}

// Behaviours and scripts are loaded on the loading thread too, so a record can be acquired there while the main
// thread releases it. Finding a record and counting it up happen under the registry lock, and so do counting down
// and erasing: a record is never found once its last holder has let it go, and only the thread whose count reached
// 0 frees it. The build runs outside the lock; two threads that built one class at once keep the first registered.
MonoScriptCache* AcquireMonoScriptCache(ScriptingClassPtr klass, int32_t executionOrder, const Object* object)
{
    const int64_t key = ScriptCacheKey(klass);
    {
        std::lock_guard<std::mutex> lock(s_RegistryMutex);
        const auto found = Registry().find(key);
        if (found != Registry().end() && found->second != nullptr)
        {
            MonoScriptCache* cache = found->second;
            // The order belongs to the shared record, so a new one applies to all its holders.
            // With 100 stored, acquiring with 0 keeps 100 and acquiring with -50 changes it to
            // -50.
            if (executionOrder != 0)
                cache->executionOrder = executionOrder;
            cache->refCount.fetch_add(1, std::memory_order_acq_rel);
            return cache;
        }
    }
    // The mutex is not recursive, so building under it would hang if a scriptClassBuilt listener
    // looked up a record.
    MonoScriptCache* built = BuildMonoScriptCache(klass, executionOrder, object);
    MonoScriptCache* cache = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_RegistryMutex);
        // The registry is searched again because another thread may have added the class while the
        // lock was open.
        MonoScriptCache*& entry = Registry()[key];
        if (entry == nullptr)
            entry = built;
        cache = entry;
        if (cache != built && executionOrder != 0)
            cache->executionOrder = executionOrder;
        cache->refCount.fetch_add(1, std::memory_order_acq_rel);
    }
    // The losing record never entered the registry and has no holders, so it is freed directly,
    // without going through the count.
    if (cache != built)
        FreeCache(built);
    return cache;
}

void ReleaseMonoScriptCache(MonoScriptCache* cache)
{
    if (cache == nullptr)
        return;
    int32_t remaining = 0;
    {
        std::lock_guard<std::mutex> lock(s_RegistryMutex);
        remaining = cache->refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        // A count of 1 is the registry's own share. Going from 2 to 1 erases the entry and drops
        // that share in the same locked step, reaching 0; going from 3 to 2 leaves the entry in
        // place for the other holder.
        if (remaining == 1)
        {
            const auto found = Registry().find(cache->key);
            // The pointer is compared as well as the key, so a record that is not the registered
            // one cannot erase another's entry.
            if (found != Registry().end() && found->second == cache)
            {
                Registry().erase(found);
                remaining = cache->refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
            }
        }
    }
    // The count was taken under the lock into a local, so the decision does not read the record
    // again. Freeing can wait until the lock is open because the registry no longer leads to it.
    if (remaining == 0)
        FreeCache(cache);
}
