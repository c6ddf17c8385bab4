// System.Reflection.Module: the types one image defines.
#pragma once

struct CorvanObject;
struct ManagedArrayHeader;

namespace corvan::icalls::mscorlib::System::Reflection
{
class Module
{
public:
    static CorvanObject* NoValue() { return nullptr; }
    // Every type the module's image defines except "<Module>", in definition order; empty for a null module.
    static ManagedArrayHeader* TypesOf(CorvanObject* module);
};
} // namespace corvan::icalls::mscorlib::System::Reflection
