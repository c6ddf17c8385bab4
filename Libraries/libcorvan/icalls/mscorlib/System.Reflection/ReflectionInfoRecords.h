// The value types the reflection calls fill through an out pointer: their leading fields as the core library declares
// them (System.Reflection.MonoMethodInfo, MonoPropertyInfo and MonoEventInfo), in this order.
#pragma once

#include <cstddef>
#include <cstdint>

struct CorvanObject;
struct ManagedArrayHeader;
struct ManagedStringHeader;

namespace corvan::icalls::mscorlib::System::Reflection
{
struct MethodInfoRecord
{
    CorvanObject* declaring_type;
    CorvanObject* return_type;
    int32_t attributes;                 // MethodAttributes
    int32_t implementation_attributes;  // MethodImplAttributes
};

// Which parts MonoPropertyInfo::Describe fills.
enum PropertyInfoPart : int32_t
{
    kPropertyInfoAttributes = 1,
    kPropertyInfoGetter = 2,
    kPropertyInfoSetter = 4,
    kPropertyInfoReflectedType = 8,
    kPropertyInfoDeclaringType = 16,
    kPropertyInfoName = 32,
};

struct PropertyInfoRecord
{
    CorvanObject* reflected_type;
    CorvanObject* declaring_type;
    ManagedStringHeader* name;
    CorvanObject* get_method;
    CorvanObject* set_method;
    int32_t attributes;  // PropertyAttributes
};

struct EventInfoRecord
{
    CorvanObject* declaring_type;
    CorvanObject* reflected_type;
    ManagedStringHeader* name;
    CorvanObject* add_method;
    CorvanObject* remove_method;
    CorvanObject* raise_method;
    int32_t attributes;  // EventAttributes
    ManagedArrayHeader* other_methods;
};

static_assert(offsetof(MethodInfoRecord, implementation_attributes) == 20);
static_assert(offsetof(PropertyInfoRecord, attributes) == 40);
static_assert(offsetof(EventInfoRecord, other_methods) == 56);
} // namespace corvan::icalls::mscorlib::System::Reflection
