/*
 * Reduces methods, fields, properties and events to one MemberAccess value, so that a single rule,
 * MemberSelected, can decide for all of them whether the binding flags pick a member.
 * MemberNameMatcher adds the name test. The remaining helpers move between type objects,
 * descriptors and class records, and build the managed arrays that hold results. No state is kept
 * between calls; bad arguments leave through managed exceptions.
 */
#include "Libraries/libcorvan/icalls/mscorlib/System/MemberSelection.h"

#include "Libraries/libcorvan/include/vm/MemberRecords.h"
#include "Libraries/libcorvan/utils/CaseFolding.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

#include <string>

namespace corvan::icalls::mscorlib::System
{
namespace
{
bool AccessorPublic(const VmMethodRecord* method)
{
    return method != nullptr && (method->flags & kMemberAccessMask) == kMemberAccessPublic;
}

bool AccessorNonPrivate(const VmMethodRecord* method)
{
    return method != nullptr && (method->flags & kMemberAccessMask) != kMemberAccessPrivate;
}

MemberAccess AccessorsAccess(const VmMethodRecord* const* accessors, size_t count)
{
    // Starts out private and is cleared by the first accessor that is not. A public getter with a
    // private setter ends as public and not private; with no accessor at all the member stays a
    // private instance one, which is not picked when inherited.
    MemberAccess access{false, true, false};
    bool staticTaken = false;
    for (size_t i = 0; i < count; ++i)
    {
        const VmMethodRecord* accessor = accessors[i];
        if (accessor == nullptr)
            continue;
        access.isPublic |= AccessorPublic(accessor);
        if (AccessorNonPrivate(accessor))
            access.isPrivate = false;
        // The first accessor present settles isStatic, and later ones are not consulted.
        if (!staticTaken)
        {
            access.isStatic = (accessor->flags & kMemberStatic) != 0;
            staticTaken = true;
        }
    }
    return access;
}
} // namespace

MemberAccess MethodAccess(const VmMethodRecord* method)
{
    const uint16_t access = method->flags & kMemberAccessMask;
    // Access levels between private and public, such as family (4), leave both flags false. Such a
    // member needs kBindingNonPublic but, unlike a private one, can still be picked when
    // inherited.
    return {access == kMemberAccessPublic, access == kMemberAccessPrivate, (method->flags & kMemberStatic) != 0};
}

MemberAccess FieldAccess(uint16_t fieldAttributes)
{
    // Field attributes keep access and static in the same bits as method flags, so the same masks
    // serve both.
    const uint16_t access = fieldAttributes & kMemberAccessMask;
    return {access == kMemberAccessPublic, access == kMemberAccessPrivate, (fieldAttributes & kMemberStatic) != 0};
}

MemberAccess PropertyAccess(const VmPropertyRecord* property)
{
    const VmMethodRecord* accessors[] = {property->get, property->set};
    return AccessorsAccess(accessors, 2);
}

MemberAccess EventAccess(const VmEventRecord* event)
{
    const VmMethodRecord* accessors[] = {event->add, event->remove, event->raise};
    return AccessorsAccess(accessors, 3);
}

bool MemberSelected(const MemberAccess& access, int32_t flags, bool inherited)
{
    // Visibility and kind must each be asked for: flags of 20 (Instance and Public) pick a public
    // instance method, while 16 alone passes this test but picks nothing further down.
    if ((flags & (access.isPublic ? kBindingPublic : kBindingNonPublic)) == 0)
        return false;
    if (inherited && access.isPrivate)
        return false;
    // For a static member of a base class, flags of 24 (Static and Public) are not enough; 88,
    // with kBindingFlattenHierarchy added, picks it.
    if (access.isStatic)
        return (flags & kBindingStatic) != 0 && (!inherited || (flags & kBindingFlattenHierarchy) != 0);
    return (flags & kBindingInstance) != 0;
}

// m_HasName keeps a null name apart from an empty one: null matches everything, while an empty
// name still goes through the comparison.
MemberNameMatcher::MemberNameMatcher(ManagedStringHeader* name, bool ignoreCase)
    : m_Name(vm::StringToUtf8(name)), m_HasName(name != nullptr), m_IgnoreCase(ignoreCase)
{
}

bool MemberNameMatcher::Matches(const char* memberName) const
{
    if (!m_HasName)
        return true;
    // Tested after the missing query name, so a member without a name still matches a query
    // without one.
    if (memberName == nullptr)
        return false;
    return m_IgnoreCase ? utils::EqualsIgnoreCaseUtf8(m_Name, memberName) : utils::EqualsUtf8(m_Name, memberName);
}

const TypeDescriptor* TypeOfObject(const ReflectionTypeObject* type)
{
    if (type == nullptr)
        vm::RaiseNullReferenceException();
    return type->type;
}

VmClassRecord* ClassOfTypeObject(const ReflectionTypeObject* type)
{
    // A null object raises in TypeOfObject; only a null descriptor falls through to the null
    // result.
    const TypeDescriptor* descriptor = TypeOfObject(type);
    return descriptor != nullptr ? vm::ClassFromType(descriptor) : nullptr;
}

CorvanObject* TypeObjectOfClass(const VmClassRecord* klass)
{
    return klass != nullptr ? vm::GetReflectionTypeObject(klass->byval_arg) : nullptr;
}

CorvanObject* MethodObjectOrNull(const VmMethodRecord* method, VmClassRecord* reflected)
{
    return method != nullptr ? vm::GetMethodObject(method, reflected) : nullptr;
}

VmClassRecord* RequireCoreClass(const char* namespaze, const char* name)
{
    VmClassRecord* klass = vm::ImageClassFromName(vm::CoreLibraryImage(), namespaze, name);
    if (klass == nullptr)
    {
        const std::string message = std::string("The core library has no class ") + namespaze + "." + name + ".";
        vm::RaiseManagedException(vm::MakeCoreException("System", "TypeLoadException", message.c_str()));
    }
    return klass;
}

ManagedArrayHeader* ObjectVector(VmClassRecord* elementClass, const std::vector<CorvanObject*>& objects)
{
    ManagedArrayHeader* array = vm::NewVectorOf(elementClass, static_cast<int64_t>(objects.size()));
    // The slots are written as object pointers, so elementClass must be a reference type.
    auto** slots = static_cast<CorvanObject**>(vm::ArrayFirstElement(array));
    for (size_t i = 0; i < objects.size(); ++i)
        slots[i] = objects[i];
    return array;
}

ManagedArrayHeader* EmptyVector(VmClassRecord* elementClass)
{
    return vm::NewVectorOf(elementClass, 0);
}

std::vector<const TypeDescriptor*> TypeArgumentDescriptors(ManagedArrayHeader* types, const char* parameterName)
{
    if (types == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException(parameterName));
    std::vector<const TypeDescriptor*> descriptors;
    auto** slots = static_cast<CorvanObject**>(vm::ArrayFirstElement(types));
    for (uint32_t i = 0; i < types->max_length; ++i)
    {
        // Null is tested first so that it raises the null-argument exception rather than the
        // wrong-type one. One bad element abandons the whole list, while an empty array gives an
        // empty list.
        if (slots[i] == nullptr)
            vm::RaiseManagedException(vm::MakeArgumentNullException(parameterName));
        // Only the runtime's own type objects hold a descriptor after their header.
        if (vm::IsInstanceOfClass(slots[i], vm::CoreClasses().monotype_class) == nullptr)
            vm::RaiseManagedException(
                vm::MakeArgumentException(parameterName, "Type must be a type provided by the runtime."));
        descriptors.push_back(reinterpret_cast<ReflectionTypeObject*>(slots[i])->type);
    }
    return descriptors;
}
} // namespace corvan::icalls::mscorlib::System
