/*
 * Both calls ignore their inputs and fail with the same code.
 */
#include "Libraries/libcorvan/os/OsCom.h"

namespace corvan::os
{
namespace
{
// The top bit is set, so the signed value is negative, which marks an HRESULT as a failure.
constexpr int32_t kPlatformNotSupported = static_cast<int32_t>(0x80131539u);
} // namespace

int32_t OsCom::CreateFreeThreadedMarshaler(void* outer, void** marshaler)
{
    (void)outer;
    // A null out pointer is accepted.
    if (marshaler != nullptr)
        *marshaler = nullptr;
    return kPlatformNotSupported;
}

int32_t OsCom::CreatePlatformString(const char16_t* text, uint32_t length, void** platformString)
{
    (void)text;
    (void)length;
    if (platformString != nullptr)
        *platformString = nullptr;
    return kPlatformNotSupported;
}
} // namespace corvan::os
