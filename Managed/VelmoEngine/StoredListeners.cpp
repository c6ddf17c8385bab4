// Method bodies of an event's stored listeners: the records scene data fills, the calls made from them on the event's
// first invocation after it was made or read, and the method lookup by name through reflection. The records come
// from outside: a listener whose target is gone, whose method or argument type is unknown, or whose call cannot be
// made is skipped, so one bad record never stops the event's other listeners.
#include "Managed/VelmoEngine/EventCallSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/TypeQueries.h"

#include <string>

using corvan::vm::AsBase;
using corvan::vm::AsObject;
using corvan::vm::ClassContextEntry;

namespace
{
// The one state CreateCall refuses. Whatever other value a record holds goes on to the method
// lookup.
constexpr int32_t kListenerCallStateOff = 0;
// What a newly constructed listener starts with. CreateCall doesn't test for it.
constexpr int32_t kListenerCallStatePlayerOnly = 2;
// Instance, public and non-public: what a stored listener may call.
constexpr int32_t kListenerMethodFlags = 52;

// Asks the engine's own equality operator instead of comparing the pointer, so that operator
// decides what counts as null. A plain pointer test would catch only a null reference.
bool IsAlive(VelmoEngine_Object* object)
{
    return !VelmoEngine_Object_op_Equality(object, nullptr, nullptr);
}

// Reads the length from the string header, so no UTF-8 copy is made just to test for content.
bool IsEmpty(ManagedStringHeader* text)
{
    return text == nullptr || text->length == 0;
}

// Null becomes empty text, so callers can search and join without a test of their own. The result
// is a UTF-8 copy, and positions found in it count bytes, not managed characters.
std::string Text(ManagedStringHeader* text)
{
    return text != nullptr ? corvan::vm::StringToUtf8(text) : std::string();
}

// The array is exactly as long as the list. An empty list gives an array of length zero, not null,
// which the no-argument lookup needs, since FindCompatibleMethod null-checks its types and reads
// their count.
ManagedArrayHeader* TypesOf(VmClassRecord* typeArray, std::initializer_list<System_Type*> types)
{
    ManagedArrayHeader* array = corvan::vm::CodegenNewVector(typeArray, static_cast<int64_t>(types.size()));
    int64_t i = 0;
    for (System_Type* type : types)
        corvan::vm::StoreArrayReference(array, i++, AsObject(type));
    return array;
}
} // namespace

// --- The stored argument --------------------------------------------------------------------------------------------

// Cuts an assembly-qualified name after its assembly's simple name: the version, culture and key of the assembly that
// stored it do not take part in finding the type.
void VelmoEngine_Events_ListenerArguments_TidyTypeName(VelmoEngine_Events_ListenerArguments* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Events_ListenerArguments_TidyTypeName_Uses();
    ManagedStringHeader* name = corvan::vm::CodegenNullCheck(receiver)->objectArgumentTypeName;
    // A missing name stays as it is; ArgumentTypeOf later reads it as the engine Object type.
    if (IsEmpty(name))
        return;
    const std::string text = Text(name);
    size_t cut = std::string::npos;
    // npos is the largest size_t, so a marker that isn't found never wins the min, and the
    // earliest hit does, whatever order the markers come in. With hits at 31, 46 and 63, cut ends
    // as 31 and the first 31 bytes are kept.
    for (ManagedStringHeader* marker : {uses.Str_Version, uses.Str_Culture, uses.Str_PublicKeyToken})
        cut = std::min(cut, text.find(Text(marker)));
    // With no marker found the field isn't written and no string is made. A shortened name holds
    // none of the markers, so tidying it again changes nothing.
    if (cut != std::string::npos)
        receiver->objectArgumentTypeName = corvan::vm::NewStringFromUtf8(text.substr(0, cut).c_str());
}

// Tidied on the way out as well as on the way in: a name set since the last read is stored short,
// and one stored long is shortened when read. Running both is harmless because the second finds
// nothing to cut.
void VelmoEngine_Events_ListenerArguments_OnBeforeSerialize(VelmoEngine_Events_ListenerArguments* receiver, const VmMethodRecord*)
{
    VelmoEngine_Events_ListenerArguments_TidyTypeName(receiver, nullptr);
}

