/*
 * Answers reflection queries about the custom attributes of a member. Get filters the attribute
 * objects of the member's cache record, IsDefined asks only whether a matching one exists, and
 * GetData works from the attribute classes alone, building one CustomAttributeData object for
 * each. Get and GetData return an empty array when there is nothing to report.
 */
#include "Libraries/libcorvan/icalls/mscorlib/System/CustomAttributes.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/MemberSelection.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/RuntimeInvoke.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

#include <vector>

namespace corvan::icalls::mscorlib::System
{
ManagedArrayHeader* CustomAttributes::Get(CorvanObject* member, ReflectionTypeObject* attributeType)
{
    // A null type means no filter. A type object that yields no class leaves the filter null as
    // well, but then the test below lets nothing through.
    VmClassRecord* filter = attributeType != nullptr ? ClassOfTypeObject(attributeType) : nullptr;
    std::vector<CorvanObject*> attributes;
    if (const CustomAttributeCacheRecord* cache = vm::GetCustomAttributes(member))
        for (int32_t i = 0; i < cache->count; ++i)
        {
            CorvanObject* attribute = cache->attributes[i];
            if (attribute != nullptr && (attributeType == nullptr ||
                                         (filter != nullptr && vm::IsClassAssignableFrom(filter, attribute->klass))))
                attributes.push_back(attribute);
        }
    // The array is made over the object class whatever the filter was.
    return ObjectVector(vm::CoreClasses().object_class, attributes);
}

bool CustomAttributes::IsDefined(CorvanObject* member, ReflectionTypeObject* attributeType)
{
    // Unlike in Get, a null type matches nothing here.
    return attributeType != nullptr && vm::HasCustomAttribute(member, ClassOfTypeObject(attributeType));
}

ManagedArrayHeader* CustomAttributes::GetData(CorvanObject* member)
{
    VmClassRecord* dataClass = RequireCoreClass("System.Reflection", "CustomAttributeData");
    const CustomAttributeTypesRecord* types = vm::GetCustomAttributeTypes(member);
    if (types == nullptr || types->count <= 0)
        return EmptyVector(dataClass);
    // Looked up once, before the result array is allocated; the three parameters match the
    // argument list built in the loop.
    const VmMethodRecord* dataConstructor = vm::ClassMethodByName(dataClass, ".ctor", 3, 0);
    if (dataConstructor == nullptr)
        vm::RaiseManagedException(vm::MakeMissingMethodException(
            "System.Reflection.CustomAttributeData has no constructor of three arguments."));
    // The records go straight into the result, which the collector sees through this frame.
    ManagedArrayHeader* records = vm::NewVectorOf(dataClass, types->count);
    auto** slots = static_cast<CorvanObject**>(vm::ArrayFirstElement(records));
    for (int32_t i = 0; i < types->count; ++i)
    {
        VmClassRecord* attributeClass = types->classes[i];
        // A class that is null or has no default constructor still gets a record, so the result
        // keeps one entry per class in the same order.
        const VmMethodRecord* constructor =
            attributeClass != nullptr ? vm::DefaultConstructorOf(attributeClass) : nullptr;
        CorvanObject* constructorObject = MethodObjectOrNull(constructor, attributeClass);
        // The new object goes into its slot before its constructor runs, so the array already
        // keeps it reachable if the constructor triggers a collection.
        slots[i] = vm::AllocateManagedObject(dataClass);
        // Only the constructor is passed on; the other two arguments stay null.
        void* arguments[] = {constructorObject, nullptr, nullptr};
        vm::RuntimeInvokeUnchecked(dataConstructor, slots[i], arguments);
    }
    return records;
}
} // namespace corvan::icalls::mscorlib::System
