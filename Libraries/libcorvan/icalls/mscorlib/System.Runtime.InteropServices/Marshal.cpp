#include "Libraries/libcorvan/icalls/mscorlib/System.Runtime.InteropServices/Marshal.h"

#include "Libraries/libcorvan/icalls/UnsupportedCall.h"

namespace corvan::icalls::mscorlib::System::Runtime::InteropServices
{
namespace
{
constexpr const char* kSource = "libcorvan/icalls/mscorlib/System.Runtime.InteropServices/Marshal";
}

void* Marshal::StringToBSTR(ManagedStringHeader* text)
{
    (void)text;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "Marshal::StringToBSTR", "BSTR icalls are not supported.", true);
}
} // namespace corvan::icalls::mscorlib::System::Runtime::InteropServices