void VelmoEngine_Events_ListenerArguments_OnAfterDeserialize(VelmoEngine_Events_ListenerArguments* receiver, const VmMethodRecord*)
{
    VelmoEngine_Events_ListenerArguments_TidyTypeName(receiver, nullptr);
}

// --- The stored listener --------------------------------------------------------------------------------------------

void VelmoEngine_Events_SerializedListener_ctor(VelmoEngine_Events_SerializedListener* receiver, const VmMethodRecord*)
{
    // The argument record is made here, so a listener built in code has one from the start. Mode 0
    // means the event's own arguments are passed on.
    const auto uses = VelmoEngine_Events_SerializedListener_ctor_Uses();
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    receiver->mode = static_cast<VelmoEngine_Events_ListenerMode>(0);
    auto* arguments = corvan::vm::NewObject<VelmoEngine_Events_ListenerArguments>(uses.ListenerArguments);
    VelmoEngine_Events_ListenerArguments_ctor(arguments, nullptr);
    receiver->arguments = arguments;
    // Has to be set explicitly: a zeroed field would equal kListenerCallStateOff, and CreateCall
    // would then return null for each new listener.
    receiver->callState = static_cast<VelmoEngine_Events_ListenerCallState>(kListenerCallStatePlayerOnly);
}

// Returns the stored reference as it is, even when the target no longer counts as alive; IsUsable
// is where that is judged.
VelmoEngine_Object* VelmoEngine_Events_SerializedListener_get_target(VelmoEngine_Events_SerializedListener* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->target;
}

ManagedStringHeader* VelmoEngine_Events_SerializedListener_get_methodName(VelmoEngine_Events_SerializedListener* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->methodName;
}

VelmoEngine_Events_ListenerMode VelmoEngine_Events_SerializedListener_get_mode(VelmoEngine_Events_SerializedListener* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->mode;
}

VelmoEngine_Events_ListenerArguments* VelmoEngine_Events_SerializedListener_get_arguments(VelmoEngine_Events_SerializedListener* receiver,
                                                                                       const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->arguments;
}

// Looks only at what the method lookup can't do without: a live target to take the class from and
// a name to search for. The call state and the mode are left to CreateCall, so a usable listener
// may still give no call.
bool VelmoEngine_Events_SerializedListener_IsUsable(VelmoEngine_Events_SerializedListener* receiver, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver);
    return IsAlive(receiver->target) && !IsEmpty(receiver->methodName);
}

// The type an object argument is declared as: the name as given, tried with the engine's assembly when it names
// none, then bare; the engine Object type when it is empty or names nothing. The stored argument is an engine-object
// reference, so a name that finds a type that cannot hold one (a value type, a class outside the engine's objects)
// counts as naming nothing.
System_Type* VelmoEngine_Events_SerializedListener_ArgumentTypeOf(VelmoEngine_Events_ListenerArguments* arguments, const VmMethodRecord*)
{
    // Never returns null for a bad name: each failure ends in the engine Object type, so callers
    // can build a lookup or a generic type from the result without a test.
    const auto uses = VelmoEngine_Events_SerializedListener_ArgumentTypeOf_Uses();
    System_Type* engineObject = velmo_events::TypeObjectOf(uses.ObjectType);
    ManagedStringHeader* name = arguments != nullptr ? arguments->objectArgumentTypeName : nullptr;
    if (IsEmpty(name))
        return engineObject;
    const std::string engineAssembly = Text(uses.Str_VelmoEngine_Version_0_0);
    // The false asks for null instead of an exception when the type isn't found, which lets the
    // second try run. A bare "VelmoEngine.Sprite" is looked for in the engine's assembly first; a
    // name that already carries an assembly keeps it, so both tries then ask the same thing.
    System_Type* found = System_Type_GetType_Name(corvan::vm::QualifyTypeNameIfNone(name, engineAssembly.c_str()), false, nullptr);
    if (found == nullptr)
        found = System_Type_GetType_Name(name, false, nullptr);
    // The test asks whether an engine Object variable could hold the found type. For a name such
    // as "System.Int32" it can't, so the listener is treated as taking a plain engine Object.
    if (found == nullptr || !System_Type_IsAssignableFrom(engineObject, found, nullptr))
        return engineObject;
    return found;
}

