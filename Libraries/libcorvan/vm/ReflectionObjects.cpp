/*
 * Makes the objects that describe assemblies, modules, fields, methods, properties, events and
 * types, and returns the same object when the same key is asked for again. A getter takes the
 * reflection lock, searches its cache and, on a miss, allocates an object, fills it from the
 * record and adds it. Getters call one another with the lock held, so the same thread must be able
 * to take it repeatedly. Type objects also have a published table that is tried before the lock.
 */
#include "Libraries/libcorvan/vm/Reflection.h"

#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/ReflectionState.h"

#include <cstring>

namespace corvan::vm
{
namespace
{
// The caller must pair Layout with the right kind, because the cast is unchecked. ReflectionClass
// compares the class's fields with the expected offsets before it first returns the class, so a
// mismatch raises an exception instead of letting a write land on the wrong field.
template <typename Layout>
Layout* NewReflectionObject(ReflectionClassKind kind)
{
    return reinterpret_cast<Layout*>(AllocateManagedObject(ReflectionClass(kind)));
}

// ".ctor" and ".cctor"; the first character rules out almost every other name without a comparison.
bool IsConstructorName(const char* name)
{
    return name != nullptr && name[0] == '.' && (strcmp(name, ".ctor") == 0 || strcmp(name, ".cctor") == 0);
}

// A missing name becomes an empty string, so the conversion is not handed a null pointer.
ManagedStringHeader* NameString(const char* name)
{
    return NewStringFromUtf8(name != nullptr ? name : "");
}
} // namespace

void InitializeReflection()
{
    os::OsLock::AutoLock lock(ReflectionLock());
    // Called only for its effect of creating the caches. The reflection classes are still looked
    // up when an object of their kind is first made.
    Caches();
}

void ShutdownReflection()
{
    {
        // The inner scope gives up this hold on the lock before the attribute caches are released.
        os::OsLock::AutoLock lock(ReflectionLock());
        ReleaseReflectionState();
    }
    ReleaseCustomAttributeCaches();
}

CorvanObject* GetAssemblyReflectionObject(const AssemblyRecord* assembly)
{
    os::OsLock::AutoLock lock(ReflectionLock());
    ReflectionPairCache& cache = Caches().assemblies;
    // One pointer identifies an assembly, so the second half of the key stays null. Modules do the
    // same.
    const ReflectionPairKey key{assembly, nullptr};
    if (CorvanObject* cached = cache.Find(key))
        return cached;
    auto* object = NewReflectionObject<ReflectionAssemblyObject>(ReflectionClassKind::kAssembly);
    object->assembly = assembly;
    cache.Add(key, &object->object);
    return &object->object;
}

CorvanObject* GetModuleObject(const ImageRecord* image)
{
    os::OsLock::AutoLock lock(ReflectionLock());
    ReflectionPairCache& cache = Caches().modules;
    const ReflectionPairKey key{image, nullptr};
    if (CorvanObject* cached = cache.Find(key))
        return cached;
    auto* object = NewReflectionObject<ReflectionModuleObject>(ReflectionClassKind::kModule);
    object->image = image;
    // Going through the assembly getter makes the module point at the very object that a direct
    // request for the assembly returns. This takes the reflection lock a second time on the same
    // thread.
    if (const AssemblyRecord* assembly = image != nullptr ? AssemblyRecordByIndex(image->assembly_index) : nullptr)
        object->assembly = GetAssemblyReflectionObject(assembly);
    object->name = NameString(ImageName(image));
    object->scope_name = NameString(ImageName(image));
    cache.Add(key, &object->object);
    return &object->object;
}

CorvanObject* GetFieldObject(VmClassRecord* klass, const VmFieldRecord* field)
{
    os::OsLock::AutoLock lock(ReflectionLock());
    ReflectionPairCache& cache = Caches().fields;
    // The class is part of the key because the object records it. A field of Base asked for
    // through Base and through Derived gives two objects; both keys hash alike, since only the
    // field pointer is hashed, and the equality test tells them apart.
    const ReflectionPairKey key{field, klass};
    if (CorvanObject* cached = cache.Find(key))
        return cached;
    auto* object = NewReflectionObject<ReflectionFieldObject>(ReflectionClassKind::kField);
    object->reflected_class = klass;
    object->field = field;
    object->name = NameString(FieldGetName(field));
    object->field_type = GetReflectionTypeObject(FieldGetType(field));
    object->attributes = static_cast<int32_t>(FieldGetFlags(field));
    // Added only once it is filled, so if a step above raises, no partly filled object stays in
    // the cache and the next call starts again.
    cache.Add(key, &object->object);
    return &object->object;
}

CorvanObject* GetMethodObject(const VmMethodRecord* method, VmClassRecord* reflectedClass)
{
    os::OsLock::AutoLock lock(ReflectionLock());
    ReflectionPairCache& cache = Caches().methods;
    const bool inflated = MethodIsInflated(method);
    // An inflated method reflects its own declaring class whatever the caller passes.
    VmClassRecord* reflected = inflated || reflectedClass == nullptr ? method->declaring_class : reflectedClass;
    // The key holds the resolved class, not the argument. For a method that is not inflated,
    // passing null and passing its declaring class therefore find the same object.
    const ReflectionPairKey key{method, reflected};
    if (CorvanObject* cached = cache.Find(key))
        return cached;
    const bool constructor = IsConstructorName(method->name);
    // Two independent choices select one of four classes: an inflated ".ctor" becomes
    // kGenericConstructor, while an ordinary method named "Run" becomes kMethod.
    const ReflectionClassKind kind = inflated ? (constructor ? ReflectionClassKind::kGenericConstructor
                                                             : ReflectionClassKind::kGenericMethod)
                                              : (constructor ? ReflectionClassKind::kConstructor
                                                             : ReflectionClassKind::kMethod);
    auto* object = NewReflectionObject<ReflectionMethodObject>(kind);
    object->method = method;
    if (inflated)
        object->name = NameString(method->name);
    // The resolved class is still null when the method has no declaring class to fall back on; the
    // object then has no reflected type.
    object->reflected_type = reflected != nullptr ? GetReflectionTypeObject(reflected->byval_arg) : nullptr;
    cache.Add(key, &object->object);
    return &object->object;
}

CorvanObject* GetPropertyObject(VmClassRecord* klass, const VmPropertyRecord* property)
{
    os::OsLock::AutoLock lock(ReflectionLock());
    ReflectionPairCache& cache = Caches().properties;
    const ReflectionPairKey key{property, klass};
    if (CorvanObject* cached = cache.Find(key))
        return cached;
    auto* object = NewReflectionObject<ReflectionPropertyObject>(ReflectionClassKind::kProperty);
    // Unlike a field object, this one gets no name or type object here, only the two record
    // pointers.
    object->klass = klass;
    object->property = property;
    cache.Add(key, &object->object);
    return &object->object;
}

CorvanObject* GetEventObject(VmClassRecord* klass, const VmEventRecord* event)
{
    os::OsLock::AutoLock lock(ReflectionLock());
    ReflectionPairCache& cache = Caches().events;
    const ReflectionPairKey key{event, klass};
    if (CorvanObject* cached = cache.Find(key))
        return cached;
    auto* object = NewReflectionObject<ReflectionEventObject>(ReflectionClassKind::kEvent);
    // The event layout wants a type object where the property layout takes the class record. A
    // null class is allowed: it gives a null reflected type and remains a usable half of the key.
    object->reflected_type = klass != nullptr ? GetReflectionTypeObject(klass->byval_arg) : nullptr;
    object->event = event;
    cache.Add(key, &object->object);
    return &object->object;
}

CorvanObject* GetReflectionTypeObject(const TypeDescriptor* type)
{
    if (type == nullptr)
        return nullptr;
    // Type objects are asked for on every injection and type test: one made before is read without the lock. The
    // table is keyed by address, and a caller's descriptor may be a short-lived copy whose address later holds
    // another type, so a hit counts only when the object's own descriptor is equal.
    if (CorvanObject* published = PublishedTypes().Find(type))
    {
        const TypeDescriptor* own = reinterpret_cast<ReflectionTypeObject*>(published)->type;
        // The pointer comparison spares the full comparison in the common case of one shared
        // descriptor. If both fail, the entry belongs to another type and the locked path decides.
        if (own == type || TypeEquals(own, type))
            return published;
    }
    os::OsLock::AutoLock lock(ReflectionLock());
    ReflectionTypeCache& cache = Caches().types;
    // The search is repeated under the lock, because another thread may have made the object since
    // the published table was read.
    CorvanObject* object = cache.Find(type);
    if (object == nullptr)
    {
        auto* made = NewReflectionObject<ReflectionTypeObject>(ReflectionClassKind::kType);
        made->type = type;
        cache.Add(type, &made->object);
        object = &made->object;
    }
    // Done after the object is filled, since readers of this table take no lock. It also runs when
    // the cache had the object, so that a later request with this address can skip the lock.
    PublishedTypes().Publish(type, object);
    return object;
}
} // namespace corvan::vm
