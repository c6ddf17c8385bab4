// Method bodies of System.Threading.Interlocked: sequentially consistent atomics on the field's own address. A null
// address (a by-reference argument to nothing) raises System.NullReferenceException.
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

namespace
{
// Returns what the field held before the call, so the caller learns the outcome by comparing the
// result with the comparand it passed. With the field at 5, comparand 5 and value 9, the field
// becomes 9 and 5 comes back; with the field at 7 it stays 7 and 7 comes back.
template <typename V>
V CompareExchange(V* location, V value, V comparand)
{
    // The builtin writes the observed value into the local comparand when the exchange fails,
    // which is why its address is passed. The false asks for the strong form: a weak one may fail
    // although the values match, and the caller would then read the returned comparand as success
    // with nothing stored.
    __atomic_compare_exchange_n(corvan::vm::CodegenNullCheck(location), &comparand, value, false, __ATOMIC_SEQ_CST,
                                __ATOMIC_SEQ_CST);
    return comparand;  // what the field held: the comparand itself when the exchange took place
}

// Stores the value unconditionally and returns the one it replaced, in one atomic step, so two
// threads exchanging at once cannot both receive the same previous store.
template <typename V>
V Exchange(V* location, V value)
{
    return __atomic_exchange_n(corvan::vm::CodegenNullCheck(location), value, __ATOMIC_SEQ_CST);
}

// Wrapping addition, as the managed operation is unchecked.
template <typename V>
V AddAndFetch(V* location, V value)
{
    using Unsigned = std::make_unsigned_t<V>;
    // The field is viewed as the unsigned type of the same width, where the sum wraps modulo 2 to
    // that width: 2147483647 plus 1 comes back as -2147483648.
    auto* bits = reinterpret_cast<Unsigned*>(corvan::vm::CodegenNullCheck(location));
    // A negative value converts to its two's complement pattern, so adding -1 to an int32_t field
    // of 5 adds 0xFFFFFFFF and leaves 4. The result is the new value, unlike Exchange and
    // CompareExchange, which return the old one.
    return static_cast<V>(__atomic_add_fetch(bits, static_cast<Unsigned>(value), __ATOMIC_SEQ_CST));
}
} // namespace

int32_t System_Threading_Interlocked_CompareExchangeInt32(int32_t* location1, int32_t value, int32_t comparand,
                                                          const VmMethodRecord*)
{
    return CompareExchange(location1, value, comparand);
}

int64_t System_Threading_Interlocked_CompareExchangeInt64(int64_t* location1, int64_t value, int64_t comparand,
                                                          const VmMethodRecord*)
{
    return CompareExchange(location1, value, comparand);
}

// References are compared as pointers: two distinct objects with equal contents do not match. A
// null value or comparand is an ordinary pointer here; the null check covers the location alone.
CorvanObject* System_Threading_Interlocked_CompareExchangeObject(CorvanObject** location1, CorvanObject* value,
                                                                 CorvanObject* comparand, const VmMethodRecord*)
{
    return CompareExchange(location1, value, comparand);
}

// CompareExchange<T> for every reference type T.
CorvanObject* System_Threading_Interlocked_CompareExchange_Object(CorvanObject** location1, CorvanObject* value,
                                                                  CorvanObject* comparand, const VmMethodRecord*)
{
    return CompareExchange(location1, value, comparand);
}

int32_t System_Threading_Interlocked_ExchangeInt32(int32_t* location1, int32_t value, const VmMethodRecord*)
{
    return Exchange(location1, value);
}

int64_t System_Threading_Interlocked_ExchangeInt64(int64_t* location1, int64_t value, const VmMethodRecord*)
{
    return Exchange(location1, value);
}

CorvanObject* System_Threading_Interlocked_ExchangeObject(CorvanObject** location1, CorvanObject* value,
                                                          const VmMethodRecord*)
{
    return Exchange(location1, value);
}

CorvanObject* System_Threading_Interlocked_Exchange_Object(CorvanObject** location1, CorvanObject* value,
                                                           const VmMethodRecord*)
{
    return Exchange(location1, value);
}

int32_t System_Threading_Interlocked_IncrementInt32(int32_t* location, const VmMethodRecord*)
{
    return AddAndFetch<int32_t>(location, 1);
}

int64_t System_Threading_Interlocked_IncrementInt64(int64_t* location, const VmMethodRecord*)
{
    // The explicit template argument is needed: the literal 1 is an int, and deduction would find
    // two different types for V.
    return AddAndFetch<int64_t>(location, 1);
}

int32_t System_Threading_Interlocked_DecrementInt32(int32_t* location, const VmMethodRecord*)
{
    return AddAndFetch<int32_t>(location, -1);
}

int64_t System_Threading_Interlocked_DecrementInt64(int64_t* location, const VmMethodRecord*)
{
    return AddAndFetch<int64_t>(location, -1);
}

int32_t System_Threading_Interlocked_AddInt32(int32_t* location1, int32_t value, const VmMethodRecord*)
{
    return AddAndFetch(location1, value);
}

int64_t System_Threading_Interlocked_AddInt64(int64_t* location1, int64_t value, const VmMethodRecord*)
{
    return AddAndFetch(location1, value);
}

int64_t System_Threading_Interlocked_Read(int64_t* location, const VmMethodRecord*)
{
    // A plain 64-bit read can be split in two on a 32-bit target and mix halves of two writes; the
    // atomic load yields one value that was really stored.
    return __atomic_load_n(corvan::vm::CodegenNullCheck(location), __ATOMIC_SEQ_CST);
}
