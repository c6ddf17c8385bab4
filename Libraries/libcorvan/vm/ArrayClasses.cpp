// Array class records: one per element class (vectors) or per (element class, rank), derived from System.Array, and
// the interfaces a vector implements over its element type and every type that element converts to.
#include "Libraries/libcorvan/vm/ArrayClasses.h"

#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/GenericWrappedKey.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/TypeComparison.h"
#include "Libraries/libcorvan/vm/TypeKinds.h"

#include <cstdio>
#include <cstring>

namespace corvan::vm
{
namespace
{
constexpr uint32_t kTypeAttributesOfArrays = 0x2101;  // Public | Sealed | Serializable
// GetArrayClass returns null above this rank, before any lookup or allocation.
constexpr uint32_t kMaximumArrayRank = 32;

// Lookup key for both caches. The element is compared through its type descriptor, so two class
// records that describe an equal type find the same array class.
struct ArrayClassKey
{
    const VmClassRecord* element;
    uint32_t rank;
};

// The rank stays out of the vector hash and comparison, since every key in that cache has rank 1.
uint64_t VectorKeyHash(const ArrayClassKey& key)
{
    return TypeHash(key.element->byval_arg);
}

bool VectorKeyEquals(const ArrayClassKey& a, const ArrayClassKey& b)
{
    return TypeEquals(a.element->byval_arg, b.element->byval_arg);
}

uint64_t ArrayKeyHash(const ArrayClassKey& key)
{
    // The rank is at least 1 here because GetArrayClass turns 0 into 1 first; a factor of 0 would
    // send all element types to one hash value.
    return TypeHash(key.element->byval_arg) * key.rank;
}

bool ArrayKeyEquals(const ArrayClassKey& a, const ArrayClassKey& b)
{
    return a.rank == b.rank && TypeEquals(a.element->byval_arg, b.element->byval_arg);
}

using VectorClassCache = WrappedKeyMap<ArrayClassKey, VmClassRecord*, VectorKeyHash, VectorKeyEquals>;
using ArrayClassCache = WrappedKeyMap<ArrayClassKey, VmClassRecord*, ArrayKeyHash, ArrayKeyEquals>;

// Both guarded by the global class lock.
VectorClassCache& Vectors()
{
    static VectorClassCache cache;
    return cache;
}

ArrayClassCache& Arrays()
{
    static ArrayClassCache cache;
    return cache;
}

// Rank 1 alone is not enough: Int32[*] has rank 1 too, but its descriptor is kElementArray rather
// than kElementSzArray.
bool IsVector(const VmClassRecord* klass)
{
    return klass->rank == 1 && klass->byval_arg != nullptr && klass->byval_arg->type == kElementSzArray;
}

// True where the walk over an element's conversions must not go on. Value types are stored unboxed
// in an array, so an Int32[] cannot serve as a collection of Object or of the interfaces Int32
// implements.
bool StopsImplicitChain(const VmClassRecord* klass)
{
    const CoreLibraryClassTable& core = CoreClasses();
    return klass->valuetype || klass == core.value_type_class || klass == core.enum_class;
}

// True for reference elements and for structs that contain references. The second half reads a
// flag of the element class, so BuildArrayClass sets up the element's fields before it calls this.
bool HasReferenceElements(const VmClassRecord* element)
{
    return TypeIsReference(element->byval_arg) || element->has_references;
}

// The element class as array type tests see it: an enum as its underlying type, unsigned and native integers as
// the signed integer of their size.
VmClassRecord* CastClassOf(VmClassRecord* element)
{
    // The enum step comes first so that its underlying type is mapped as well: an enum over UInt32
    // becomes UInt32 and then Int32. The 8-bit pair goes the other way, from SByte to Byte. A
    // mapping whose target class is not known leaves the class as it is.
    const CoreLibraryClassTable& core = CoreClasses();
    VmClassRecord* klass = element->enumtype && element->element_class != nullptr ? element->element_class : element;
    if (klass == core.sbyte_class && core.byte_class != nullptr)
        return core.byte_class;
    if (klass == core.uint16_class && core.int16_class != nullptr)
        return core.int16_class;
    if (klass == core.uint32_class && core.int32_class != nullptr)
        return core.int32_class;
    if ((klass == core.uint64_class || klass == core.intptr_class || klass == core.uintptr_class) &&
        core.int64_class != nullptr)
        return core.int64_class;
    return klass;
}

// Element[], Element[*], Element[,] ...: a copy owned by the record.
const char* ArrayClassName(const VmClassRecord* element, uint32_t rank, bool bounded)
{
    const char* elementName = element->name != nullptr ? element->name : "";
    const size_t length = strlen(elementName);
    // Besides the name this covers two brackets, rank - 1 commas, an optional star and the
    // terminator. "Int32[*]" uses it exactly: 5 + 1 + 3 = 9 bytes.
    auto* name = static_cast<char*>(MetadataMalloc(length + rank + 3));
    if (name == nullptr)
        return nullptr;
    char* out = name;
    memcpy(out, elementName, length);
    out += length;
    *out++ = '[';
    for (uint32_t i = 1; i < rank; ++i)
        *out++ = ',';
    if (rank == 1 && bounded)
        *out++ = '*';
    *out++ = ']';
    *out = '\0';
    return name;
}

// Vtable slots that one convertible element type takes: the methods of all three interfaces
// together. It is 0 when one of them is missing, which callers take as "no generic interfaces".
// BuildArrayClass and SetupArrayInterfaceOffsets must use the same figure, or the reserved slots
// would not match the layout.
uint32_t GenericInterfaceMethodCount()
{
    const CoreLibraryClassTable& core = CoreClasses();
    if (core.generic_ilist_class == nullptr || core.generic_icollection_class == nullptr ||
        core.generic_ienumerable_class == nullptr)
        return 0;
    return core.generic_ilist_class->method_count + core.generic_icollection_class->method_count +
           core.generic_ienumerable_class->method_count;
}

// The three generic collection interfaces over `type`, in the order IList, ICollection, IEnumerable; false when the
// core library lacks one of them.
bool CollectionInterfacesOver(const TypeDescriptor* type, VmClassRecord* interfaces[3])
{
    const CoreLibraryClassTable& core = CoreClasses();
    VmClassRecord* definitions[3] = {core.generic_ilist_class, core.generic_icollection_class,
                                     core.generic_ienumerable_class};
    for (int i = 0; i < 3; ++i)
    {
        // A failure at the second or third interface leaves the earlier entries filled, so callers
        // must not use the array after a false result.
        interfaces[i] = definitions[i] != nullptr ? GenericInstanceClassFromArguments(definitions[i], &type, 1) : nullptr;
        if (interfaces[i] == nullptr)
            return false;
    }
    return true;
}

// Makes a new record without looking in or adding to the caches; GetArrayClass does both under the
// class lock. The interface list, offsets and methods are left to the later set-up steps, but the
// vtable space for them has to be reserved here, because it is part of the same block.
VmClassRecord* BuildArrayClass(VmClassRecord* element, uint32_t rank, bool bounded, bool vector)
{
    VmClassRecord* arrayClass = CoreClasses().array_class;
    if (arrayClass == nullptr || element->byval_arg == nullptr)
        return nullptr;
    // System.Array must be initialised first, since its vtable count and instance size are copied
    // into the new record.
    EnsureClassInitialized(arrayClass);
    uint32_t implicitCount = 0;
    if (vector)
    {
        std::vector<VmClassRecord*> implicitTypes;
        CollectImplicitArrayInterfaces(element, &implicitTypes);
        implicitCount = GenericInterfaceMethodCount() != 0 ? static_cast<uint32_t>(implicitTypes.size()) : 0;
    }
    // Inherited slots come first, then one group for each convertible type. With 10 inherited
    // slots, 13 interface methods and 3 types this gives 10 + 3 × 13 = 49. The sum is made in 64
    // bits and tested against 0xffff because the class stores it in 16.
    const uint64_t vtableCount = arrayClass->vtable_count + static_cast<uint64_t>(implicitCount) * GenericInterfaceMethodCount();
    if (vtableCount > 0xffff)
    {
        fprintf(stderr, "The array class of %s has more interface slots (%llu) than a class can hold.\n",
                element->name != nullptr ? element->name : "?", static_cast<unsigned long long>(vtableCount));
        return nullptr;
    }
    // Field set-up comes before the element size and the reference flag are read, as both depend
    // on the element's layout. A negative size marks a type that cannot be an array element.
    SetupClassFields(element);
    const int32_t elementSize = ArrayElementSize(element);
    if (elementSize < 0)
        return nullptr;

    auto* klass = static_cast<VmClassRecord*>(MetadataCalloc(1, sizeof(VmClassRecord) + vtableCount * sizeof(VmVTableEntry)));
    // One allocation holds two descriptors: the array type by value and, right after it, the
    // by-reference form.
    auto* byval = static_cast<TypeDescriptor*>(MetadataCalloc(2, sizeof(TypeDescriptor)));
    const char* name = ArrayClassName(element, rank, bounded);
    if (klass == nullptr || byval == nullptr || name == nullptr)
        return nullptr;
    if (vector)
    {
        byval->type = kElementSzArray;
        byval->data.elementType = element->byval_arg;
    }
    else
    {
        auto* shape = static_cast<ArrayTypeRecord*>(MetadataCalloc(1, sizeof(ArrayTypeRecord)));
        if (shape == nullptr)
            return nullptr;
        shape->element_type = element->byval_arg;
        shape->rank = static_cast<uint8_t>(rank);
        byval->type = kElementArray;
        byval->data.arrayType = shape;
    }
    // The copy has to follow the filling of `byval`, so that the by-reference form carries the
    // same type and shape and differs just in its flag.
    TypeDescriptor* byref = byval + 1;
    *byref = *byval;
    byref->byref = 1;

    klass->image = element->image;
    klass->namespaze = element->namespaze;
    klass->name = name;
    klass->parent = arrayClass;
    klass->element_class = element;
    klass->cast_class = CastClassOf(element);
    klass->flags = kTypeAttributesOfArrays;
    klass->rank = static_cast<uint8_t>(rank);
    klass->instance_size = arrayClass->instance_size;
    klass->actual_size = arrayClass->instance_size;
    klass->element_size = static_cast<uint32_t>(elementSize);
    klass->native_size = -1;
    klass->thread_static_index = -1;
    klass->custom_attribute_index = kNoCustomAttributes;
    klass->generic_container_index = kNoIndex;
    klass->byval_arg = byval;
    klass->this_arg = byref;
    // The count is set while the interface list itself is still null, so readers must test the
    // list before indexing it. SetupArrayInterfaces fills the list and sets the final count.
    klass->interfaces_count = vector ? 3 : 0;
    klass->vtable_count = static_cast<uint16_t>(vtableCount);
    klass->has_references = HasReferenceElements(element);
    klass->interop_data = InteropRecordForType(byval);
    return klass;
}
} // namespace

VmClassRecord* GetArrayClass(VmClassRecord* elementClass, uint32_t rank, bool bounded)
{
    if (elementClass == nullptr || rank > kMaximumArrayRank)
        return nullptr;
    // Ranks 0 and 1 without bounds share the vector cache. A rank-1 key in the other cache
    // therefore stands for the bounded form, and from rank 2 on `bounded` makes no difference.
    const bool vector = rank < 2 && !bounded;
    if (rank == 0)
        rank = 1;
    const ArrayClassKey key{elementClass, rank};
    // Held from the first lookup to the insert, so two threads cannot both add a record for the
    // same key.
    os::OsLock::AutoLock lock(GlobalClassLock());
    if (VmClassRecord* found = vector ? Vectors().Find(key, nullptr) : Arrays().Find(key, nullptr))
        return found;
    VmClassRecord* klass = BuildArrayClass(elementClass, rank, bounded, vector);
    if (klass == nullptr)
        return nullptr;
    // Building may have reached this same array class (an element whose interfaces name it); the first one stays.
    if (VmClassRecord* found = vector ? Vectors().Find(key, nullptr) : Arrays().Find(key, nullptr))
        return found;
    if (vector)
        Vectors().insert({RealKey(key), klass});
    else
        Arrays().insert({RealKey(key), klass});
    return klass;
}

// Walks from the class up through its parents, adding each class and then its direct interfaces.
// Duplicates are kept: BuildArrayClass sizes the vtable by this list's length, and
// SetupArrayInterfaceOffsets walks a newly collected one to place the slots, so dropping entries
// in one place would break the match.
void CollectImplicitArrayInterfaces(VmClassRecord* klass, std::vector<VmClassRecord*>* list, int level)
{
    for (VmClassRecord* current = klass; current != nullptr;)
    {
        list->push_back(current);
        if (!StopsImplicitChain(current))
        {
            SetupClassInterfaces(current);
            for (uint16_t i = 0; i < current->interfaces_count; ++i)
                if (current->implemented_interfaces != nullptr && current->implemented_interfaces[i] != nullptr)
                    list->push_back(current->implemented_interfaces[i]);
        }
        if (IsVector(current) && current->element_class != nullptr && level < kMaxCovariantArrayLevels)
        {
            // A jagged array converts to the collections of everything its inner element converts to.
            std::vector<VmClassRecord*> inner;
            // For the element Int32[], the inner list is just Int32, because a value type ends its
            // own chain; that adds IList, ICollection and IEnumerable over Int32. The level grows
            // by one per nesting and stops the recursion at kMaxCovariantArrayLevels.
            CollectImplicitArrayInterfaces(current->element_class, &inner, level + 1);
            for (VmClassRecord* innerType : inner)
            {
                VmClassRecord* interfaces[3];
                if (CollectionInterfacesOver(innerType->byval_arg, interfaces))
                    list->insert(list->end(), interfaces, interfaces + 3);
            }
        }
        VmClassRecord* parent = current->parent;
        current = parent != nullptr && !StopsImplicitChain(parent) ? parent : nullptr;
    }
}

void SetupArrayInterfaces(VmClassRecord* arrayClass)
{
    // A non-null list means the step is done. When the allocation below fails the list stays null,
    // so a later call tries again.
    if (arrayClass->implemented_interfaces != nullptr)
        return;
    os::OsLock::AutoLock lock(GlobalClassLock());
    // A general array implements none of its own; the empty list still marks the step as done.
    auto** interfaces = static_cast<VmClassRecord**>(MetadataCalloc(3, sizeof(VmClassRecord*)));
    if (interfaces == nullptr)
        return;
    // Clears what a partly failed lookup left behind, so a vector has all three interfaces or
    // none.
    if (IsVector(arrayClass) && !CollectionInterfacesOver(arrayClass->element_class->byval_arg, interfaces))
        memset(interfaces, 0, 3 * sizeof(*interfaces));
    arrayClass->interfaces_count = IsVector(arrayClass) && interfaces[0] != nullptr ? 3 : 0;
    // The list is published last, so a thread that loads it with acquire order also sees the final
    // count.
    __atomic_store_n(&arrayClass->implemented_interfaces, interfaces, __ATOMIC_RELEASE);
}

// Lays out the interface slots behind those inherited from System.Array and then fills them
// through SetupArrayMethods. That call takes the same class lock again on this thread, so the lock
// has to be recursive.
void SetupArrayInterfaceOffsets(VmClassRecord* arrayClass)
{
    os::OsLock::AutoLock lock(GlobalClassLock());
    VmClassRecord* element = arrayClass->element_class;
    VmClassRecord* parent = arrayClass->parent;
    if (element == nullptr || parent == nullptr)
        return;
    // BuildArrayClass stored both values already; they are computed again here from the element's
    // present state.
    arrayClass->cast_class = CastClassOf(element);
    arrayClass->has_references = HasReferenceElements(element);

    std::vector<VmClassRecord*> implicitTypes;
    const CoreLibraryClassTable& core = CoreClasses();
    const uint32_t perType = GenericInterfaceMethodCount();
    if (IsVector(arrayClass) && perType != 0)
        CollectImplicitArrayInterfaces(element, &implicitTypes);
    // The slots were counted when the class was made; what does not fit is left out rather than written past them.
    uint32_t fitting = static_cast<uint32_t>(implicitTypes.size());
    // With 10 inherited slots, 13 per type and a vtable of 36, three collected types would need
    // 49, so the loop settles on two: 10 + 2 × 13 = 36.
    while (fitting != 0 && parent->vtable_count + fitting * perType > arrayClass->vtable_count)
        --fitting;

    const uint32_t pairCount = parent->iface_offset_count + 3 * fitting;
    auto* pairs = static_cast<VmInterfaceOffset*>(MetadataCalloc(pairCount == 0 ? 1 : pairCount, sizeof(VmInterfaceOffset)));
    if (pairs == nullptr)
        return;
    if (parent->iface_offsets != nullptr)
        memcpy(pairs, parent->iface_offsets, parent->iface_offset_count * sizeof(VmInterfaceOffset));
    // Inherited methods keep their slot numbers, so virtual calls made through System.Array work
    // on the array class too.
    memcpy(arrayClass->vtable, parent->vtable, parent->vtable_count * sizeof(VmVTableEntry));
    uint32_t pair = parent->iface_offset_count;
    int32_t offset = parent->vtable_count;
    // If the interfaces have 5, 7 and 1 methods and System.Array has 10 slots, the first type's
    // interfaces start at 10, 15 and 22, and the next type's at 23.
    for (uint32_t i = 0; i < fitting; ++i)
    {
        VmClassRecord* interfaces[3];
        if (!CollectionInterfacesOver(implicitTypes[i]->byval_arg, interfaces))
            break;
        pairs[pair++] = {interfaces[0], offset};
        pairs[pair++] = {interfaces[1], offset + core.generic_ilist_class->method_count};
        pairs[pair++] = {interfaces[2],
                         offset + core.generic_ilist_class->method_count + core.generic_icollection_class->method_count};
        offset += static_cast<int32_t>(perType);
    }
    arrayClass->iface_offsets = pairs;
    // Uses the number of pairs written rather than pairCount, since the loop can end early and
    // leave empty pairs at the end.
    arrayClass->iface_offset_count = static_cast<uint16_t>(pair);
    // Must come last: SetupArrayMethods walks the offset pairs to decide which methods to make and
    // writes them into the vtable.
    SetupArrayMethods(arrayClass);
}

void ClearArrayClassCaches()
{
    os::OsLock::AutoLock lock(GlobalClassLock());
    Vectors().clear();
    Arrays().clear();
    // The list goes with the caches because its entries point at method records of System.Array;
    // the next SetupArrayMethods builds it again.
    ClearGenericArrayMethodList();
}
} // namespace corvan::vm
