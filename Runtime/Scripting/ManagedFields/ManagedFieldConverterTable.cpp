// The converter table registry, the entries every table lists and the value routines the kinds share.
#include "Runtime/Scripting/ManagedFields/ManagedFieldConverterTable.h"

#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PersistentObjectHooks.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Scripting/ManagedFields/GUIStyle.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedFields/ManagedFieldKinds.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingMethodSearch.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTreeConverters.h"

namespace
{
enum : int32_t
{
    kElementInt64 = 10,
    kElementUInt64 = 11,
};

typedef dynamic_array<ManagedFieldConverterTable*> TableRegistry;

// The tables by kind: a runtime static, made when the runtime initialises (or at its first use, if that comes
// earlier) and freed with its tables at the runtime's clean-up, so a later run of the runtime in the same process
// starts with none. Main thread: the tables are made at start-up, before any script object is read.
TableRegistry* s_Registry = nullptr;

TableRegistry& Registry()
{
    if (s_Registry == nullptr)
        s_Registry = VELMO_NEW(TableRegistry, kMemSerialization)(kMemSerialization);
    return *s_Registry;
}

void InitializeConverterTableRegistry(void*)
{
    Registry();
}

void CleanupConverterTableRegistry(void*)
{
    DestroyManagedFieldConverterTables();
}

RegisterRuntimeInitializeAndCleanup s_ConverterTableRegistration(&InitializeConverterTableRegistry, &CleanupConverterTableRegistry, 0);

struct EntryFlags
{
    uint32_t metaFlags;
    uint32_t holdsReferences;
};

ScriptingClassPtr EntryClass(ManagedFieldValueType type, const CommonScriptingClasses& common, const CoreScriptingClasses& core)
{
    switch (type)
    {
        case kManagedInt32: return common.int32Class;
        case kManagedBoolean: return common.booleanClass;
        case kManagedSingle: return common.singleClass;
        case kManagedString: return common.stringClass;
        case kManagedVector3: return core.vector3;
        case kManagedVector2: return core.vector2;
        case kManagedQuaternion: return core.quaternion;
        case kManagedColor: return core.color;
        case kManagedBounds: return core.bounds;
        case kManagedByte: return common.byteClass;
        case kManagedInt16: return common.int16Class;
        case kManagedInt64: return common.int64Class;
        case kManagedChar: return common.charClass;
        case kManagedVector4: return core.vector4;
        case kManagedRect: return core.rect;
        case kManagedMatrix4x4: return core.matrix4x4;
        case kManagedColor32: return core.color32;
        case kManagedLayerMask: return core.layerMask;
        case kManagedPropertyName: return core.propertyName;
        case kManagedAnimationCurve: return core.animationCurve;
        case kManagedGradient: return core.gradient;
        case kManagedRectOffset: return core.rectOffset;
        case kManagedSByte: return common.sbyteClass;
        case kManagedUInt16: return common.uint16Class;
        case kManagedUInt32: return common.uint32Class;
        case kManagedUInt64: return common.uint64Class;
        case kManagedDouble: return common.doubleClass;
        // The style is the immediate-mode GUI module's: listed only while that module's interface answers.
        case kManagedGUIStyle: return GetIMGUIInterface() != nullptr ? FindEngineClassByName("GUIStyle") : nullptr;
        default: return nullptr;
    }
}

EntryFlags FlagsOf(ManagedFieldValueType type)
{
    switch (type)
    {
        case kManagedBoolean: return {0x100, 0};
        case kManagedChar: return {0x2000000, 0};
        case kManagedGUIStyle: return {0, 1};
        default: return {0, 0};
    }
}

} // namespace

// A later scripting start fills the kind's table again (its classes may have changed); commands keep pointers to
// operations only, so lists built before stay valid.
void CreateManagedFieldConverterTable(TransferKindId kind, const ManagedFieldKindOperations& operations)
{
    ManagedFieldConverterTable* table = GetManagedFieldConverterTable(ManagedTransferKey{kind, 0});
    if (table == nullptr)
        table = VELMO_NEW(ManagedFieldConverterTable, kMemSerialization)();
    RegisterManagedFieldConverters(*table, operations);
    SetManagedFieldConverterTable(kind, table);
}

