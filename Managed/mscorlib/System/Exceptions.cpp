// Method bodies of the exception classes: constructors with the class library's default messages and HResults,
// Message (the default text "Exception of type '...' was thrown." when none was given; argument exceptions add the
// parameter name, the range exception the value, the disposal exception the object's name), InnerException,
// StackTrace (one "  at Type.Method ()" line per recorded frame, innermost first) and ToString ("Type: message",
// the inner exception's text, then the trace).
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Managed/mscorlib/System/ManagedText.h"
#include "Managed/mscorlib/System/ObjectProtocol.h"

#include <string>

using corvan::classlib::ClassFullName;
using corvan::classlib::NewText;
using corvan::classlib::TextOf;
using corvan::classlib::Widen;
using corvan::vm::AsBase;

namespace
{
// A null text gives a null message, which System_Exception_get_Message later replaces with a
// sentence naming the class.
ManagedStringHeader* DefaultMessage(const char* text)
{
    return text != nullptr ? corvan::vm::NewStringFromUtf8(text) : nullptr;
}

// Common end point of the constructors here. It writes three fields and no others, so parameter
// name, actual value, object name and source are left to the callers or setters. The message is
// stored as given, even when null.
void Construct(System_Exception* exception, ManagedStringHeader* message, int32_t hresult, System_Exception* inner)
{
    exception->m_message = message;
    exception->m_HResult = hresult;
    exception->m_innerException = inner;
}

// Adds the parameter name for the argument exception family. Being a template, it accepts a
// pointer to any of those classes and converts it once to each base whose fields it fills.
template <typename Argument>
void ConstructArgument(Argument* exception, ManagedStringHeader* message, int32_t hresult, ManagedStringHeader* paramName,
                       System_Exception* inner)
{
    Construct(AsBase<System_Exception>(exception), message, hresult, inner);
    AsBase<System_ArgumentException>(exception)->m_paramName = paramName;
}

// Calls the base getter directly. The virtual form would dispatch back to the override that is
// asking for the base text and never return.
ManagedStringHeader* BaseMessage(System_Exception* exception)
{
    return System_Exception_get_Message(exception, nullptr);
}

// `message` followed by a line `label` + `value` + `after` when the value is not empty.
ManagedStringHeader* WithLine(ManagedStringHeader* message, const char16_t* label, std::u16string_view value,
                              const char16_t* after)
{
    // Getters do not check their fields for null before calling, so they depend on TextOf giving
    // an empty view for a null string. In that case the same message object is returned and
    // nothing is allocated.
    if (value.empty())
        return message;
    // Works on a copy, so the stored message stays as it was and repeated reads do not pile up
    // extra lines. "Value cannot be null." with the parameter name key becomes that sentence, a
    // line feed and "Parameter name: key".
    std::u16string text(TextOf(message));
    text += u'\n';
    text += label;
    text += value;
    text += after;
    return NewText(text);
}

// The hexadecimal literals are too large for a signed 32-bit integer, so the cast keeps the bit
// pattern and makes them negative: 0x80070057 becomes -2147024809.
constexpr int32_t kArgumentHResult = static_cast<int32_t>(0x80070057);
constexpr int32_t kArgumentNullHResult = static_cast<int32_t>(0x80004003);
constexpr int32_t kArgumentOutOfRangeHResult = static_cast<int32_t>(0x80131502);
constexpr int32_t kObjectDisposedHResult = static_cast<int32_t>(0x80131622);
// These texts serve only the constructors that take no message. They are narrow strings because
// DefaultMessage builds the managed string from UTF-8.
constexpr const char* kArgumentText = "Value does not fall within the expected range.";
constexpr const char* kArgumentNullText = "Value cannot be null.";
constexpr const char* kArgumentOutOfRangeText = "Specified argument was out of the range of valid values.";
constexpr const char* kObjectDisposedText = "Cannot access a disposed object.";
} // namespace

// Exception() leaves the message empty: Message then names the class.
void System_Exception_ctor(System_Exception* receiver, const VmMethodRecord*)
{
    Construct(receiver, nullptr, static_cast<int32_t>(0x80131500), nullptr);
}

// A null message acts as in the constructor without arguments, so Message names the class. An
// empty string is not null and stays empty.
void System_Exception_ctor_Message(System_Exception* receiver, ManagedStringHeader* message, const VmMethodRecord*)
{
    Construct(receiver, message, static_cast<int32_t>(0x80131500), nullptr);
}

