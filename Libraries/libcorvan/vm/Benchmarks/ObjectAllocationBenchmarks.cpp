// Managed objects and arrays through the runtime against the collector's raw entry points for the same kinds and
// sizes, on one thread and on four; the runtime's cost over the raw call is the ratio of each pair. Then `newobj`
// (the generated code's NewObject) of a 32-byte class and of a 64-byte class with a reference against the plain C++
// `new` and glibc `malloc` of the same sizes, on one thread and on eight: each contender keeps a ring of live blocks
// and replaces the oldest every iteration, so the explicit heaps free what they allocate and the collector finds the
// same amount of live data.
#include "Libraries/libcorvan/gc/GCDescriptors.h"
#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <cstdlib>

namespace
{
using namespace corvan;

constexpr uint32_t kObjectSize = 32;
constexpr int64_t kArrayLength = 16;
constexpr int kLiveBlocks = 64;

struct PlainObject
{
    CorvanObject object;
    int64_t fields[2];
};
static_assert(sizeof(PlainObject) == kObjectSize);

struct LinkedObject
{
    CorvanObject object;
    CorvanObject* reference;
    int64_t fields[5];
};
static_assert(sizeof(LinkedObject) == 64);

// Class records completed by hand (initialised, so set-up leaves them alone): a 32-byte pointer-free instance, a
// 32-byte and a 64-byte instance with one reference in its third word, and vectors of int32 and of references.
struct BenchmarkClasses
{
    VmClassRecord* plain = NewRecord();
    VmClassRecord* referencing = NewRecord();
    VmClassRecord* linked = NewRecord();
    VmClassRecord* intVector = NewRecord();
    VmClassRecord* objectVector = NewRecord();
    TypeDescriptor vectorType{};

    BenchmarkClasses()
    {
        gc::Initialize();
        plain->instance_size = kObjectSize;
        referencing->instance_size = kObjectSize;
        referencing->has_references = 1;
        uintptr_t bitmap = uintptr_t{1} << 2;
        referencing->gc_descriptor = gc::MakeDescriptor(&bitmap, 4);
        linked->instance_size = sizeof(LinkedObject);
        linked->has_references = 1;
        linked->gc_descriptor = gc::MakeDescriptor(&bitmap, 8);
        vectorType.type = kElementSzArray;
        for (VmClassRecord* vector : {intVector, objectVector})
        {
            vector->byval_arg = &vectorType;
            vector->rank = 1;
        }
        intVector->element_size = 4;
        objectVector->element_size = 8;
        objectVector->has_references = 1;
    }

