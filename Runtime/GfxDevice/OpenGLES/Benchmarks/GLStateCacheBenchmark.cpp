// A redundant state setter through the shadow against the raw GL call it saves, on Mesa.
#include <benchmark/benchmark.h>
#include <cstdio>
#include "Runtime/GfxDevice/OpenGLES/Benchmarks/MesaInterface.h"
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"

namespace
{
// range(0) 1 counts the hits as well (a statistics run); the player's frames run with 0.
void BM_RedundantEnableCached(benchmark::State& state)
{
    GLInterfaceGLES* gl = SharedInterface();
    if (gl == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    // These two calls put the state in place, so the loop only repeats values already set. The
    // counters are reset after them to keep this setup out of the totals.
    gl->Enable(kGLEnableDepthTest);
    gl->SetCullMode(2);
    gl->ResetCounters();
    gl->SetCountingHits(state.range(0) != 0);
    for (auto _ : state)
    {
        gl->Enable(kGLEnableDepthTest);
        gl->SetCullMode(2);
        benchmark::ClobberMemory();
    }
    // The interface is shared, so counting is switched off before the next benchmark uses it.
    gl->SetCountingHits(false);
    // Both figures are totals for the whole run, not per iteration.
    state.counters["hits"] = static_cast<double>(gl->Counters().hits);
    state.counters["misses"] = static_cast<double>(gl->Counters().misses);
}
BENCHMARK(BM_RedundantEnableCached)->ArgName("countHits")->Arg(0)->Arg(1);

void BM_RedundantEnableRawGL(benchmark::State& state)
{
    GLInterfaceGLES* gl = SharedInterface();
    if (gl == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state)
    {
        // These go straight to the GL function table. From the second iteration on they change
        // nothing in GL, which makes them redundant like the cached calls.
        gl->gl.glEnable(GL_DEPTH_TEST);
        gl->gl.glCullFace(GL_BACK);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RedundantEnableRawGL);

// A program switch the frame repeats for every draw of one material.
uint32_t SharedProgram(GLInterfaceGLES& gl)
{
    // The lambda runs on the first call only. Later calls return the same name whatever interface
    // they pass, so the cached and raw benchmarks switch to one and the same program. Both call
    // this before their loops, which keeps compiling and linking untimed.
    static uint32_t program = [&gl] {
        uint32_t vertex = gl.CompileShader(kGLShaderVertex, "#version 300 es\nin vec4 p;\nvoid main() { gl_Position = p; }\n");
        uint32_t fragment = gl.CompileShader(
            kGLShaderFragment, "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
        uint32_t made = gl.CreateProgram(vertex, 0, 0, 0, fragment);
        gl.LinkProgram(made);
        gl.CheckProgram(made);
        return made;
    }();
    return program;
}

void BM_RedundantUseProgramCached(benchmark::State& state)
{
    GLInterfaceGLES* gl = SharedInterface();
    if (gl == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    const uint32_t program = SharedProgram(*gl);
    // Binding the program before the counters are reset leaves only repeated switches in the loop
    // and in the totals.
    gl->UseProgram(program, false);
    gl->ResetCounters();
    gl->SetCountingHits(state.range(0) != 0);
    for (auto _ : state)
    {
        gl->UseProgram(program, false);
        benchmark::ClobberMemory();
    }
    gl->SetCountingHits(false);
    state.counters["hits"] = static_cast<double>(gl->Counters().hits);
    state.counters["misses"] = static_cast<double>(gl->Counters().misses);
}
BENCHMARK(BM_RedundantUseProgramCached)->ArgName("countHits")->Arg(0)->Arg(1);

void BM_RedundantUseProgramRawGL(benchmark::State& state)
{
    GLInterfaceGLES* gl = SharedInterface();
    if (gl == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    const uint32_t program = SharedProgram(*gl);
    for (auto _ : state)
    {
        gl->gl.glUseProgram(program);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RedundantUseProgramRawGL);
}  // namespace