// The inner exception may be null; ToString and GetBaseException both test for that.
void System_Exception_ctor_MessageInner(System_Exception* receiver, ManagedStringHeader* message, System_Exception* inner,
                                        const VmMethodRecord*)
{
    Construct(receiver, message, static_cast<int32_t>(0x80131500), inner);
}

// The fallback sentence is built again on each call and is not stored in m_message. It uses the
// object's actual class, so a derived class with the full name My.Error reports "Exception of type
// 'My.Error' was thrown."
ManagedStringHeader* System_Exception_get_Message(System_Exception* receiver, const VmMethodRecord*)
{
    if (receiver->m_message != nullptr)
        return receiver->m_message;
    std::u16string text = u"Exception of type '";
    text += ClassFullName(receiver->object.klass);
    text += u"' was thrown.";
    return NewText(text);
}

System_Exception* System_Exception_get_InnerException(System_Exception* receiver, const VmMethodRecord*)
{
    return receiver->m_innerException;
}

// Null until the exception has been raised.
ManagedStringHeader* System_Exception_get_StackTrace(System_Exception* receiver, const VmMethodRecord*)
{
    // A stored text takes precedence over the recorded frames. Text built from frames below is not
    // saved here, so every call builds it anew.
    if (receiver->m_stackTraceText != nullptr)
        return receiver->m_stackTraceText;
    ManagedArrayHeader* frames = corvan::vm::ExceptionFrames(&receiver->object);
    // No frame array means a null result, not an empty string.
    if (frames == nullptr)
        return nullptr;
    std::u16string text;
    const uint32_t count = corvan::vm::ArrayLength(frames);
    for (uint32_t i = 0; i < count; ++i)
    {
        // Each element is a native integer holding the address of a method record, hence the cast
        // from intptr_t.
        const auto* method = reinterpret_cast<const VmMethodRecord*>(corvan::vm::LoadArrayElement<intptr_t>(frames, i));
        if (method == nullptr)
            continue;
        // The separator depends on the text so far and not on the index, so skipped null entries
        // at the start cause no blank line, and the text never ends with a line feed.
        if (!text.empty())
            text += u'\n';
        text += u"  at ";
        // The class shown is the one that declares the method. A method Load declared by
        // Game.Loader gives "  at Game.Loader.Load ()". The parentheses are always empty, so
        // overloads look alike in a trace.
        text += ClassFullName(method->declaring_class);
        text += u'.';
        // A method record without a name still gets its line, with nothing between the dot and the
        // parentheses.
        text += Widen(method->name != nullptr ? method->name : "");
        text += u" ()";
    }
    return NewText(text);
}

int32_t System_Exception_get_HResult(System_Exception* receiver, const VmMethodRecord*)
{
    return receiver->m_HResult;
}

// Replaces the code that the constructor set for the class; any value is accepted.
void System_Exception_set_HResult(System_Exception* receiver, int32_t value, const VmMethodRecord*)
{
    receiver->m_HResult = value;
}

// Construct does not touch m_source, so this returns whatever the setter below last stored.
ManagedStringHeader* System_Exception_get_Source(System_Exception* receiver, const VmMethodRecord*)
{
    return receiver->m_source;
}

void System_Exception_set_Source(System_Exception* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    receiver->m_source = value;
}

// Follows the inner exceptions to the last one: for A wrapping B wrapping C the result is C. An
// exception without an inner one returns itself, so the result is not null.
System_Exception* System_Exception_GetBaseException(System_Exception* receiver, const VmMethodRecord*)
{
    System_Exception* innermost = receiver;
    while (innermost->m_innerException != nullptr)
        innermost = innermost->m_innerException;
    return innermost;
}

