/*
 * Answers host-name queries by calling the operating system layer's resolvers and copying their
 * UTF-8 results into managed strings and arrays. Lookups by name and by address share one helper
 * and differ only in the resolver function passed to it. Failure is told by a false result and
 * null outputs; the resolver's error code is not passed on.
 */
#include "Libraries/libcorvan/icalls/System/System.Net/HostResolution.h"

#include "Libraries/libcorvan/os/OsHostNames.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <string>
#include <vector>

namespace corvan::icalls::System::Net
{
namespace
{
ManagedStringHeader* NewString(const std::string& text)
{
    return vm::NewStringFromUtf8Counted(text.data(), text.size());
}

ManagedArrayHeader* NewStringArray(const std::vector<std::string>& texts)
{
    // An empty list gives an array of length 0, not null; Resolve uses this for the aliases.
    ManagedArrayHeader* array = vm::NewVectorOf(vm::CoreClasses().string_class, static_cast<int64_t>(texts.size()));
    auto** slots = static_cast<ManagedStringHeader**>(vm::ArrayFirstElement(array));
    for (size_t i = 0; i < texts.size(); ++i)
        slots[i] = NewString(texts[i]);
    return array;
}

using Resolver = int (*)(const std::string& text, std::string* canonicalName, std::vector<std::string>* addresses);

// Resolves the text and fills the three outputs; all null when there is no text or resolution failed.
bool Resolve(Resolver resolver, ManagedStringHeader* text, ManagedStringHeader** canonicalOut,
             ManagedArrayHeader** aliasesOut, ManagedArrayHeader** addressesOut)
{
    *canonicalOut = nullptr;
    *aliasesOut = nullptr;
    *addressesOut = nullptr;
    std::string canonicalName;
    std::vector<std::string> addresses;
    // The null test must come before the text is converted. The outputs were cleared above, so
    // returning here leaves all three null; whatever the resolver put in the locals is dropped.
    if (text == nullptr || resolver(vm::StringToUtf8(text), &canonicalName, &addresses) != 0)
        return false;
    *canonicalOut = NewString(canonicalName);
    *aliasesOut = NewStringArray({});
    *addressesOut = NewStringArray(addresses);
    return true;
}
} // namespace

bool HostResolution::GetHostName(ManagedStringHeader** name)
{
    std::string text;
    // Any nonzero result counts as failure, and its value is dropped.
    if (os::OsDns::GetHostName(&text) != 0)
    {
        *name = nullptr;
        return false;
    }
    *name = NewString(text);
    return true;
}

bool HostResolution::GetHostByName(ManagedStringHeader* hostName, ManagedStringHeader** canonicalName,
                                   ManagedArrayHeader** aliases, ManagedArrayHeader** addresses)
{
    return Resolve(&os::OsDns::GetHostByName, hostName, canonicalName, aliases, addresses);
}

bool HostResolution::GetHostByAddress(ManagedStringHeader* address, ManagedStringHeader** canonicalName,
                                      ManagedArrayHeader** aliases, ManagedArrayHeader** addresses)
{
    return Resolve(&os::OsDns::GetHostByAddr, address, canonicalName, aliases, addresses);
}
} // namespace corvan::icalls::System::Net
