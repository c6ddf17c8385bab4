// Method bodies of the serialised form of objects: named members kept in insertion order, looked up by exact name,
// read back with a type check; the exception's constructor from that form and its writer to it.
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/TypeTests.h"
#include "Managed/mscorlib/System/LibraryErrors.h"
#include "Managed/mscorlib/System/ManagedText.h"

#include <string>

using corvan::classlib::ClassFullName;
using corvan::classlib::NewText;
using corvan::classlib::TextOf;
using Info = System_Runtime_Serialization_SerializationInfo;
using Context = System_Runtime_Serialization_StreamingContext;

namespace
{
// The literal has its top bit set, so it needs the cast to become a signed HRESULT: 0x8013150C is
// stored as -2146233076.
constexpr int32_t kSerializationHResult = static_cast<int32_t>(0x8013150C);

// Never returns. Find depends on that: after a failed lookup it must not go on to load index -1.
[[noreturn]] void RaiseSerialization(const std::string& message)
{
    corvan::vm::RaiseManagedException(
        corvan::vm::MakeCoreException("System.Runtime.Serialization", "SerializationException", message.c_str()));
}

// Linear search over the first m_count slots; slots past the count are spare room from growth and
// must not be read. A form with nothing added has a count of 0, so its still null m_members is not
// touched. Gives -1 when the name is absent.
int32_t IndexOf(Info* info, ManagedStringHeader* name)
{
    for (int32_t i = 0; i < info->m_count; ++i)
        if (TextOf(corvan::vm::LoadArrayElement<ManagedStringHeader*>(info->m_members, i)) == TextOf(name))
            return i;
    return -1;
}

// The value stored under `name`; a form without it is malformed, so the read fails rather than inventing a value.
CorvanObject* Find(Info* info, ManagedStringHeader* name)
{
    // Serves the public getters, where a null `info` is a call on a null receiver, hence a null
    // reference error and not an argument error.
    if (info == nullptr)
        corvan::vm::RaiseNullReferenceException();
    if (name == nullptr)
        corvan::classlib::RaiseArgumentNull("name");
    const int32_t index = IndexOf(info, name);
    if (index < 0)
        RaiseSerialization("Member '" + corvan::vm::StringToUtf8(name) + "' was not found.");
    // A name and its value share one index in the two arrays. A member stored as null is found and
    // returned as null, unlike an absent one, which raises.
    return corvan::vm::LoadArrayElement<CorvanObject*>(info->m_data, index);
}

// Null passes as any reference type; anything else must be an instance of `klass`.
CorvanObject* Checked(CorvanObject* value, VmClassRecord* klass)
{
    if (value != nullptr && corvan::vm::IsInstanceOfClass(value, klass) == nullptr)
        corvan::vm::RaiseManagedException(corvan::vm::MakeInvalidCastException("The stored value has another type."));
    return value;
}

// Stricter than Checked: null is refused, since there is no integer to unbox, and the class must
// be exactly Int32. A boxed Int64 or enum raises an InvalidCastException; nothing is converted.
// The test has to come before the unboxing, which reads four bytes as they stand.
int32_t Int32Of(CorvanObject* value, VmClassRecord* int32Class)
{
    if (value == nullptr || value->klass != int32Class)
        corvan::vm::RaiseManagedException(corvan::vm::MakeInvalidCastException("The stored value has another type."));
    return *static_cast<int32_t*>(corvan::vm::UnboxValuePointer(value));
}

// The class record comes from the caller, which gets it from its own `_Uses` function.
int32_t ReadInt32(Info* info, const char* name, VmClassRecord* int32Class)
{
    return Int32Of(Find(info, corvan::vm::NewStringFromUtf8(name)), int32Class);
}

// A string stored as null reads back as null, so an exception without a help link, for example,
// survives the round trip.
ManagedStringHeader* ReadString(Info* info, const char* name, VmClassRecord* stringClass)
{
    return reinterpret_cast<ManagedStringHeader*>(Checked(Find(info, corvan::vm::NewStringFromUtf8(name)), stringClass));
}

// Goes through the public AddValue, so members written by the runtime obey the same duplicate
// check and growth as those added by managed code.
void Add(Info* info, const char* name, CorvanObject* value)
{
    System_Runtime_Serialization_SerializationInfo_AddValue_Object(info, corvan::vm::NewStringFromUtf8(name), value,
                                                                  nullptr);
}
} // namespace

// Sets just the message and HRESULT, reached through the System_Exception base; the other
// exception fields are left as they were.
void System_Runtime_Serialization_SerializationException_ctor(System_Runtime_Serialization_SerializationException* receiver,
                                                             const VmMethodRecord*)
{
    auto* exception = corvan::vm::AsBase<System_Exception>(receiver);
    exception->m_message = corvan::vm::NewStringFromUtf8("Serialization error.");
    exception->m_HResult = kSerializationHResult;
}

