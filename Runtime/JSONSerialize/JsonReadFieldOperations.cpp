// Converter kind 9: managed fields read by key from a JSON reader. Values are read into native temporaries and stored
// only when their key was found, so an absent key never replaces a field, an array or an object.
#include "Runtime/JSONSerialize/JsonManagedValues.h"
#include "Runtime/JSONSerialize/JsonReadTransfer.h"

#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Serialize/TransferReferenceHooks.h"

#include <algorithm>
#include <type_traits>
#include <cstring>

namespace
{
// The operations that MakeJsonFieldOperations collects for reading. They keep no state of their
// own: reader, target, array slot and command cursor come from the run context. Before storing, an
// operation makes sure its key was found, by a non-null BeginField or by DidReadLastField, and a
// BeginField that succeeded is closed with EndField on every path.
struct JsonReadKind
{
    typedef JsonReadTransfer Reader;

    static Reader& ReaderOf(ManagedFieldRunContext& context)
    {
        // The cast is unchecked, so these operations may run only in a context whose transfer is a
        // JsonReadTransfer.
        return *static_cast<Reader*>(context.transfer);
    }

    template<class T>
    static void ValueField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
    {
        uint8_t* address = context.target.FieldAddress(command.info.offset);
        T value{};
        // The temporary starts as the field's present value, so whatever the transfer leaves unset
        // is written back unchanged. Without an address the read still runs and its result is
        // dropped.
        if (address != nullptr)
            memcpy(&value, address, sizeof(T));
        ReaderOf(context).Transfer(value, command.info.fieldName, command.info.metaFlags);
        if (address != nullptr && ReaderOf(context).DidReadLastField())
            memcpy(address, &value, sizeof(T));
    }

    template<class T>
    static void ValueArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
    {
        Reader& reader = ReaderOf(context);
        dynamic_array<T> values(kMemTempAlloc);
        reader.TransferArray(values, command.info.fieldName, command.info.metaFlags);
        if (!reader.DidReadLastField())
            return;
        ManagedArraySlot& slot = *context.slot;
        // The resize comes before the empty test, so an empty JSON array still sets the managed
        // length to 0, while no address of element 0 is asked for in an empty array.
        if (ResizeManagedArraySlot(slot, command.info.valueClass, static_cast<int32_t>(values.size())) && !values.empty())
            memcpy(ScriptingArrayElementAddress(slot.array, 0, sizeof(T)), values.data(), values.size() * sizeof(T));
    }