// A FixedArgumentCall over the argument's declared type, made through reflection; an argument that is not of that
// type is passed as null.
VelmoEngine_Events_EventCallBase* VelmoEngine_Events_SerializedListener_CreateObjectArgumentCall(VelmoEngine_Object* target,
                                                                                                System_Reflection_MethodInfo* method,
                                                                                                VelmoEngine_Events_ListenerArguments* arguments,
                                                                                                const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Events_SerializedListener_CreateObjectArgumentCall_Uses();
    System_Type* type = VelmoEngine_Events_SerializedListener_ArgumentTypeOf(arguments, nullptr);
    // The argument's type is known only at run time, so no prebuilt instantiation can be named for
    // it. The one over the engine Object serves just to reach the open generic definition, which
    // is then closed over the type found.
    System_Type* definition = System_Type_GetGenericTypeDefinition(velmo_events::TypeObjectOf(uses.VelmoEngine_Events_FixedArgumentCall_1_ObjectType), nullptr);
    System_Type* closed = System_Type_MakeGenericType(definition, TypesOf(uses.Type_Array, {type}), nullptr);
    // The three types must match the constructor's parameters in order: target, method, then the
    // closed argument type. The values array below follows the same order.
    System_Reflection_ConstructorInfo* constructor = System_Type_GetConstructor(
        closed, TypesOf(uses.Type_Array, {velmo_events::TypeObjectOf(uses.ObjectType), velmo_events::TypeObjectOf(uses.MethodInfoType), type}), nullptr);
    if (constructor == nullptr)
        return nullptr;
    CorvanObject* argument = arguments != nullptr ? AsObject(arguments->objectArgument) : nullptr;
    // A reference stored for one type may outlast a change of the declared type. If the listener
    // now declares a Texture2D and the record still holds a Sprite, the call is made with null, so
    // the listener still runs. A null argument skips the test.
    if (argument != nullptr && !System_Type_IsInstanceOfType(type, argument, nullptr))
        argument = nullptr;
    ManagedArrayHeader* values = corvan::vm::CodegenNewVector(uses.System_Object_Array, 3);
    corvan::vm::StoreArrayReference(values, 0, AsObject(target));
    corvan::vm::StoreArrayReference(values, 1, AsObject(method));
    corvan::vm::StoreArrayReference(values, 2, argument);
    CorvanObject* made = System_Reflection_ConstructorInfo_Invoke(constructor, values, nullptr);
    // The reflected constructor hands back a plain object; the class check comes before the cast,
    // so the pointer isn't reinterpreted on trust.
    return reinterpret_cast<VelmoEngine_Events_EventCallBase*>(corvan::vm::IsInstClass(made, uses.EventCallBase));
}

namespace
{
// new FixedArgumentCall<T>(target, method, argument), T a value type or string.
template<class Call, typename T>
VelmoEngine_Events_EventCallBase* NewFixedCall(VmClassRecord* klass, const VmMethodRecord* constructor, VelmoEngine_Object* target,
                                               System_Reflection_MethodInfo* method, T argument)
{
    // Allocation alone runs no constructor; the call below does. Call only gives the C++ view of
    // the memory, while klass decides the managed type, so klass and constructor must belong to
    // the same instantiation.
    auto* call = reinterpret_cast<Call*>(corvan::vm::AllocateManagedObject(klass));
    // T must be the constructor's exact argument type, since the argument is passed by value in
    // that form. The record also carries the class context from which FixedArgumentCall's
    // constructor takes its types.
    corvan::vm::CallMethod<void>(constructor, call, target, method, argument);
    return reinterpret_cast<VelmoEngine_Events_EventCallBase*>(call);
}
} // namespace

