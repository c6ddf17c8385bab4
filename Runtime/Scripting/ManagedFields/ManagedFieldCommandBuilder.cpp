// Which fields of a script class are serialized, and the flat command list that visits them for one transfer key.
#include "Runtime/Scripting/ManagedFields/ManagedFieldCommands.h"

#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedFields/ManagedFieldConverterTable.h"
#include "Runtime/Scripting/ManagedFields/ManagedFieldTransferEntry.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Serialize/FormerNameTable.h"

#include "Libraries/libcorvan/vm/CustomAttributes.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{
// Turns a script class into a flat command list by walking its base classes first, then its own
// fields, and choosing an operation for each accepted field from the key's converter table. Nested
// classes and arrays of them are walked into a separate list and spliced in behind a header whose
// nestedCount says how many commands it owns, so readers can enter or step over the block. The
// finished list gets its neighbouring plain fields grouped into runs and is kept, per key, in a
// cache hung on the script's record. Transfers use that cache first and build a temporary list
// when it does not serve them. A depth-error flag travels through the nested walks and from key to
// key, so one cyclic class does not repeat its warning for each of them.
enum : uint32_t
{
    // Depth counts from 0 for the script class's own fields, so class, array and list fields are
    // accepted at depths 0 to 7 and refused from 8 on.
    kDepthLimit = 8,
    kFieldStatic = 0x10,
    kFieldInitOnly = 0x20,
    kFieldNotSerialized = 0x80,
    // The low three bits hold one access value, not separate flags, so public is tested by masking
    // and comparing with 6, never by testing a bit.
    kFieldAccessMask = 7,
    kFieldPublic = 6,
    kTypeAbstract = 0x80,
    kTypeInterface = 0x20,
    kTypeSerializable = 0x2000,
    kTypeKindGenericParameter = 19,
    kTypeKindGenericMethodParameter = 30,
};

// One field while it is being judged and turned into commands. It lives on the stack of the loop
// that visits the class's fields, so a pointer to it holds only while that walk, and the nested
// walks it starts, are running.
struct ManagedFieldEntry
{
    ScriptingFieldPtr field = nullptr;
    ScriptingClassPtr fieldClass = nullptr;
    ScriptingTypePtr fieldType = nullptr;
    int32_t typeKind = 0;
    uint32_t attributes = 0;
    const char* name = "";
    // Cleared by the serializability test, then filled from the converter. It has to be complete
    // before InfoFromEntry copies it into a command.
    uint32_t metaFlags = 0;
    uint32_t depth = 0;
    // The field whose nested class is being walked. Null for the script class's own fields and for
    // fields met in a base-class walk.
    const ManagedFieldEntry* parent = nullptr;
};

// The settings of one walk, copied and adjusted for each step. A base walk changes only klass, so
// inherited fields keep the depth and owner name of the derived class; a nested walk changes
// klass, depth and ownerName.
struct ManagedClassWalk
{
    ScriptingClassPtr klass;
    const CoreScriptingClasses* core;
    uint32_t depth;
    ManagedTransferKey key;
    const ManagedFieldConverterTable* table;
    // The type name the reader looks former names up under: the script class for its own fields and its bases',
    // the nested class for a nested record's.
    const char* ownerName;
};

// Declared ahead because WalkNestedClass and this function call each other.
void BuildManagedFieldCommands(const ManagedClassWalk& walk, ManagedFieldCommandList& list, bool isBaseWalk,
                               const ManagedFieldEntry* parent);

// The owner is the class that declares the field, so an inherited field is shown under its base.
// Field x of class C in namespace N gives "N::C.x", and without a namespace "C.x".
core::string ManagedFieldDisplayName(const ManagedFieldEntry& entry)
{
    ScriptingClassPtr owner = ScriptingFieldParent(entry.field);
    const char* namespaze = ScriptingClassNamespace(owner);
    if (namespaze == nullptr || namespaze[0] == '\0')
        return FormatString("%s.%s", ScriptingClassName(owner), entry.name);
    return FormatString("%s::%s.%s", namespaze, ScriptingClassName(owner), entry.name);
}