// Joins up to four parts: class name, message, inner exception and trace. An outer class A with
// message x around B with message y starts "A: x ---> B: y", followed by the inner trace, the end
// marker and then the outer trace.
ManagedStringHeader* System_Exception_ToString(System_Exception* receiver, const VmMethodRecord*)
{
    std::u16string text = ClassFullName(receiver->object.klass);
    // The virtual call picks up overrides, so the parameter name or object name line that a
    // subclass adds also appears here.
    ManagedStringHeader* message = System_Exception_get_Message_Virtual(receiver);
    // With an empty message the colon is left out too and the class name stands alone.
    if (!TextOf(message).empty())
    {
        text += u": ";
        text += TextOf(message);
    }
    if (receiver->m_innerException != nullptr)
    {
        text += u" ---> ";
        // Calling the inner object's own ToString lets an override decide its text. An inner
        // exception with an inner one of its own expands the same way, so the whole chain is
        // written out, each level closed by its own marker.
        text += TextOf(System_Object_ToString_Virtual(receiver->m_innerException));
        text += u"\n  --- End of inner exception stack trace ---";
    }
    ManagedStringHeader* trace = System_Exception_get_StackTrace_Virtual(receiver);
    // An exception that was never raised has no trace, and this test keeps a stray line feed off
    // the end.
    if (!TextOf(trace).empty())
    {
        text += u'\n';
        text += TextOf(trace);
    }
    return NewText(text);
}

// ArgumentException: the parameter name, shown after the message.
void System_ArgumentException_ctor(System_ArgumentException* receiver, const VmMethodRecord*)
{
    ConstructArgument(receiver, DefaultMessage(kArgumentText), kArgumentHResult, nullptr, nullptr);
}

// A null message is not replaced by the argument default text; Message then falls back to the
// sentence naming the class.
void System_ArgumentException_ctor_Message(System_ArgumentException* receiver, ManagedStringHeader* message,
                                           const VmMethodRecord*)
{
    ConstructArgument(receiver, message, kArgumentHResult, nullptr, nullptr);
}

void System_ArgumentException_ctor_MessageInner(System_ArgumentException* receiver, ManagedStringHeader* message,
                                                System_Exception* inner, const VmMethodRecord*)
{
    ConstructArgument(receiver, message, kArgumentHResult, nullptr, inner);
}

// The message comes first and the parameter name second, the reverse of the order in
// ArgumentNullException and ArgumentOutOfRangeException. Both are strings, so the compiler does
// not notice a swap.
void System_ArgumentException_ctor_MessageParamName(System_ArgumentException* receiver, ManagedStringHeader* message,
                                                    ManagedStringHeader* paramName, const VmMethodRecord*)
{
    ConstructArgument(receiver, message, kArgumentHResult, paramName, nullptr);
}

// Same order as above, with the inner exception last.
void System_ArgumentException_ctor_MessageParamNameInner(System_ArgumentException* receiver, ManagedStringHeader* message,
                                                         ManagedStringHeader* paramName, System_Exception* inner,
                                                         const VmMethodRecord*)
{
    ConstructArgument(receiver, message, kArgumentHResult, paramName, inner);
}

ManagedStringHeader* System_ArgumentException_get_ParamName(System_ArgumentException* receiver, const VmMethodRecord*)
{
    return receiver->m_paramName;
}

// The parameter line is added on reading and is not part of m_message, so the field holds only the
// text passed to the constructor. Without a parameter name the base message is returned unchanged.
ManagedStringHeader* System_ArgumentException_get_Message(System_ArgumentException* receiver, const VmMethodRecord*)
{
    return WithLine(BaseMessage(AsBase<System_Exception>(receiver)), u"Parameter name: ", TextOf(receiver->m_paramName), u"");
}

// ArgumentNullException(paramName) keeps the default message.
void System_ArgumentNullException_ctor(System_ArgumentNullException* receiver, const VmMethodRecord*)
{
    ConstructArgument(receiver, DefaultMessage(kArgumentNullText), kArgumentNullHResult, nullptr, nullptr);
}

// The single string is the parameter name, whereas the single string of ArgumentException is the
// message.
void System_ArgumentNullException_ctor_ParamName(System_ArgumentNullException* receiver, ManagedStringHeader* paramName,
                                                 const VmMethodRecord*)
{
    ConstructArgument(receiver, DefaultMessage(kArgumentNullText), kArgumentNullHResult, paramName, nullptr);
}

// Here the parameter name precedes the message. The message replaces the default text, and a null
// one leads to the sentence naming the class.
void System_ArgumentNullException_ctor_ParamNameMessage(System_ArgumentNullException* receiver,
                                                        ManagedStringHeader* paramName, ManagedStringHeader* message,
                                                        const VmMethodRecord*)
{
    ConstructArgument(receiver, message, kArgumentNullHResult, paramName, nullptr);
}

