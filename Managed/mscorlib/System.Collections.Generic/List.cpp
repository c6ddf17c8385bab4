// List<T>'s entry points for the core library's instances; the templates are in List.h.
#include "Managed/mscorlib/System.Collections.Generic/List.h"

#include <cstring>

namespace corvan::classlib::list
{
VmClassRecord* FindGenericInterface(CorvanObject* object, const char* name, VmClassRecord* elementClass)
{
    const VmClassRecord* klass = object->klass;
    for (uint16_t i = 0; i < klass->iface_offset_count; ++i)
    {
        VmClassRecord* itf = klass->iface_offsets[i].interface_class;
        if (itf == nullptr || itf->generic_class == nullptr || std::strcmp(itf->name, name) != 0 ||
            std::strcmp(itf->namespaze, "System.Collections.Generic") != 0)
            continue;
        if (TypeArgumentClassOf(itf, 0) == elementClass)
            return itf;
    }
    return nullptr;
}

VmClassRecord* FindInterface(CorvanObject* object, const char* namespaze, const char* name)
{
    const VmClassRecord* klass = object->klass;
    for (uint16_t i = 0; i < klass->iface_offset_count; ++i)
    {
        VmClassRecord* itf = klass->iface_offsets[i].interface_class;
        if (itf != nullptr && itf->generic_class == nullptr && std::strcmp(itf->name, name) == 0 &&
            std::strcmp(itf->namespaze, namespaze) == 0)
            return itf;
    }
    return nullptr;
}
} // namespace corvan::classlib::list

CORVAN_ENTRY_POINTS_System_Collections_Generic_List_1
CORVAN_ENTRY_POINTS_System_Collections_Generic_List_1_Enumerator