// A field renamed in code keeps reading data stored under its old names: each former name its attributes give is
// entered in the former-name table for the type the reader is in when it meets the field.
void RegisterFormerNames(const ManagedClassWalk& walk, const ManagedFieldEntry& entry)
{
    const ScriptingClassPtr attributeClass = walk.core->formerlySerializedAsAttribute;
    // Without the attribute there is nothing to enter, so most of the work below is reached only
    // by fields that were marked as renamed.
    if (attributeClass == nullptr || walk.ownerName == nullptr || !ScriptingFieldHasAttribute(walk.klass, entry.field, attributeClass))
        return;
    const CustomAttributeCacheRecord* attributes = corvan::vm::AttributeCacheForIndex(entry.field->custom_attribute_index);
    const ScriptingFieldPtr previousName = ScriptingClassFieldByName(attributeClass, "previousName");
    if (attributes == nullptr || previousName == nullptr)
        return;
    for (int32_t i = 0; i < attributes->count; ++i)
    {
        CorvanObject* attribute = attributes->attributes[i];
        // The cache record holds the field's attributes of every class, and the raw read below is
        // valid only for an object of attributeClass, because the offset is that of its
        // previousName field.
        if (attribute == nullptr || attribute->klass != attributeClass)
            continue;
        auto* text = *reinterpret_cast<ScriptingStringPtr*>(reinterpret_cast<char*>(attribute) + ScriptingFieldOffset(previousName));
        if (text == nullptr)
            continue;
        const core::string former = ManagedStringRefToUtf8(text);
        // An empty name, or one equal to the present name, would map nothing and is left out.
        if (!former.empty() && former != entry.name)
            RegisterRenamedField(walk.ownerName, former.c_str(), entry.name);
    }
}

// Writes the chain from the refused field outwards by following the parent links, one line per
// entry, and logs it as a warning.
void ReportDepthLimit(const ManagedFieldEntry& refused)
{
    core::string lines(kMemString);
    // The refused field gets number 8, its parent 7, and so on down until an entry has no parent.
    // The message itself names the limit as 7, the deepest accepted level.
    int32_t number = static_cast<int32_t>(kDepthLimit);
    for (const ManagedFieldEntry* entry = &refused; entry != nullptr; entry = entry->parent, --number)
        lines += FormatString("%i: %s\n", number, ManagedFieldDisplayName(*entry).c_str());
    const core::string message = FormatString(
        "Serialization depth limit %i exceeded at '%s'. There may be an object composition cycle in one or more of "
        "your serialized classes.\n\nSerialization hierarchy:\n%s",
        static_cast<int32_t>(kDepthLimit) - 1, ManagedFieldDisplayName(refused).c_str(), lines.c_str());
    int32_t instanceID = 0;
    // The script object is looked up on the main thread only. On other threads, or when no script
    // is found, the warning goes out with instance id 0.
    if (CurrentThreadIsMainThread())
        if (ScriptingManager* manager = ScriptingManagerInstance())
            if (MonoScript* script = FindScriptByClass(manager->Scripts(), ScriptingFieldParent(refused.field)))
                instanceID = script->GetInstanceID();
    ReportLogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, instanceID);
}

// Applies the refusals first (attributes, dictionaries, delegates, self-nesting, depth, name), so
// being public or marked for serialization cannot bring such a field back. It also resets the
// entry's meta flags and may report the depth limit through the list.
bool IsSerializableManagedField(ManagedFieldCommandList& list, ScriptingClassPtr klass, ManagedFieldEntry& entry,
                                const CoreScriptingClasses& core)
{
    entry.metaFlags = 0;
    if ((entry.attributes & (kFieldStatic | kFieldInitOnly | kFieldNotSerialized)) != 0)
        return false;
    if (entry.fieldClass == nullptr || ScriptingClassIsCorlibDictionary(entry.fieldClass))
        return false;
    if (entry.typeKind == kManagedTypeClass)
    {
        const ScriptingClassPtr multicast = ScriptingManagerInstance() != nullptr
                                                ? ScriptingManagerInstance()->CommonClasses().multicastDelegateClass
                                                : nullptr;
        if (multicast != nullptr && ScriptingClassHasParent(entry.fieldClass, multicast))
            return false;
        // A class holding a field of its own type would nest without end: with class Node { Node
        // next; } the field next is dropped here without a warning. Classes below core.object are
        // let through. A longer cycle, A holding B holding A, passes this test and is stopped by
        // the depth limit.
        if (entry.fieldClass == ScriptingFieldParent(entry.field) && !ScriptingClassHasParent(entry.fieldClass, core.object))
            return false;
    }
    // Only kinds that can lead back to their own class are refused. An int or a struct at depth 8
    // is still accepted, and the struct's fields are then at depth 9, which is why the test is "at
    // least" and not "equal".
    if (entry.depth >= kDepthLimit &&
        (entry.typeKind == kManagedTypeClass || entry.typeKind == kManagedTypeSzArray ||
         ScriptingClassIsCorlibList(entry.fieldClass)))
    {
        if (list.depthErrorReported == 0)
        {
            ReportDepthLimit(entry);
            list.depthErrorReported = 1;
        }
        return false;
    }
    if (strchr(entry.name, '.') != nullptr)
        return false;
    // A public field needs no attribute, and serializePrivateVariables on the walked class opens
    // its non-public fields as well. Otherwise the field itself must carry the serializeField
    // attribute.
    if ((entry.attributes & kFieldAccessMask) == kFieldPublic || ScriptingClassHasAttribute(klass, core.serializePrivateVariables))
        return true;
    return ScriptingFieldHasAttribute(klass, entry.field, core.serializeField);
}