// Leaves the parameter name null, so no parameter line follows the message.
void System_ArgumentNullException_ctor_MessageInner(System_ArgumentNullException* receiver, ManagedStringHeader* message,
                                                    System_Exception* inner, const VmMethodRecord*)
{
    ConstructArgument(receiver, message, kArgumentNullHResult, nullptr, inner);
}

// ArgumentOutOfRangeException: the offending value, when given, after the parameter name.
void System_ArgumentOutOfRangeException_ctor(System_ArgumentOutOfRangeException* receiver, const VmMethodRecord*)
{
    ConstructArgument(receiver, DefaultMessage(kArgumentOutOfRangeText), kArgumentOutOfRangeHResult, nullptr, nullptr);
}

// As in ArgumentNullException, the lone string is a parameter name and the message is the default
// range text.
void System_ArgumentOutOfRangeException_ctor_ParamName(System_ArgumentOutOfRangeException* receiver,
                                                       ManagedStringHeader* paramName, const VmMethodRecord*)
{
    ConstructArgument(receiver, DefaultMessage(kArgumentOutOfRangeText), kArgumentOutOfRangeHResult, paramName, nullptr);
}

// The parameter name comes first. No actual value is recorded, so Message ends after the parameter
// line.
void System_ArgumentOutOfRangeException_ctor_ParamNameMessage(System_ArgumentOutOfRangeException* receiver,
                                                              ManagedStringHeader* paramName,
                                                              ManagedStringHeader* message, const VmMethodRecord*)
{
    ConstructArgument(receiver, message, kArgumentOutOfRangeHResult, paramName, nullptr);
}

// Takes neither parameter name nor actual value, so Message is just the given text.
void System_ArgumentOutOfRangeException_ctor_MessageInner(System_ArgumentOutOfRangeException* receiver,
                                                          ManagedStringHeader* message, System_Exception* inner,
                                                          const VmMethodRecord*)
{
    ConstructArgument(receiver, message, kArgumentOutOfRangeHResult, nullptr, inner);
}

// The only constructor that records the offending value; the others leave m_actualValue untouched.
void System_ArgumentOutOfRangeException_ctor_ParamNameValueMessage(System_ArgumentOutOfRangeException* receiver,
                                                                   ManagedStringHeader* paramName,
                                                                   CorvanObject* actualValue,
                                                                   ManagedStringHeader* message, const VmMethodRecord*)
{
    ConstructArgument(receiver, message, kArgumentOutOfRangeHResult, paramName, nullptr);
    // Set separately because ConstructArgument knows only the fields shared by all argument
    // exceptions. The reference itself is kept, and its text is not produced until Message is
    // read.
    receiver->m_actualValue = actualValue;
}

CorvanObject* System_ArgumentOutOfRangeException_get_ActualValue(System_ArgumentOutOfRangeException* receiver,
                                                                 const VmMethodRecord*)
{
    return receiver->m_actualValue;
}

// Builds on the ArgumentException getter, so the value line follows the parameter line. Message
// "Too big.", parameter count and a value whose text is 12 give three lines: "Too big.",
// "Parameter name: count" and "Actual value was 12."
ManagedStringHeader* System_ArgumentOutOfRangeException_get_Message(System_ArgumentOutOfRangeException* receiver,
                                                                    const VmMethodRecord*)
{
    ManagedStringHeader* message = System_ArgumentException_get_Message(AsBase<System_ArgumentException>(receiver), nullptr);
    // Without a value there is no object to call ToString on, so the text from the base getter is
    // final.
    if (receiver->m_actualValue == nullptr)
        return message;
    // The value's ToString runs at each read, so a changeable object shows its current state and
    // not the one at construction. If its text is empty, WithLine drops the whole line.
    return WithLine(message, u"Actual value was ", TextOf(corvan::classlib::VirtualToString(receiver->m_actualValue)), u".");
}

// ObjectDisposedException: the object's name after the message.
void System_ObjectDisposedException_ctor(System_ObjectDisposedException* receiver, const VmMethodRecord*)
{
    // Uses Construct and not ConstructArgument, because this class carries an object name instead
    // of a parameter name.
    Construct(AsBase<System_Exception>(receiver), DefaultMessage(kObjectDisposedText), kObjectDisposedHResult, nullptr);
}

