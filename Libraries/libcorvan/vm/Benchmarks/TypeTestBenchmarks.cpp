// Interface dispatch through iface_offsets and cast checks, per operation, against a plain virtual call as the
// baseline of dispatch.
#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Tests/MetadataCacheFixture.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

#include <benchmark/benchmark.h>

namespace
{
// Leaf gets IA and IB through Mid from Base and declares IC itself. The parent tests therefore
// cross two levels, and the interface tests use an interface that Base lacks.
const char* const kAssembly = R"({ "assembly": "Casts", "types": [
  { "namespace": "C", "name": "IA", "kind": "interface", "methods": [ { "name": "A" } ] },
  { "namespace": "C", "name": "IB", "kind": "interface", "methods": [ { "name": "B" } ] },
  { "namespace": "C", "name": "IC", "kind": "interface", "methods": [ { "name": "C" } ] },
  { "namespace": "C", "name": "Base", "interfaces": ["C.IA", "C.IB"],
    "methods": [ { "name": "A", "attributes": ["virtual"] }, { "name": "B", "attributes": ["virtual"] } ] },
  { "namespace": "C", "name": "Mid", "parent": "C.Base" },
  { "namespace": "C", "name": "Leaf", "parent": "C.Mid", "interfaces": ["C.IC"],
    "methods": [ { "name": "C", "attributes": ["virtual"] } ] }
] })";

struct Runtime
{
    corvan::vm::fixtures::MetadataCacheFixture fixture;
    VmClassRecord* base = nullptr;
    VmClassRecord* leaf = nullptr;
    VmClassRecord* ic = nullptr;

    // The steps depend on their order: the collector first, then the metadata build and start,
    // then the core library table, and class lookups last. The || chain stops at the first
    // failure, and the process aborts because no benchmark can run without these classes.
    Runtime()
    {
        corvan::gc::Initialize();
        std::string error;
        if (!fixture.Build({corvan::vm::fixtures::MetadataCacheFixture::ReadText(METAGEN_MSCORLIB_DECLARATION), kAssembly},
                           &error) ||
            !fixture.Start(&error) || !corvan::vm::FillCoreLibraryClassTable())
        {
            fprintf(stderr, "%s\n", error.c_str());
            abort();
        }
        base = corvan::vm::ClassForTypeDefinition(fixture.TypeIndexNamed("C.Base"));
        leaf = corvan::vm::ClassForTypeDefinition(fixture.TypeIndexNamed("C.Leaf"));
        ic = corvan::vm::ClassForTypeDefinition(fixture.TypeIndexNamed("C.IC"));
        // The loops below read the vtable, interface offsets and supertypes of Leaf directly, with
        // no set-up check of their own, so initialisation has to be complete here.
        corvan::vm::EnsureClassInitialized(leaf);
        corvan::vm::EnsureClassInitialized(ic);
    }
};

// Allocated on first use and deliberately not deleted, so the fixture and the class pointers stay
// valid until the process ends.
Runtime& TheRuntime()
{
    static Runtime* runtime = new Runtime;
    return *runtime;
}

// What generated code does inline for an interface call.
const VmVTableEntry* InterfaceEntry(const VmClassRecord* klass, const VmClassRecord* interfaceClass, uint32_t slot)
{
    // A linear scan that compares record addresses, so its cost grows with the position of the
    // match. The interface's offset is where its block of slots starts in the class's vtable:
    // offset 6 and slot 1 would give entry 7.
    for (uint16_t i = 0; i < klass->iface_offset_count; ++i)
        if (klass->iface_offsets[i].interface_class == interfaceClass)
            return &klass->vtable[klass->iface_offsets[i].offset + slot];
    // Reached when the class does not list the interface; callers must not use the result as an
    // entry then.
    return nullptr;
}

// IC has a single method, so slot 0 is its only valid slot. The entry is located but not called.
void BM_InterfaceDispatchThroughOffsets(benchmark::State& state)
{
    Runtime& runtime = TheRuntime();
    VmClassRecord* klass = runtime.leaf;
    benchmark::DoNotOptimize(klass);
    for (auto _ : state)
        benchmark::DoNotOptimize(InterfaceEntry(klass, runtime.ic, 0));
}
BENCHMARK(BM_InterfaceDispatchThroughOffsets);

// Takes the address of a fixed entry without calling it, just as InterfaceEntry returns an
// address, so the difference between the two results is the search.
void BM_VirtualSlotLoad(benchmark::State& state)
{
    VmClassRecord* klass = TheRuntime().leaf;
    benchmark::DoNotOptimize(klass);
    for (auto _ : state)
        benchmark::DoNotOptimize(&klass->vtable[0]);
}
BENCHMARK(BM_VirtualSlotLoad);

// The depth comparison must come first, because a shallower class has no supertypes element at
// that index. With Base at depth 2 and Leaf at 4, 4 >= 2 holds and supertypes[1] is compared with
// Base, which matches.
void BM_HierarchyDepthProbe(benchmark::State& state)
{
    Runtime& runtime = TheRuntime();
    VmClassRecord* from = runtime.leaf;
    VmClassRecord* to = runtime.base;
    benchmark::DoNotOptimize(from);
    benchmark::DoNotOptimize(to);
    for (auto _ : state)
        benchmark::DoNotOptimize(from->hierarchy_depth >= to->hierarchy_depth &&
                                 from->supertypes[to->hierarchy_depth - 1] == to);
}
BENCHMARK(BM_HierarchyDepthProbe);

// Asks the same question as the probe above through the runtime's function; the target comes first
// and the source second.
void BM_IsClassAssignableFromParent(benchmark::State& state)
{
    Runtime& runtime = TheRuntime();
    for (auto _ : state)
        benchmark::DoNotOptimize(corvan::vm::IsClassAssignableFrom(runtime.base, runtime.leaf));
}
BENCHMARK(BM_IsClassAssignableFromParent);

// An interface is not in the parent chain, so the depth probe cannot answer this case.
void BM_IsClassAssignableFromInterface(benchmark::State& state)
{
    Runtime& runtime = TheRuntime();
    for (auto _ : state)
        benchmark::DoNotOptimize(corvan::vm::IsClassAssignableFrom(runtime.ic, runtime.leaf));
}
BENCHMARK(BM_IsClassAssignableFromInterface);
} // namespace

BENCHMARK_MAIN();
