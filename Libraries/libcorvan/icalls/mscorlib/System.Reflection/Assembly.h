// System.Reflection.Assembly: names, type lookup, modules and types of an assembly, the calling code's assembly, and
// the managed resources that ship beside it (AssemblyResources.cpp).
#pragma once

#include <cstdint>

struct CorvanObject;
struct ManagedArrayHeader;
struct ManagedStringHeader;

namespace corvan::icalls::mscorlib::System::Reflection
{
class Assembly
{
public:
    // "Name, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null".
    static ManagedStringHeader* FullNameText(CorvanObject* assembly);
    static ManagedStringHeader* EmptyText(CorvanObject* assembly);
    static CorvanObject* NoObject(CorvanObject* assembly);
    // Null, whatever else the class library passes.
    template <typename... Ignored>
    static CorvanObject* NoValue(CorvanObject* assembly, Ignored...)
    {
        (void)assembly;
        return nullptr;
    }
    // A type of this assembly's image by full type name. A name that does not parse, a null assembly and a type that
    // is not found raise System.TypeLoadException under `throwOnError` and give null otherwise.
    static CorvanObject* TypeByName(CorvanObject* assembly, CorvanObject* module, ManagedStringHeader* name,
                                    bool throwOnError, bool ignoreCase);
    // The loaded assembly with exactly that simple name, or null.
    static CorvanObject* LoadedByName(ManagedStringHeader* name);
    // Sets each field the AssemblyName object's class declares with a matching type; the others are left alone.
    static void FillName(CorvanObject* assembly, CorvanObject* assemblyName);
    static ManagedArrayHeader* ModulesOf(CorvanObject* assembly);
    static CorvanObject* CallingAssembly();
    static ManagedArrayHeader* TypesOf(CorvanObject* assembly);

    // --- Managed resources ------------------------------------------------------------------------------------------

    // The names in file order; empty without a (usable) resource file.
    static ManagedArrayHeader* ResourceNames(CorvanObject* assembly);
    // True, with the info's location set to 5 (embedded), when the assembly has a resource of that name.
    static bool ResourceInfo(CorvanObject* assembly, ManagedStringHeader* name, CorvanObject* info);
    // The resource's bytes in the mapped file (the same address on every call), with its size and the image's module;
    // null when there is no such resource.
    static const uint8_t* ResourceData(CorvanObject* assembly, ManagedStringHeader* name, int32_t* size,
                                       CorvanObject** module);
};
} // namespace corvan::icalls::mscorlib::System::Reflection