ManagedFieldInfo InfoFromEntry(const ManagedFieldEntry& entry)
{
    ManagedFieldInfo info;
    info.field = entry.field;
    info.fieldName = entry.name;
    info.typeClassName = ScriptingClassName(entry.fieldClass);
    info.fieldClass = entry.fieldClass;
    info.typeKind = entry.typeKind;
    info.offset = ScriptingFieldOffset(entry.field);
    info.metaFlags = entry.metaFlags;
    // The value's class and kind start out equal to the field's. For arrays and lists
    // AppendArrayCommands replaces them with those of the element.
    info.valueClass = entry.fieldClass;
    info.valueKind = entry.typeKind;
    info.isValueType = ScriptingClassIsValueType(entry.fieldClass) ? 1 : 0;
    return info;
}

// Splices a nested list in behind its header. The count covers the whole flat block, inner headers
// included: a class with an int and a struct of two floats gives int, struct header, float, float,
// so nestedCount is 4. The header is taken by value so that the count can be set here.
void AppendNested(ManagedFieldCommandList& list, ManagedFieldCommand header, const ManagedFieldCommandList& nested)
{
    list.depthErrorReported |= nested.depthErrorReported;
    header.info.nestedCount = static_cast<uint32_t>(nested.commands.size());
    list.commands.push_back(header);
    for (const ManagedFieldCommand& command : nested.commands)
        list.commands.push_back(command);
}

// A top-level walk of a nested class at the entry's depth + 1, starting from the outer list's depth flag.
void WalkNestedClass(const ManagedClassWalk& walk, ScriptingClassPtr nestedClass, const ManagedFieldEntry& entry,
                     ManagedFieldCommandList& list, ManagedFieldCommandList& nested)
{
    // Starting from the outer flag keeps the nested walk from reporting again. The caller must
    // merge the flag back, also when it throws the nested list away.
    nested.depthErrorReported = list.depthErrorReported;
    ManagedClassWalk inner = walk;
    inner.klass = nestedClass;
    inner.depth = entry.depth + 1;
    inner.ownerName = ScriptingClassName(nestedClass);
    // This is not a base walk, so the nested class gets its own callback commands. The entry is
    // passed as parent and must outlive the call.
    BuildManagedFieldCommands(inner, nested, false, &entry);
}

