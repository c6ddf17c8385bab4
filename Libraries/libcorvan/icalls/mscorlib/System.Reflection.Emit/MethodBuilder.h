// Run-time code generation does not exist: code is translated ahead of time.
#pragma once

struct CorvanObject;
struct ManagedArrayHeader;

namespace corvan::icalls::mscorlib::System::Reflection::Emit
{
class MethodBuilder
{
public:
    [[noreturn]] static CorvanObject* MakeGenericMethod(CorvanObject* builder, ManagedArrayHeader* types);
};
} // namespace corvan::icalls::mscorlib::System::Reflection::Emit
