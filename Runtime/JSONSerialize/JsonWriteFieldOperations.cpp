// Converter kind 8: managed fields written as members of the member a JSON writer has open. Null strings, arrays,
// references and wrapped engine values have fixed forms; null nested objects and null class elements of nested
// arrays get new instances first.
#include "Runtime/JSONSerialize/JsonManagedValues.h"
#include "Runtime/JSONSerialize/JsonWriteTransfer.h"

#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Serialize/TransferReferenceHooks.h"

#include <algorithm>
#include <type_traits>
#include <cstring>

namespace
{
// The handlers that MakeJsonFieldOperations assembles into the operation table. Each takes a field
// command and the run's context, finds the managed data through the context's target or array
// slot, and passes it to the writer under the command's name and meta flags. Handlers that open a
// member themselves must close it exactly when BeginMember returned true.
struct JsonWriteKind
{
    typedef JsonWriteTransfer Writer;

    static Writer& WriterOf(ManagedFieldRunContext& context)
    {
        // The cast is unchecked: these operations may run only in a context whose transfer is a
        // JsonWriteTransfer.
        return *static_cast<Writer*>(context.transfer);
    }

    // The elements the slot holds; none for a missing array.
    static size_t SlotCount(const ManagedArraySlot& slot)
    {
        if (slot.array == nullptr || slot.count <= 0)
            return 0;
        // The smaller of the slot's count and the array's real length wins, so a slot count of 8
        // over an array of 5 yields 5 and no element past the array is touched.
        return static_cast<size_t>(std::min<int32_t>(slot.count, ScriptingArrayLength(slot.array)));
    }

    template<class T>
    static void ValueField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
    {
        // The value starts zeroed, so a target without an address for the field still writes the
        // member, with zero in it. The bytes are copied rather than read through a cast pointer,
        // which asks nothing of the field's alignment.
        T value{};
        if (const uint8_t* address = context.target.FieldAddress(command.info.offset))
            memcpy(&value, address, sizeof(T));
        WriterOf(context).Transfer(value, command.info.fieldName, command.info.metaFlags);
    }

    template<class T>
    static void ValueArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
    {
        const ManagedArraySlot& slot = *context.slot;
        const size_t count = SlotCount(slot);
        // The element address is asked for only when there is an element. With a count of 0 the
        // null pointer is never read, and the member is still written as an empty array.
        const T* elements = count != 0 ? static_cast<const T*>(ScriptingArrayElementAddress(slot.array, 0, sizeof(T))) : nullptr;
        WriterOf(context).TransferArray(elements, count, command.info.fieldName, command.info.metaFlags);
    }