// The call of this listener on the event, or null when it is off, its method is not found or its mode is unknown.
VelmoEngine_Events_EventCallBase* VelmoEngine_Events_SerializedListener_CreateCall(VelmoEngine_Events_SerializedListener* receiver,
                                                                                  VelmoEngine_Events_VelmoEventBase* evt, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Events_SerializedListener_CreateCall_Uses();
    corvan::vm::CodegenNullCheck(receiver);
    // Tested before any reflection, so a listener that is off costs no method lookup and logs
    // nothing.
    if (static_cast<int32_t>(receiver->callState) == kListenerCallStateOff || evt == nullptr)
        return nullptr;
    System_Reflection_MethodInfo* method = VelmoEngine_Events_VelmoEventBase_ResolveListenerMethod(evt, receiver, nullptr);
    if (method == nullptr)
        return nullptr;
    VelmoEngine_Object* target = receiver->target;
    // Checked for every mode, though modes 0 and 1 don't read the arguments. It comes after the
    // lookup, so a listener whose method isn't found leaves before it.
    VelmoEngine_Events_ListenerArguments* arguments = corvan::vm::CodegenNullCheck(receiver->arguments);
    switch (static_cast<int32_t>(receiver->mode))
    {
        // Goes through the virtual method because only the concrete event knows its argument
        // types, and the call has to be built for them.
        case 0: return VelmoEngine_Events_VelmoEventBase_CreateEventCall_Virtual(evt, AsObject(target), method);
        case 1:
        {
            // A listener without arguments gets an EventCall put together by hand: the base
            // constructor runs first, then the callback field is bound to the target and method.
            auto* call = corvan::vm::NewObject<VelmoEngine_Events_EventCall>(uses.EventCall);
            VelmoEngine_Events_EventCallBase_ctor(AsBase<VelmoEngine_Events_EventCallBase>(call), nullptr);
            velmo_events::BindCallback(&call->callback, AsObject(target), method, velmo_events::TypeObjectOf(uses.EventCallbackType));
            return AsBase<VelmoEngine_Events_EventCallBase>(call);
        }
        case 2: return VelmoEngine_Events_SerializedListener_CreateObjectArgumentCall(target, method, arguments, nullptr);
        case 3:
            return NewFixedCall<VelmoEngine_Events_FixedArgumentCall_1_Int32>(uses.VelmoEngine_Events_FixedArgumentCall_1_Int32,
                                                                             uses.VelmoEngine_Events_FixedArgumentCall_1_Int32_ctor, target, method,
                                                                             arguments->intArgument);
        case 4:
            return NewFixedCall<VelmoEngine_Events_FixedArgumentCall_1_Single>(uses.VelmoEngine_Events_FixedArgumentCall_1_Single,
                                                                              uses.VelmoEngine_Events_FixedArgumentCall_1_Single_ctor, target, method,
                                                                              arguments->floatArgument);
        case 5:
            // The C++ type is the object form because a string is passed as a reference, but the
            // class and constructor are those of the string instantiation. The managed call is
            // therefore still typed to string.
            return NewFixedCall<VelmoEngine_Events_FixedArgumentCall_1_Object>(uses.VelmoEngine_Events_FixedArgumentCall_1_String,
                                                                              uses.VelmoEngine_Events_FixedArgumentCall_1_String_ctor, target, method,
                                                                              AsObject(arguments->stringArgument));
        case 6:
            return NewFixedCall<VelmoEngine_Events_FixedArgumentCall_1_Boolean>(uses.VelmoEngine_Events_FixedArgumentCall_1_Boolean,
                                                                               uses.VelmoEngine_Events_FixedArgumentCall_1_Boolean_ctor, target, method,
                                                                               arguments->boolArgument);
        // The mode comes from stored data and may lie outside 0 to 6. ResolveMethod already
        // returns null for such a value, so the lookup above ends those cases first.
        default: return nullptr;
    }
}

// --- The listener list ----------------------------------------------------------------------------------------------

void VelmoEngine_Events_SerializedListenerGroup_ctor(VelmoEngine_Events_SerializedListenerGroup* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Events_SerializedListenerGroup_ctor_Uses();
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    // The object gets the class of a list of SerializedListener, while the constructor that runs
    // is the one of the list of Object. Lists of reference types share that code, which is why the
    // pointer is cast on the way in and back on the way out.
    auto* list = reinterpret_cast<System_Collections_Generic_List_1_Object*>(
        corvan::vm::AllocateManagedObject(uses.System_Collections_Generic_List_1_VelmoEngine_Events_SerializedListener));
    System_Collections_Generic_List_1_Object_ctor_0(list, nullptr);
    receiver->listeners = reinterpret_cast<System_Collections_Generic_List_1_VelmoEngine_Events_SerializedListener*>(list);
}

