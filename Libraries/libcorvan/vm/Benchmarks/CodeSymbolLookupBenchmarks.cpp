// The symbol holding a code address, as a managed stack trace without a symbol map asks for it once per return
// address: the kept lookup against the dynamic linker's own as the baseline (ns per address, over the addresses of a
// few functions of this program, looked up again and again as a trace's call sites are).
#include "Libraries/libcorvan/vm/CodeSymbolLookup.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdint>

namespace
{
void KeptLookup(benchmark::State& state);
void LinkerLookup(benchmark::State& state);
const uintptr_t kAddresses[] = {reinterpret_cast<uintptr_t>(&corvan::vm::LookUpCodeSymbol) + 1, reinterpret_cast<uintptr_t>(&KeptLookup) + 1,
                                reinterpret_cast<uintptr_t>(&LinkerLookup) + 1};

void KeptLookup(benchmark::State& state)
{
    for (auto _ : state)
        for (const uintptr_t address : kAddresses)
            benchmark::DoNotOptimize(corvan::vm::LookUpCodeSymbol(address));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(kAddresses)));
}
BENCHMARK(KeptLookup);

void LinkerLookup(benchmark::State& state)
{
    for (auto _ : state)
        for (const uintptr_t address : kAddresses)
        {
            Dl_info info{};
            void* entry = nullptr;
            benchmark::DoNotOptimize(dladdr1(reinterpret_cast<void*>(address), &info, &entry, RTLD_DL_SYMENT));
            benchmark::DoNotOptimize(entry);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(kAddresses)));
}
BENCHMARK(LinkerLookup);
} // namespace

BENCHMARK_MAIN();