// Returns true as soon as the field is an array or a list, even if no command was made. That stops
// the caller from going on to treat a list with unusable elements as an ordinary nested class.
bool AppendArrayCommands(const ManagedClassWalk& walk, ManagedFieldEntry& entry, ManagedFieldCommandList& list)
{
    const bool isArray = entry.typeKind == kManagedTypeSzArray;
    if (!isArray && !ScriptingClassIsCorlibList(entry.fieldClass))
        return false;
    ScriptingTypePtr elementType = nullptr;
    ScriptingFieldPtr items = nullptr;
    if (isArray)
        elementType = ScriptingClassElementType(entry.fieldClass);
    else if ((items = ScriptingListItemsField(entry.fieldClass)) != nullptr)
        elementType = ScriptingClassElementType(ScriptingClassFromTypeDescriptor(ScriptingFieldType(items)));
    ScriptingClassPtr elementClass = elementType != nullptr ? ScriptingClassFromTypeDescriptor(elementType) : nullptr;
    if (elementClass == nullptr)
        return true;
    const int32_t elementKind = ScriptingTypeKind(elementType);
    ManagedFieldCommand command;
    command.operation = walk.table->transferArrayField;
    command.info = InfoFromEntry(entry);
    command.info.valueClass = elementClass;
    command.info.valueKind = elementKind;
    if (items != nullptr)
    {
        command.info.listItemsField = items;
        command.info.listItemsOffset = ScriptingFieldOffset(items);
        // If the size field is not found it stays null, and the in-place path of
        // TransferManagedArrayFieldWith then leaves the list to the accessor.
        command.info.listSizeField = ManagedListSizeField(entry.fieldClass, items);
        if (command.info.listSizeField != nullptr)
            command.info.listSizeOffset = ScriptingFieldOffset(command.info.listSizeField);
    }
    const ManagedFieldConverter* converter = FindManagedFieldConverter(*walk.table, elementClass, entry.field, *walk.core);
    if (converter != nullptr)
        command.info.metaFlags |= converter->metaFlags;
    if (converter != nullptr && converter->transferArray != nullptr)
    {
        command.info.elementArrayOperation = converter->transferArray;
        // Replaces the general array operation with the converter's own one, where it has one. The
        // element operation is set all the same, because the accessor path runs the command's own.
        if (converter->transferArrayField != nullptr)
            command.operation = converter->transferArrayField;
        // A references-only key skips arrays whose elements cannot hold a reference, such as those
        // whose converter has holdsReferences 0, but still reports the field as handled.
        if (walk.key.referencesOnly == 0 || converter->holdsReferences != 0)
            list.commands.push_back(command);
        return true;
    }
    // From here on the elements must be walkable classes or structs. An array of arrays without an
    // array converter stops here and is not serialized, as its element kind is neither.
    if ((elementKind != kManagedTypeValueType && elementKind != kManagedTypeClass) || !IsSerializableManagedClass(elementClass))
        return true;
    ManagedFieldCommandList nested;
    WalkNestedClass(walk, elementClass, entry, list, nested);
    // With a references-only key an empty block has nothing to visit and is dropped, though its
    // depth flag is kept. A callback is a command too, so a nested class that has one is not
    // empty.
    if (walk.key.referencesOnly != 0 && nested.commands.empty())
    {
        list.depthErrorReported |= nested.depthErrorReported;
        return true;
    }
    command.info.elementArrayOperation = walk.table->nestedClassEntry.transferArray;
    command.info.elementClassName = ScriptingClassName(elementClass);
    AppendNested(list, command, nested);
    return true;
}

// Handles C# fixed-size buffers, which appear as a generated struct with the element as its
// FixedElementField. Once the attribute is recognised the answer is true, with or without a
// command, so that the generated struct is never walked as a nested class.
bool AppendFixedBufferCommand(const ManagedClassWalk& walk, ManagedFieldEntry& entry, ManagedFieldCommandList& list)
{
    ScriptingManager* manager = ScriptingManagerInstance();
    const ScriptingClassPtr fixedBuffer = manager != nullptr ? manager->CommonClasses().fixedBufferAttributeClass : nullptr;
    if (entry.typeKind != kManagedTypeValueType || entry.parent == nullptr || fixedBuffer == nullptr ||
        !ScriptingFieldHasAttribute(ScriptingFieldParent(entry.field), entry.field, fixedBuffer))
        return false;
    ScriptingFieldPtr element = ScriptingClassFieldByName(entry.fieldClass, "FixedElementField");
    ScriptingClassPtr elementClass = element != nullptr ? ScriptingClassFromTypeDescriptor(ScriptingFieldType(element)) : nullptr;
    for (const ManagedFieldConverter& converter : walk.table->entries)
    {
        // The null test keeps a missing element class from matching a converter that has no
        // managed class.
        if (converter.managedClass != elementClass || elementClass == nullptr)
            continue;
        if (converter.transferFixedBuffer == nullptr)
            return true;
        ManagedFieldCommand command;
        command.operation = converter.transferFixedBuffer;
        command.info = InfoFromEntry(entry);
        command.info.metaFlags |= converter.metaFlags | kManagedFieldFixedBufferFlag;
        list.commands.push_back(command);
        return true;
    }
    return true;
}

