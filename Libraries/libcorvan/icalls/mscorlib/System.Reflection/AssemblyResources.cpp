// The resource calls of System.Reflection.Assembly, over the assembly's mapped resource file (ManagedResources).
#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/Assembly.h"

#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/ManagedResources.h"
#include "Libraries/libcorvan/os/OsMutex.h"
#include "Libraries/libcorvan/vm/Assembly.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/FieldValues.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/ResourceCaches.h"
#include "Libraries/libcorvan/vm/TypeQueries.h"

#include <string>
#include <vector>

namespace corvan::icalls::mscorlib::System::Reflection
{
namespace
{
// ResourceLocation.Embedded | ResourceLocation.ContainedInManifestFile.
constexpr int32_t kResourceLocationEmbeddedInManifest = 5;

class AssemblyResourceScope
{
public:
    AssemblyResourceScope() { AssemblyResourceLock().Lock(false); }
    ~AssemblyResourceScope() { AssemblyResourceLock().Unlock(); }
    AssemblyResourceScope(const AssemblyResourceScope&) = delete;
    AssemblyResourceScope& operator=(const AssemblyResourceScope&) = delete;
};

const ManagedResourceEntry* EntryNamed(const std::vector<ManagedResourceEntry>& entries, const std::string& name)
{
    for (const ManagedResourceEntry& entry : entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

std::string RequiredName(ManagedStringHeader* name)
{
    if (name == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("name"));
    return vm::StringToUtf8(name);
}

const ImageRecord* ImageOf(CorvanObject* assembly)
{
    if (assembly == nullptr)
        vm::RaiseNullReferenceException();
    return vm::ImageOfAssembly(reinterpret_cast<ReflectionAssemblyObject*>(assembly)->assembly);
}
} // namespace

ManagedArrayHeader* Assembly::ResourceNames(CorvanObject* assembly)
{
    ImageOf(assembly);
    std::vector<ManagedResourceEntry> entries;
    {
        AssemblyResourceScope scope;
        vm::MappedResourceFile file;
        AssemblyResources(assembly, &file, &entries);
    }
    // Each name goes straight into the array, which the collector sees through this frame.
    ManagedArrayHeader* names = vm::NewVectorOf(vm::CoreClasses().string_class, static_cast<int64_t>(entries.size()));
    auto** slots = static_cast<ManagedStringHeader**>(vm::ArrayFirstElement(names));
    for (size_t i = 0; i < entries.size(); ++i)
        slots[i] = vm::NewStringFromUtf8Counted(entries[i].name.data(), entries[i].name.size());
    return names;
}

bool Assembly::ResourceInfo(CorvanObject* assembly, ManagedStringHeader* name, CorvanObject* info)
{
    ImageOf(assembly);
    const std::string wanted = RequiredName(name);
    if (info == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("info"));
    bool found = false;
    {
        AssemblyResourceScope scope;
        vm::MappedResourceFile file;
        std::vector<ManagedResourceEntry> entries;
        found = AssemblyResources(assembly, &file, &entries) && EntryNamed(entries, wanted) != nullptr;
    }
    if (!found)
        return false;
    const VmFieldRecord* location = vm::ClassFieldByName(vm::ObjectClass(info), "m_location");
    const TypeDescriptor* type = location != nullptr ? vm::TypeUnderlying(vm::FieldGetType(location)) : nullptr;
    if (type != nullptr && !vm::FieldIsStatic(location) && type->type == kElementI4)
    {
        int32_t value = kResourceLocationEmbeddedInManifest;
        vm::FieldSetValue(info, location, &value);
    }
    return true;
}

const uint8_t* Assembly::ResourceData(CorvanObject* assembly, ManagedStringHeader* name, int32_t* size,
                                      CorvanObject** module)
{
    const ImageRecord* image = ImageOf(assembly);
    const std::string wanted = RequiredName(name);
    AssemblyResourceScope scope;
    vm::MappedResourceFile file;
    std::vector<ManagedResourceEntry> entries;
    if (!AssemblyResources(assembly, &file, &entries))
        return nullptr;
    const ManagedResourceEntry* entry = EntryNamed(entries, wanted);
    if (entry == nullptr)
        return nullptr;
    if (module != nullptr)
        *module = image != nullptr ? vm::GetModuleObject(image) : nullptr;
    if (size != nullptr)
        *size = entry->size;
    if (const uint8_t* cached = vm::CachedResourceData(image, wanted))
        return cached;
    const uint8_t* data = file.address + entry->data_offset;
    vm::CacheResourceData(image, wanted, entry->data_offset, entry->size, data);
    return data;
}
} // namespace corvan::icalls::mscorlib::System::Reflection
