// The costs every managed call pays, measured in a started runtime over generated code (the end-to-end program)
// against the C++ a game would write instead, in the same run: a 32-byte object against new/delete (also on eight
// threads), a throw caught two managed frames up against a C++ throw, virtual and interface calls through the typed
// stubs against a C++ virtual call, and a call through the embedding interface with a boxed result.
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/Object.h"

#include "CorvanEndToEnd.gen.h"
#include "CorvanTests.gen.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
struct Program
{
    VmClassRecord* pair32 = nullptr;
    VmClassRecord* link32 = nullptr;
    VmClassRecord* int32Class = nullptr;
    CorvanTests_Circle* circle = nullptr;
    uint32_t circleHandle = 0;
    const VmMethodRecord* add2 = nullptr;

    Program()
    {
        const char* arguments[] = {"corvan-benchmarks"};
        EmbedApiSetCommandLineArguments(1, arguments);
        EmbedApiSetDataDirectory(CORVAN_PROGRAM_DATA_DIR);
        if (!EmbedApiInitialize("CORVAN Benchmark Domain"))
        {
            fprintf(stderr, "The runtime did not start over %s.\n", CORVAN_PROGRAM_DATA_DIR);
            abort();
        }
        const ImageRecord* endToEnd = EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), "CorvanEndToEnd"));
        const ImageRecord* tests = EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), "CorvanTests"));
        pair32 = EmbedApiClassFromName(endToEnd, "CorvanEndToEnd", "Pair32");
        link32 = EmbedApiClassFromName(endToEnd, "CorvanEndToEnd", "Link32");
        int32Class = EmbedApiClassFromName(EmbedApiCoreLibraryImage(), "System", "Int32");
        circle = reinterpret_cast<CorvanTests_Circle*>(
            corvan::vm::AllocateManagedObject(EmbedApiClassFromName(tests, "CorvanTests", "Circle")));
        circle->m_Radius = 1.5;
        // A C++ static is not a root: the handle keeps the circle alive.
        circleHandle = EmbedApiGcHandleNew(&circle->object, false);
        void* iterator = nullptr;
        VmClassRecord* scenarios = EmbedApiClassFromName(endToEnd, "CorvanEndToEnd", "Scenarios");
        while (const VmMethodRecord* method = EmbedApiClassGetMethods(scenarios, &iterator))
            if (strcmp(EmbedApiMethodGetName(method), "Add2") == 0)
                add2 = method;
        if (pair32 == nullptr || link32 == nullptr || add2 == nullptr)
        {
            fprintf(stderr, "The benchmark program's classes are missing.\n");
            abort();
        }
    }
};

Program& TheProgram()
{
    static Program program;
    return program;
}

// Benchmark threads other than the main one enter the runtime for their run, as any native thread calling managed
// code must, and leave it before they end: a thread that ended still attached would be stopped at the next
// collection.
class AttachedThread
{
public:
    AttachedThread()
    {
        if (EmbedApiThreadCurrent() == nullptr)
            m_Thread = EmbedApiThreadAttach(EmbedApiDomainGet());
    }
    ~AttachedThread()
    {
        if (m_Thread != nullptr)
            EmbedApiThreadDetach(m_Thread);
    }
    AttachedThread(const AttachedThread&) = delete;
    AttachedThread& operator=(const AttachedThread&) = delete;

private:
    corvan::vm::ManagedThreadObject* m_Thread = nullptr;
};

// --- Allocation -----------------------------------------------------------------------------------------------------

struct ThirtyTwoBytes
{
    uint64_t words[4];
};

void BM_CppNewDelete32(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto* object = new ThirtyTwoBytes{};
        benchmark::DoNotOptimize(object);
        delete object;
    }
}
BENCHMARK(BM_CppNewDelete32)->Threads(1)->Threads(8);

void BM_ManagedObject32(benchmark::State& state)
{
    VmClassRecord* klass = TheProgram().pair32;
    const AttachedThread attached;
    for (auto _ : state)
        benchmark::DoNotOptimize(corvan::vm::AllocateManagedObject(klass));
}
BENCHMARK(BM_ManagedObject32)->Threads(1)->Threads(8);

void BM_ManagedObject32WithReference(benchmark::State& state)
{
    VmClassRecord* klass = TheProgram().link32;
    const AttachedThread attached;
    for (auto _ : state)
        benchmark::DoNotOptimize(corvan::vm::AllocateManagedObject(klass));
}
BENCHMARK(BM_ManagedObject32WithReference)->Threads(1)->Threads(8);

