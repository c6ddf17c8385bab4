// What the bodies metagen writes for a delegate type stand on: the constructor over (target, method record), the
// chained Invoke, and BeginInvoke/EndInvoke over the runtime's asynchronous delegate calls.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/vm/AsyncDelegates.h"
#include "Libraries/libcorvan/vm/Delegates.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <type_traits>

namespace corvan::vm
{
// `new D(target, method)`: the method argument is the method record of the delegate's target method.
inline void ConstructDelegate(CorvanObject* delegate, CorvanObject* target, intptr_t method)
{
    const auto* record = reinterpret_cast<const VmMethodRecord*>(method);
    InitializeDelegate(delegate, target, record != nullptr ? record->code : nullptr, record);
}

// A BeginInvoke argument as the asynchronous call takes it: value types boxed into the class of the delegate's
// Invoke parameter `index`, references as they are.
CorvanObject* BoxDelegateArgument(CorvanObject* delegate, uint32_t index, void* value);

template <typename T>
inline void* DelegateArgument(CorvanObject* delegate, uint32_t index, T& value)
{
    if constexpr (std::is_pointer_v<T>)
        return value;
    else
        return BoxDelegateArgument(delegate, index, &value);
}

// EndInvoke's result, unboxed for value types (the default value for a null box).
template <typename Result>
inline Result DelegateResult(CorvanObject* result)
{
    if constexpr (std::is_void_v<Result>)
        return;
    else if constexpr (std::is_pointer_v<Result>)
        return reinterpret_cast<Result>(result);
    else
        return result != nullptr ? *static_cast<Result*>(UnboxValuePointer(result)) : Result{};
}
} // namespace corvan::vm
