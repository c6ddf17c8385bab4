// The one application domain as the class library sees it: its managed object, assemblies, name and contexts.
#pragma once

#include <cstdint>

struct CorvanObject;
struct ManagedArrayHeader;
struct ManagedStringHeader;

namespace corvan::icalls::mscorlib::System
{
class AppDomain
{
public:
    // The same System.AppDomain object on every call.
    static CorvanObject* CurrentDomainObject();
    // System.Reflection.Assembly objects of every loaded assembly, in load order.
    static ManagedArrayHeader* LoadedAssemblies(CorvanObject* domain, bool refOnly);
    static ManagedStringHeader* FriendlyNameText(CorvanObject* domain);
    static CorvanObject* ThreadContext();
    static CorvanObject* DefaultContext();
    // The loaded assembly whose simple name equals the parsed name; null when the name does not parse or no such
    // assembly is loaded. Nothing is read from disk.
    static CorvanObject* LoadAssemblyByName(CorvanObject* domain, ManagedStringHeader* assemblyName,
                                            CorvanObject* securityEvidence, bool refOnly);
    [[noreturn]] static ManagedStringHeader* InternalGetProcessGuid(ManagedStringHeader* newGuid);
    [[noreturn]] static CorvanObject* InternalSetContext(CorvanObject* context);
};
} // namespace corvan::icalls::mscorlib::System