    template<class T>
    static void FixedBuffer(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
    {
        Reader& reader = ReaderOf(context);
        dynamic_array<T> values(kMemTempAlloc);
        reader.TransferArray(values, command.info.fieldName, command.info.metaFlags);
        uint8_t* address = context.target.FieldAddress(command.info.offset);
        if (!reader.DidReadLastField() || address == nullptr)
            return;
        // The buffer's size is fixed by its class: 16 bytes of int32_t hold 4 elements, so of 6
        // values read the first 4 are stored, and 2 values leave the last 2 elements alone. The
        // max keeps a negative size from turning into a huge unsigned capacity.
        const size_t capacity = static_cast<size_t>(std::max(ScriptingClassValueSize(command.info.fieldClass), 0)) / sizeof(T);
        memcpy(address, values.data(), sizeof(T) * std::min(capacity, values.size()));
    }

    // A string node becomes the managed string straight from the document's text (up to its first NUL).
    static ScriptingStringPtr ManagedStringOf(const JsonValue& node)
    {
        if (node.IsString())
            return ScriptingStringFromUtf8(node.GetString());
        // Nodes of other types go through JsonReadText, so a number or a null under a found key
        // also assigns the field.
        core::string text(kMemTempAlloc);
        JsonReadText(node, text);
        return ScriptingStringFromUtf8(text.c_str());
    }

    static void StringField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
    {
        Reader& reader = ReaderOf(context);
        const JsonValue* node = reader.BeginField(command.info.fieldName, command.info.metaFlags, "string");
        // A null node means BeginField saved nothing, so EndField must not be called here; doing
        // so would pop the enclosing field's entry.
        if (node == nullptr)
            return;
        // A missing address skips just the store. EndField below still has to run, because the
        // field was opened.
        if (auto* field = reinterpret_cast<ScriptingStringPtr*>(context.target.FieldAddress(command.info.offset)))
            *field = ManagedStringOf(*node);
        reader.EndField();
    }

    static void StringArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
    {
        Reader& reader = ReaderOf(context);
        const JsonValue* node = reader.BeginField(command.info.fieldName, command.info.metaFlags, "vector");
        if (node == nullptr)
            return;
        const bool isArray = node->IsArray();
        if (!isArray && !node->IsNull())
            VELMO_LOG_ERROR("Unexpected node type.");
        // A null node counts as an empty array without a message. Other types are logged and then
        // also count as empty, so the old elements are replaced in both cases.
        const int32_t count = isArray ? static_cast<int32_t>(node->Size()) : 0;
        ManagedArraySlot& slot = *context.slot;
        if (ResizeManagedArraySlot(slot, command.info.valueClass, count))
            for (int32_t i = 0; i < count; ++i)
                *ScriptingArrayObjectAddress(slot.array, static_cast<size_t>(i)) =
                    reinterpret_cast<ScriptingObjectPtr>(ManagedStringOf((*node)[static_cast<rapidjson::SizeType>(i)]));
        reader.EndField();
    }

    // An instance id from outside text names any object: it is resolved without starting a load, and only into a
    // field whose class it fits.
    static ScriptingObjectPtr ReferenceTarget(const Reader& reader, const JsonObjectReference& reference, ScriptingClassPtr fieldClass)
    {
        // Without kJsonOptionFileReferences the fileID is itself the instance id; with it, fileID
        // and pathID together are first mapped to one.
        int32_t instanceID = reference.fileID;
        if ((reader.GetOptions() & kJsonOptionFileReferences) != 0)
            instanceID = FileObjectRefToInstanceID(FileObjectRef{reference.fileID, reference.pathID});
        // The no-loads option is added here, so it holds whatever options the reader was created
        // with.
        return InstanceIdToScriptingObject(instanceID, reader.GetOptions() | kJsonOptionNoLoads, fieldClass);
    }

    static void ReferenceField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
    {
        Reader& reader = ReaderOf(context);
        JsonObjectReference reference;
        reader.Transfer(reference, command.info.fieldName, command.info.metaFlags);
        if (!reader.DidReadLastField())
            return;
        // A found reference with fileID 0 clears the field without any lookup, whatever its
        // pathID; an absent key has already returned above and leaves the field as it was.
        if (auto* field = reinterpret_cast<ScriptingObjectPtr*>(context.target.FieldAddress(command.info.offset)))
            *field = reference.fileID != 0 ? ReferenceTarget(reader, reference, command.info.valueClass) : nullptr;
    }

    static void ReferenceArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
    {
        Reader& reader = ReaderOf(context);
        dynamic_array<JsonObjectReference> references(kMemTempAlloc);
        reader.TransferArray(references, command.info.fieldName, command.info.metaFlags);
        if (!reader.DidReadLastField())
            return;
        ManagedArraySlot& slot = *context.slot;
        if (!ResizeManagedArraySlot(slot, command.info.valueClass, static_cast<int32_t>(references.size())))
            return;
        // Null references keep their place as null elements, so positions in the managed array
        // match those in the JSON.
        for (size_t i = 0; i < references.size(); ++i)
            *ScriptingArrayObjectAddress(slot.array, i) =
                references[i].fileID != 0 ? ReferenceTarget(reader, references[i], command.info.valueClass) : nullptr;
    }

    // Engine values wrapped by managed objects: read into a default value; a found key sets it into the field's object
    // (made when the field is null).
    template<class Engine, class Form>
    static void WrappedField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
    {
        Reader& reader = ReaderOf(context);
        // Unlike ValueField, this starts from a default value and not from the present one, so
        // whatever the JSON leaves out ends up at its default in the object. The form writes
        // through its pointer into `value`.
        Engine value;
        Form form{&value};
        reader.Transfer(form, command.info.fieldName, command.info.metaFlags);
        if (!reader.DidReadLastField())
            return;
        ScriptingObjectPtr object = GetOrCreateWrapperObject(command.info, context.target);
        // The object can be null, when the field has no address or no wrapper class, so the copy
        // depends on the wrapped value being there.
        if (auto* native = ManagedWrappedValue<Engine>(object))
            *native = value;
        // Called after the copy, so that the callback finds the new style in place.
        if constexpr (std::is_same_v<Engine, GUIStyle>)
            CallGUIStyleOnAfterDeserialize(object);
    }

    template<class Engine, class Form>
    static void WrappedArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
    {
        Reader& reader = ReaderOf(context);
        dynamic_array<Engine> values(kMemTempAlloc);
        const JsonValue* node = reader.BeginField(command.info.fieldName, command.info.metaFlags, "vector");
        if (node == nullptr)
            return;
        if (node->IsArray())
        {
            // Sized once before the loop, because the forms point into `values` and a later growth
            // could move the elements.
            values.resize_initialized(node->Size(), Engine());
            for (rapidjson::SizeType i = 0; i < node->Size(); ++i)
            {
                const JsonValue* saved = reader.CurrentNode();
                // BeginField looks keys up in the current node, so that node has to be the element
                // while its form is read.
                reader.SetCurrentNode(&(*node)[i]);
                Form form{&values[i]};
                reader.ReadNode((*node)[i], form);
                reader.SetCurrentNode(saved);
            }
        }
        else if (!node->IsNull())
            VELMO_LOG_ERROR("Unexpected node type.");
        reader.EndField();
        ManagedArraySlot& slot = *context.slot;
        // Null and unexpected nodes arrive here with no values, so the managed array is resized to
        // 0 for them.
        if (!ResizeManagedArraySlot(slot, command.info.valueClass, static_cast<int32_t>(values.size())))
            return;
        for (size_t i = 0; i < values.size(); ++i)
        {
            ScriptingObjectPtr* element = ScriptingArrayObjectAddress(slot.array, i);
            // Objects already in the array are written into; a new one is made just for a null
            // element.
            if (*element == nullptr)
                *element = ScriptingObjectNewLogged(command.info.valueClass);
            if (auto* native = ManagedWrappedValue<Engine>(*element))
                *native = values[i];
        }
        // A second pass, so that the first callback already finds all the elements filled.
        if constexpr (std::is_same_v<Engine, GUIStyle>)
            for (size_t i = 0; i < values.size(); ++i)
                CallGUIStyleOnAfterDeserialize(*ScriptingArrayObjectAddress(slot.array, i));
    }

    static void NestedField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
    {
        Reader& reader = ReaderOf(context);
        const ManagedFieldInfo& info = command.info;
        const ManagedFieldTarget nested = NestedManagedFieldTarget(info, context.target);
        // BeginField makes this the current type name, under which FindField looks up former names
        // of the nested class's fields.
        const char* typeName = nested.klass != nullptr ? ScriptingClassName(nested.klass) : "Generic Mono";
        const JsonValue* node = reader.BeginField(info.fieldName, info.metaFlags, typeName);
        if (node == nullptr)
        {
            // The nested commands follow this one in the same list. If they were not skipped, the
            // runner would go on to apply them to the outer object.
            SkipNestedManagedFieldCommands(context, info.nestedCount);
            return;
        }
        RunNestedManagedFieldCommands(context, info.nestedCount, nested);
        reader.EndField();
    }

    static void NestedArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
    {
        Reader& reader = ReaderOf(context);
        ManagedFieldIterator& outer = *context.iterator;
        // Taken before the skip, which moves the cursor. The skip itself comes before the first
        // return, so the cursor stands past the nested commands whether or not the key is found.
        const ManagedFieldCommand* first = outer.current;
        const size_t nested = std::min<size_t>(command.info.nestedCount, static_cast<size_t>(outer.end - outer.current));
        SkipNestedManagedFieldCommands(context, command.info.nestedCount);
        const JsonValue* node = reader.BeginField(command.info.fieldName, command.info.metaFlags, "Array");
        if (node == nullptr)
            return;
        ManagedArraySlot& slot = *context.slot;
        ScriptingClassPtr elementClass = command.info.valueClass;
        // Null empties an array that has elements. A node of another type is logged and, unlike in
        // StringArray, leaves the array as it was.
        if (node->IsNull())
        {
            if (slot.count != 0)
                ResizeManagedArraySlot(slot, elementClass, 0);
        }
        else if (!node->IsArray())
            VELMO_LOG_ERROR("Unexpected node type.");
        else
        {
            const int32_t count = static_cast<int32_t>(node->Size());
            // A failed resize does not end the read: the loop still runs, and
            // ManagedArrayElementTarget is told through haveArray.
            const bool haveArray = ResizeManagedArraySlot(slot, elementClass, count);
            const char* elementName = elementClass != nullptr ? ScriptingClassName(elementClass) : "Generic Mono";
            const JsonValue* saved = reader.CurrentNode();
            const char* savedType = reader.CurrentTypeName();
            for (int32_t i = 0; i < count; ++i)
            {
                const ManagedFieldTarget target = ManagedArrayElementTarget(slot, haveArray, elementClass, i);
                reader.SetCurrentNode(&(*node)[static_cast<rapidjson::SizeType>(i)]);
                reader.SetCurrentTypeName(elementName);
                // The same commands are replayed from `first` for each element: with 3 nested
                // commands and 2 elements, the 3 run twice, each time with another node and
                // target.
                RunManagedFieldCommands(first, nested, context.transfer, target);
            }
            reader.SetCurrentNode(saved);
            reader.SetCurrentTypeName(savedType);
        }
        reader.EndField();
    }

    static void InvokeCallback(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
    {
        // Callback commands without the afterDeserialize mark are passed over when reading, and
        // kJsonOptionNoCallbacks turns off the marked ones too.
        if (command.afterDeserialize != 0 && (ReaderOf(context).GetOptions() & kJsonOptionNoCallbacks) == 0)
            CallSerializationCallback(command, context.target);
    }

        // Becomes the table's transferArrayField. The array operations above do not set up
        // context.slot; they expect it to be filled in when they are called.
        static constexpr ManagedFieldOperation kArrayField = &TransferManagedArrayField;
};
} // namespace

const ManagedFieldKindOperations& JsonReadFieldOperations()
{
    // Built on the first call, which the language makes safe between threads, and kept for the
    // rest of the program, so the reference stays valid.
    static const ManagedFieldKindOperations s_Operations = MakeJsonFieldOperations<JsonReadKind>();
    return s_Operations;
}
