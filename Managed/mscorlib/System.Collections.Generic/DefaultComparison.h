// What EqualityComparer<T>.Default and Comparer<T>.Default do, for the templates of the collections: primitives by
// value (NaN equal to NaN, ordered first), strings by their characters (ordinal order), other references through
// their Equals (null equal only to null) and IComparable.CompareTo (null first), other value types through their own
// Equals(T) and CompareTo(T) bodies, called on the value where it lies without boxing it (Equals(object) with a box
// when the type has no Equals of its own).
#pragma once

#include "mscorlib.gen.h"

#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Managed/mscorlib/System/ObjectProtocol.h"
#include "Managed/mscorlib/System/PrimitiveOrder.h"

#include <cstring>
#include <type_traits>

namespace corvan::classlib
{
// The class of a generic instance class's type argument `index`.
inline VmClassRecord* TypeArgumentClassOf(const VmClassRecord* instanceClass, uint32_t index)
{
    return vm::ClassFromType(instanceClass->generic_class->context.class_inst->type_argv[index]);
}
// The core library's generic instance class a collection's body runs for: the object's own class, or, for a class
// deriving from a collection (a game's dictionary of event parameters), the instance it derives from, which holds the
// fields, methods and type arguments the body reads. Null for the non-generic collections (Stack, Queue, ArrayList)
// and classes deriving from them.
inline VmClassRecord* CollectionInstanceClass(const CorvanObject* instance)
{
    const ImageRecord* core = vm::CoreClasses().object_class->image;
    for (VmClassRecord* klass = instance->klass; klass != nullptr; klass = klass->parent)
        if (klass->generic_class != nullptr && klass->image == core)
            return klass;
    return nullptr;
}
// The class of an instance's type argument `index` (List<T>'s T); System.Object for the non-generic collections
// (Stack, Queue, ArrayList), which run the object instances' templates.
inline VmClassRecord* TypeArgumentClass(const CorvanObject* instance, uint32_t index)
{
    const VmClassRecord* klass = CollectionInstanceClass(instance);
    if (klass == nullptr)
        return vm::CoreClasses().object_class;
    return TypeArgumentClassOf(klass, index);
}

// The class of the result of the object's parameterless method `name` (List<T>.GetEnumerator's enumerator struct,
// Dictionary's key collection), the exact instance's since the object's class is.
VmClassRecord* ResultClassOf(CorvanObject* object, const char* name);

// The value type's instance method `name` taking one value of the type itself (IEquatable<T>.Equals,
// IComparable<T>.CompareTo), or null.
const VmMethodRecord* FindSelfTypedMethod(VmClassRecord* valueClass, const char* name);

template <typename T>
inline constexpr bool kIsPrimitiveElement = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, char16_t>;

template <typename T>
inline constexpr bool kIsReferenceElement = std::is_pointer_v<T>;

// A value seen as a boxed object without being copied to the heap: the layout an adjustor expects (the header, then
// the value 16 bytes in), on the stack. Only for calls that take the value's address and return.
template <typename T>
struct StackBox
{
    CorvanObject header;
    T value;
};
static_assert(offsetof(StackBox<int64_t>, value) == sizeof(CorvanObject));

template <typename Result, typename T>
inline Result CallOnValue(const VmMethodRecord* method, VmClassRecord* valueClass, const T& value, const T& argument)
{
    StackBox<T> box{{valueClass, nullptr}, value};
    using Adjustor = Result (*)(CorvanObject*, T, const VmMethodRecord*);
    return reinterpret_cast<Adjustor>(method->code)(&box.header, argument, method);
}

// Strings compare and hash by their characters (ordinal), whatever String's own members are.
inline bool IsString(const CorvanObject* object)
{
    return object != nullptr && object->klass == vm::CoreClasses().string_class;
}

// Boxed enums, keys of the object dictionaries that registries file entries under, compare and hash as Enum.Equals
// and Enum.GetHashCode do (the same class and the same bits; the underlying integer) without the virtual calls. A
// one-byte enum hashes through Enum.GetHashCode, which widens a signed byte by its sign.
inline uint32_t BoxedEnumSize(const CorvanObject* object)
{
    return object->klass->instance_size - static_cast<uint32_t>(sizeof(CorvanObject));
}

inline bool BoxedEnumsEqual(CorvanObject* a, CorvanObject* b)
{
    if (b == nullptr || b->klass != a->klass)
        return false;
    const void* left = vm::UnboxValuePointer(a);
    const void* right = vm::UnboxValuePointer(b);
    // Registry names are boxed four-byte enums: compared as one word, not by a call.
    if (BoxedEnumSize(a) == 4)
    {
        uint32_t x;
        uint32_t y;
        std::memcpy(&x, left, sizeof(x));
        std::memcpy(&y, right, sizeof(y));
        return x == y;
    }
    return std::memcmp(left, right, BoxedEnumSize(a)) == 0;
}

inline int32_t BoxedEnumHash(CorvanObject* object)
{
    const void* bits = vm::UnboxValuePointer(object);
    switch (BoxedEnumSize(object))
    {
    case 2:
    {
        uint16_t value;
        std::memcpy(&value, bits, sizeof(value));
        return value;
    }
    case 4:
    {
        int32_t value;
        std::memcpy(&value, bits, sizeof(value));
        return value;
    }
    case 8:
    {
        uint64_t value;
        std::memcpy(&value, bits, sizeof(value));
        return static_cast<int32_t>(static_cast<uint32_t>(value) ^ static_cast<uint32_t>(value >> 32));
    }
    default: return VirtualHashCode(object);
    }
}

inline bool ReferencesEqual(CorvanObject* a, CorvanObject* b)
{
    if (a == b)
        return true;
    if (a != nullptr && a->klass->enumtype)
        return BoxedEnumsEqual(a, b);
    if (IsString(a) && IsString(b))
    {
        const auto* left = reinterpret_cast<const ManagedStringHeader*>(a);
        const auto* right = reinterpret_cast<const ManagedStringHeader*>(b);
        return left->length == right->length &&
               std::memcmp(left->chars, right->chars, sizeof(char16_t) * static_cast<size_t>(left->length)) == 0;
    }
    return ObjectsEqual(a, b);
}

// Code unit by code unit, then the shorter first.
inline int32_t OrdinalCompare(const ManagedStringHeader* a, const ManagedStringHeader* b)
{
    const int32_t common = a->length < b->length ? a->length : b->length;
    for (int32_t i = 0; i < common; ++i)
        if (a->chars[i] != b->chars[i])
            return a->chars[i] < b->chars[i] ? -1 : 1;
    return a->length < b->length ? -1 : (a->length > b->length ? 1 : 0);
}

template <typename T>
class DefaultEquality
{
public:
    explicit DefaultEquality(VmClassRecord* elementClass) : m_Class(elementClass)
    {
        if constexpr (!kIsPrimitiveElement<T> && !kIsReferenceElement<T>)
            m_Equals = FindSelfTypedMethod(elementClass, "Equals");
    }