// The order of the attempts matters: arrays and lists, fixed buffers, a converter for the field's
// class, and last a nested walk. A type with its own field converter is therefore not opened up
// field by field.
void AppendManagedFieldCommands(const ManagedClassWalk& walk, ManagedFieldEntry& entry, ManagedFieldCommandList& list)
{
    if (AppendArrayCommands(walk, entry, list) || AppendFixedBufferCommand(walk, entry, list))
        return;
    const ManagedFieldConverter* converter = FindManagedFieldConverter(*walk.table, entry.fieldClass, entry.field, *walk.core);
    if (converter != nullptr && converter->transferField != nullptr)
    {
        entry.metaFlags |= converter->metaFlags;
        if (walk.key.referencesOnly != 0 && converter->holdsReferences == 0)
            return;
        ManagedFieldCommand command;
        command.operation = converter->transferField;
        command.info = InfoFromEntry(entry);
        // Tables without a run operation get 0 here, which keeps IsPlainField from accepting the
        // command.
        command.info.plainBytes = walk.table->transferPlainRun != nullptr ? converter->plainBytes : 0;
        list.commands.push_back(command);
        return;
    }
    // Generic instances are refused for nesting except for this one. It is compared by name
    // because an instance with its type arguments is a different class from the one held in core.
    const ScriptingClassPtr exposed = walk.core->exposedReference;
    const bool exposedReference = entry.typeKind == kManagedTypeGenericInstance && exposed != nullptr &&
                                  strcmp(ScriptingClassName(entry.fieldClass), ScriptingClassName(exposed)) == 0;
    if ((entry.typeKind != kManagedTypeValueType && entry.typeKind != kManagedTypeClass && !exposedReference) ||
        !IsSerializableManagedClass(entry.fieldClass))
        return;
    ManagedFieldCommandList nested;
    WalkNestedClass(walk, entry.fieldClass, entry, list, nested);
    if (walk.key.referencesOnly != 0 && nested.commands.empty())
    {
        list.depthErrorReported |= nested.depthErrorReported;
        return;
    }
    ManagedFieldCommand header;
    header.operation = walk.table->nestedClassEntry.transferField;
    header.info = InfoFromEntry(entry);
    AppendNested(list, header, nested);
}

// The class's own implementation of the callback, found through the virtual-method lookup on a fresh instance.
void AppendCallbackCommand(const ManagedClassWalk& walk, ManagedFieldCommandList& list, bool before)
{
    const CoreScriptingClasses& core = *walk.core;
    if (core.iSerializationCallbackReceiver == nullptr ||
        !ScriptingClassIsSubclassOf(walk.klass, core.iSerializationCallbackReceiver))
        return;
    const ScriptingMethodPtr declared = before ? core.iSerializationCallbackReceiver_OnBeforeSerialize.method
                                               : core.iSerializationCallbackReceiver_OnAfterDeserialize.method;
    if (declared == nullptr)
        return;
    // The instance serves only to resolve the interface method to the override that this class
    // would really run. It is not kept.
    ScriptingObjectPtr probe = ScriptingObjectNew(walk.klass);
    ScriptingMethodPtr method = probe != nullptr ? ScriptingObjectVirtualMethod(probe, declared) : nullptr;
    if (method == nullptr || method->code == nullptr)
        return;
    ManagedFieldCommand command;
    command.operation = walk.table->invokeCallback;
    command.callbackMethod = method;
    command.info.valueClass = walk.klass;
    // Both callbacks share one operation, and these two flags are what tells them apart.
    command.beforeSerialize = before ? 1 : 0;
    command.afterDeserialize = before ? 0 : 1;
    list.commands.push_back(command);
}

