// The serialized fields of a script class as flat command lists, one per transfer key: a command per field (an array
// or list is one command; a nested serializable class or struct is a header command followed by its own fields'
// commands), built once per class into the class's MonoScriptCache and run against a managed object with a transfer.
// What each command does to a value is its converter table's operation (ManagedFieldConverterTable.h).
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstddef>
#include <cstdint>

struct MonoScriptCache;
struct ManagedFieldConverterTable;
struct CoreScriptingClasses;

// The transfer classes that visit managed fields, by the index of their converter table.
enum TransferKindId : uint8_t
{
    kTransferKindStreamRead = 1,
    kTransferKindSwappedStreamRead = 2,
    kTransferKindStreamWrite = 3,
    kTransferKindTypeTreeRead = 5,
    kTransferKindTypeTreeGenerate = 6,
    kTransferKindReferenceRemap = 7,
    kTransferKindJsonWrite = 8,
    kTransferKindJsonRead = 9,
};

struct ManagedTransferKey
{
    uint8_t kind = 0;
    uint8_t referencesOnly = 0;

    constexpr uint16_t Value() const { return static_cast<uint16_t>(kind | (referencesOnly << 8)); }
    constexpr bool operator==(const ManagedTransferKey& other) const { return Value() == other.Value(); }
};
constexpr ManagedTransferKey kKeyStreamRead{kTransferKindStreamRead, 0};
constexpr ManagedTransferKey kKeySwappedStreamRead{kTransferKindSwappedStreamRead, 0};
constexpr ManagedTransferKey kKeyStreamWrite{kTransferKindStreamWrite, 0};
constexpr ManagedTransferKey kKeyTypeTreeRead{kTransferKindTypeTreeRead, 0};
constexpr ManagedTransferKey kKeyTypeTreeGenerate{kTransferKindTypeTreeGenerate, 0};
constexpr ManagedTransferKey kKeyReferenceRemap{kTransferKindReferenceRemap, 1};

// ECMA-335 element type codes the builder tells fields apart by.
enum : int32_t
{
    kManagedTypeValueType = 17,
    kManagedTypeClass = 18,
    kManagedTypeGenericInstance = 21,
    kManagedTypeSzArray = 29,
};
// Meta flags the builder adds to fixed-size buffer commands.
enum : uint32_t { kManagedFieldFixedBufferFlag = 0x8000000 };

struct ManagedFieldCommand;
struct ManagedFieldRunContext;
typedef void (*ManagedFieldOperation)(const ManagedFieldCommand& command, ManagedFieldRunContext& context);

struct ManagedFieldInfo
{
    ScriptingFieldPtr field = nullptr;
    const char* fieldName = "";
    const char* typeClassName = "";
    ScriptingClassPtr fieldClass = nullptr;
    int32_t typeKind = 0;
    // From the start of a boxed object: the fields of value types count the 16-byte object header too.
    int32_t offset = 0;
    uint32_t metaFlags = 0;
    ScriptingClassPtr valueClass = nullptr;
    int32_t valueKind = 0;
    const char* elementClassName = nullptr;
    ManagedFieldOperation elementArrayOperation = nullptr;
    uint32_t nestedCount = 0;
    uint8_t isValueType = 0;
    // A List<T> field's item array and count fields with their offsets in the list, found once when the list is
    // built (null for other fields).
    ScriptingFieldPtr listItemsField = nullptr;
    ScriptingFieldPtr listSizeField = nullptr;
    int32_t listItemsOffset = 0;
    int32_t listSizeOffset = 0;
    // A field whose managed bytes are its stored ones (numbers, booleans, enums, the engine's plain structs) in a
    // kind that moves such fields in runs: its size. A plain run's header: the bytes its run stores from a position
    // that is a multiple of 4 (each value padded to 4).
    uint32_t plainBytes = 0;
};

struct ManagedFieldCommand
{
    ManagedFieldOperation operation = nullptr;
    ManagedFieldInfo info;
    ScriptingMethodPtr callbackMethod = nullptr;
    uint8_t beforeSerialize = 0;
    uint8_t afterDeserialize = 0;
};

