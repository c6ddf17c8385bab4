// What the game's benchmarks share: the managed runtime started once over the program's data, classes found by
// assembly, namespace and name (initialised), their type objects, and the collector bytes an operation takes in the
// steady state.
#pragma once

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"

#include <cstdio>
#include <cstdlib>

namespace game_benchmarks
{
inline void StartRuntime(const char* name)
{
    static bool started = false;
    if (started)
        return;
    EmbedApiSetDataDirectory(CORVAN_PROGRAM_DATA_DIR);
    if (!EmbedApiInitialize(name))
    {
        std::fprintf(stderr, "the managed runtime did not start\n");
        std::exit(1);
    }
    started = true;
}

inline VmClassRecord* ClassIn(const char* assembly, const char* ns, const char* name)
{
    VmClassRecord* klass = EmbedApiClassFromName(EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), assembly)), ns, name);
    if (klass == nullptr)
        std::abort();
    corvan::vm::EnsureClassInitialized(klass);
    return klass;
}

inline CorvanObject* TypeOf(VmClassRecord* klass) { return corvan::vm::GetReflectionTypeObject(klass->byval_arg); }

// Collector bytes per call of `operation`, over many calls after a warm-up; the collector is held off while they run,
// since a collection in between would hide what they took.
template <typename Operation>
double BytesPerCall(Operation operation)
{
    for (int i = 0; i < 64; ++i)
        operation();
    constexpr int kCalls = 2000;
    corvan::gc::Disable();
    const size_t before = corvan::gc::GetUsedHeapSize();
    for (int i = 0; i < kCalls; ++i)
        operation();
    const size_t after = corvan::gc::GetUsedHeapSize();
    corvan::gc::Enable();
    return after > before ? double(after - before) / kCalls : 0.0;
}
} // namespace game_benchmarks