// Each usable listener's call, in list order. A call that cannot be made (a method whose signature no callback
// takes, say) is logged with the listener's method and left out; the rest are still made.
void VelmoEngine_Events_SerializedListenerGroup_AppendCallsTo(VelmoEngine_Events_SerializedListenerGroup* receiver,
                                                              VelmoEngine_Events_EventCallList* calls, VelmoEngine_Events_VelmoEventBase* evt,
                                                              const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Events_SerializedListenerGroup_AppendCallsTo_Uses();
    auto* list = reinterpret_cast<System_Collections_Generic_List_1_Object*>(corvan::vm::CodegenNullCheck(receiver)->listeners);
    // A group without a list counts as one without listeners.
    if (list == nullptr)
        return;
    // The count is read again on each pass, so the loop follows the list should its length change
    // while calls are being made.
    for (int32_t i = 0; i < System_Collections_Generic_List_1_Object_get_Count(list, nullptr); ++i)
    {
        auto* listener = reinterpret_cast<VelmoEngine_Events_SerializedListener*>(System_Collections_Generic_List_1_Object_get_Item(list, i, nullptr));
        // Empty slots and unusable listeners are passed over without a log entry; only a call that
        // throws is reported.
        if (listener == nullptr || !VelmoEngine_Events_SerializedListener_IsUsable(listener, nullptr))
            continue;
        // Set to null for each listener and assigned inside the try. If CreateCall throws, the
        // assignment doesn't happen and the test after the catch leaves the listener out; the same
        // test covers a CreateCall that returns null.
        VelmoEngine_Events_EventCallBase* call = nullptr;
        corvan::vm::TryCatch([&] { call = VelmoEngine_Events_SerializedListener_CreateCall(listener, evt, nullptr); }, uses.Exception,
                             [&](CorvanObject* caught) {
                                 auto* exception = reinterpret_cast<System_Exception*>(caught);
                                 // The text names the listener's method, the exception's class
                                 // without its namespace, and the message. It is built inside the
                                 // handler, so the exception ends here and the loop goes on.
                                 const std::string text = "The stored listener calling '" + Text(listener->methodName) + "' was left out: " +
                                                          caught->klass->name + ": " +
                                                          Text(System_Exception_get_Message_Virtual(exception));
                                 VelmoEngine_Debug_LogErrorMessage(AsObject(corvan::vm::NewStringFromUtf8(text.c_str())), nullptr);
                             });
        if (call != nullptr)
            VelmoEngine_Events_EventCallList_AddPersistentCall(calls, call, nullptr);
    }
}

// --- Resolution on the event ----------------------------------------------------------------------------------------

void VelmoEngine_Events_VelmoEventBase_RebuildPersistentIfDirty(VelmoEngine_Events_VelmoEventBase* receiver, const VmMethodRecord*)
{
    // The flag keeps the reflection work to one pass: with it clear, an invocation goes straight
    // on. AppendCallsTo only adds calls, so running it on each invocation would add the same
    // listeners again.
    if (!corvan::vm::CodegenNullCheck(receiver)->persistentDirty)
        return;
    if (receiver->persistentListeners != nullptr)
        VelmoEngine_Events_SerializedListenerGroup_AppendCallsTo(receiver->persistentListeners, receiver->calls, receiver, nullptr);
    // Cleared even when there is no group or some listeners were left out. Those aren't tried
    // again until the flag is set anew.
    receiver->persistentDirty = false;
}

System_Reflection_MethodInfo* VelmoEngine_Events_VelmoEventBase_ResolveListenerMethod(VelmoEngine_Events_VelmoEventBase* receiver,
                                                                                     VelmoEngine_Events_SerializedListener* listener,
                                                                                     const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(listener);
    // Worked out for every mode, though ResolveMethod uses it only for mode 2. ArgumentTypeOf
    // accepts null arguments, so a record without them still gets a type here.
    System_Type* argumentType = VelmoEngine_Events_SerializedListener_ArgumentTypeOf(listener->arguments, nullptr);
    return VelmoEngine_Events_VelmoEventBase_ResolveMethod(receiver, listener->methodName, AsObject(listener->target), listener->mode, argumentType,
                                                           nullptr);
}