    template<class T>
    static void FixedBuffer(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
    {
        const T* elements = reinterpret_cast<const T*>(context.target.FieldAddress(command.info.offset));
        // The element count comes from the size of the buffer's class: 12 bytes of 4-byte elements
        // give 3. A negative size is raised to 0 first, since the conversion to size_t would turn
        // it into a huge count.
        const size_t capacity = static_cast<size_t>(std::max(ScriptingClassValueSize(command.info.fieldClass), 0)) / sizeof(T);
        WriterOf(context).TransferArray(elements, elements != nullptr ? capacity : 0, command.info.fieldName, command.info.metaFlags);
    }

    // The UTF-8 form of a managed string, up to its first NUL (null gives "").
    static void SetManagedString(Writer& writer, ScriptingStringPtr string)
    {
        if (string == nullptr || string->length <= 0)
            writer.SetStringValue("", 0);
        else
            writer.SetUtf16StringValue(reinterpret_cast<const uint16_t*>(string->chars), static_cast<size_t>(string->length));
    }

    static void WriteManagedString(Writer& writer, ScriptingStringPtr string, const char* key, uint32_t metaFlags)
    {
        // A member that is left out has no frame of its own, so returning here without EndMember
        // is required; closing would end the parent instead.
        if (!writer.BeginMember(metaFlags, key))
            return;
        SetManagedString(writer, string);
        writer.EndMember();
    }

    static void StringField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
    {
        const auto* field = reinterpret_cast<ScriptingStringPtr const*>(context.target.FieldAddress(command.info.offset));
        WriteManagedString(WriterOf(context), field != nullptr ? *field : nullptr, command.info.fieldName, command.info.metaFlags);
    }

    static void StringArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
    {
        Writer& writer = WriterOf(context);
        const ManagedArraySlot& slot = *context.slot;
        if (!writer.BeginMember(command.info.metaFlags, command.info.fieldName))
            return;
        const size_t count = SlotCount(slot);
        // A null array reaches this point with a count of 0 and prints as []. The elements' "data"
        // key is ignored by the writer inside an array, and their flags of 0 still pick up the
        // array's own, which the writer hands down.
        if (writer.BeginArrayValue())
            for (size_t i = 0; i < count; ++i)
                WriteManagedString(writer, reinterpret_cast<ScriptingStringPtr>(*ScriptingArrayObjectAddress(slot.array, i)), "data", 0);
        writer.EndMember();
    }

    static JsonObjectReference ReferenceOf(const Writer& writer, ScriptingObjectPtr object)
    {
        const int32_t instanceID = ScriptingObjectInstanceID(object);
        // Without the file reference option the pair carries the instance ID and 0. With it, the
        // instance ID is translated to the file index and local identifier under which the object
        // is stored.
        if ((writer.GetOptions() & kJsonOptionFileReferences) == 0)
            return JsonObjectReference{instanceID, 0};
        const FileObjectRef stored = InstanceIDToFileObjectRef(instanceID);
        return JsonObjectReference{stored.fileIndex, stored.localIdentifier};
    }

    static void ReferenceField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
    {
        Writer& writer = WriterOf(context);
        const auto* field = reinterpret_cast<ScriptingObjectPtr const*>(context.target.FieldAddress(command.info.offset));
        JsonObjectReference reference = ReferenceOf(writer, field != nullptr ? *field : nullptr);
        writer.Transfer(reference, command.info.fieldName, command.info.metaFlags);
    }

    static void ReferenceArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
    {
        Writer& writer = WriterOf(context);
        const ManagedArraySlot& slot = *context.slot;
        const size_t count = SlotCount(slot);
        dynamic_array<JsonObjectReference> references(kMemTempAlloc);
        // The references are gathered in a temporary array first because the writer's array call
        // takes finished elements, while each reference has to be worked out from its object.
        references.resize_initialized(count, JsonObjectReference());
        for (size_t i = 0; i < count; ++i)
            references[i] = ReferenceOf(writer, *ScriptingArrayObjectAddress(slot.array, i));
        writer.TransferArray(references, command.info.fieldName, command.info.metaFlags);
    }

    // A wrapped engine value is copied and written; a null field (or one without its engine value) writes the type's
    // default and stays null.
    template<class Engine>
    static Engine EngineValueOf(ScriptingObjectPtr object)
    {
        if (const auto* native = ManagedWrappedValue<Engine>(object))
            return *native;
        return Engine();
    }

    template<class Engine, class Form>
    static void WrappedField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
    {
        const auto* field = reinterpret_cast<ScriptingObjectPtr const*>(context.target.FieldAddress(command.info.offset));
        Engine value = EngineValueOf<Engine>(field != nullptr ? *field : nullptr);
        // The form holds a pointer to the local copy, so that copy has to stay alive until the
        // transfer returns. The managed object itself is not written to.
        Form form{&value};
        WriterOf(context).Transfer(form, command.info.fieldName, command.info.metaFlags);
    }

    template<class Engine, class Form>
    static void WrappedArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
    {
        const ManagedArraySlot& slot = *context.slot;
        const size_t count = SlotCount(slot);
        dynamic_array<Engine> values(kMemTempAlloc);
        // Both arrays get their full size before the loop. Each form points into the values array,
        // and growing that array later could move the values and leave the pointers dangling.
        values.resize_initialized(count, Engine());
        dynamic_array<Form> forms(kMemTempAlloc);
        forms.resize_initialized(count, Form{nullptr});
        for (size_t i = 0; i < count; ++i)
        {
            values[i] = EngineValueOf<Engine>(*ScriptingArrayObjectAddress(slot.array, i));
            forms[i].value = &values[i];
        }
        WriterOf(context).TransferArray(forms, command.info.fieldName, command.info.metaFlags);
    }

    // An instance that could not be made is written as an empty object: its fields are never read through null.
    static void NestedField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
    {
        Writer& writer = WriterOf(context);
        const ManagedFieldInfo& info = command.info;
        // The target is resolved before the member is opened, so this step happens even for a
        // member that is then left out.
        const ManagedFieldTarget nested = NestedManagedFieldTarget(info, context.target);
        if (!writer.BeginMember(info.metaFlags, info.fieldName))
        {
            // The nested object's commands follow this one in the same sequence. When they are not
            // run they must be stepped over, or the outer run would apply them to the outer
            // object.
            SkipNestedManagedFieldCommands(context, info.nestedCount);
            return;
        }
        if (nested.data != nullptr)
            RunNestedManagedFieldCommands(context, info.nestedCount, nested);
        else
            SkipNestedManagedFieldCommands(context, info.nestedCount);
        writer.EndMember();
    }

    static void NestedArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
    {
        Writer& writer = WriterOf(context);
        ManagedFieldIterator& outer = *context.iterator;
        const ManagedFieldCommand* first = outer.current;
        // The command count is capped by what is left in the sequence: 5 nested commands with 3
        // remaining give 3.
        const size_t nested = std::min<size_t>(command.info.nestedCount, static_cast<size_t>(outer.end - outer.current));
        // The outer position moves past the element commands before anything can return, so each
        // exit leaves it in the right place. The loop below replays the commands from the saved
        // start, once per element.
        SkipNestedManagedFieldCommands(context, command.info.nestedCount);
        if (!writer.BeginMember(command.info.metaFlags, command.info.fieldName))
            return;
        const ManagedArraySlot& slot = *context.slot;
        const size_t count = SlotCount(slot);
        ScriptingClassPtr elementClass = command.info.valueClass;
        if (writer.BeginArrayValue())
            for (size_t i = 0; i < count; ++i)
            {
                const ManagedFieldTarget target = ManagedArrayElementTarget(slot, true, elementClass, static_cast<int32_t>(i));
                if (!writer.BeginMember(0, "data"))
                    continue;
                // An element without data keeps its place: its member is opened and closed with
                // nothing inside and prints as {}, so the elements after it keep their indices.
                if (target.data != nullptr)
                    RunManagedFieldCommands(first, nested, context.transfer, target);
                writer.EndMember();
            }
        writer.EndMember();
    }

    static void InvokeCallback(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
    {
        // The callback runs only when the command has one and the writer's options do not turn
        // callbacks off.
        if (command.beforeSerialize != 0 && (WriterOf(context).GetOptions() & kJsonOptionNoCallbacks) == 0)
            CallSerializationCallback(command, context.target);
    }

        static constexpr ManagedFieldOperation kArrayField = &VisitManagedArrayField;
};
} // namespace

const ManagedFieldKindOperations& JsonWriteFieldOperations()
{
    // Built on the first call and shared by all later ones, so the returned reference stays valid
    // after the call.
    static const ManagedFieldKindOperations s_Operations = MakeJsonFieldOperations<JsonWriteKind>();
    return s_Operations;
}
