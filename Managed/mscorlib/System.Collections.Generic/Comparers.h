// EqualityComparer<T>.Default and Comparer<T>.Default, one template per method (see List.h for other assemblies'
// instances; EqualityComparer<X> needs DefaultEqualityComparer<X>, Comparer<X> DefaultComparer<X>). The default is
// made once per closed type (the exact instance's class comes with the method record) and published with a
// compare-and-swap, so racing first calls agree on one object.
#pragma once

#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Managed/mscorlib/System.Collections.Generic/DefaultComparison.h"

namespace corvan::classlib::comparers
{
// The instance's static s_default (the first field of its static block), made from the class in the generic
// context on first use. `method` is the exact instance's get_Default.
inline CorvanObject* DefaultOf(const VmMethodRecord* method)
{
    VmClassRecord* owner = vm::CodegenNullCheck(method)->declaring_class;
    vm::EnsureClassInitialized(owner);
    auto** slot = static_cast<CorvanObject**>(owner->static_data);
    if (CorvanObject* made = __atomic_load_n(slot, __ATOMIC_ACQUIRE))
        return made;
    CorvanObject* fresh = vm::AllocateManagedObject(vm::ClassContextEntry<VmClassRecord>(method, 0));
    CorvanObject* expected = nullptr;
    if (__atomic_compare_exchange_n(slot, &expected, fresh, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return fresh;
    return expected;
}

template <typename T, typename Comparer>
VmClassRecord* ElementClassOf(Comparer* comparer)
{
    return kIsPrimitiveElement<T> || kIsReferenceElement<T> ? nullptr : TypeArgumentClass(&comparer->object, 0);
}
} // namespace corvan::classlib::comparers

template <typename T>
void System_Collections_Generic_EqualityComparer_1_ctor(System_Collections_Generic_EqualityComparer_1<T>*, const VmMethodRecord*)
{
}

template <typename T>
System_Collections_Generic_EqualityComparer_1<T>* System_Collections_Generic_EqualityComparer_1_get_Default(const VmMethodRecord* method)
{
    return reinterpret_cast<System_Collections_Generic_EqualityComparer_1<T>*>(corvan::classlib::comparers::DefaultOf(method));
}

template <typename T>
void System_Collections_Generic_DefaultEqualityComparer_1_ctor(System_Collections_Generic_DefaultEqualityComparer_1<T>*,
                                                               const VmMethodRecord*)
{
}

template <typename T>
bool System_Collections_Generic_DefaultEqualityComparer_1_Equals(System_Collections_Generic_DefaultEqualityComparer_1<T>* receiver,
                                                                 T x, T y, const VmMethodRecord*)
{
    return corvan::classlib::DefaultEquality<T>(corvan::classlib::comparers::ElementClassOf<T>(receiver))(x, y);
}

template <typename T>
int32_t System_Collections_Generic_DefaultEqualityComparer_1_GetHashCode(
    System_Collections_Generic_DefaultEqualityComparer_1<T>* receiver, T obj, const VmMethodRecord*)
{
    return corvan::classlib::DefaultHash<T>(corvan::classlib::comparers::ElementClassOf<T>(receiver))(obj);
}

template <typename T>
void System_Collections_Generic_Comparer_1_ctor(System_Collections_Generic_Comparer_1<T>*, const VmMethodRecord*)
{
}

template <typename T>
System_Collections_Generic_Comparer_1<T>* System_Collections_Generic_Comparer_1_get_Default(const VmMethodRecord* method)
{
    return reinterpret_cast<System_Collections_Generic_Comparer_1<T>*>(corvan::classlib::comparers::DefaultOf(method));
}

template <typename T>
void System_Collections_Generic_DefaultComparer_1_ctor(System_Collections_Generic_DefaultComparer_1<T>*, const VmMethodRecord*)
{
}

template <typename T>
int32_t System_Collections_Generic_DefaultComparer_1_Compare(System_Collections_Generic_DefaultComparer_1<T>* receiver, T x, T y,
                                                             const VmMethodRecord*)
{
    return corvan::classlib::DefaultOrder<T>(corvan::classlib::comparers::ElementClassOf<T>(receiver))(x, y);
}
