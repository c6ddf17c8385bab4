// What the conversions and native invokes metagen writes for marshalled types stand on: delegates as native function
// pointers and back, strings as NUL-terminated UTF-8 for the length of one native call, and the refusal of a record
// that holds a reference.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/DelegateMarshalling.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Marshalling.h"

namespace corvan::vm
{
// Null for null; see DelegateToNativeFunction for what a delegate gives and what it raises.
inline void* NativeFunctionOfDelegate(CorvanObject* delegate)
{
    return reinterpret_cast<void*>(DelegateToNativeFunction(delegate));
}

// A delegate of the type that calls `function` through the type's native invoke; null for a null function.
inline CorvanObject* DelegateOfNativeFunction(void* function, const TypeDescriptor* delegateType)
{
    if (function == nullptr)
        return nullptr;
    return DelegateForNativeFunction(reinterpret_cast<CorvanMethodPointer>(function), ClassFromType(delegateType));
}

// A string argument of a native call: its UTF-8 copy lives until the end of the statement block that made it.
class NativeUtf8Argument
{
public:
    explicit NativeUtf8Argument(ManagedStringHeader* string) : m_Text(StringToNewUtf8Block(string)) {}
    ~NativeUtf8Argument() { FreeMarshalBlock(m_Text); }
    NativeUtf8Argument(const NativeUtf8Argument&) = delete;
    NativeUtf8Argument& operator=(const NativeUtf8Argument&) = delete;

    const char* Get() const { return m_Text; }

private:
    char* m_Text;
};

// A record with a field of reference type has no native form: both its conversions raise this before native code
// sees anything.
[[noreturn]] inline void RaiseUnmarshallableRecord(const char* message)
{
    RaiseManagedException(MakeMarshalDirectiveException(message));
}
} // namespace corvan::vm