void RegisterManagedFieldConverters(ManagedFieldConverterTable& table, const ManagedFieldKindOperations& operations)
{
    table.entries.clear();
    const CommonScriptingClasses empty;
    const ScriptingManager* manager = ScriptingManagerInstance();
    const CommonScriptingClasses& common = manager != nullptr ? manager->CommonClasses() : empty;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    for (int32_t i = 0; i < kManagedFieldValueTypeCount; ++i)
    {
        const ManagedFieldValueType type = static_cast<ManagedFieldValueType>(i);
        ManagedFieldConverter entry;
        entry.managedClass = EntryClass(type, common, core);
        if (type == kManagedGUIStyle && entry.managedClass == nullptr)
            continue;
        entry.transferField = operations.values[i].transferField;
        entry.transferArray = operations.values[i].transferArray;
        entry.transferFixedBuffer = operations.values[i].transferFixedBuffer;
        entry.transferArrayField = operations.values[i].transferArrayField;
        entry.plainBytes = operations.values[i].plainBytes;
        entry.metaFlags = FlagsOf(type).metaFlags;
        entry.holdsReferences = FlagsOf(type).holdsReferences;
        table.entries.push_back(entry);
    }
    table.invokeCallback = operations.invokeCallback;
    table.transferArrayField = operations.transferArrayField;
    table.transferPlainRun = operations.transferPlainRun;
    table.nestedClassEntry = ManagedFieldConverter();
    table.nestedClassEntry.transferField = operations.nestedClass.transferField;
    table.nestedClassEntry.transferArray = operations.nestedClass.transferArray;
    table.objectReferenceEntry = ManagedFieldConverter();
    table.objectReferenceEntry.managedClass = core.object;
    table.objectReferenceEntry.transferField = operations.objectReference.transferField;
    table.objectReferenceEntry.transferArray = operations.objectReference.transferArray;
    table.objectReferenceEntry.holdsReferences = 1;
}

void SetManagedFieldConverterTable(uint8_t kind, ManagedFieldConverterTable* table)
{
    TableRegistry& registry = Registry();
    while (registry.size() <= kind)
        registry.push_back(nullptr);
    registry[kind] = table;
}

ManagedFieldConverterTable* GetManagedFieldConverterTable(ManagedTransferKey key)
{
    if (s_Registry == nullptr)
        return nullptr;
    const TableRegistry& registry = *s_Registry;
    return key.kind < registry.size() ? registry[key.kind] : nullptr;
}

void DestroyManagedFieldConverterTables()
{
    if (s_Registry == nullptr)
        return;
    for (ManagedFieldConverterTable* table : *s_Registry)
        if (table != nullptr)
            VELMO_DELETE(table, kMemSerialization);
    VELMO_DELETE(s_Registry, kMemSerialization);
    s_Registry = nullptr;
}

void CreateManagedFieldConverterTables()
{
    // Fields read by name convert stored numbers through the serializer's own table: it must be filled before the
    // first stored script object is read, not only where a test asks for it.
    RegisterConverter();
    CreateManagedFieldConverterTable(kTransferKindStreamRead, StreamReadFieldOperations());
    CreateManagedFieldConverterTable(kTransferKindSwappedStreamRead, SwappedStreamReadFieldOperations());
    CreateManagedFieldConverterTable(kTransferKindStreamWrite, StreamWriteFieldOperations());
    CreateManagedFieldConverterTable(kTransferKindTypeTreeGenerate, TypeTreeGenerateFieldOperations());
    CreateManagedFieldConverterTable(kTransferKindReferenceRemap, ReferenceRemapFieldOperations());
    CreateManagedFieldConverterTable(kTransferKindTypeTreeRead, TypeTreeReadFieldOperations());
}

const ManagedFieldConverter* FindManagedFieldConverter(const ManagedFieldConverterTable& table, ScriptingClassPtr klass,
                                                       ScriptingFieldPtr field, const CoreScriptingClasses& core)
{
    if (klass == nullptr)
        return nullptr;
    if (ScriptingClassIsEnum(klass))
    {
        ScriptingTypePtr underlying = EmbedApiClassUnderlyingType(klass);
        const int32_t kind = underlying != nullptr ? ScriptingTypeKind(underlying) : 0;
        if (kind == kElementInt64 || kind == kElementUInt64)
        {
            VELMO_LOG_ERROR(ScriptingUnsupportedEnumMessage(field).c_str());
            return nullptr;
        }
        if (underlying != nullptr)
            klass = ScriptingClassFromTypeDescriptor(underlying);
    }
    for (const ManagedFieldConverter& entry : table.entries)
        if (entry.managedClass == klass && klass != nullptr)
            return &entry;
    if (ScriptingTypeKind(ScriptingClassGetType(klass)) == kManagedTypeClass && ScriptingClassHasParent(klass, core.object))
        return &table.objectReferenceEntry;
    return nullptr;
}