    bool operator()(const T& a, const T& b) const
    {
        if constexpr (kIsPrimitiveElement<T>)
            return PrimitiveEquals(a, b);
        else if constexpr (kIsReferenceElement<T>)
            return ReferencesEqual(reinterpret_cast<CorvanObject*>(a), reinterpret_cast<CorvanObject*>(b));
        else if (m_Equals != nullptr)
            return CallOnValue<bool>(m_Equals, m_Class, a, b);
        else
        {
            T left = a;
            T right = b;
            return VirtualEquals(vm::BoxValue(m_Class, &left), vm::BoxValue(m_Class, &right));
        }
    }

private:
    VmClassRecord* m_Class;
    const VmMethodRecord* m_Equals = nullptr;
};

// GetHashCode of EqualityComparer<T>.Default: 0 for null.
template <typename T>
class DefaultHash
{
public:
    explicit DefaultHash(VmClassRecord* elementClass) : m_Class(elementClass)
    {
        if constexpr (!kIsPrimitiveElement<T> && !kIsReferenceElement<T>)
        {
            vm::EnsureClassInitialized(elementClass);
            m_GetHashCode = elementClass->vtable[2].method;  // the root slot GetHashCode
        }
    }

    int32_t operator()(const T& value) const
    {
        if constexpr (kIsPrimitiveElement<T>)
            return PrimitiveHash(value);
        else if constexpr (kIsReferenceElement<T>)
        {
            auto* object = reinterpret_cast<CorvanObject*>(value);
            if (object == nullptr)
                return 0;
            if (IsString(object))
                return static_cast<int32_t>(vm::StringHash(reinterpret_cast<const ManagedStringHeader*>(object)));
            if (object->klass->enumtype)
                return BoxedEnumHash(object);
            return VirtualHashCode(object);
        }
        else
        {
            StackBox<T> box{{m_Class, nullptr}, value};
            using Adjustor = int32_t (*)(CorvanObject*, const VmMethodRecord*);
            return reinterpret_cast<Adjustor>(m_GetHashCode->code)(&box.header, m_GetHashCode);
        }
    }

private:
    VmClassRecord* m_Class;
    const VmMethodRecord* m_GetHashCode = nullptr;
};

template <typename T>
class DefaultOrder
{
public:
    explicit DefaultOrder(VmClassRecord* elementClass) : m_Class(elementClass)
    {
        if constexpr (!kIsPrimitiveElement<T> && !kIsReferenceElement<T>)
        {
            m_CompareTo = FindSelfTypedMethod(elementClass, "CompareTo");
            if (m_CompareTo == nullptr)
                vm::RaiseManagedException(vm::MakeInvalidOperationException("Failed to compare two elements in the array."));
        }
    }

    int32_t operator()(const T& a, const T& b) const
    {
        if constexpr (kIsPrimitiveElement<T>)
            return PrimitiveCompare(a, b);
        else if constexpr (kIsReferenceElement<T>)
        {
            auto* left = reinterpret_cast<CorvanObject*>(a);
            auto* right = reinterpret_cast<CorvanObject*>(b);
            if (left == nullptr)
                return right == nullptr ? 0 : -1;
            if (right == nullptr)
                return 1;
            if (IsString(left) && IsString(right))
                return OrdinalCompare(reinterpret_cast<const ManagedStringHeader*>(left),
                                      reinterpret_cast<const ManagedStringHeader*>(right));
            return System_IComparable_CompareTo_Interface(left, right);
        }
        else
            return CallOnValue<int32_t>(m_CompareTo, m_Class, a, b);
    }

private:
    VmClassRecord* m_Class;
    const VmMethodRecord* m_CompareTo = nullptr;
};
} // namespace corvan::classlib