// The order is the before callback, base fields from the outermost base inwards, own fields, then
// the after callback. Base walks add no callbacks: the lookup on an instance of the derived class
// already finds the override, and a second command would call it twice.
void BuildManagedFieldCommands(const ManagedClassWalk& walk, ManagedFieldCommandList& list, bool isBaseWalk,
                               const ManagedFieldEntry* parent)
{
    const CoreScriptingClasses& core = *walk.core;
    if (!isBaseWalk)
        AppendCallbackCommand(walk, list, true);
    ScriptingClassPtr base = ScriptingClassParent(walk.klass);
    // The climb ends at the engine's base classes, whose fields are not part of the script's data,
    // and at a dictionary base.
    if (base != nullptr && base != core.ziviDozavadod && base != core.scriptableObject && base != core.object &&
        !ScriptingClassIsCorlibDictionary(base))
    {
        ManagedClassWalk baseWalk = walk;
        baseWalk.klass = base;
        BuildManagedFieldCommands(baseWalk, list, true, nullptr);
    }
    dynamic_array<ScriptingFieldPtr> fields(kMemTempAlloc);
    ScriptingClassFields(walk.klass, fields);
    for (ScriptingFieldPtr field : fields)
    {
        ManagedFieldEntry entry;
        entry.field = field;
        entry.fieldType = ScriptingFieldType(field);
        entry.fieldClass = ScriptingClassFromTypeDescriptor(entry.fieldType);
        entry.typeKind = ScriptingTypeKind(entry.fieldType);
        entry.attributes = ScriptingFieldAttributes(field);
        entry.name = ScriptingFieldName(field);
        entry.depth = walk.depth;
        entry.parent = parent;
        if (!IsSerializableManagedField(list, walk.klass, entry, core))
            continue;
        // Done while the list is built, not on each transfer, and for this key alone.
        if (walk.key == kKeyTypeTreeRead)
            RegisterFormerNames(walk, entry);
        AppendManagedFieldCommands(walk, entry, list);
    }
    if (!isBaseWalk)
        AppendCallbackCommand(walk, list, false);
}

// The array is made on first use, so reaching it does not depend on the order in which files run
// their static initialisers.
dynamic_array<ManagedFieldCommandCacheExtension>& Extensions()
{
    // Never destroyed: a destructor run among the static ones would free after the memory system is gone.
    static dynamic_array<ManagedFieldCommandCacheExtension>& s_Extensions = *new dynamic_array<ManagedFieldCommandCacheExtension>(kMemSerialization);
    return s_Extensions;
}
} // namespace

// A class can be walked field by field if it is marked serializable, is concrete, is not an
// unbound generic parameter, and comes from a known assembly other than corlib. Null gives false.
bool IsSerializableManagedClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return false;
    const uint32_t flags = ScriptingClassFlags(klass);
    if ((flags & kTypeSerializable) == 0 || (flags & (kTypeAbstract | kTypeInterface)) != 0)
        return false;
    const int32_t kind = ScriptingTypeKind(ScriptingClassGetType(klass));
    if (kind == kTypeKindGenericParameter || kind == kTypeKindGenericMethodParameter)
        return false;
    ScriptingImagePtr image = ScriptingClassImage(klass);
    return image != nullptr && image != ScriptingCorlibImage() && AssemblyIndexOfImage(image) >= 0;
}

// With no table for the key, or a null class, the list is left as it was. Runs are made last, once
// the nested counts and the neighbours of each command are final.
void BuildManagedFieldCommandList(ManagedTransferKey key, ScriptingClassPtr klass, ManagedFieldCommandList& list)
{
    const ManagedFieldConverterTable* table = GetManagedFieldConverterTable(key);
    if (table == nullptr || klass == nullptr)
        return;
    ManagedClassWalk walk{klass, &GetCoreScriptingClasses(), 0, key, table, ScriptingClassName(klass)};
    BuildManagedFieldCommands(walk, list, false, nullptr);
    MakePlainRuns(list.commands, table->transferPlainRun);
}

