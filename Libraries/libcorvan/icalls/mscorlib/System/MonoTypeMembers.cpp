// The member queries of System.MonoType: every query walks the queried class and, unless kBindingDeclaredOnly, its
// parents, and keeps what the selection rule of MemberSelection picks.
#include "Libraries/libcorvan/icalls/mscorlib/System/MonoType.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/MemberSelection.h"
#include "Libraries/libcorvan/include/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"

#include <cstring>
#include <unordered_set>
#include <vector>

namespace corvan::icalls::mscorlib::System
{
namespace
{
constexpr uint32_t kNestedVisibilityMask = 0x7;
constexpr uint32_t kNestedPublic = 0x2;

bool SelectsInstanceOrStatic(int32_t flags)
{
    return (flags & (kBindingInstance | kBindingStatic)) != 0;
}

// The queried class; null (nothing to select) for a by-reference type or a type without a class.
VmClassRecord* QueriedClass(ReflectionTypeObject* type)
{
    const TypeDescriptor* descriptor = TypeOfObject(type);
    return descriptor != nullptr && !descriptor->byref ? vm::ClassFromType(descriptor) : nullptr;
}

VmClassRecord* NextSearched(VmClassRecord* klass, int32_t flags)
{
    return (flags & kBindingDeclaredOnly) != 0 ? nullptr : klass->parent;
}

// Calls visit(member, inherited) for each member `next` yields of the queried class and, unless kBindingDeclaredOnly,
// of each parent; stops when visit answers false. Nothing is visited when the flags select neither instance nor
// static members.
template <typename Member, typename Next, typename Visit>
void VisitMembers(VmClassRecord* queried, int32_t flags, Next next, Visit visit)
{
    if (!SelectsInstanceOrStatic(flags))
        return;
    for (VmClassRecord* klass = queried; klass != nullptr; klass = NextSearched(klass, flags))
    {
        void* iterator = nullptr;
        while (Member member = next(klass, &iterator))
            if (!visit(member, klass != queried))
                return;
    }
}

bool IsConstructorName(const char* name)
{
    return name != nullptr && name[0] == '.' && (strcmp(name, ".ctor") == 0 || strcmp(name, ".cctor") == 0);
}

void RequireName(ManagedStringHeader* name)
{
    if (name == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("name"));
}
} // namespace

ManagedArrayHeader* MonoType::Constructors(ReflectionTypeObject* type, int32_t flags,
                                           ReflectionTypeObject* reflectedType)
{
    VmClassRecord* constructorClass = RequireCoreClass("System.Reflection", "ConstructorInfo");
    VmClassRecord* klass = QueriedClass(type);
    if (klass == nullptr)
        return EmptyVector(constructorClass);
    VmClassRecord* reflected = reflectedType != nullptr ? ClassOfTypeObject(reflectedType) : nullptr;
    std::vector<CorvanObject*> objects;
    void* iterator = nullptr;
    while (const VmMethodRecord* method = vm::ClassNextMethod(klass, &iterator))
        if (IsConstructorName(method->name) && MemberSelectedHere(MethodAccess(method), flags))
            objects.push_back(vm::GetMethodObject(method, reflected));
    return ObjectVector(constructorClass, objects);
}

CorvanObject* MonoType::FieldByName(ReflectionTypeObject* type, ManagedStringHeader* name, int32_t flags)
{
    RequireName(name);
    VmClassRecord* queried = QueriedClass(type);
    const MemberNameMatcher matcher(name, (flags & kBindingIgnoreCase) != 0);
    CorvanObject* found = nullptr;
    VisitMembers<const VmFieldRecord*>(queried, flags, vm::ClassNextField, [&](const VmFieldRecord* field,
                                                                               bool inherited) {
        if (!matcher.Matches(field->name) || !MemberSelected(FieldAccess(vm::FieldGetFlags(field)), flags, inherited))
            return true;
        found = vm::GetFieldObject(queried, field);
        return false;
    });
    return found;
}

ManagedArrayHeader* MonoType::Fields(ReflectionTypeObject* type, int32_t flags, ReflectionTypeObject* reflectedType)
{
    (void)type;
    VmClassRecord* queried = QueriedClass(reflectedType);
    std::vector<CorvanObject*> objects;
    VisitMembers<const VmFieldRecord*>(queried, flags, vm::ClassNextField, [&](const VmFieldRecord* field,
                                                                               bool inherited) {
        if (MemberSelected(FieldAccess(vm::FieldGetFlags(field)), flags, inherited))
            objects.push_back(vm::GetFieldObject(queried, field));
        return true;
    });
    return ObjectVector(vm::CoreClasses().field_info_class, objects);
}

ManagedArrayHeader* MonoType::MethodsByName(ReflectionTypeObject* type, ManagedStringHeader* name, int32_t flags,
                                            bool ignoreCase, ReflectionTypeObject* reflectedType)
{
    (void)type;
    VmClassRecord* queried = QueriedClass(reflectedType);
    const MemberNameMatcher matcher(name, ignoreCase);
    // One flag per vtable slot number: the first (most derived) method seen in a slot hides the ones it overrides.
    std::vector<bool> slotTaken;
    std::vector<CorvanObject*> objects;
    const auto visit = [&](const VmMethodRecord* method, bool inherited) {
        if ((method->flags & kMethodSpecialName) != 0 && IsConstructorName(method->name))
            return true;
        if (!MemberSelected(MethodAccess(method), flags, inherited) || !matcher.Matches(method->name))
            return true;
        if ((method->flags & kMethodVirtual) != 0 && method->slot != kNoVTableSlot)
        {
            if (slotTaken.empty())
                slotTaken.resize(kNoVTableSlot);
            if (slotTaken[method->slot])
                return true;
            slotTaken[method->slot] = true;
        }
        objects.push_back(vm::GetMethodObject(method, queried));
        return true;
    };
    VisitMembers<const VmMethodRecord*>(queried, flags, vm::ClassNextMethod, visit);
    return ObjectVector(vm::CoreClasses().method_info_class, objects);
}

ManagedArrayHeader* MonoType::PropertiesByName(ReflectionTypeObject* type, ManagedStringHeader* name, int32_t flags,
                                               bool ignoreCase, ReflectionTypeObject* reflectedType)
{
    (void)type;
    VmClassRecord* queried = QueriedClass(reflectedType);
    const MemberNameMatcher matcher(name, ignoreCase);
    std::vector<const VmPropertyRecord*> taken;
    std::vector<CorvanObject*> objects;
    const auto visit = [&](const VmPropertyRecord* property, bool inherited) {
        if (!MemberSelected(PropertyAccess(property), flags, inherited) || !matcher.Matches(property->name))
            return true;
        for (const VmPropertyRecord* earlier : taken)
            if (strcmp(earlier->name, property->name) == 0 && vm::PropertySignatureEquals(earlier, property))
                return true;
        taken.push_back(property);
        objects.push_back(vm::GetPropertyObject(queried, property));
        return true;
    };
    VisitMembers<const VmPropertyRecord*>(queried, flags, vm::ClassNextProperty, visit);
    return ObjectVector(vm::CoreClasses().property_info_class, objects);
}

CorvanObject* MonoType::EventByName(ReflectionTypeObject* type, ManagedStringHeader* name, int32_t flags)
{
    RequireName(name);
    VmClassRecord* queried = QueriedClass(type);
    const MemberNameMatcher matcher(name, (flags & kBindingIgnoreCase) != 0);
    CorvanObject* found = nullptr;
    VisitMembers<const VmEventRecord*>(queried, flags, vm::ClassNextEvent, [&](const VmEventRecord* event,
                                                                               bool inherited) {
        if (!matcher.Matches(event->name) || !MemberSelected(EventAccess(event), flags, inherited))
            return true;
        found = vm::GetEventObject(queried, event);
        return false;
    });
    return found;
}

ManagedArrayHeader* MonoType::Events(ReflectionTypeObject* type, int32_t flags)
{
    VmClassRecord* queried = QueriedClass(type);
    std::unordered_set<const VmEventRecord*> seen;
    std::vector<CorvanObject*> objects;
    VisitMembers<const VmEventRecord*>(queried, flags, vm::ClassNextEvent, [&](const VmEventRecord* event,
                                                                               bool inherited) {
        if (MemberSelected(EventAccess(event), flags, inherited) && seen.insert(event).second)
            objects.push_back(vm::GetEventObject(queried, event));
        return true;
    });
    return ObjectVector(vm::CoreClasses().event_info_class, objects);
}

ManagedArrayHeader* MonoType::NestedTypes(ReflectionTypeObject* type, int32_t flags)
{
    VmClassRecord* typeClass = vm::CoreClasses().monotype_class;
    VmClassRecord* klass = (flags & (kBindingPublic | kBindingNonPublic)) != 0 ? QueriedClass(type) : nullptr;
    std::vector<CorvanObject*> objects;
    if (klass != nullptr)
    {
        klass = vm::GenericDefinitionClass(klass);
        void* iterator = nullptr;
        while (VmClassRecord* nested = vm::ClassNextNestedType(klass, &iterator))
        {
            const bool nestedPublic = (nested->flags & kNestedVisibilityMask) == kNestedPublic;
            if ((flags & (nestedPublic ? kBindingPublic : kBindingNonPublic)) != 0)
                objects.push_back(TypeObjectOfClass(nested));
        }
    }
    return ObjectVector(typeClass, objects);
}
} // namespace corvan::icalls::mscorlib::System