void System_Runtime_Serialization_SerializationException_ctor_Message(
    System_Runtime_Serialization_SerializationException* receiver, ManagedStringHeader* message, const VmMethodRecord*)
{
    auto* exception = corvan::vm::AsBase<System_Exception>(receiver);
    // Kept as given: a null message is stored as null and not replaced by the default text of the
    // parameterless constructor.
    exception->m_message = message;
    exception->m_HResult = kSerializationHResult;
}

// Clears the additional context explicitly, so no earlier value stays in the structure when only a
// state is given.
void System_Runtime_Serialization_StreamingContext_ctor(Context* receiver, int32_t state, const VmMethodRecord*)
{
    receiver->m_state = state;
    receiver->m_additionalContext = nullptr;
}

void System_Runtime_Serialization_StreamingContext_ctor_StateAdditional(Context* receiver, int32_t state,
                                                                       CorvanObject* additional, const VmMethodRecord*)
{
    receiver->m_state = state;
    receiver->m_additionalContext = additional;
}

int32_t System_Runtime_Serialization_StreamingContext_get_State(Context* receiver, const VmMethodRecord*)
{
    return receiver->m_state;
}

CorvanObject* System_Runtime_Serialization_StreamingContext_get_Context(Context* receiver, const VmMethodRecord*)
{
    return receiver->m_additionalContext;
}

// Sets only the type. The arrays and count are not touched, so the form relies on a new object
// starting zeroed: AddValue takes a null m_members as capacity 0 and allocates on the first add.
void System_Runtime_Serialization_SerializationInfo_ctor(Info* receiver, System_Type* type, const VmMethodRecord*)
{
    if (type == nullptr)
        corvan::classlib::RaiseArgumentNull("type");
    receiver->m_type = type;
}

System_Type* System_Runtime_Serialization_SerializationInfo_get_ObjectType(Info* receiver, const VmMethodRecord*)
{
    return receiver->m_type;
}

int32_t System_Runtime_Serialization_SerializationInfo_get_MemberCount(Info* receiver, const VmMethodRecord*)
{
    return receiver->m_count;
}

// Every add ends up here, including the Int32 overload and the exception writer. Names and values
// sit in two parallel arrays, and all checks run before anything is changed, so a refused add
// leaves the form intact.
void System_Runtime_Serialization_SerializationInfo_AddValue_Object(Info* receiver, ManagedStringHeader* name,
                                                                   CorvanObject* value, const VmMethodRecord*)
{
    if (name == nullptr)
        corvan::classlib::RaiseArgumentNull("name");
    if (IndexOf(receiver, name) >= 0)
        RaiseSerialization("Cannot add the same member twice to a SerializationInfo object.");
    const auto uses = System_Runtime_Serialization_SerializationInfo_AddValue_Object_Uses();
    // The length of m_members stands for both arrays, which holds because they are always
    // allocated and replaced together at the same size.
    const int32_t capacity = receiver->m_members != nullptr ? static_cast<int32_t>(receiver->m_members->max_length) : 0;
    // Full, or not yet allocated. Capacity goes 0, 4, 8, 16: the first add makes four slots, and
    // the fifth finds count 4 equal to capacity 4, makes eight and copies the four pairs over.
    if (receiver->m_count == capacity)
    {
        // Both arrays are made before either is stored, so a failed allocation leaves the form as it was.
        const int32_t grown = capacity == 0 ? 4 : capacity * 2;
        ManagedArrayHeader* members = corvan::vm::CodegenNewVector(uses.System_String_Array, grown);
        ManagedArrayHeader* data = corvan::vm::CodegenNewVector(uses.System_Object_Array, grown);
        for (int32_t i = 0; i < receiver->m_count; ++i)
        {
            corvan::vm::StoreArrayReference(members, i,
                                            corvan::vm::LoadArrayElement<ManagedStringHeader*>(receiver->m_members, i));
            corvan::vm::StoreArrayReference(data, i, corvan::vm::LoadArrayElement<CorvanObject*>(receiver->m_data, i));
        }
        receiver->m_members = members;
        receiver->m_data = data;
    }
    corvan::vm::StoreArrayReference(receiver->m_members, receiver->m_count, name);
    corvan::vm::StoreArrayReference(receiver->m_data, receiver->m_count, value);
    // Raised last, so an entry becomes visible to IndexOf only once both its name and its value
    // are in place.
    receiver->m_count += 1;
}