// The lone string is the object's name, not a message; the message stays the default text.
void System_ObjectDisposedException_ctor_ObjectName(System_ObjectDisposedException* receiver,
                                                    ManagedStringHeader* objectName, const VmMethodRecord*)
{
    Construct(AsBase<System_Exception>(receiver), DefaultMessage(kObjectDisposedText), kObjectDisposedHResult, nullptr);
    receiver->m_objectName = objectName;
}

// Object name first, then message. A null message again leads to the sentence naming the class,
// with the object name line still added after it.
void System_ObjectDisposedException_ctor_ObjectNameMessage(System_ObjectDisposedException* receiver,
                                                           ManagedStringHeader* objectName, ManagedStringHeader* message,
                                                           const VmMethodRecord*)
{
    Construct(AsBase<System_Exception>(receiver), message, kObjectDisposedHResult, nullptr);
    receiver->m_objectName = objectName;
}

// Here the first string is the message, and no object name is set, so Message gets no name line.
void System_ObjectDisposedException_ctor_MessageInner(System_ObjectDisposedException* receiver,
                                                      ManagedStringHeader* message, System_Exception* inner,
                                                      const VmMethodRecord*)
{
    Construct(AsBase<System_Exception>(receiver), message, kObjectDisposedHResult, inner);
}

ManagedStringHeader* System_ObjectDisposedException_get_ObjectName(System_ObjectDisposedException* receiver,
                                                                   const VmMethodRecord*)
{
    return receiver->m_objectName;
}

// The name is quoted and closed with a full stop: for an object called Stream, the default message
// is followed by the line "Object name: 'Stream'." An empty name leaves the message alone.
ManagedStringHeader* System_ObjectDisposedException_get_Message(System_ObjectDisposedException* receiver,
                                                                const VmMethodRecord*)
{
    return WithLine(BaseMessage(AsBase<System_Exception>(receiver)), u"Object name: '", TextOf(receiver->m_objectName),
                    u"'.");
}

// Every other class: (), (message) and (message, inner), each setting the class's HResult.
#define CORVAN_EXCEPTION_CONSTRUCTORS(Type, DefaultText, HResult)                                                       \
    void Type##_ctor(Type* receiver, const VmMethodRecord*)                                                            \
    {                                                                                                                  \
        Construct(AsBase<System_Exception>(receiver), DefaultMessage(DefaultText), static_cast<int32_t>(HResult),      \
                  nullptr);                                                                                            \
    }                                                                                                                  \
    void Type##_ctor_Message(Type* receiver, ManagedStringHeader* message, const VmMethodRecord*)                      \
    {                                                                                                                  \
        Construct(AsBase<System_Exception>(receiver), message, static_cast<int32_t>(HResult), nullptr);                \
    }                                                                                                                  \
    void Type##_ctor_MessageInner(Type* receiver, ManagedStringHeader* message, System_Exception* inner,                \
                                  const VmMethodRecord*)                                                               \
    {                                                                                                                  \
        Construct(AsBase<System_Exception>(receiver), message, static_cast<int32_t>(HResult), inner);                  \
    }

