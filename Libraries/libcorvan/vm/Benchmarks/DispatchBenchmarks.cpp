// Calls through the code-generation helpers against a direct call of the same body: a virtual call through the
// vtable, an interface call whose interface is the last of four in the offset list, and a managed throw caught one
// native frame up against a plain C++ throw and an error-code return.
#include "Libraries/libcorvan/include/codegen/CallShape.h"
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/include/vm/ClassRecords.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
using namespace corvan;

constexpr uint16_t kInterfaceCount = 4;
constexpr uint16_t kVTableCount = 8;

__attribute__((noinline)) int32_t AddBody(CorvanObject*, int32_t a, const VmMethodRecord*) { return a + 1; }

// Records completed by hand, as class set-up would leave them: one class with an eight-slot vtable that lists four
// interfaces, the called one last, and an object of it.
struct DispatchRecords
{
    VmClassRecord* klass = nullptr;
    VmClassRecord* interfaces[kInterfaceCount] = {};
    VmInterfaceOffset offsets[kInterfaceCount] = {};
    VmMethodRecord virtualMethod{};
    VmMethodRecord interfaceMethod{};
    VmMethodRecord body{};
    CorvanObject object{};
    // An exception object needs only room for the fields raising touches.
    alignas(16) uint8_t exception[128] = {};

    DispatchRecords()
    {
        klass = static_cast<VmClassRecord*>(calloc(1, sizeof(VmClassRecord) + kVTableCount * sizeof(VmVTableEntry)));
        klass->initialized = 1;
        klass->vtable_count = kVTableCount;
        klass->iface_offset_count = kInterfaceCount;
        klass->iface_offsets = offsets;
        body.code = reinterpret_cast<CorvanMethodPointer>(&AddBody);
        body.call_entry = vm::CallEntryOf<&AddBody>();
        for (uint16_t i = 0; i < kVTableCount; ++i)
            klass->vtable[i] = {body.code, &body};
        for (uint16_t i = 0; i < kInterfaceCount; ++i)
        {
            interfaces[i] = static_cast<VmClassRecord*>(calloc(1, sizeof(VmClassRecord)));
            interfaces[i]->method_count = 1;
            offsets[i] = {interfaces[i], static_cast<int32_t>(4 + i)};
        }
        virtualMethod.slot = 2;
        interfaceMethod.slot = 0;
        interfaceMethod.declaring_class = interfaces[kInterfaceCount - 1];
        object.klass = klass;
        reinterpret_cast<CorvanObject*>(exception)->klass = klass;
    }
};

DispatchRecords& Records()
{
    static DispatchRecords records;
    return records;
}

void DirectCall(benchmark::State& state)
{
    DispatchRecords& records = Records();
    int32_t value = 0;
    for (auto _ : state)
    {
        value = AddBody(&records.object, value, &records.body);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(DirectCall);

// The baseline the managed calls are held to: a C++ virtual call of the same body.
struct CppAdder
{
    virtual ~CppAdder() = default;
    virtual int32_t Add(int32_t value) = 0;
};
struct CppAdderImpl final : CppAdder
{
    __attribute__((noinline)) int32_t Add(int32_t value) override { return value + 1; }
};

void CppVirtualCall(benchmark::State& state)
{
    CppAdderImpl impl;
    CppAdder* adder = &impl;
    int32_t value = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(adder);
        value = adder->Add(value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(CppVirtualCall);

void VirtualCall(benchmark::State& state)
{
    DispatchRecords& records = Records();
    CorvanObject* receiver = &records.object;
    int32_t value = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(receiver);
        value = vm::CallVirtual<int32_t>(&records.virtualMethod, receiver, value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(VirtualCall);

void InterfaceCall(benchmark::State& state)
{
    DispatchRecords& records = Records();
    CorvanObject* receiver = &records.object;
    int32_t value = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(receiver);
        value = vm::CallInterface<int32_t>(&records.interfaceMethod, receiver, value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(InterfaceCall);

// The same call through a call site's cache of the last receiver class, as the typed interface stubs call.
void InterfaceCallThroughCachedSite(benchmark::State& state)
{
    DispatchRecords& records = Records();
    CorvanObject* receiver = &records.object;
    static std::atomic<uint64_t> site{0};
    int32_t value = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(receiver);
        value = vm::CallInterfaceSlotCached<int32_t>(records.interfaceMethod.declaring_class, records.interfaceMethod.slot,
                                                     site, receiver, value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(InterfaceCallThroughCachedSite);

__attribute__((noinline)) void ManagedThrowingFrame(CorvanObject* exception)
{
    vm::CodegenRaiseException(exception);
}

void ManagedThrowAcrossOneFrame(benchmark::State& state)
{
    CorvanObject* exception = reinterpret_cast<CorvanObject*>(Records().exception);
    for (auto _ : state)
    {
        try
        {
            ManagedThrowingFrame(exception);
        }
        catch (const CorvanExceptionWrapper& raised)
        {
            benchmark::DoNotOptimize(raised.exception);
        }
    }
}
BENCHMARK(ManagedThrowAcrossOneFrame);

struct PlainError
{
    int code;
};

__attribute__((noinline)) void PlainThrowingFrame(int code) { throw PlainError{code}; }

void PlainThrowAcrossOneFrame(benchmark::State& state)
{
    for (auto _ : state)
    {
        try
        {
            PlainThrowingFrame(1);
        }
        catch (const PlainError& error)
        {
            benchmark::DoNotOptimize(error.code);
        }
    }
}
BENCHMARK(PlainThrowAcrossOneFrame);

__attribute__((noinline)) int ErrorCodeFrame(int code) { return code; }

void ErrorCodeAcrossOneFrame(benchmark::State& state)
{
    int code = 1;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(code);
        int result = ErrorCodeFrame(code);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(ErrorCodeAcrossOneFrame);
} // namespace
