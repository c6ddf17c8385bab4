// Managed exceptions made by class name from the core library and raised as CorvanExceptionWrapper. The Raise
// functions never return; the Make functions build an exception for the caller to raise.
#pragma once

#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"

#include <cstdint>
#include <string>

struct CorvanObject;
struct ImageRecord;
struct ManagedArrayHeader;
struct ManagedStringHeader;
struct VmMethodRecord;

namespace corvan::vm
{
// Byte positions in System.Exception that the runtime reads and writes.
inline constexpr uint32_t kExceptionFramesOffset = 16;
inline constexpr uint32_t kExceptionInnerOffset = 24;
inline constexpr uint32_t kExceptionMessageOffset = 32;
inline constexpr uint32_t kExceptionHResultOffset = 76;
inline constexpr uint32_t kArgumentExceptionParamNameOffset = 96;

template <typename Field>
Field& ExceptionField(CorvanObject* exception, uint32_t offset)
{
    return *reinterpret_cast<Field*>(reinterpret_cast<uint8_t*>(exception) + offset);
}
inline ManagedStringHeader* ExceptionMessage(CorvanObject* exception)
{
    return ExceptionField<ManagedStringHeader*>(exception, kExceptionMessageOffset);
}
inline int32_t ExceptionHResult(CorvanObject* exception) { return ExceptionField<int32_t>(exception, kExceptionHResultOffset); }
// The message as UTF-8; empty without one.
std::string ExceptionMessageUtf8(CorvanObject* exception);
// Stores a new string as the message when `message` is non-empty; leaves the field alone otherwise.
void SetExceptionMessage(CorvanObject* exception, const char* message);

// Lists the method records of the calling thread's managed frames, outermost first: writes at most `capacity` of
// them and answers how many there are. Installed by the stack-trace service; without it raised exceptions carry no
// frame array.
using ManagedFrameCapture = uint32_t (*)(const VmMethodRecord** frames, uint32_t capacity);
void SetManagedFrameCapture(ManagedFrameCapture capture);

// The cheap form a raise uses when installed (the stack-trace service installs it): the raise records only the
// calling thread's return addresses, innermost first, and they become method records only when a trace is asked
// for (ExceptionFrames). `record` writes at most `capacity` addresses and answers how many it wrote; `resolve`
// writes the method records of the managed frames among `count` addresses, innermost first, answering how many.
using ReturnAddressRecorder = uint32_t (*)(void** addresses, uint32_t capacity);
using ReturnAddressResolver = uint32_t (*)(void* const* addresses, uint32_t count, const VmMethodRecord** frames);
// Installing either form replaces the other.
void SetReturnAddressRecorder(ReturnAddressRecorder record, ReturnAddressResolver resolve);

// The exception's frame array (System.IntPtr method records, innermost first) or null: return addresses recorded
// at the raise are resolved now, once, and the resolved array replaces them.
ManagedArrayHeader* ExceptionFrames(CorvanObject* exception);

// A null exception raises System.NullReferenceException, as throwing null does in managed code. The first raise
// stores the frame array; raising again keeps it.
[[noreturn]] void RaiseManagedException(CorvanObject* exception);

// Finds namespace.name in `image`, allocates it, runs its parameterless constructor and stores a non-empty message.
CorvanObject* MakeExceptionByName(const ImageRecord* image, const char* namespaze, const char* name, const char* message);
// The same in the core library.
CorvanObject* MakeCoreException(const char* namespaze, const char* name, const char* message = nullptr);

CorvanObject* MakeOutOfMemoryException(const char16_t* message = nullptr, int32_t length = 0);
CorvanObject* MakeNullReferenceException(const char16_t* message = nullptr, int32_t length = 0);
CorvanObject* MakeArgumentException(const char* parameterName, const char* message);
CorvanObject* MakeArgumentException(const char16_t* parameterName, int32_t parameterLength, const char16_t* message,
                                    int32_t messageLength);
CorvanObject* MakeArgumentNullException(const char* parameterName);
CorvanObject* MakeArgumentOutOfRangeException(const char* parameterName, const char* message);
CorvanObject* MakeTypeInitializationException(const char* message, CorvanObject* inner);
CorvanObject* MakeInvalidCastException(const char* message);
CorvanObject* MakeIndexOutOfRangeException();
CorvanObject* MakeTypeLoadException();
CorvanObject* MakeOverflowException(const char* message);
CorvanObject* MakeFormatException(const char* message);
CorvanObject* MakeSystemException();
CorvanObject* MakeEntryPointNotFoundException(const char* message);
CorvanObject* MakeDllNotFoundException(const char* message);
CorvanObject* MakeThreadInterruptedException();
CorvanObject* MakeThreadAbortException();
CorvanObject* MakeThreadStateException(const char* message);
CorvanObject* MakeSynchronizationLockException(const char* message);
CorvanObject* MakeMarshalDirectiveException(const char* message);
CorvanObject* MakeTargetException(const char* message);
CorvanObject* MakeNotSupportedException(const char* message);
CorvanObject* MakeArrayTypeMismatchException();
CorvanObject* MakeInvalidOperationException(const char* message);
CorvanObject* MakeMissingMethodException(const char* message);
CorvanObject* MakeExecutionEngineException(const char* message);
CorvanObject* MakeMethodAccessException(const char* message);
CorvanObject* MakeMaximumGenericDepthException();  // NotSupportedException with the ahead-of-time message
CorvanObject* MakeExceptionForHResult(int32_t hresult, bool defaultToComException);

// Out of memory raises an exception made in advance (making one needs memory); the others build and raise.
[[noreturn]] void RaiseOutOfMemoryException();
[[noreturn]] void RaiseNullReferenceException();
[[noreturn]] void RaiseOverflowException();  // "Arithmetic operation resulted in an overflow."
[[noreturn]] void RaiseExceptionForHResult(int32_t hresult, bool defaultToComException);

// The out-of-memory exception raised when an allocation fails; made once the core library classes exist. Until then
// a failing allocation stops the process with a message on stderr.
bool PrepareOutOfMemoryException();
void ReleaseOutOfMemoryException();
} // namespace corvan::vm
