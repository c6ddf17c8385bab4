// The exception that stands for a failing HRESULT.
#include "Libraries/libcorvan/vm/Exceptions.h"

namespace corvan::vm
{
namespace
{
// One row of the table: the code to match, the exception class to create, and what to add to the
// new exception.
struct HResultMapping
{
    uint32_t hresult;
    const char* namespaze;
    const char* name;
    const char* message;  // stored when the exception has no message of its own
    // When false, the exception keeps the HRESULT that its creation gave it.
    bool storeHResult;
};

// Searched from the top, and the first matching row is used. Two codes lead to
// ObjectDisposedException, and both store the code so the exception still tells which one it came
// from.
constexpr HResultMapping kHResultMappings[] = {
    {0x80000013u, "System", "ObjectDisposedException", nullptr, true},
    {0x80131622u, "System", "ObjectDisposedException", nullptr, true},
    {0x80004001u, "System", "NotImplementedException", nullptr, false},
    {0x80004002u, "System", "InvalidCastException", nullptr, false},
    {0x80004003u, "System", "NullReferenceException", nullptr, false},
    {0x80004005u, "System.Runtime.InteropServices", "COMException", "Unspecified error", true},
    {0x80070005u, "System", "UnauthorizedAccessException", nullptr, false},
    {0x8007000Eu, "System", "OutOfMemoryException", nullptr, false},
    {0x80070057u, "System", "ArgumentException", nullptr, false},
    {0x80131539u, "System", "PlatformNotSupportedException", "Operation is not supported on this platform.", false},
    {0x8013153Bu, "System", "OperationCanceledException", nullptr, false},
};
} // namespace

// For -2147467259 the cast gives 0x80004005, whose row creates a COMException, adds "Unspecified
// error" if it has no message, and stores the code. The flag matters only for codes without a row.
CorvanObject* MakeExceptionForHResult(int32_t hresult, bool defaultToComException)
{
    const auto code = static_cast<uint32_t>(hresult);
    for (const HResultMapping& mapping : kHResultMappings)
    {
        if (mapping.hresult != code)
            continue;
        CorvanObject* exception = MakeCoreException(mapping.namespaze, mapping.name, nullptr);
        if (mapping.message != nullptr && ExceptionMessage(exception) == nullptr)
            SetExceptionMessage(exception, mapping.message);
        if (mapping.storeHResult)
            ExceptionField<int32_t>(exception, kExceptionHResultOffset) = hresult;
        return exception;
    }
    // An unlisted code is always stored, because the general class chosen here says nothing about
    // the failure.
    CorvanObject* exception = defaultToComException ? MakeCoreException("System.Runtime.InteropServices", "COMException")
                                                    : MakeCoreException("System", "Exception");
    ExceptionField<int32_t>(exception, kExceptionHResultOffset) = hresult;
    return exception;
}

// Success codes are not filtered out: 0 has no row and would be raised as an Exception or
// COMException, so callers must test for failure first.
void RaiseExceptionForHResult(int32_t hresult, bool defaultToComException)
{
    RaiseManagedException(MakeExceptionForHResult(hresult, defaultToComException));
}
} // namespace corvan::vm
