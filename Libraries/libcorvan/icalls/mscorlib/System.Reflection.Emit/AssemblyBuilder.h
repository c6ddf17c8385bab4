// Run-time code generation does not exist: code is translated ahead of time.
#pragma once

struct CorvanObject;

namespace corvan::icalls::mscorlib::System::Reflection::Emit
{
class AssemblyBuilder
{
public:
    [[noreturn]] static void basic_init(CorvanObject* builder);
};
} // namespace corvan::icalls::mscorlib::System::Reflection::Emit
