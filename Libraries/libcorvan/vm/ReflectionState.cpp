/*
 * Holds the shared state behind the reflection objects: the lock, the object caches, the published
 * type table, the remembered lookups and the core library class of each kind of object. A class is
 * found at first use and accepted only if its leading instance fields lie where the runtime's
 * layouts expect them; later calls read it from its slot. Caches, Remembered and ReflectionClass
 * do not lock, so their callers must hold ReflectionLock. ReleaseReflectionState empties
 * everything but the lock, and later use would build it again.
 */
#include "Libraries/libcorvan/vm/ReflectionState.h"

#include "Libraries/libcorvan/include/vm/MemberRecords.h"
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/utils/MemoryHooks.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"

#include <cstddef>
#include <new>
#include <string>
#include <vector>

namespace corvan::vm
{
namespace
{
os::OsLock s_ReflectionLock;
ReflectionCaches* s_Caches = nullptr;
ReflectionRemembered s_Remembered{};
// A null slot means that the class has not yet been found and checked.
VmClassRecord* s_Classes[static_cast<uint32_t>(ReflectionClassKind::kCount)] = {};

// Set by the widest row, ParameterInfo with six fields. A longer row does not compile until this
// is raised.
constexpr uint32_t kMaxLeadingFields = 6;

// Tells where to find the class of one kind and which offsets its first instance fields must have.
// Offsets beyond fieldCount are zero and are not compared.
struct ReflectionClassName
{
    const char* namespaze;
    const char* name;
    VmClassRecord* CoreLibraryClassTable::*coreEntry;  // null: found by name in the core library
    uint32_t fieldCount;
    uint32_t offsets[kMaxLeadingFields];
};

// Shared by four rows, because method and constructor objects are all written through
// ReflectionMethodObject.
constexpr uint32_t kMethodOffsets[] = {offsetof(ReflectionMethodObject, method), offsetof(ReflectionMethodObject, name),
                                       offsetof(ReflectionMethodObject, reflected_type)};

// In ReflectionClassKind order.
const ReflectionClassName kClassNames[] = {
    {"System", "MonoType", &CoreLibraryClassTable::monotype_class, 1, {offsetof(ReflectionTypeObject, type)}},
    {"System.Reflection", "Assembly", &CoreLibraryClassTable::assembly_class, 1,
     {offsetof(ReflectionAssemblyObject, assembly)}},
    {"System.Reflection", "Module", nullptr, 4,
     {offsetof(ReflectionModuleObject, image), offsetof(ReflectionModuleObject, assembly),
      offsetof(ReflectionModuleObject, name), offsetof(ReflectionModuleObject, scope_name)}},
    {"System.Reflection", "MonoField", nullptr, 5,
     {offsetof(ReflectionFieldObject, reflected_class), offsetof(ReflectionFieldObject, field),
      offsetof(ReflectionFieldObject, name), offsetof(ReflectionFieldObject, field_type),
      offsetof(ReflectionFieldObject, attributes)}},
    {"System.Reflection", "MonoMethod", nullptr, 3, {kMethodOffsets[0], kMethodOffsets[1], kMethodOffsets[2]}},
    {"System.Reflection", "MonoCMethod", nullptr, 3, {kMethodOffsets[0], kMethodOffsets[1], kMethodOffsets[2]}},
    {"System.Reflection", "MonoGenericMethod", nullptr, 3, {kMethodOffsets[0], kMethodOffsets[1], kMethodOffsets[2]}},
    {"System.Reflection", "MonoGenericCMethod", nullptr, 3, {kMethodOffsets[0], kMethodOffsets[1], kMethodOffsets[2]}},
    {"System.Reflection", "MonoProperty", nullptr, 2,
     {offsetof(ReflectionPropertyObject, klass), offsetof(ReflectionPropertyObject, property)}},
    {"System.Reflection", "MonoEvent", nullptr, 3,
     {offsetof(ReflectionEventObject, cached_add_event), offsetof(ReflectionEventObject, reflected_type),
      offsetof(ReflectionEventObject, event)}},
    {"System.Reflection", "ParameterInfo", &CoreLibraryClassTable::parameter_info_class, 6,
     {offsetof(ReflectionParameterObject, parameter_type), offsetof(ReflectionParameterObject, default_value),
      offsetof(ReflectionParameterObject, member), offsetof(ReflectionParameterObject, name),
      offsetof(ReflectionParameterObject, position), offsetof(ReflectionParameterObject, attributes)}},
};
// Catches a kind without a row, but not rows in the wrong order; the order has to be kept by hand.
static_assert(sizeof(kClassNames) / sizeof(kClassNames[0]) == static_cast<uint32_t>(ReflectionClassKind::kCount));

// The runtime writes the objects through fixed layouts, so the class must declare its first instance fields (its
// own after its parents', parents first) at exactly those offsets.
bool DeclaresLeadingFields(VmClassRecord* klass, const ReflectionClassName& expected)
{
    EnsureClassInitialized(klass);
    std::vector<VmClassRecord*> chain;
    // Inserting at the front turns the walk from child to parent into a list that starts at the
    // root class.
    for (VmClassRecord* k = klass; k != nullptr; k = k->parent)
        chain.insert(chain.begin(), k);
    uint32_t matched = 0;
    for (VmClassRecord* k : chain)
    {
        void* iterator = nullptr;
        while (VmFieldRecord* field = ClassNextField(k, &iterator))
        {
            // Static fields take no space in the object, so they do not count towards the leading
            // fields.
            if (FieldIsStatic(field))
                continue;
            // All expected fields have matched and another one follows; what the class declares
            // beyond them does not matter.
            if (matched == expected.fieldCount)
                return true;
            // For MonoType one field is expected at offset 16: a first instance field at 16
            // matches, one at 24 rejects the class.
            if (field->offset != static_cast<int32_t>(expected.offsets[matched]))
                return false;
            ++matched;
        }
    }
    // Reached when the fields run out. A Module class with only three of its four expected fields
    // fails here.
    return matched == expected.fieldCount;
}

[[noreturn]] void RaiseMissingReflectionClass(const ReflectionClassName& entry)
{
    const std::string message = std::string("The core library does not declare the reflection class ") +
                                entry.namespaze + "." + entry.name + " with the fields the runtime writes.";
    RaiseManagedException(MakeCoreException("System", "TypeLoadException", message.c_str()));
}
} // namespace

os::OsLock& ReflectionLock()
{
    return s_ReflectionLock;
}

ReflectionCaches& Caches()
{
    // Placement new on hooked memory is why ReleaseReflectionState calls the destructor and
    // HookFree itself. The null test is not synchronised and depends on the caller's lock.
    if (s_Caches == nullptr)
        s_Caches = new (utils::HookMalloc(sizeof(ReflectionCaches))) ReflectionCaches();
    return *s_Caches;
}

PublishedTypeObjects& PublishedTypes()
{
    // C++ initialises a local static once even when threads race for it, which matters because
    // GetReflectionTypeObject comes here without the lock.
    static PublishedTypeObjects published;
    return published;
}

ReflectionRemembered& Remembered()
{
    return s_Remembered;
}

VmClassRecord* ReflectionClass(ReflectionClassKind kind)
{
    VmClassRecord*& slot = s_Classes[static_cast<uint32_t>(kind)];
    if (slot != nullptr)
        return slot;
    const ReflectionClassName& entry = kClassNames[static_cast<uint32_t>(kind)];
    // An entry in the core class table wins; the lookup by name serves rows without one and
    // entries that are still null.
    VmClassRecord* klass = entry.coreEntry != nullptr ? CoreClasses().*entry.coreEntry : nullptr;
    if (klass == nullptr && CoreLibraryImage() != nullptr)
        klass = ImageClassFromName(CoreLibraryImage(), entry.namespaze, entry.name);
    if (klass == nullptr || !DeclaresLeadingFields(klass, entry))
        RaiseMissingReflectionClass(entry);
    // Stored only after the check, so an unsuitable class raises at each call and is never handed
    // out.
    slot = klass;
    return klass;
}

void ReleaseReflectionState()
{
    // Cleared first, since its readers take no lock and it refers to objects that the caches below
    // are about to let go.
    PublishedTypes().Clear();
    if (s_Caches != nullptr)
    {
        ReflectionCaches* caches = s_Caches;
        // Reset before the teardown, so that Caches cannot return the set being destroyed.
        s_Caches = nullptr;
        // Release frees the object array, which has no destructor to do so; the index map goes
        // with the destructor call below. A new pair cache must be added to this list, or its
        // array is never freed.
        for (ReflectionPairCache* cache : {&caches->assemblies, &caches->fields, &caches->properties, &caches->events,
                                           &caches->methods, &caches->modules, &caches->parameterArrays})
            cache->Release();
        caches->types.Release();
        caches->~ReflectionCaches();
        utils::HookFree(caches);
    }
    // Forgetting the classes makes the next use look them up and check them again.
    for (VmClassRecord*& klass : s_Classes)
        klass = nullptr;
    s_Remembered = {};
}
} // namespace corvan::vm