// The value is boxed as System.Int32, exactly the class that GetInt32 later insists on.
void System_Runtime_Serialization_SerializationInfo_AddValue_Int32(Info* receiver, ManagedStringHeader* name,
                                                                  int32_t value, const VmMethodRecord*)
{
    const auto uses = System_Runtime_Serialization_SerializationInfo_AddValue_Int32_Uses();
    System_Runtime_Serialization_SerializationInfo_AddValue_Object(receiver, name,
                                                                  corvan::vm::BoxValue(uses.System_Int32, &value), nullptr);
}

CorvanObject* System_Runtime_Serialization_SerializationInfo_GetValue(Info* receiver, ManagedStringHeader* name,
                                                                     System_Type* type, const VmMethodRecord*)
{
    // Tested before the lookup, so a null type is reported even when the member is missing too.
    if (type == nullptr)
        corvan::classlib::RaiseArgumentNull("type");
    CorvanObject* value = Find(receiver, name);
    // The value must already be an instance of the requested type. An Int32 asked for as Int64
    // raises an InvalidCastException.
    return Checked(value, EmbedApiClassFromTypeObject(reinterpret_cast<CorvanObject*>(type)));
}

ManagedStringHeader* System_Runtime_Serialization_SerializationInfo_GetString(Info* receiver, ManagedStringHeader* name,
                                                                             const VmMethodRecord*)
{
    const auto uses = System_Runtime_Serialization_SerializationInfo_GetString_Uses();
    // A stored null is returned as null, whereas GetInt32 raises for one.
    return reinterpret_cast<ManagedStringHeader*>(Checked(Find(receiver, name), uses.System_String));
}

int32_t System_Runtime_Serialization_SerializationInfo_GetInt32(Info* receiver, ManagedStringHeader* name,
                                                               const VmMethodRecord*)
{
    const auto uses = System_Runtime_Serialization_SerializationInfo_GetInt32_Uses();
    return Int32Of(Find(receiver, name), uses.System_Int32);
}

// Every member is read before any field is set, so a malformed form leaves the exception untouched.
void System_Exception_ctor_SerializationInfo(System_Exception* receiver, Info* info, Context, const VmMethodRecord*)
{
    if (info == nullptr)
        corvan::classlib::RaiseArgumentNull("info");
    const auto uses = System_Exception_ctor_SerializationInfo_Uses();
    // The names here must match those GetObjectData writes. A missing one raises a
    // SerializationException and a value of another type an InvalidCastException. ClassName is
    // written but not read back, and the context is ignored.
    ManagedStringHeader* message = ReadString(info, "Message", uses.System_String);
    auto* inner = reinterpret_cast<System_Exception*>(
        Checked(Find(info, corvan::vm::NewStringFromUtf8("InnerException")), uses.Exception));
    ManagedStringHeader* helpLink = ReadString(info, "HelpURL", uses.System_String);
    ManagedStringHeader* stackTrace = ReadString(info, "StackTraceString", uses.System_String);
    ManagedStringHeader* source = ReadString(info, "Source", uses.System_String);
    const int32_t hresult = ReadInt32(info, "HResult", uses.System_Int32);
    // From here on there are only plain stores, which cannot raise. A new member should be read
    // above this point to keep the exception all or nothing.
    receiver->m_message = message;
    receiver->m_innerException = inner;
    receiver->m_helpLink = helpLink;
    receiver->m_stackTraceText = stackTrace;
    receiver->m_source = source;
    receiver->m_HResult = hresult;
}

// Null fields are written as well, because the reading constructor raises on an absent member but
// accepts a null string or inner exception. Calling this twice on one `info` raises at ClassName,
// as that name is already taken.
void System_Exception_GetObjectData(System_Exception* receiver, Info* info, Context, const VmMethodRecord*)
{
    if (info == nullptr)
        corvan::classlib::RaiseArgumentNull("info");
    // Taken from the object's actual class, so a derived exception records its own name and not
    // System.Exception.
    Add(info, "ClassName", reinterpret_cast<CorvanObject*>(NewText(ClassFullName(receiver->object.klass))));
    Add(info, "Message", reinterpret_cast<CorvanObject*>(receiver->m_message));
    Add(info, "InnerException", reinterpret_cast<CorvanObject*>(receiver->m_innerException));
    Add(info, "HelpURL", reinterpret_cast<CorvanObject*>(receiver->m_helpLink));
    Add(info, "StackTraceString", reinterpret_cast<CorvanObject*>(receiver->m_stackTraceText));
    Add(info, "Source", reinterpret_cast<CorvanObject*>(receiver->m_source));
    System_Runtime_Serialization_SerializationInfo_AddValue_Int32(info, corvan::vm::NewStringFromUtf8("HResult"),
                                                                  receiver->m_HResult, nullptr);
}