namespace
{
// Rounds up to the next multiple of 4, the space a value takes in a run: 1 gives 4, 4 stays 4, and
// 12 stays 12.
uint32_t StoredPlainBytes(uint32_t bytes)
{
    return (bytes + 3) & ~3u;
}

bool IsPlainField(const ManagedFieldCommand& command)
{
    // The run moves values of 1 or 2 bytes (padded) and others in steps of 4.
    const uint32_t bytes = command.info.plainBytes;
    return command.info.field != nullptr && bytes != 0 && (bytes <= 2 || bytes % 4 == 0) && command.info.nestedCount == 0;
}

// Appends `count` commands from `first` with their runs made; returns how many it appended. Every command owns the
// `nestedCount` commands after it (a nested block, an array's element commands), so those are one level down.
size_t AppendWithPlainRuns(const ManagedFieldCommand* first, size_t count, ManagedFieldOperation plainRun,
                           dynamic_array<ManagedFieldCommand>& out)
{
    const size_t start = out.size();
    size_t i = 0;
    while (i < count)
    {
        if (IsPlainRunHeader(first[i]))
        {
            // A run made before is kept as it is.
            const size_t end = i + 1 + std::min<size_t>(first[i].info.nestedCount, count - i - 1);
            for (; i < end; ++i)
                out.push_back(first[i]);
            continue;
        }
        if (IsPlainField(first[i]))
        {
            size_t end = i + 1;
            uint32_t bytes = StoredPlainBytes(first[i].info.plainBytes);
            // Takes neighbours as long as the padded total fits. A bool, an int and a 12-byte
            // vector make 4 + 4 + 12 = 20 bytes under a header with nestedCount 3, if
            // kMaxPlainRunBytes allows it.
            while (end < count && IsPlainField(first[end]) &&
                   bytes + StoredPlainBytes(first[end].info.plainBytes) <= kMaxPlainRunBytes)
                bytes += StoredPlainBytes(first[end++].info.plainBytes);
            // A single field gets no header, as there is no neighbour to share it with.
            if (end - i >= 2)
            {
                ManagedFieldCommand header;
                header.operation = plainRun;
                header.info.nestedCount = static_cast<uint32_t>(end - i);
                header.info.plainBytes = bytes;
                out.push_back(header);
            }
            for (; i < end; ++i)
                out.push_back(first[i]);
            continue;
        }
        const size_t nested = std::min<size_t>(first[i].info.nestedCount, count - i - 1);
        // An index and not a pointer, because the recursive call appends to the same array and may
        // move its storage.
        const size_t owner = out.size();
        out.push_back(first[i]);
        // Run headers added inside the block make it longer, so the owner's count is rewritten: a
        // struct of two ints goes from 2 to 3. The input index below still advances by the old
        // count.
        if (nested != 0)
            out[owner].info.nestedCount = static_cast<uint32_t>(AppendWithPlainRuns(first + i + 1, nested, plainRun, out));
        i += 1 + nested;
    }
    return out.size() - start;
}
} // namespace

void MakePlainRuns(dynamic_array<ManagedFieldCommand>& commands, ManagedFieldOperation plainRun)
{
    if (plainRun == nullptr || commands.size() < 2)
        return;
    dynamic_array<ManagedFieldCommand> made(commands.get_memory_label());
    // A run has at least two fields, so at most half as many headers are added: 10 commands become
    // 15 at most, and the array does not have to grow while it is filled.
    made.reserve(commands.size() + commands.size() / 2);
    AppendWithPlainRuns(commands.data(), commands.size(), plainRun, made);
    commands.swap(made);
}

// Adds one slot to the cache. A full cache is left unchanged, and a key without a converter table
// still takes a slot, with an empty list. The flag goes in and comes out, so a depth error found
// for one key is not reported again for the next.
void BuildCommandListForKey(ManagedTransferKey key, ScriptingClassPtr klass, ManagedFieldCommandCache& cache,
                            bool& depthErrorReported)
{
    if (cache.count >= kManagedFieldCommandCacheSlots)
        return;
    ManagedFieldCommandList list;
    list.depthErrorReported = depthErrorReported ? 1 : 0;
    BuildManagedFieldCommandList(key, klass, list);
    ManagedFieldCommandCache::Slot& slot = cache.slots[cache.count++];
    slot.key = key;
    slot.commands = list.commands;
    // Has to follow the copy, since it reads the slot's own commands.
    FindHeldFieldOffsets(slot);
    depthErrorReported = depthErrorReported || list.depthErrorReported != 0;
}

// The caller owns the result and frees it with DestroyManagedFieldCommandCache. Extensions run
// after the built-in keys, so those keep the first slots.
ManagedFieldCommandCache* CreateManagedFieldCommandCache(ScriptingClassPtr klass, bool& depthErrorReported)
{
    ManagedFieldCommandCache* cache = VELMO_NEW(ManagedFieldCommandCache, kMemMono)();
    // In the order of ExpectedCommandSlot, which the transfers look at first.
    for (ManagedTransferKey key : {kKeyStreamRead, kKeyStreamWrite, kKeyTypeTreeGenerate, kKeyReferenceRemap, kKeyTypeTreeRead})
        BuildCommandListForKey(key, klass, *cache, depthErrorReported);
    for (ManagedFieldCommandCacheExtension extension : Extensions())
        extension(klass, *cache, depthErrorReported);
    return cache;
}

void DestroyManagedFieldCommandCache(ManagedFieldCommandCache* cache)
{
    if (cache != nullptr)
        VELMO_DELETE(cache, kMemMono);
}

void RegisterCommandCacheExtension(ManagedFieldCommandCacheExtension extension)
{
    Extensions().push_back(extension);
}

