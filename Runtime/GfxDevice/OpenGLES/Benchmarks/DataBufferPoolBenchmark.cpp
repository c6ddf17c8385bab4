// Taking a buffer from the pool and giving it back against making and deleting a GL buffer, on Mesa.
#include <benchmark/benchmark.h>
#include "Runtime/GfxDevice/OpenGLES/Benchmarks/MesaInterface.h"
#include "Runtime/GfxDevice/OpenGLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"

namespace
{
void BM_PoolAcquireRelease(benchmark::State& state)
{
    GLInterfaceGLES* gl = SharedInterface();
    if (gl == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    DataBufferPoolGLES pool(*gl);
    // One buffer is taken and given back before the loop, so the pool's first use stays out of the
    // timing.
    pool.Release(pool.Acquire(1024, 1, true));
    for (auto _ : state)
    {
        // Every buffer goes back before the next is taken, so the loop never holds more than one.
        DataBufferGLES* buffer = pool.Acquire(1024, 1, false);
        benchmark::DoNotOptimize(buffer);
        pool.Release(buffer);
    }
}
BENCHMARK(BM_PoolAcquireRelease);

void BM_GenBufferDataDelete(benchmark::State& state)
{
    GLInterfaceGLES* gl = SharedInterface();
    if (gl == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    const GLFunctions& f = gl->gl;
    for (auto _ : state)
    {
        GLuint name = 0;
        f.glGenBuffers(1, &name);
        // glBufferData acts on whatever is bound to the target, so the new name has to be bound
        // first.
        f.glBindBuffer(GL_ARRAY_BUFFER, name);
        f.glBufferData(GL_ARRAY_BUFFER, 1024, nullptr, GL_DYNAMIC_DRAW);
        f.glDeleteBuffers(1, &name);
    }
    // The loop bound buffers by raw calls that bypass the interface's own setters, and later
    // benchmarks share that interface.
    gl->ResetState();
}
BENCHMARK(BM_GenBufferDataDelete);
}  // namespace
