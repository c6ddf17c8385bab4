// Code-access security does not exist here: it cannot be switched on, and every query answers no.
#pragma once

namespace corvan::icalls::mscorlib::System::Security
{
class SecurityManager
{
public:
    [[noreturn]] static void set_CheckExecutionRights(bool value);
    [[noreturn]] static void set_SecurityEnabled(bool value);
    static bool QueryZeroA();
    static bool QueryZeroB();
    static bool QueryZeroC();
};
} // namespace corvan::icalls::mscorlib::System::Security