void UnregisterCommandCacheExtension(ManagedFieldCommandCacheExtension extension)
{
    dynamic_array<ManagedFieldCommandCacheExtension>& extensions = Extensions();
    for (size_t i = 0; i < extensions.size(); ++i)
        if (extensions[i] == extension)
        {
            extensions.erase(extensions.begin() + i);
            return;
        }
}

// Collects the offsets of the script object's own reference-type fields, arrays and lists
// included. Collection stops at kMaxHeldFields, so later fields may be missing from the result.
void FindHeldFieldOffsets(ManagedFieldCommandCache::Slot& slot)
{
    slot.heldCount = 0;
    const ManagedFieldCommand* command = slot.commands.data();
    const ManagedFieldCommand* const end = command + slot.commands.size();
    // Nested commands address their own objects, not the script object: a header's and an element array's
    // commands are stepped over.
    for (; command < end && slot.heldCount < ManagedFieldCommandCache::Slot::kMaxHeldFields;
         command += 1 + static_cast<size_t>(command->info.nestedCount))
        if (command->info.field != nullptr && command->info.isValueType == 0)
            slot.heldOffsets[slot.heldCount++] = command->info.offset;
}

// The result points into the cache, so it lasts only as long as the cache does. Null means there
// is no slot for the key.
const dynamic_array<ManagedFieldCommand>* GetCachedCommandList(MonoScriptCache* record, ManagedTransferKey key,
                                                               bool& depthErrorReported)
{
    const ManagedFieldCommandCache::Slot* slot = GetCachedCommandSlot(record, key, depthErrorReported);
    return slot != nullptr ? &slot->commands : nullptr;
}

// Publishes a cache on the record without a lock. Threads that arrive together may each build one,
// but only the first is installed; the others destroy theirs and use the installed one, so all of
// them end with the same pointer.
[[gnu::noinline]] ManagedFieldCommandCache* InstallManagedFieldCommandCache(MonoScriptCache& record,
                                                                           bool& depthErrorReported)
{
    ManagedFieldCommandCache* cache = nullptr;
    while (cache == nullptr)
    {
        ManagedFieldCommandCache* built = CreateManagedFieldCommandCache(record.scriptClass, depthErrorReported);
        ManagedFieldCommandCache* expected = nullptr;
        // The strong exchange fails only when another cache is already there, and it leaves that
        // pointer in expected. The loop therefore does not spin on a chance failure.
        if (record.fieldCommands.compare_exchange_strong(expected, built, std::memory_order_seq_cst))
            cache = built;
        else
        {
            DestroyManagedFieldCommandCache(built);
            cache = expected;
        }
    }
    return cache;
}

const ManagedFieldCommandCache::Slot* GetCachedCommandSlot(MonoScriptCache* record, ManagedTransferKey key,
                                                           bool& depthErrorReported)
{
    return FindManagedFieldCommandSlot(record, key, depthErrorReported);
}

void TransferManagedObjectFieldsWithKey(ManagedTransferKey key, void* transfer, ScriptingObjectPtr object,
                                        ScriptingClassPtr scriptClass, MonoScriptCache* cache)
{
    if (object == nullptr || scriptClass == nullptr)
        return;
    // Tested before the cached path as well as the temporary one, since either may have to build
    // commands or run managed code.
    if (EmbedApiHeapWalkActive())
    {
        // The walk keeps the managed world stopped and its marks in the class words: building commands, making a
        // missing array or calling a serialization callback now would wait for the collector for ever, and class
        // reads would see marked words. Without a managed stack trace, which could not be made either.
        ReportLogMessage("A script's fields cannot be transferred while a managed heap walk holds the world stopped.", 0, __FILE__, __LINE__,
                         kLogModeError | kLogModeNoStackTrace);
        return;
    }
    if (RunCachedManagedFieldCommands(key, transfer, object, scriptClass, cache))
        return;
    // Reached when the cached run did not take the transfer. The list is built for this call alone
    // and dropped at its end, so each such call pays for a full walk of the class.
    ManagedFieldTarget target;
    target.isObject = 1;
    target.data = object;
    target.klass = scriptClass;
    ManagedFieldCommandList temporary;
    BuildManagedFieldCommandList(key, scriptClass, temporary);
    RunManagedFieldCommands(temporary.commands.data(), temporary.commands.size(), transfer, target);
}
