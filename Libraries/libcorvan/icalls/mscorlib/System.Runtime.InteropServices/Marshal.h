// BSTR strings belong to a platform component this system does not have.
#pragma once

struct ManagedStringHeader;

namespace corvan::icalls::mscorlib::System::Runtime::InteropServices
{
class Marshal
{
public:
    [[noreturn]] static void* StringToBSTR(ManagedStringHeader* text);
};
} // namespace corvan::icalls::mscorlib::System::Runtime::InteropServices