    static VmClassRecord* NewRecord()
    {
        auto* record = static_cast<VmClassRecord*>(calloc(1, sizeof(VmClassRecord)));
        record->initialized = 1;
        return record;
    }
};

BenchmarkClasses& Classes()
{
    static BenchmarkClasses classes;
    return classes;
}

class RegisteredThread
{
public:
    RegisteredThread()
    {
        Classes();
        m_Registered = GC_thread_is_registered() == 0;
        if (m_Registered)
        {
            int stackMarker = 0;
            gc::RegisterThread(&stackMarker);
        }
    }
    ~RegisteredThread()
    {
        if (m_Registered)
            gc::UnregisterThread();
    }

private:
    bool m_Registered = false;
};

void BM_RawPointerFreeObject(benchmark::State& state)
{
    RegisteredThread thread;
    for (auto _ : state)
        benchmark::DoNotOptimize(gc::AllocatePointerFree(kObjectSize));
}

void BM_ManagedPointerFreeObject(benchmark::State& state)
{
    RegisteredThread thread;
    VmClassRecord* klass = Classes().plain;
    for (auto _ : state)
        benchmark::DoNotOptimize(vm::AllocateManagedObject(klass));
}

void BM_RawTypedObject(benchmark::State& state)
{
    RegisteredThread thread;
    VmClassRecord* klass = Classes().referencing;
    for (auto _ : state)
        benchmark::DoNotOptimize(gc::AllocateTyped(kObjectSize, klass));
}

void BM_ManagedTypedObject(benchmark::State& state)
{
    RegisteredThread thread;
    VmClassRecord* klass = Classes().referencing;
    for (auto _ : state)
        benchmark::DoNotOptimize(vm::AllocateManagedObject(klass));
}

void BM_RawPointerFreeArray(benchmark::State& state)
{
    RegisteredThread thread;
    for (auto _ : state)
        benchmark::DoNotOptimize(gc::AllocatePointerFree(32 + kArrayLength * 4));
}

void BM_ManagedIntVector(benchmark::State& state)
{
    RegisteredThread thread;
    VmClassRecord* klass = Classes().intVector;
    for (auto _ : state)
        benchmark::DoNotOptimize(vm::AllocateVectorArray(klass, kArrayLength));
}

void BM_RawScannedArray(benchmark::State& state)
{
    RegisteredThread thread;
    for (auto _ : state)
        benchmark::DoNotOptimize(gc::Allocate(32 + kArrayLength * 8));
}

void BM_ManagedObjectVector(benchmark::State& state)
{
    RegisteredThread thread;
    VmClassRecord* klass = Classes().objectVector;
    for (auto _ : state)
        benchmark::DoNotOptimize(vm::AllocateVectorArray(klass, kArrayLength));
}
template <typename T>
void NewManaged(benchmark::State& state, VmClassRecord* klass)
{
    RegisteredThread thread;
    // On this thread's stack, which the collector scans: the ring keeps its objects alive.
    T* live[kLiveBlocks] = {};
    unsigned i = 0;
    for (auto _ : state)
    {
        T* object = vm::NewObject<T>(klass);
        live[i++ % kLiveBlocks] = object;
        benchmark::DoNotOptimize(object);
    }
    benchmark::DoNotOptimize(live);
    state.SetItemsProcessed(state.iterations());
}

template <size_t Size>
struct Block
{
    unsigned char bytes[Size];
};

template <size_t Size>
void NewPlain(benchmark::State& state)
{
    Block<Size>* live[kLiveBlocks] = {};
    unsigned i = 0;
    for (auto _ : state)
    {
        Block<Size>*& slot = live[i++ % kLiveBlocks];
        delete slot;
        slot = new Block<Size>();  // zeroed, as a managed object is
        benchmark::DoNotOptimize(slot);
    }
    for (Block<Size>* block : live)
        delete block;
    state.SetItemsProcessed(state.iterations());
}

template <size_t Size>
void Malloc(benchmark::State& state)
{
    void* live[kLiveBlocks] = {};
    unsigned i = 0;
    for (auto _ : state)
    {
        void*& slot = live[i++ % kLiveBlocks];
        free(slot);
        slot = malloc(Size);
        benchmark::DoNotOptimize(slot);
    }
    for (void* block : live)
        free(block);
    state.SetItemsProcessed(state.iterations());
}

void BM_NewObject32(benchmark::State& state) { NewManaged<PlainObject>(state, Classes().plain); }
void BM_CppNew32(benchmark::State& state) { NewPlain<32>(state); }
void BM_Malloc32(benchmark::State& state) { Malloc<32>(state); }
void BM_NewObject64WithReference(benchmark::State& state) { NewManaged<LinkedObject>(state, Classes().linked); }
void BM_CppNew64(benchmark::State& state) { NewPlain<64>(state); }
void BM_Malloc64(benchmark::State& state) { Malloc<64>(state); }
} // namespace

BENCHMARK(BM_RawPointerFreeObject)->Threads(1)->Threads(4);
BENCHMARK(BM_ManagedPointerFreeObject)->Threads(1)->Threads(4);
BENCHMARK(BM_RawTypedObject)->Threads(1)->Threads(4);
BENCHMARK(BM_ManagedTypedObject)->Threads(1)->Threads(4);
BENCHMARK(BM_RawPointerFreeArray)->Threads(1)->Threads(4);
BENCHMARK(BM_ManagedIntVector)->Threads(1)->Threads(4);
BENCHMARK(BM_RawScannedArray)->Threads(1)->Threads(4);
BENCHMARK(BM_ManagedObjectVector)->Threads(1)->Threads(4);
BENCHMARK(BM_NewObject32)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_CppNew32)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_Malloc32)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_NewObject64WithReference)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_CppNew64)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_Malloc64)->Threads(1)->Threads(8)->UseRealTime();
