#include "Libraries/libcorvan/icalls/mscorlib/System/AppDomain.h"

#include "Libraries/libcorvan/icalls/UnsupportedCall.h"
#include "Libraries/libcorvan/vm/Assembly.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Domain.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/TypeNames.h"

#include <string>

namespace corvan::icalls::mscorlib::System
{
namespace
{
constexpr const char* kSource = "libcorvan/icalls/mscorlib/System/AppDomain";

// The record a domain object stands for: its first field after the header points back at it.
vm::DomainRecord* DomainRecordOf(CorvanObject* domain)
{
    if (domain == nullptr)
        vm::RaiseNullReferenceException();
    return *reinterpret_cast<vm::DomainRecord**>(reinterpret_cast<uint8_t*>(domain) + sizeof(CorvanObject));
}
} // namespace

CorvanObject* AppDomain::CurrentDomainObject()
{
    vm::DomainRecord* domain = vm::GetCurrentDomain();
    if (domain == nullptr)
        vm::RaiseOutOfMemoryException();
    if (domain->domain == nullptr && !vm::CreateDomainObjects(domain))
        vm::RaiseManagedException(vm::MakeExecutionEngineException("The application domain object could not be made."));
    return domain->domain;
}

ManagedArrayHeader* AppDomain::LoadedAssemblies(CorvanObject* domain, bool refOnly)
{
    (void)domain;
    (void)refOnly;
    const vm::AssemblyListView assemblies = vm::AssemblyList();
    ManagedArrayHeader* result =
        vm::NewVectorOf(vm::CoreClasses().assembly_class, static_cast<int64_t>(assemblies.count));
    auto** slots = static_cast<CorvanObject**>(vm::ArrayFirstElement(result));
    for (size_t i = 0; i < assemblies.count; ++i)
        slots[i] = vm::GetAssemblyReflectionObject(assemblies.entries[i]);
    return result;
}

ManagedStringHeader* AppDomain::FriendlyNameText(CorvanObject* domain)
{
    const vm::DomainRecord* record = DomainRecordOf(domain);
    if (record == nullptr || record->friendly_name == nullptr)
        return nullptr;
    return vm::NewStringFromUtf8(record->friendly_name);
}

CorvanObject* AppDomain::ThreadContext()
{
    return vm::GetCurrentContext();
}

CorvanObject* AppDomain::DefaultContext()
{
    return vm::GetCurrentContext();
}

CorvanObject* AppDomain::LoadAssemblyByName(CorvanObject* domain, ManagedStringHeader* assemblyName,
                                            CorvanObject* securityEvidence, bool refOnly)
{
    (void)domain;
    (void)securityEvidence;
    (void)refOnly;
    if (assemblyName == nullptr)
        return nullptr;
    vm::ParsedAssemblyName parsed;
    if (!vm::ParseAssemblyName(vm::StringToUtf8(assemblyName), &parsed))
        return nullptr;
    const AssemblyRecord* assembly = vm::AssemblyByName(parsed.name.c_str());
    return assembly != nullptr ? vm::GetAssemblyReflectionObject(assembly) : nullptr;
}

ManagedStringHeader* AppDomain::InternalGetProcessGuid(ManagedStringHeader* newGuid)
{
    (void)newGuid;
    RaiseUnsupportedInternalCall(
        kSource, __LINE__, "AppDomain::InternalGetProcessGuid",
        "This icall is only used in System.Runtime.Remoting.RemotingConfiguraiton.ProcessId.", true);
}

CorvanObject* AppDomain::InternalSetContext(CorvanObject* context)
{
    (void)context;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "AppDomain::InternalSetContext",
                                 "This icall is only used in the System.Runtime.Remoting namespace.", true);
}
} // namespace corvan::icalls::mscorlib::System
