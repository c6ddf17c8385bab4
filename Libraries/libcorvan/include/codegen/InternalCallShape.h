// The one function type an internal call is called through. A generated wrapper spells its parameters with the
// managed types (`VelmoEngine_Gradient*`), the engine spells the same ones its own way (`ScriptingObjectPtr`, `int`
// for an enum, `const Vector3f&` for a reference parameter), and a call through a pointer of another function type
// is undefined behaviour (clang's -fsanitize=function stops on it). Both sides therefore agree on a shape: every
// pointer and reference as void*, every integer and enum (bool aside) as the signed integer of its size. The wrapper
// calls the registered function with that type, and the engine registers a thunk of exactly that type
// (`InternalCallOf<&Function>()`), which calls its function directly; the thunk is instantiated where the function is
// registered, so the compiler usually folds the function into it and the call costs no extra jump.
#pragma once

#include <cstdint>
#include <type_traits>

namespace corvan::vm
{
namespace internal_call_shape_detail
{
template <std::size_t kSize>
struct SignedOfSize;
template <>
struct SignedOfSize<1>
{
    using type = int8_t;
};
template <>
struct SignedOfSize<2>
{
    using type = int16_t;
};
template <>
struct SignedOfSize<4>
{
    using type = int32_t;
};
template <>
struct SignedOfSize<8>
{
    using type = int64_t;
};

template <typename T>
struct ShapeOf
{
    using type = T;
};
template <typename T>
    requires(std::is_pointer_v<T> || std::is_reference_v<T> || std::is_null_pointer_v<T>)
struct ShapeOf<T>
{
    using type = void*;
};
template <typename T>
    requires((std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>)
struct ShapeOf<T>
{
    using type = typename SignedOfSize<sizeof(T)>::type;
};
} // namespace internal_call_shape_detail

// A parameter's or result's type as an internal call is called with it.
template <typename T>
using InternalCallShape =
    typename internal_call_shape_detail::ShapeOf<std::conditional_t<std::is_reference_v<T>, T, std::remove_cv_t<T>>>::type;

template <typename T>
inline InternalCallShape<T> ToInternalCallShape(T value)
{
    if constexpr (std::is_reference_v<T>)
        return const_cast<void*>(static_cast<const volatile void*>(&value));
    else if constexpr (std::is_pointer_v<T>)
        return const_cast<void*>(static_cast<const volatile void*>(value));
    else if constexpr (std::is_null_pointer_v<T>)
        return nullptr;
    else
        return static_cast<InternalCallShape<T>>(value);
}

template <typename T>
inline T FromInternalCallShape(InternalCallShape<T> value)
{
    if constexpr (std::is_reference_v<T>)
        return *static_cast<std::remove_reference_t<T>*>(value);
    else
        return static_cast<T>(value);
}

// The type a wrapper keeps the registered function as.
template <typename Result, typename... Parameters>
using InternalCallTarget = InternalCallShape<Result> (*)(InternalCallShape<Parameters>...);

// A wrapper's call of the registered function.
template <typename Result, typename... Parameters>
[[gnu::always_inline]] inline Result CallInternalCallTarget(InternalCallTarget<Result, Parameters...> target,
                                                            Parameters... arguments)
{
    if constexpr (std::is_void_v<Result>)
        target(ToInternalCallShape<Parameters>(arguments)...);
    else
        return FromInternalCallShape<Result>(target(ToInternalCallShape<Parameters>(arguments)...));
}

template <auto Function>
struct InternalCallThunk;

template <typename Result, typename... Parameters, Result (*Function)(Parameters...)>
struct InternalCallThunk<Function>
{
    static InternalCallShape<Result> Call(InternalCallShape<Parameters>... parameters)
    {
        if constexpr (std::is_void_v<Result>)
            Function(FromInternalCallShape<Parameters>(parameters)...);
        else
            return ToInternalCallShape<Result>(Function(FromInternalCallShape<Parameters>(parameters)...));
    }
};

template <typename Result, typename... Parameters, Result (*Function)(Parameters...) noexcept>
struct InternalCallThunk<Function> : InternalCallThunk<static_cast<Result (*)(Parameters...)>(Function)>
{
};

// What the engine registers for `Function` under a managed name.
template <auto Function>
inline const void* InternalCallOf()
{
    return reinterpret_cast<const void*>(&InternalCallThunk<Function>::Call);
}
} // namespace corvan::vm
