/*
 * Decides at run time whether one class can stand for another and which method a virtual call
 * reaches. The tests read tables in the class records, namely supertypes by depth, interface lists
 * and the vtable, so set-up has to come before the table probes. IsInstanceOfClass tries cheap
 * pointer comparisons first and leaves the harder cases to IsClassAssignableFrom. VirtualMethodOf
 * looks in the object's vtable and turns to InterfaceSlotFallback when the interface is not
 * listed, which returns an entry or raises.
 */
#include "Libraries/libcorvan/vm/TypeTests.h"

#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/TypeNames.h"

#include <cstring>
#include <string>

namespace corvan::vm
{
namespace
{
constexpr uint16_t kMethodFinal = 0x20;
constexpr uint16_t kMethodVirtual = 0x40;

bool IsObjectClass(const VmClassRecord* klass)
{
    if (const VmClassRecord* object = CoreClasses().object_class)
        return klass == object;
    // Names decide only while the core class table has no entry for the root. Interfaces have no
    // parent either, so they are excluded explicitly.
    return klass->parent == nullptr && !ClassIsInterface(klass) && klass->rank == 0 && klass->namespaze != nullptr &&
           klass->name != nullptr && strcmp(klass->namespaze, "System") == 0 && strcmp(klass->name, "Object") == 0;
}

// The hierarchy_depth probe: is `other` among the supertypes of `klass` (itself included).
bool HasSupertype(const VmClassRecord* klass, const VmClassRecord* other)
{
    // Depth counts from 1, so a class of depth 3 can only be at index 2 of the other's table, and
    // one comparison replaces a walk up the parents. A depth of zero gives false instead of
    // reading index -1, and the depth comparison keeps the read inside the table.
    const uint8_t depth = other->hierarchy_depth;
    return depth != 0 && klass->supertypes != nullptr && klass->hierarchy_depth >= depth &&
           klass->supertypes[depth - 1] == other;
}

// Looks only at what this one class lists, in either of two tables that may each be null. Callers
// that want interfaces of base classes walk the parents themselves.
bool ListsInterface(const VmClassRecord* klass, const VmClassRecord* interfaceClass)
{
    if (klass->implemented_interfaces != nullptr)
        for (uint16_t i = 0; i < klass->interfaces_count; ++i)
            if (klass->implemented_interfaces[i] == interfaceClass)
                return true;
    if (klass->iface_offsets != nullptr)
        for (uint16_t i = 0; i < klass->iface_offset_count; ++i)
            if (klass->iface_offsets[i].interface_class == interfaceClass)
                return true;
    return false;
}

// Integer kinds of the same width and sign-less equality share array storage (int[] and uint[]).
uint8_t NormalisedCode(const VmClassRecord* klass)
{
    // Zero means that the kind matches nothing but itself. Bool, char and the floating-point kinds
    // fall there, so bool[] and byte[] stay distinct.
    switch (klass->byval_arg != nullptr ? klass->byval_arg->type : 0)
    {
        case kElementI1: case kElementU1: return kElementI1;
        case kElementI2: case kElementU2: return kElementI2;
        case kElementI4: case kElementU4: return kElementI4;
        case kElementI8: case kElementU8: return kElementI8;
        case kElementI: case kElementU: return kElementI;
        default: return 0;
    }
}

const VmClassRecord* ElementForArrayMatch(const VmClassRecord* klass)
{
    // An enum's arrays match arrays of its underlying type, whatever cast class its array record carries.
    if (klass->enumtype && klass->element_class != nullptr)
        return klass->element_class;
    return klass;
}

// Enums are replaced by their underlying type before codes are compared. An enum over int against
// uint becomes int against uint, both normalise to the signed 4-byte code, and the arrays match.
bool SameArrayStorage(const VmClassRecord* a, const VmClassRecord* b)
{
    a = ElementForArrayMatch(a);
    b = ElementForArrayMatch(b);
    if (a == b)
        return true;
    const uint8_t codeA = NormalisedCode(a);
    return codeA != 0 && codeA == NormalisedCode(b);
}

// Serves the failure message only, so a missing method gives an empty name rather than a second
// error. The method table has to be set up before it is read.
const char* InterfaceMethodName(VmClassRecord* interfaceClass, uint32_t slot)
{
    SetupClassMethods(interfaceClass);
    if (interfaceClass->methods == nullptr || slot >= interfaceClass->method_count ||
        interfaceClass->methods[slot] == nullptr || interfaceClass->methods[slot]->name == nullptr)
        return "";
    return interfaceClass->methods[slot]->name;
}
} // namespace

// Generic parameters are treated like interfaces, which sends them to the interface lists instead
// of the supertype probe.
bool ClassIsInterfaceLike(const VmClassRecord* klass)
{
    if (ClassIsInterface(klass))
        return true;
    const uint32_t code = klass->byval_arg != nullptr ? klass->byval_arg->type : 0;
    return code == kElementVar || code == kElementMVar;
}

bool ClassIsNullable(const VmClassRecord* klass)
{
    if (klass->generic_class == nullptr)
        return false;
    // Nullable<int> and Nullable<long> are different classes with one definition, so the
    // definition is what gets compared.
    const VmClassRecord* definition = ClassForTypeDefinition(klass->generic_class->type_definition_index);
    if (definition == nullptr)
        return false;
    if (const VmClassRecord* nullable = CoreClasses().generic_nullable_class)
        return definition == nullable;
    return definition->namespaze != nullptr && definition->name != nullptr &&
           strcmp(definition->namespaze, "System") == 0 && strcmp(definition->name, "Nullable`1") == 0;
}

// The loop narrows the pair instead of recursing. For object[] from string[], both become their
// elements, string is a reference type, and the next turn accepts object as the root. For object[]
// from int[], the element is a value type with different storage, so the answer is false.
bool IsClassAssignableFrom(VmClassRecord* to, VmClassRecord* from)
{
    for (;;)
    {
        if (to == from)
            return true;
        if (to == nullptr || from == nullptr)
            return false;
        // Must precede the table reads below, and is repeated each turn because the array and
        // nullable steps put other classes in place.
        EnsureClassInitialized(to);
        EnsureClassInitialized(from);
        if (ClassIsInterfaceLike(to))
        {
            for (const VmClassRecord* c = from; c != nullptr; c = c->parent)
                if (ListsInterface(c, to))
                    return true;
            return false;
        }
        if (to->rank > 0)
        {
            if (from->rank != to->rank)
                return false;
            to = to->cast_class;
            from = from->cast_class;
            if (to == nullptr || from == nullptr)
                return false;
            if (!from->valuetype)
                continue;  // reference elements are covariant
            return SameArrayStorage(to, from);
        }
        // The root is answered before the supertype probe, because an interface has no parent
        // through which object could be found.
        if (IsObjectClass(to))
            return true;
        // A value of T is accepted where Nullable<T> is wanted: for Nullable<int> from int, the
        // target becomes int and matches at the top of the loop. The last condition prevents
        // repeating the same turn forever.
        if (ClassIsNullable(to) && to->element_class != nullptr && to->element_class != to)
        {
            to = to->element_class;
            continue;
        }
        return HasSupertype(from, to);
    }
}

// Stricter than IsClassAssignableFrom: array elements and nullables get no special treatment. A
// class counts as a subclass of itself, and the root is accepted for everything, interfaces
// included.
bool IsClassSubclassOf(VmClassRecord* klass, VmClassRecord* other, bool checkInterfaces)
{
    SetupClassSupertypes(klass);
    SetupClassSupertypes(other);
    SetupClassInterfaces(klass);
    if (checkInterfaces && ClassIsInterfaceLike(other))
    {
        if (!ClassIsInterfaceLike(klass))
        {
            for (VmClassRecord* c = klass; c != nullptr; c = c->parent)
            {
                // The set-up above covered klass alone, so each base needs its interfaces set up
                // before its list is read.
                SetupClassInterfaces(c);
                if (c->implemented_interfaces != nullptr)
                    for (uint16_t i = 0; i < c->interfaces_count; ++i)
                        if (c->implemented_interfaces[i] == other)
                            return true;
            }
        }
        else if (klass->implemented_interfaces != nullptr)
        {
            for (uint16_t i = 0; i < klass->interfaces_count; ++i)
                if (klass->implemented_interfaces[i] == other)
                    return true;
        }
    }
    else if (!ClassIsInterfaceLike(klass) && HasSupertype(klass, other))
    {
        return true;
    }
    return IsObjectClass(other);
}

// Uses the supertype table alone, so interfaces are not searched and the root gets no exception.
bool ClassHasParent(VmClassRecord* klass, VmClassRecord* other)
{
    SetupClassSupertypes(klass);
    SetupClassSupertypes(other);
    return HasSupertype(klass, other);
}

// Returns the object itself on success and null otherwise, so the result serves as both the answer
// and the cast reference.
CorvanObject* IsInstanceOfClass(CorvanObject* object, VmClassRecord* klass)
{
    if (object == nullptr)
        return nullptr;
    if (!object->klass->is_import_or_windows_runtime)
    {
        // The common answers without the general rules: the object's class or one of its bases; an interface its
        // class's dispatch table lists; and no, for an ordinary class (not an interface, array, generic instance or
        // the root) outside the object's chain of bases.
        const VmClassRecord* own = object->klass;
        for (const VmClassRecord* c = own; c != nullptr; c = c->parent)
            if (c == klass)
                return object;
        if (own->iface_offsets != nullptr)
            for (uint16_t i = 0; i < own->iface_offset_count; ++i)
                if (own->iface_offsets[i].interface_class == klass)
                    return object;
        // Anything excluded here may still match by array covariance or the nullable rule. A boxed
        // int tested against Nullable<int> fails the quick checks, but the general rules accept
        // it.
        if (own->rank == 0 && klass->rank == 0 && klass->generic_class == nullptr && !ClassIsInterfaceLike(klass) &&
            !IsObjectClass(klass))
            return nullptr;
        return IsClassAssignableFrom(klass, object->klass) ? object : nullptr;
    }
    // Imported objects answer through their identity interface, which needs the COM wrappers; until those exist
    // only System.Object holds them.
    return IsObjectClass(klass) ? object : nullptr;
}

const VmMethodRecord* VirtualMethodOf(CorvanObject* object, const VmMethodRecord* method)
{
    // Only the virtual bit without the final bit needs dispatch: 0x40 goes on, while 0x60 and 0
    // return the method unchanged, even for a null object.
    if (method == nullptr || (method->flags & (kMethodFinal | kMethodVirtual)) != kMethodVirtual)
        return method;
    if (object == nullptr)
        return nullptr;
    VmClassRecord* klass = object->klass;
    SetupClassVTable(klass);
    VmClassRecord* declaring = method->declaring_class;
    const uint32_t slot = method->slot;
    // An override keeps the slot of the method it replaces, so the same slot in the object's own
    // vtable gives the most derived version.
    if (!ClassIsInterfaceLike(declaring))
        return slot < klass->vtable_count ? klass->vtable[slot].method : nullptr;
    for (uint16_t i = 0; i < klass->iface_offset_count; ++i)
        if (klass->iface_offsets[i].interface_class == declaring)
        {
            // An interface's methods occupy a run of the vtable: offset 12 and slot 2 give entry
            // 14. The sum is signed and 64 bits wide, so a negative offset is caught by the range
            // test instead of wrapping.
            const int64_t index = static_cast<int64_t>(klass->iface_offsets[i].offset) + slot;
            return index >= 0 && index < klass->vtable_count ? klass->vtable[index].method : nullptr;
        }
    // The fallback never returns null, since it raises when it has no entry, so its result is used
    // directly.
    return InterfaceSlotFallback(object, declaring, slot)->method;
}

const VmVTableEntry* InterfaceSlotFallback(CorvanObject* object, VmClassRecord* interfaceClass, uint32_t slot)
{
    VmClassRecord* klass = object->klass;
    // Reads the pointer-sized word directly after the object header, which counts only together
    // with the import flag tested next.
    const bool holdsIdentity = *reinterpret_cast<void* const*>(object + 1) != nullptr;
    if (klass->is_import_or_windows_runtime && holdsIdentity && slot < interfaceClass->vtable_count)
    {
        const VmVTableEntry* entry = &interfaceClass->vtable[slot];
        if (entry->method != nullptr && entry->method->declaring_class != nullptr)
            EnsureClassInitialized(entry->method->declaring_class);
        return entry;
    }
    const std::string message = "Attempt to access method '" + GetTypeName(interfaceClass->byval_arg, kTypeNameFormatIL) +
                                "." + InterfaceMethodName(interfaceClass, slot) + "' on type '" +
                                GetTypeName(klass->byval_arg, kTypeNameFormatIL) + "' failed.";
    // Control does not come back from raising, which is why no return value follows.
    RaiseManagedException(MakeMethodAccessException(message.c_str()));
}
} // namespace corvan::vm