// --- Throw and catch ------------------------------------------------------------------------------------------------

struct SmallError
{
    int code;
};

__attribute__((noinline)) void CppThrowingFrame() { throw SmallError{1}; }
__attribute__((noinline)) void CppCallingFrame()
{
    CppThrowingFrame();
    benchmark::ClobberMemory();
}

void BM_CppThrowCatchTwoFrames(benchmark::State& state)
{
    for (auto _ : state)
    {
        try
        {
            CppCallingFrame();
        }
        catch (const SmallError& error)
        {
            benchmark::DoNotOptimize(error.code);
        }
    }
}
BENCHMARK(BM_CppThrowCatchTwoFrames);

// throw new InvalidOperationException() in one managed method, caught by the native caller of another.
void BM_ManagedThrowCatchTwoFrames(benchmark::State& state)
{
    TheProgram();
    for (auto _ : state)
    {
        try
        {
            CorvanEndToEnd_Scenarios_CallThrowNew(nullptr);
        }
        catch (const CorvanExceptionWrapper& raised)
        {
            benchmark::DoNotOptimize(raised.exception);
        }
    }
}
BENCHMARK(BM_ManagedThrowCatchTwoFrames);

// --- Calls ------------------------------------------------------------------------------------------------------------

struct CppShape
{
    virtual ~CppShape() = default;
    virtual double Area() const = 0;
};

struct CppCircle final : CppShape
{
    double radius = 1.5;
    __attribute__((noinline)) double Area() const override { return 3.141592653589793 * radius * radius; }
};

// A second shape, and a choice the compiler cannot see through, keep the call below a real vtable call: with one
// implementation in this file the compiler calls CppCircle::Area directly.
struct CppSquare final : CppShape
{
    double side = 1.5;
    __attribute__((noinline)) double Area() const override { return side * side; }
};

std::unique_ptr<CppShape> MakeCppShape()
{
    bool circle = true;
    benchmark::DoNotOptimize(circle);
    if (circle)
        return std::make_unique<CppCircle>();
    return std::make_unique<CppSquare>();
}

void BM_CppVirtualCall(benchmark::State& state)
{
    std::unique_ptr<CppShape> shape = MakeCppShape();
    CppShape* receiver = shape.get();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(receiver);
        benchmark::DoNotOptimize(receiver->Area());
    }
}
BENCHMARK(BM_CppVirtualCall);

void BM_TypedVirtualStub(benchmark::State& state)
{
    CorvanTests_Circle* receiver = TheProgram().circle;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(receiver);
        benchmark::DoNotOptimize(CorvanTests_Shape_Area_Virtual(receiver));
    }
}
BENCHMARK(BM_TypedVirtualStub);

void BM_TypedInterfaceStub(benchmark::State& state)
{
    CorvanTests_Circle* receiver = TheProgram().circle;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(receiver);
        benchmark::DoNotOptimize(CorvanTests_IShape_Area_Interface(receiver));
    }
}
BENCHMARK(BM_TypedInterfaceStub);

// --- The embedding interface ------------------------------------------------------------------------------------------

// Add2(int, int) through its invoker: argument array in, boxed int out.
void BM_EmbedApiRuntimeInvokeBoxedResult(benchmark::State& state)
{
    const VmMethodRecord* add2 = TheProgram().add2;
    int32_t a = 20, b = 22;
    void* arguments[] = {&a, &b};
    for (auto _ : state)
    {
        CorvanObject* exception = nullptr;
        benchmark::DoNotOptimize(EmbedApiRuntimeInvoke(add2, nullptr, arguments, &exception));
    }
}
BENCHMARK(BM_EmbedApiRuntimeInvokeBoxedResult);

// The boxing alone, for its share of the call above.
void BM_BoxInt32(benchmark::State& state)
{
    VmClassRecord* int32Class = TheProgram().int32Class;
    int32_t value = 42;
    for (auto _ : state)
        benchmark::DoNotOptimize(EmbedApiBoxValue(int32Class, &value));
}
BENCHMARK(BM_BoxInt32);
} // namespace

// The runtime starts on the main thread, which outlives every benchmark thread.
int main(int argc, char** argv)
{
    TheProgram();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
