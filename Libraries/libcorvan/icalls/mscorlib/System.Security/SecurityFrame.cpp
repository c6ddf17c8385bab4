#include "Libraries/libcorvan/icalls/mscorlib/System.Security/SecurityFrame.h"

#include "Libraries/libcorvan/icalls/UnsupportedCall.h"

namespace corvan::icalls::mscorlib::System::Security
{
namespace
{
constexpr const char* kSource = "libcorvan/icalls/mscorlib/System.Security/SecurityFrame";
}

CorvanObject* SecurityFrame::GetSecurityFrame(int32_t skip)
{
    (void)skip;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "SecurityFrame::_GetSecurityFrame", "This icall is not supported by corvan.", true);
}

CorvanObject* SecurityFrame::NoFrames()
{
    return nullptr;
}
} // namespace corvan::icalls::mscorlib::System::Security
