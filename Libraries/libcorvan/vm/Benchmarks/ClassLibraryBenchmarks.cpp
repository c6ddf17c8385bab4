// The class library's collections against the C++ containers a game would use instead, in the same run: List<int>
// Add and indexer reads against std::vector<int>, Dictionary<int, object> TryGetValue hits and misses against
// std::unordered_map<int, void*>, and foreach over a List<object> of 10,000 against a plain loop over its item array.
// Bodies that include a family's header call its templates directly (inlined), as these loops do; calls through the
// instances' entry points cost one call more each.
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/Object.h"

#include "ClassLibraryTests.gen.h"
#include "Managed/mscorlib/System.Collections.Generic/Dictionary.h"
#include "Managed/mscorlib/System.Collections.Generic/List.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace
{
constexpr int32_t kListItems = 1000;
constexpr int32_t kMapKeys = 1000;
constexpr int32_t kWalkItems = 10000;

struct Program
{
    System_Collections_Generic_Dictionary_2_Int32_Object* tiles = nullptr;
    System_Collections_Generic_List_1_Object* objects = nullptr;
    std::unordered_map<int32_t, void*> nativeTiles;

    Program()
    {
        EmbedApiSetDataDirectory(CORVAN_PROGRAM_DATA_DIR);
        if (!EmbedApiInitialize("ClassLibraryBenchmarks"))
        {
            fprintf(stderr, "The runtime did not start over %s.\n", CORVAN_PROGRAM_DATA_DIR);
            abort();
        }
        tiles = ClassLibraryTests_Collections_NewTiles(0, nullptr);
        objects = reinterpret_cast<System_Collections_Generic_List_1_Object*>(ClassLibraryTests_Collections_NewTokens(nullptr));
        VmClassRecord* token = EmbedApiClassFromName(
            EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), "ClassLibraryTests")), "ClassLibraryTests", "Token");
        for (int32_t key = 0; key < kMapKeys; ++key)
        {
            CorvanObject* value = corvan::vm::AllocateManagedObject(token);
            System_Collections_Generic_Dictionary_2_Int32_Object_Add(tiles, key * 7, value, nullptr);
            nativeTiles.emplace(key * 7, value);
        }
        for (int32_t i = 0; i < kWalkItems; ++i)
            System_Collections_Generic_List_1_Object_Add(objects, corvan::vm::AllocateManagedObject(token), nullptr);
        // C++ statics are not roots: handles keep both collections alive.
        EmbedApiGcHandleNew(&tiles->object, false);
        EmbedApiGcHandleNew(&objects->object, false);
    }
};

Program& TheProgram()
{
    static Program program;
    return program;
}

// One round: kListItems added, then every one read through the indexer.
int64_t VectorRound(std::vector<int32_t>& values)
{
    for (int32_t i = 0; i < kListItems; ++i)
        values.push_back(i);
    int64_t sum = 0;
    for (int32_t i = 0; i < kListItems; ++i)
        sum += values[static_cast<size_t>(i)];
    return sum;
}

int64_t ListRound(System_Collections_Generic_List_1_Int32* list)
{
    for (int32_t i = 0; i < kListItems; ++i)
        System_Collections_Generic_List_1_Add<int32_t>(list, i, nullptr);
    int64_t sum = 0;
    for (int32_t i = 0; i < kListItems; ++i)
        sum += System_Collections_Generic_List_1_get_Item<int32_t>(list, i, nullptr);
    return sum;
}

// A new container each round (its growth and allocation included).
void BM_StdVectorAddAndRead(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::vector<int32_t> values;
        benchmark::DoNotOptimize(VectorRound(values));
    }
    state.SetItemsProcessed(state.iterations() * kListItems);
}
BENCHMARK(BM_StdVectorAddAndRead);

void BM_ListAddAndRead(benchmark::State& state)
{
    TheProgram();
    for (auto _ : state)
        benchmark::DoNotOptimize(ListRound(ClassLibraryTests_Collections_NewInts(0, nullptr)));
    state.SetItemsProcessed(state.iterations() * kListItems);
}
BENCHMARK(BM_ListAddAndRead);

// One container kept from round to round (cleared, its storage kept): Add and the indexer alone.
void BM_StdVectorAddAndReadKept(benchmark::State& state)
{
    std::vector<int32_t> values;
    for (auto _ : state)
    {
        values.clear();
        benchmark::DoNotOptimize(VectorRound(values));
    }
    state.SetItemsProcessed(state.iterations() * kListItems);
}
BENCHMARK(BM_StdVectorAddAndReadKept);

void BM_ListAddAndReadKept(benchmark::State& state)
{
    TheProgram();
    System_Collections_Generic_List_1_Int32* list = ClassLibraryTests_Collections_NewInts(0, nullptr);
    for (auto _ : state)
    {
        System_Collections_Generic_List_1_Clear<int32_t>(list, nullptr);
        benchmark::DoNotOptimize(ListRound(list));
    }
    state.SetItemsProcessed(state.iterations() * kListItems);
}
BENCHMARK(BM_ListAddAndReadKept);

// Hits (every key present) and misses (none), half each.
void BM_UnorderedMapFind(benchmark::State& state)
{
    const auto& tiles = TheProgram().nativeTiles;
    for (auto _ : state)
    {
        int32_t found = 0;
        for (int32_t key = 0; key < kMapKeys; ++key)
        {
            found += tiles.find(key * 7) != tiles.end();
            found += tiles.find(key * 7 + 3) != tiles.end();
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kMapKeys * 2);
}
BENCHMARK(BM_UnorderedMapFind);

void BM_DictionaryTryGetValue(benchmark::State& state)
{
    auto* tiles = TheProgram().tiles;
    for (auto _ : state)
    {
        int32_t found = 0;
        CorvanObject* value = nullptr;
        for (int32_t key = 0; key < kMapKeys; ++key)
        {
            found += System_Collections_Generic_Dictionary_2_TryGetValue<int32_t, CorvanObject*>(tiles, key * 7, &value, nullptr);
            found += System_Collections_Generic_Dictionary_2_TryGetValue<int32_t, CorvanObject*>(tiles, key * 7 + 3, &value, nullptr);
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kMapKeys * 2);
}
BENCHMARK(BM_DictionaryTryGetValue);

void BM_ItemArrayLoop(benchmark::State& state)
{
    auto* objects = TheProgram().objects;
    for (auto _ : state)
    {
        auto* items = static_cast<CorvanObject**>(ManagedArrayElements(objects->_items));
        uintptr_t mix = 0;
        for (int32_t i = 0; i < objects->_size; ++i)
            mix ^= reinterpret_cast<uintptr_t>(items[i]);
        benchmark::DoNotOptimize(mix);
    }
    state.SetItemsProcessed(state.iterations() * kWalkItems);
}
BENCHMARK(BM_ItemArrayLoop);

void BM_ListForeach(benchmark::State& state)
{
    auto* objects = TheProgram().objects;
    for (auto _ : state)
    {
        uintptr_t mix = 0;
        auto walk = System_Collections_Generic_List_1_GetEnumerator<CorvanObject*>(objects, nullptr);
        while (System_Collections_Generic_List_1_Enumerator_MoveNext<CorvanObject*>(&walk, nullptr))
            mix ^= reinterpret_cast<uintptr_t>(System_Collections_Generic_List_1_Enumerator_get_Current<CorvanObject*>(&walk, nullptr));
        benchmark::DoNotOptimize(mix);
    }
    state.SetItemsProcessed(state.iterations() * kWalkItems);
}
BENCHMARK(BM_ListForeach);
} // namespace

BENCHMARK_MAIN();