struct ManagedFieldCommandList
{
    dynamic_array<ManagedFieldCommand> commands{kMemDynamicArray};
    uint8_t depthErrorReported = 0;
};

enum { kManagedFieldCommandCacheSlots = 9 };

struct ManagedFieldCommandCache
{
    struct Slot
    {
        ManagedTransferKey key;
        dynamic_array<ManagedFieldCommand> commands{kMemDynamicArray};
        // Where the object's top-level fields that hold other objects lie (strings, arrays, lists, nested classes,
        // references; the first kMaxHeldFields of them): a run asks for those objects before its first command, so
        // their cache misses overlap instead of following one another field by field.
        static constexpr uint32_t kMaxHeldFields = 12;
        uint32_t heldCount = 0;
        int32_t heldOffsets[kMaxHeldFields] = {};
    };
    uint32_t count = 0;
    Slot slots[kManagedFieldCommandCacheSlots];
};

// Where the fields a list visits live: a managed object (`isObject`), or storage holding a value type at `baseOffset`.
struct ManagedFieldTarget
{
    uint8_t isObject = 1;
    void* data = nullptr;
    ScriptingClassPtr klass = nullptr;
    int32_t baseOffset = -1;

    uint8_t* FieldAddress(int32_t offset) const
    {
        if (data == nullptr)
            return nullptr;
        uint8_t* base = static_cast<uint8_t*>(data);
        return isObject ? base + offset : base + baseOffset + offset - 16;
    }
};

struct ManagedArraySlot
{
    ScriptingArrayPtr array = nullptr;
    int32_t count = -1;
};

struct ManagedFieldIterator
{
    const ManagedFieldCommand* first = nullptr;
    const ManagedFieldCommand* current = nullptr;
    const ManagedFieldCommand* end = nullptr;
};

struct ManagedFieldRunContext
{
    ManagedFieldTarget target;
    ManagedFieldIterator* iterator = nullptr;
    void* transfer = nullptr;
    ManagedArraySlot* slot = nullptr;
};

// Access to a T[] or List<T> field: the field that holds the array and the object that holds that field.
// The count field of a list: the field declared right after its item array.
ScriptingFieldPtr ManagedListSizeField(ScriptingClassPtr listClass, ScriptingFieldPtr items);
struct ManagedArrayFieldAccessor
{
    bool isList = false;
    ScriptingFieldPtr itemField = nullptr;
    // A list's count field.
    ScriptingFieldPtr sizeField = nullptr;
    // Where the item field, the list's count field and the list field lie in their objects.
    int32_t itemOffset = 0;
    int32_t sizeOffset = 0;
    int32_t listOffset = 0;
    ManagedFieldTarget itemTarget;
    ScriptingFieldPtr listField = nullptr;
    ManagedFieldTarget ownerTarget;
    ScriptingClassPtr elementClass = nullptr;

    void Init(const ManagedFieldTarget& target, const ManagedFieldInfo& info);
    ManagedArraySlot GetArray() const;
    void SetArray(const ManagedArraySlot& slot) const;
    ScriptingClassPtr ElementClass() const { return elementClass; }
};

// The fields of the object through the script class's list of the transfer's key (a temporary list when the cache
// has none). The transfer entry points for each transfer class are in TransferManagedObjectFields.h.
void TransferManagedObjectFieldsWithKey(ManagedTransferKey key, void* transfer, ScriptingObjectPtr object,
                                        ScriptingClassPtr scriptClass, MonoScriptCache* cache);

// Null for a null record; builds and installs the record's cache on first use (one compare-and-swap; a thread that
// loses the race destroys its own); the list of an equal key, or null.
const dynamic_array<ManagedFieldCommand>* GetCachedCommandList(MonoScriptCache* record, ManagedTransferKey key,
                                                               bool& depthErrorReported);
// The same, the whole slot (its list and the offsets of the fields that hold objects).
const ManagedFieldCommandCache::Slot* GetCachedCommandSlot(MonoScriptCache* record, ManagedTransferKey key,
                                                           bool& depthErrorReported);
// The offsets of the top-level fields in `commands` whose values are objects, into the slot.
void FindHeldFieldOffsets(ManagedFieldCommandCache::Slot& slot);
ManagedFieldCommandCache* CreateManagedFieldCommandCache(ScriptingClassPtr klass, bool& depthErrorReported);
void DestroyManagedFieldCommandCache(ManagedFieldCommandCache* cache);

