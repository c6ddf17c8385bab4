// The processor time of a player frame on Metal (the layer over lavapipe) against OpenGL ES 3 (llvmpipe) in the same
// run: the tests' lit scene and the game's first level, at the default screen, each API's player run for 70 and for 10
// frames at a fixed step; the difference of the two runs' processor time (the children's user + system, so the
// renderers' own threads count) over the 60 frames between is one frame's. The OpenGL ES case of a scene runs first and
// its Metal case reports the ratio to it ("vs_es3"). Measured once (one iteration each).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/time.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>

namespace
{
constexpr int kLongRun = 70, kShortRun = 10;

double ChildrenSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

struct RunCost
{
    double cpu = 0, wall = 0;
    bool ran = false;
};

RunCost RunPlayer(const std::string& bundle, const std::string& scene, const char* api, int frames)
{
    const std::string command = std::string(velmo_test_paths::TestPath("VELMO_PLAYER_PATH")) + " --bundle " + bundle +
                                (scene.empty() ? std::string() : " --scene " + scene) + " --frames " + std::to_string(frames) +
                                " --fixed-fps 30 -force-gfx-direct --graphics-api " + api + " > /dev/null 2>&1";
    const double before = ChildrenSeconds();
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    RunCost cost;
    cost.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cost.cpu = ChildrenSeconds() - before;
    cost.ran = status == 0;
    return cost;
}

std::map<std::string, double>& Es3FrameCpu()
{
    static std::map<std::string, double> s_PerScene;
    return s_PerScene;
}

// range(0): 0 the tests' lit scene, 1 the game's first level; range(1): 0 es3, 1 metal.
void BM_PlayerFrameCPU(benchmark::State& state)
{
    const bool game = state.range(0) == 1;
    const char* api = state.range(1) == 0 ? "es3" : "metal";
    const std::string bundle = game ? velmo_test_paths::TestPath("VELMO_BUNDLE_PATH") : velmo_test_paths::TestPath("VELMO_TEST_BUNDLE_PATH");
    const std::string scene = game ? "" : "Lit";
    const std::string key = game ? "game" : "Lit";
    double frameCpu = 0, frameWall = 0;
    for (auto _ : state)
    {
        const RunCost longRun = RunPlayer(bundle, scene, api, kLongRun);
        const RunCost shortRun = RunPlayer(bundle, scene, api, kShortRun);
        if (!longRun.ran || !shortRun.ran)
        {
            state.SkipWithError("the player did not run");
            return;
        }
        frameCpu = (longRun.cpu - shortRun.cpu) / double(kLongRun - kShortRun);
        frameWall = (longRun.wall - shortRun.wall) / double(kLongRun - kShortRun);
        state.SetIterationTime(frameCpu);
    }
    state.counters["wall_ms"] = frameWall * 1000.0;
    if (state.range(1) == 0)
        Es3FrameCpu()[key] = frameCpu;
    else if (Es3FrameCpu().count(key) != 0 && Es3FrameCpu()[key] > 0)
        state.counters["vs_es3"] = frameCpu / Es3FrameCpu()[key];
    state.SetLabel(key + " " + api);
}
BENCHMARK(BM_PlayerFrameCPU)->ArgsProduct({{0, 1}, {0, 1}})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}  // namespace