// The method the mode asks for: the event's own arguments (0), none (1), the object argument's type (2), or one
// int, float, string or bool (3 to 6).
System_Reflection_MethodInfo* VelmoEngine_Events_VelmoEventBase_ResolveMethod(VelmoEngine_Events_VelmoEventBase* receiver, ManagedStringHeader* name,
                                                                             CorvanObject* targetObj, VelmoEngine_Events_ListenerMode mode,
                                                                             System_Type* argumentType, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Events_VelmoEventBase_ResolveMethod_Uses();
    // The modes with a fixed signature differ only in the types they ask for, so they share this
    // lookup. It captures by reference and is used only within this call.
    auto find = [&](std::initializer_list<System_Type*> types) {
        return VelmoEngine_Events_VelmoEventBase_FindCompatibleMethod(targetObj, name, TypesOf(uses.Type_Array, types), nullptr);
    };
    switch (static_cast<int32_t>(mode))
    {
        // The event itself supplies the types here, so each concrete event answers through its own
        // override.
        case 0: return VelmoEngine_Events_VelmoEventBase_ResolveEventMethod_Virtual(receiver, name, targetObj);
        case 1: return find({});
        // A caller may pass no argument type; the engine Object type stands in, matching what
        // ArgumentTypeOf gives for an empty name.
        case 2: return find({argumentType != nullptr ? argumentType : velmo_events::TypeObjectOf(uses.ObjectType)});
        case 3: return find({velmo_events::TypeObjectOf(uses.System_Int32Type)});
        case 4: return find({velmo_events::TypeObjectOf(uses.System_SingleType)});
        case 5: return find({velmo_events::TypeObjectOf(uses.System_StringType)});
        case 6: return find({velmo_events::TypeObjectOf(uses.System_BooleanType)});
        default: return nullptr;
    }
}

// From the object's class down to (not into) the root object class: the first method of the name whose parameters
// take the types and agree with them, position by position, on being primitive. Static methods and those the root
// class declares are never found.
System_Reflection_MethodInfo* VelmoEngine_Events_VelmoEventBase_FindCompatibleMethod(CorvanObject* obj, ManagedStringHeader* name,
                                                                                    ManagedArrayHeader* argumentTypes, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Events_VelmoEventBase_FindCompatibleMethod_Uses();
    System_Type* root = velmo_events::TypeObjectOf(uses.System_ObjectType);
    const int32_t count = static_cast<int32_t>(corvan::vm::ArrayLength(corvan::vm::CodegenNullCheck(argumentTypes)));
    // Starts at the object's run-time class, so an override or a hiding method in a subclass is
    // met before the base one. Each base class is asked in turn because reflection on a subclass
    // doesn't return the private methods of its bases. A class deriving straight from the root
    // gets one pass.
    for (System_Type* type = System_Object_GetType(reinterpret_cast<System_Object*>(corvan::vm::CodegenNullCheck(obj)), nullptr);
         type != nullptr && !System_Type_op_Equality(type, root, nullptr); type = System_Type_get_BaseType(type, nullptr))
    {
        // The flags are 4 + 16 + 32 = 52. Without the case-ignoring flag the name must match
        // exactly, and without the declared-only flag inherited methods that are visible from this
        // class are found too.
        System_Reflection_MethodInfo* method = System_Type_GetMethod_Types(
            type, name, static_cast<System_Reflection_BindingFlags>(kListenerMethodFlags), nullptr, argumentTypes, nullptr, nullptr);
        if (method == nullptr)
            continue;
        auto* asBase = AsBase<System_Reflection_MethodBase>(method);
        // Since inherited methods are found, a name such as GetHashCode could give the root
        // class's own method; the declaring type rules that out. A subclass's override has that
        // subclass as its declaring type and passes.
        if (System_Reflection_MethodBase_get_IsStatic(asBase, nullptr) ||
            System_Type_op_Equality(System_Reflection_MemberInfo_get_DeclaringType(AsBase<System_Reflection_MemberInfo>(method), nullptr), root, nullptr))
            continue;
        ManagedArrayHeader* parameters = System_Reflection_MethodBase_GetParameters(asBase, nullptr);
        bool agree = true;
        // The lookup may accept a parameter that merely can take the wanted type. For a wanted int
        // and a method taking object, primitive is true against false, so the method is refused
        // and the walk goes on to the base class. With no argument types the loop doesn't run and
        // agree stays true.
        for (int32_t i = 0; i < count && agree; ++i)
        {
            auto* wanted = corvan::vm::LoadArrayElement<System_Type*>(argumentTypes, i);
            auto* parameter = corvan::vm::LoadArrayElement<System_Reflection_ParameterInfo*>(parameters, i);
            agree = System_Type_get_IsPrimitive(wanted, nullptr) ==
                    System_Type_get_IsPrimitive(System_Reflection_ParameterInfo_get_ParameterType(parameter, nullptr), nullptr);
        }
        if (agree)
            return method;
    }
    // Null means no fitting method in the whole chain; CreateCall then returns null and the
    // listener is dropped without a log entry.
    return nullptr;
}

