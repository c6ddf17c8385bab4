// Code-access security does not exist here: no frame carries security data.
#pragma once

#include <cstdint>

struct CorvanObject;

namespace corvan::icalls::mscorlib::System::Security
{
class SecurityFrame
{
public:
    [[noreturn]] static CorvanObject* GetSecurityFrame(int32_t skip);
    static CorvanObject* NoFrames();
};
} // namespace corvan::icalls::mscorlib::System::Security
