// A managed call through a method record's invoker (RuntimeInvoke: the code check, the exception cell, the uniform
// argument array) against a direct C++ call of the same body; with a void result and with a boxed int32 result,
// whose extra cost is the allocation of the box.
#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/RuntimeInvoke.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
using namespace corvan;

// Written by AccumulateBody so that the call has a visible effect; noinline alone does not stop
// the compiler from dropping a call whose result nobody needs.
int32_t s_Sink = 0;

__attribute__((noinline)) void AccumulateBody(int32_t a, int32_t b, const VmMethodRecord*) { s_Sink += a + b; }
__attribute__((noinline)) int32_t AddBody(int32_t a, int32_t b, const VmMethodRecord*) { return a + b; }

// The code pointer carries no signature, so the cast must repeat that of the body exactly,
// including the trailing method record. Each args element is the address of an int32, not its
// value, and the unnamed receiver is ignored because the method is static.
CorvanObject* InvokeStaticVoidInt32Int32(CorvanMethodPointer code, const VmMethodRecord* method, void*, void** args)
{
    reinterpret_cast<void (*)(int32_t, int32_t, const VmMethodRecord*)>(code)(*static_cast<int32_t*>(args[0]),
                                                                              *static_cast<int32_t*>(args[1]), method);
    return nullptr;
}

// Set by the BenchmarkMethods constructor, so Methods() has to run before the boxing invoker is
// called.
VmClassRecord* s_Int32Class = nullptr;

CorvanObject* InvokeStaticInt32Int32ToInt32(CorvanMethodPointer code, const VmMethodRecord* method, void*, void** args)
{
    int32_t result = reinterpret_cast<int32_t (*)(int32_t, int32_t, const VmMethodRecord*)>(code)(
        *static_cast<int32_t*>(args[0]), *static_cast<int32_t*>(args[1]), method);
    return vm::BoxValue(s_Int32Class, &result);
}

// Records completed by hand: two static methods and a set-up, pointer-free value class for the boxed result.
struct BenchmarkMethods
{
    VmMethodRecord accumulate{};
    VmMethodRecord add{};

    BenchmarkMethods()
    {
        gc::Initialize();
        int stackMarker = 0;
        gc::RegisterThread(&stackMarker);
        // calloc leaves each field not set below at zero, has_references among them. The record is
        // not freed, as the invoker reads it through the global.
        s_Int32Class = static_cast<VmClassRecord*>(calloc(1, sizeof(VmClassRecord)));
        s_Int32Class->initialized = 1;
        s_Int32Class->valuetype = 1;
        // Header plus payload: with a 16-byte header this is 16 + 4 = 20 bytes.
        s_Int32Class->instance_size = sizeof(CorvanObject) + sizeof(int32_t);
        for (VmMethodRecord* method : {&accumulate, &add})
        {
            method->flags = 0x0010;  // static
            // Zero initialisation would leave slot 0, which is a valid vtable index.
            method->slot = kNoVTableSlot;
            method->parameter_count = 2;
        }
        // Code and invoker must be set as a matching pair, since the invoker casts the code back
        // to the signature it assumes.
        accumulate.code = reinterpret_cast<CorvanMethodPointer>(&AccumulateBody);
        accumulate.invoker = &InvokeStaticVoidInt32Int32;
        add.code = reinterpret_cast<CorvanMethodPointer>(&AddBody);
        add.invoker = &InvokeStaticInt32Int32ToInt32;
    }
};

// The first call builds the records; callers fetch their method before the loop, which keeps that
// set-up out of the timing.
BenchmarkMethods& Methods()
{
    static BenchmarkMethods methods;
    return methods;
}

void BM_DirectCallVoid(benchmark::State& state)
{
    int32_t a = 1, b = 2;
    for (auto _ : state)
    {
        // Makes the value of a opaque, so the sum cannot be folded to a constant.
        benchmark::DoNotOptimize(a);
        AccumulateBody(a, b, nullptr);
    }
}

void BM_InvokerCallVoid(benchmark::State& state)
{
    const VmMethodRecord* method = &Methods().accumulate;
    int32_t a = 1, b = 2;
    void* arguments[] = {&a, &b};
    CorvanObject* exception = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(vm::RuntimeInvoke(method, nullptr, arguments, &exception));
}

void BM_DirectCallInt32(benchmark::State& state)
{
    int32_t a = 1, b = 2;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        // AddBody has no side effect, so its result, 3, must be consumed or the call could vanish.
        benchmark::DoNotOptimize(AddBody(a, b, nullptr));
    }
}

// Nothing here keeps a box once its iteration ends, so any collection the garbage brings on counts
// towards the measured time.
void BM_InvokerCallBoxedInt32(benchmark::State& state)
{
    const VmMethodRecord* method = &Methods().add;
    int32_t a = 1, b = 2;
    void* arguments[] = {&a, &b};
    CorvanObject* exception = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(vm::RuntimeInvoke(method, nullptr, arguments, &exception));
}
} // namespace

BENCHMARK(BM_DirectCallVoid);
BENCHMARK(BM_InvokerCallVoid);
BENCHMARK(BM_DirectCallInt32);
BENCHMARK(BM_InvokerCallBoxedInt32);
