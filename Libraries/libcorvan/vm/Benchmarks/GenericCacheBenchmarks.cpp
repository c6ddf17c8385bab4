// Lookups that hit the generic caches (an interned argument list, an inflated method) against the obvious baseline:
// a std::map from the argument vector under a mutex, which compares descriptors by address only (less work than the
// structural comparison the caches need, so it bounds what a lookup can cost).
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"

#include <benchmark/benchmark.h>

#include <map>
#include <mutex>
#include <vector>

namespace
{
using namespace corvan::vm;

TypeDescriptor Primitive(ElementTypeCode code, int32_t index)
{
    TypeDescriptor type{};
    type.type = code;
    type.data.typeDefinitionIndex = index;
    return type;
}

const TypeDescriptor kInt32 = Primitive(kElementI4, 8);
const TypeDescriptor kString = Primitive(kElementString, 14);
// A separately built equal descriptor, as a caller inflating a type would hold.
const TypeDescriptor kInt32Again = Primitive(kElementI4, 8);

void InternedArgumentListHit(benchmark::State& state)
{
    const TypeDescriptor* arguments[] = {&kInt32, &kString};
    const TypeDescriptor* equal[] = {&kInt32Again, &kString};
    InternGenericInst(arguments, 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(InternGenericInst(equal, 2));
}
BENCHMARK(InternedArgumentListHit);

void MapOfArgumentVectorsHit(benchmark::State& state)
{
    std::mutex mutex;
    std::map<std::vector<const TypeDescriptor*>, int> map;
    const std::vector<const TypeDescriptor*> key{&kInt32, &kString};
    map.emplace(key, 1);
    for (auto _ : state)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const std::vector<const TypeDescriptor*> probe{&kInt32, &kString};
        benchmark::DoNotOptimize(map.find(probe));
    }
}
BENCHMARK(MapOfArgumentVectorsHit);

void InflatedMethodHit(benchmark::State& state)
{
    InitializeMetadataPools();
    static VmClassRecord declaring{};
    static VmMethodRecord definition{};
    definition.name = "Pick";
    definition.declaring_class = &declaring;
    definition.token = 0x06000001;
    const TypeDescriptor* arguments[] = {&kInt32};
    const GenericMethodRecord* instance = InternGenericMethod(&definition, nullptr, InternGenericInst(arguments, 1));
    GetInflatedMethod(instance);
    for (auto _ : state)
        benchmark::DoNotOptimize(GetInflatedMethod(instance));
}
BENCHMARK(InflatedMethodHit);
} // namespace