// Each line defines three complete functions, so no semicolon follows. The first argument is
// pasted into the function names and must match the type's spelling exactly. The default text
// serves only the constructor without arguments. A class with fields of its own to fill needs
// handwritten constructors, as the macro calls nothing but Construct. Codes are not unique:
// ExternalException and COMException share 0x80004005, and NullReferenceException has the same
// code as ArgumentNullException, so a code alone does not identify the class.
CORVAN_EXCEPTION_CONSTRUCTORS(System_SystemException, "System error.", 0x80131501)
CORVAN_EXCEPTION_CONSTRUCTORS(System_ApplicationException, "Error in the application.", 0x80131600)
CORVAN_EXCEPTION_CONSTRUCTORS(System_OutOfMemoryException, "Insufficient memory to continue the execution of the program.", 0x8007000E)
CORVAN_EXCEPTION_CONSTRUCTORS(System_NullReferenceException, "Object reference not set to an instance of an object.", 0x80004003)
CORVAN_EXCEPTION_CONSTRUCTORS(System_InvalidCastException, "Specified cast is not valid.", 0x80004002)
CORVAN_EXCEPTION_CONSTRUCTORS(System_IndexOutOfRangeException, "Index was outside the bounds of the array.", 0x80131508)
CORVAN_EXCEPTION_CONSTRUCTORS(System_TypeLoadException, "Failure has occurred while loading a type.", 0x80131522)
CORVAN_EXCEPTION_CONSTRUCTORS(System_EntryPointNotFoundException, "Entry point was not found.", 0x80131523)
CORVAN_EXCEPTION_CONSTRUCTORS(System_DllNotFoundException, "Dll was not found.", 0x80131524)
CORVAN_EXCEPTION_CONSTRUCTORS(System_ArithmeticException, "Overflow or underflow in the arithmetic operation.", 0x80070216)
CORVAN_EXCEPTION_CONSTRUCTORS(System_OverflowException, "Arithmetic operation resulted in an overflow.", 0x80131516)
CORVAN_EXCEPTION_CONSTRUCTORS(System_DivideByZeroException, "Attempted to divide by zero.", 0x80020012)
CORVAN_EXCEPTION_CONSTRUCTORS(System_FormatException, "One of the identified items was in an invalid format.", 0x80131537)
CORVAN_EXCEPTION_CONSTRUCTORS(System_NotSupportedException, "Specified method is not supported.", 0x80131515)
CORVAN_EXCEPTION_CONSTRUCTORS(System_PlatformNotSupportedException, "Operation is not supported on this platform.", 0x80131539)
CORVAN_EXCEPTION_CONSTRUCTORS(System_NotImplementedException, "The method or operation is not implemented.", 0x80004001)
CORVAN_EXCEPTION_CONSTRUCTORS(System_ArrayTypeMismatchException, "Attempted to access an element as a type incompatible with the array.", 0x80131503)
CORVAN_EXCEPTION_CONSTRUCTORS(System_InvalidOperationException, "Operation is not valid due to the current state of the object.", 0x80131509)
CORVAN_EXCEPTION_CONSTRUCTORS(System_OperationCanceledException, "The operation was canceled.", 0x8013153B)
CORVAN_EXCEPTION_CONSTRUCTORS(System_UnauthorizedAccessException, "Attempted to perform an unauthorized operation.", 0x80070005)
CORVAN_EXCEPTION_CONSTRUCTORS(System_ExecutionEngineException, "Internal error in the runtime.", 0x80131506)
CORVAN_EXCEPTION_CONSTRUCTORS(System_MemberAccessException, "Cannot access member.", 0x8013151A)
CORVAN_EXCEPTION_CONSTRUCTORS(System_MethodAccessException, "Attempt to access the method failed.", 0x80131510)
CORVAN_EXCEPTION_CONSTRUCTORS(System_MissingMemberException, "Attempted to access a missing member.", 0x80131512)
CORVAN_EXCEPTION_CONSTRUCTORS(System_MissingMethodException, "Attempted to access a missing method.", 0x80131513)
CORVAN_EXCEPTION_CONSTRUCTORS(System_Threading_ThreadInterruptedException, "Thread was interrupted from a waiting state.", 0x80131519)
CORVAN_EXCEPTION_CONSTRUCTORS(System_Threading_ThreadAbortException, "Thread was being aborted.", 0x80131530)
CORVAN_EXCEPTION_CONSTRUCTORS(System_Threading_ThreadStateException, "Thread was in an invalid state for the operation being executed.", 0x80131520)
CORVAN_EXCEPTION_CONSTRUCTORS(System_Threading_SynchronizationLockException, "Object synchronization method was called from an unsynchronized block of code.", 0x80131518)
CORVAN_EXCEPTION_CONSTRUCTORS(System_Runtime_InteropServices_MarshalDirectiveException, "Marshaling directives are invalid.", 0x80131535)
CORVAN_EXCEPTION_CONSTRUCTORS(System_Runtime_InteropServices_ExternalException, "External component has thrown an exception.", 0x80004005)
CORVAN_EXCEPTION_CONSTRUCTORS(System_Runtime_InteropServices_COMException, "Error HRESULT E_FAIL has been returned from a call to a COM component.", 0x80004005)
CORVAN_EXCEPTION_CONSTRUCTORS(System_Reflection_TargetParameterCountException, "Number of parameters specified does not match the expected number.", 0x8002000E)
CORVAN_EXCEPTION_CONSTRUCTORS(System_Reflection_TargetException, "Non-static method requires a target.", 0x80131603)
CORVAN_EXCEPTION_CONSTRUCTORS(System_Collections_Generic_KeyNotFoundException, "The given key was not present in the dictionary.", 0x80131577)
