// What the reflection queries share: the class library's binding flags, the rule that picks a member found on a class
// while a type is queried, the comparison of member names with a query name, and the arrays the queries return.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CorvanObject;
struct ManagedArrayHeader;
struct ManagedStringHeader;
struct ReflectionTypeObject;
struct TypeDescriptor;
struct VmClassRecord;
struct VmEventRecord;
struct VmMethodRecord;
struct VmPropertyRecord;

namespace corvan::icalls::mscorlib::System
{
// The values of System.Reflection.BindingFlags the queries read.
enum BindingFlag : int32_t
{
    kBindingIgnoreCase = 1,
    kBindingDeclaredOnly = 2,
    kBindingInstance = 4,
    kBindingStatic = 8,
    kBindingPublic = 16,
    kBindingNonPublic = 32,
    kBindingFlattenHierarchy = 64,
};

// ECMA-335 member access (attributes & 7) and the method bits the queries test.
inline constexpr uint16_t kMemberAccessMask = 0x0007;
inline constexpr uint16_t kMemberAccessPrivate = 0x0001;
inline constexpr uint16_t kMemberAccessPublic = 0x0006;
inline constexpr uint16_t kMemberStatic = 0x0010;
inline constexpr uint16_t kMethodVirtual = 0x0040;
inline constexpr uint16_t kMethodNewSlot = 0x0100;
inline constexpr uint16_t kMethodSpecialName = 0x0800;

// How a member looks to the selection rule.
struct MemberAccess
{
    bool isPublic;
    bool isPrivate;  // for properties and events: every accessor present is private
    bool isStatic;
};

MemberAccess MethodAccess(const VmMethodRecord* method);
MemberAccess FieldAccess(uint16_t fieldAttributes);
// From the accessors: public when one is public, static as the first one present.
MemberAccess PropertyAccess(const VmPropertyRecord* property);
MemberAccess EventAccess(const VmEventRecord* event);

// A member found on a base class of the queried type is `inherited`. Public members need kBindingPublic, others
// kBindingNonPublic; inherited private ones are never picked; statics need kBindingStatic (and, inherited,
// kBindingFlattenHierarchy), instance members kBindingInstance.
bool MemberSelected(const MemberAccess& access, int32_t flags, bool inherited);
// The visibility and static tests alone (constructors, which are never inherited).
inline bool MemberSelectedHere(const MemberAccess& access, int32_t flags)
{
    return MemberSelected(access, flags, false);
}

// A query name converted to UTF-8 once; a null name matches every member.
class MemberNameMatcher
{
public:
    MemberNameMatcher(ManagedStringHeader* name, bool ignoreCase);
    bool Matches(const char* memberName) const;
    bool HasName() const { return m_HasName; }

private:
    std::string m_Name;
    bool m_HasName;
    bool m_IgnoreCase;
};

// The descriptor a System.Type object holds; a null object raises System.NullReferenceException.
const TypeDescriptor* TypeOfObject(const ReflectionTypeObject* type);
// Its class (null for types without one).
VmClassRecord* ClassOfTypeObject(const ReflectionTypeObject* type);
CorvanObject* TypeObjectOfClass(const VmClassRecord* klass);
// The method object reflecting `reflected`; null for a null method (an absent accessor).
CorvanObject* MethodObjectOrNull(const VmMethodRecord* method, VmClassRecord* reflected);

// A core library class by name; raises System.TypeLoadException when the core library lacks it.
VmClassRecord* RequireCoreClass(const char* namespaze, const char* name);
// A vector of `elementClass` holding the objects in order. The list is not seen by the collector: its objects must be
// kept alive elsewhere (the cached reflection objects are).
ManagedArrayHeader* ObjectVector(VmClassRecord* elementClass, const std::vector<CorvanObject*>& objects);
ManagedArrayHeader* EmptyVector(VmClassRecord* elementClass);

// The descriptors of an array of type arguments. A null array or element raises
// System.ArgumentNullException(parameterName), an object that is not a runtime type object System.ArgumentException.
std::vector<const TypeDescriptor*> TypeArgumentDescriptors(ManagedArrayHeader* types, const char* parameterName);
} // namespace corvan::icalls::mscorlib::System