ScriptingObjectPtr InstanceIdToScriptingObject(int32_t instanceID, uint32_t options, ScriptingClassPtr expected)
{
    if (instanceID == 0)
        return nullptr;
    const bool threaded = (options & kTransferThreadedReferenceResolution) != 0;
    Object* object = ResolveInstanceID(instanceID, threaded);
    if (object == nullptr)
        return nullptr;
    ScriptingObjectPtr wrapper = ScriptingWrapperForObject(object);
    // A behaviour a loading thread's lookup produced unread has no instance yet (it is made when its script is
    // read): read now, as a scene's reference into a shared file not loaded yet reaches a prefab's component.
    if (wrapper == nullptr && threaded && object->IsWrapperOwnedByScript() && ReadReferencedObjectNow(instanceID) == object)
        wrapper = ScriptingWrapperForObject(object);
    if (wrapper == nullptr)
        wrapper = ManagedHandleTarget(object->GetManagedObjectHandle());
    // A stored reference names an object of any class: one the field cannot hold is not stored.
    if (wrapper == nullptr || (expected != nullptr && !ScriptingClassHasParent(ScriptingObjectGetClass(wrapper), expected)))
        return nullptr;
    return wrapper;
}

void* ManagedWrappedNativeValue(ScriptingObjectPtr object)
{
    return object != nullptr ? ScriptingObjectToNative(object) : nullptr;
}

ScriptingObjectPtr ManagedRectOffsetSourceStyle(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return nullptr;
    return *reinterpret_cast<ScriptingObjectPtr const*>(reinterpret_cast<const uint8_t*>(object) + kRectOffsetSourceStyleOffset);
}

RectOffset* ManagedRectOffsetValue(ScriptingObjectPtr object)
{
    ScriptingObjectPtr style = ManagedRectOffsetSourceStyle(object);
    if (style != nullptr && ScriptingObjectToNative(style) == nullptr)
        return nullptr;
    return static_cast<RectOffset*>(ScriptingObjectToNative(object));
}

void CallGUIStyleOnAfterDeserialize(ScriptingObjectPtr style)
{
    if (style == nullptr)
        return;
    ScriptingMethodPtr method = FindMethodInClassHierarchy(ScriptingObjectGetClass(style), "InternalOnAfterDeserialize", 0);
    if (method != nullptr)
        ScriptingMethodCall::OnObject(style, method).Invoke(nullptr);
}

bool ReplaceManagedArraySlot(ManagedArraySlot& slot, ScriptingClassPtr elementClass, int32_t count)
{
    ScriptingArrayPtr array = elementClass != nullptr ? ScriptingArrayNew(elementClass, 0, count) : nullptr;
    if (array == nullptr)
        return false;
    slot.array = array;
    slot.count = count;
    return true;
}

ManagedFieldTarget ManagedArrayElementTarget(const ManagedArraySlot& slot, bool haveArray, ScriptingClassPtr elementClass,
                                             int32_t index)
{
    ManagedFieldTarget target;
    target.klass = elementClass;
    if (!haveArray)
        return target;
    if (ScriptingClassIsValueType(elementClass))
    {
        const size_t elementSize = static_cast<size_t>(ScriptingClassValueSize(elementClass));
        target.isObject = 0;
        target.data = slot.array;
        target.baseOffset = static_cast<int32_t>(kScriptingArrayDataOffset + static_cast<size_t>(index) * elementSize);
    }
    else
    {
        ScriptingObjectPtr* element = ScriptingArrayObjectAddress(slot.array, static_cast<size_t>(index));
        if (*element == nullptr)
            *element = ScriptingObjectNewLogged(elementClass);
        target.data = *element;
    }
    return target;
}
