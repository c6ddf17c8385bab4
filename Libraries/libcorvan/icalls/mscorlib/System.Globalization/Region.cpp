/*
 * Looks up a region by its code and copies the entry's identifier and texts into the managed
 * object, each text as a new string. The cast to RegionInfoObject is unchecked, so the caller must
 * pass an object of that layout.
 */
#include "Libraries/libcorvan/icalls/mscorlib/System.Globalization/Region.h"

#include "Libraries/libcorvan/icalls/mscorlib/System.Globalization/CultureTableSearch.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Globalization/GlobalizationObjects.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <string>

namespace corvan::icalls::mscorlib::System::Globalization
{
bool Region::FromName(CorvanObject* region, ManagedStringHeader* name)
{
    if (region == nullptr)
        vm::RaiseNullReferenceException();
    if (name == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("name"));
    std::string key;
    const RegionEntry* entry = NameKeyOf(name, &key) ? FindRegionByName(key) : nullptr;
    // Nothing is written until the lookup has succeeded, so a failed call leaves the object as it
    // was.
    if (entry == nullptr)
        return false;
    auto* object = reinterpret_cast<RegionInfoObject*>(region);
    object->region_id = entry->identifier;
    for (uint32_t i = 0; i < kRegionTextCount; ++i)
        object->texts[i] = vm::NewStringFromUtf8(RegionPoolText(entry->texts[i]));
    return true;
}
} // namespace corvan::icalls::mscorlib::System::Globalization