ManagedStringHeader* VelmoEngine_Events_VelmoEventBase_ToString(VelmoEngine_Events_VelmoEventBase* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Events_VelmoEventBase_ToString_Uses();
    // The base text comes from the root class's ToString called directly, not from a virtual call,
    // which could lead back here. The full name is taken from the run-time type, so a derived
    // event shows its own name.
    System_Object* self = AsBase<System_Object>(corvan::vm::CodegenNullCheck(receiver));
    const std::string text = Text(System_Object_ToString(self, nullptr)) + Text(uses.Str_x) +
                             Text(System_Type_get_FullName(System_Object_GetType(self, nullptr), nullptr));
    return corvan::vm::NewStringFromUtf8(text.c_str());
}

// --- The fixed-argument call ----------------------------------------------------------------------------------------

template<typename T>
void VelmoEngine_Events_FixedArgumentCall_1_ctor(VelmoEngine_Events_FixedArgumentCall_1<T>* receiver, VelmoEngine_Object* target,
                                                 System_Reflection_MethodInfo* method, T argument, const VmMethodRecord* record)
{
    // The context entries are read by position: 0 is the argument's class for boxing, 1 the
    // callback type to bind, 2 the array class. The array has one slot, as the call takes one
    // argument.
    receiver->storedArguments = corvan::vm::CodegenNewVector(ClassContextEntry<VmClassRecord>(record, 2), 1);
    // The fixed call is used through its typed base call's layout, which lets BindCallback fill
    // the callback field that EventCall_1's Invoke works with.
    auto* call = reinterpret_cast<VelmoEngine_Events_EventCall_1<T>*>(receiver);
    VelmoEngine_Events_EventCallBase_ctor(reinterpret_cast<VelmoEngine_Events_EventCallBase*>(receiver), nullptr);
    velmo_events::BindCallback(&call->callback, AsObject(target), method, velmo_events::TypeObjectOf(ClassContextEntry<const TypeDescriptor>(record, 1)));
    // The argument is boxed once, here, and each invocation hands over the same array. A later
    // change to the int, float or bool in the listener's record doesn't reach a call already made.
    corvan::vm::StoreArrayReference(receiver->storedArguments, 0, velmo_events::Boxed<T>(argument, ClassContextEntry<VmClassRecord>(record, 0)));
}

// The event's arguments are not this listener's: it takes its stored one. The call's own context gives the typed
// call's Invoke the argument class it checks against (the same first entry).
template<typename T>
void VelmoEngine_Events_FixedArgumentCall_1_Invoke(VelmoEngine_Events_FixedArgumentCall_1<T>* receiver, ManagedArrayHeader*, const VmMethodRecord* record)
{
    // The incoming array is left unnamed and unread, so its length and contents don't matter,
    // whatever event raised the call.
    VelmoEngine_Events_EventCall_1_Invoke<T>(reinterpret_cast<VelmoEngine_Events_EventCall_1<T>*>(receiver), receiver->storedArguments, record);
}

CORVAN_ENTRY_POINTS_VelmoEngine_Events_FixedArgumentCall_1
