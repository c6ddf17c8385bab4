// Calls whose caller does not know the callee's exact C++ type (vtable and interface slots, method records reached at
// run time, invokers, the runtime's own constructor and finalizer calls) go through a method's call entry: a thunk
// whose parameters and result are the body's with every pointer type as void*, which calls the body directly with its
// exact type. A call through a pointer of another function type is undefined behaviour (clang's -fsanitize=function
// stops on it), and an override's receiver, a shared generic instance's parameters and an adjustor's boxed receiver
// are spelt differently from the slot's method the call site was written against; with every pointer as void* the
// caller and the thunk always agree on the type.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"

#include <cstddef>
#include <type_traits>

namespace corvan::vm
{
template <typename T>
struct CallShapeOf
{
    using type = T;
};

template <typename T>
struct CallShapeOf<T*>
{
    using type = void*;
};

// A null argument written as nullptr stands for a pointer.
template <>
struct CallShapeOf<std::nullptr_t>
{
    using type = void*;
};

// An enum travels as its underlying integer (invokers share one shape for both).
template <typename T>
    requires std::is_enum_v<T>
struct CallShapeOf<T>
{
    using type = std::underlying_type_t<T>;
};

// A parameter's or result's type in a call entry's shape.
template <typename T>
using CallShape = typename CallShapeOf<std::remove_cv_t<T>>::type;

template <typename T>
inline CallShape<T> ToCallShape(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return const_cast<void*>(static_cast<const volatile void*>(value));
    else if constexpr (std::is_null_pointer_v<T>)
        return nullptr;
    else if constexpr (std::is_enum_v<T>)
        return static_cast<CallShape<T>>(value);
    else
        return value;
}

template <typename T>
inline T FromCallShape(CallShape<T> value)
{
    if constexpr (std::is_pointer_v<T> || std::is_enum_v<T>)
        return static_cast<T>(value);
    else
        return value;
}

template <auto Body>
struct CallEntryThunk;

template <typename Result, typename... Parameters, Result (*Body)(Parameters...)>
struct CallEntryThunk<Body>
{
    static CallShape<Result> Call(CallShape<Parameters>... parameters)
    {
        if constexpr (std::is_void_v<Result>)
            Body(FromCallShape<Parameters>(parameters)...);
        else
            return ToCallShape<Result>(Body(FromCallShape<Parameters>(parameters)...));
    }
};

// The call entry of `Body`, as method records and registration tables keep it.
template <auto Body>
inline CorvanMethodPointer CallEntryOf()
{
    return reinterpret_cast<CorvanMethodPointer>(&CallEntryThunk<Body>::Call);
}

// Calls a call entry with arguments of the types a call site has (each pointer passed as void*); the method record
// goes last as it does to every body.
template <typename Result, typename... Arguments>
inline Result CallThroughEntry(CorvanMethodPointer entry, Arguments... arguments)
{
    using Shaped = CallShape<Result> (*)(CallShape<Arguments>...);
    if constexpr (std::is_void_v<Result>)
        reinterpret_cast<Shaped>(entry)(ToCallShape<Arguments>(arguments)...);
    else
        return FromCallShape<Result>(reinterpret_cast<Shaped>(entry)(ToCallShape<Arguments>(arguments)...));
}
} // namespace corvan::vm