// Functions every new cache calls after the engine's five lists (the JSON module's two keys come through one).
typedef void (*ManagedFieldCommandCacheExtension)(ScriptingClassPtr klass, ManagedFieldCommandCache& cache,
                                                  bool& depthErrorReported);
void RegisterCommandCacheExtension(ManagedFieldCommandCacheExtension extension);
void UnregisterCommandCacheExtension(ManagedFieldCommandCacheExtension extension);
// Builds the key's list into the cache's next slot.
void BuildCommandListForKey(ManagedTransferKey key, ScriptingClassPtr klass, ManagedFieldCommandCache& cache,
                            bool& depthErrorReported);
// A top-level walk of the class (callbacks included) at depth 0 into `list`.
void BuildManagedFieldCommandList(ManagedTransferKey key, ScriptingClassPtr klass, ManagedFieldCommandList& list);

bool IsSerializableManagedClass(ScriptingClassPtr klass);

// Inline: a transfer of one object runs its list once, so the loop's set-up is part of every object's cost.
inline void RunManagedFieldCommands(const ManagedFieldCommand* commands, size_t count, void* transfer,
                                    const ManagedFieldTarget& target)
{
    ManagedFieldIterator iterator;
    iterator.first = commands;
    iterator.current = commands;
    iterator.end = commands + count;
    ManagedFieldRunContext context;
    context.target = target;
    context.iterator = &iterator;
    context.transfer = transfer;
    while (iterator.current < iterator.end)
    {
        const ManagedFieldCommand& command = *iterator.current;
        ++iterator.current;
        command.operation(command, context);
    }
}
// The object in the field, or a new one of the field's class (constructor run; stored when `store`).
ManagedFieldTarget GetOrCreateManagedFieldObject(ScriptingFieldPtr field, ScriptingClassPtr fieldClass,
                                                 const ManagedFieldTarget& target, bool store);
// Runs the `count` commands after the current one against `target`, then moves the outer iterator past them.
void RunNestedManagedFieldCommands(ManagedFieldRunContext& context, uint32_t count, const ManagedFieldTarget& target);
// The nested-class header's operation, the same in every kind.
// The target a nested field's commands run on: its object (made and stored when null), a struct addressed inside the
// current target, or, without a current target, a scratch instance of a struct so its fields are still transferred.
ManagedFieldTarget NestedManagedFieldTarget(const ManagedFieldInfo& info, const ManagedFieldTarget& current);
void TransferNestedManagedObject(const ManagedFieldCommand& command, ManagedFieldRunContext& context);
// Two or more plain fields in a row become a run: a header (the kind's plain-run operation, `nestedCount` the fields,
// `info.plainBytes` their stored bytes) followed by the fields' own commands, which stay in the list with their
// operations. The header moves the run's values in one pass where it can and runs the fields' commands where it
// cannot; either way the iterator ends past them. Inside nested blocks the same, the blocks' counts grown by their
// run headers. Runs are cut at kMaxPlainRunBytes, so a run mostly fits in what is left of a 256-byte block.
constexpr uint32_t kMaxPlainRunBytes = 64;
// The list with its plain runs made (nothing changes without a plain-run operation).
void MakePlainRuns(dynamic_array<ManagedFieldCommand>& commands, ManagedFieldOperation plainRun);
// Whether the command is a plain run's header.
inline bool IsPlainRunHeader(const ManagedFieldCommand& command)
{
    return command.info.field == nullptr && command.info.plainBytes != 0;
}
// The array and list command's operation: takes the slot, runs the element operation, stores a changed slot.
void TransferManagedArrayField(const ManagedFieldCommand& command, ManagedFieldRunContext& context);
// The same without the store: the field is only visited (a missing array has the count -1).
void VisitManagedArrayField(const ManagedFieldCommand& command, ManagedFieldRunContext& context);
// Runs a callback command's method on the target (the object, or the value in place); its exception is handled as
// every managed call's.
void CallSerializationCallback(const ManagedFieldCommand& command, const ManagedFieldTarget& target);
