// One frame of 1,000 running tweens (a third world moves, a third world rotations by the shortest path, a third
// sprite colours) stepped by the tween layer, against a plain loop that computes the same eased values and sets them
// on the same objects directly. Both run on real transforms and sprite renderers; the collector's allocated bytes per
// frame are reported (they must stay 0 once the tweens run).
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/SpriteBindings/SpriteBindings.h"
#include "Runtime/Sprites/SpriteRenderer.h"

#include "Game.gen.h"
#include "Managed/Game/Tests/GameScriptingManager.h"
#include "Managed/Game/Tween/TweenSupport.h"

#include <benchmark/benchmark.h>
#include <gc.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
using corvan::vm::AsBase;

// The scene deals objects out by index modulo 3, so 1,000 gives 334 movers and 333 each of turners
// and painters.
constexpr int32_t kTweens = 1000;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kDuration = 1.0f;
// Both benchmarks pass this same value, one to the tweens and one to the direct evaluation, so the
// two sides ease along the same curve.
constexpr int32_t kEase = 9;

// A fixed step in place of a real clock: managed code that asks for the delta time gets the same
// 1/60 second that the benchmarks pass to the tween layer by hand.
float BenchmarkDelta() { return kFrame; }

template<class T>
T* Make()
{
    return game_tests::MakeEngineObject<T>();
}

struct Scene
{
    std::vector<VelmoEngine_Transform*> movers, turners;
    std::vector<VelmoEngine_SpriteRenderer*> painters;
};

// Runs once, from the static in TheScene, before any engine object is made. A runtime that fails
// to start ends the process, since nothing after it could run.
void Start()
{
    const char* arguments[] = {""};
    InstallSpriteBindings();
    if (!StartScriptingRuntime(CORVAN_PROGRAM_DATA_DIR, CORVAN_PROGRAM_DATA_DIR, 1, arguments))
    {
        std::fprintf(stderr, "the managed runtime did not start\n");
        std::exit(1);
    }
    EmbedApiAddInternalCall("VelmoEngine.Time::get_deltaTime()", corvan::vm::InternalCallOf<&BenchmarkDelta>());
    game_tests::MakeGameScriptingManager();
}

// A scene of its own per run: a third of the objects with a sprite renderer.
Scene MakeScene()
{
    Scene scene;
    for (int32_t i = 0; i < kTweens; ++i)
    {
        GameObject* go = Make<GameObject>();
        go->AttachComponentQuiet(Make<Transform>());
        // Stays null for two objects in three. It is read again only in the last branch below,
        // which is taken for the same indices that create a renderer here.
        Velmo::Component* renderer = nullptr;
        if (i % 3 == 2)
        {
            renderer = Make<SpriteRenderer>();
            go->AttachComponentQuiet(renderer);
        }
        // The components are attached first, so the object already has its transform and any
        // renderer when it becomes active.
        go->Activate();
        auto* transform = reinterpret_cast<VelmoEngine_Transform*>(ScriptingWrapperForObject(go->GetTransformComponent()));
        if (i % 3 == 0)
            scene.movers.push_back(transform);
        else if (i % 3 == 1)
            scene.turners.push_back(transform);
        else
            scene.painters.push_back(reinterpret_cast<VelmoEngine_SpriteRenderer*>(ScriptingWrapperForObject(renderer)));
    }
    return scene;
}

// Both benchmarks share these objects, and the static builds them on first use. Values that one
// benchmark leaves on an object are the start values that the next one reads.
Scene& TheScene()
{
    static Scene scene = [] {
        Start();
        return MakeScene();
    }();
    return scene;
}

constexpr VelmoEngine_Vector3 kMoveEnd{3.0f, 2.0f, 0.0f};
constexpr VelmoEngine_Vector3 kTurnEnd{0.0f, 0.0f, 120.0f};
constexpr VelmoEngine_Color kPaintEnd{0.2f, 0.6f, 0.9f, 1.0f};

// The collector's running total of allocated bytes. A collection does not lower it, so the
// difference of two readings counts allocations even when the memory has been reclaimed in
// between.
size_t CollectorBytes() { return GC_get_total_bytes(); }

void TweenFrames(benchmark::State& state)
{
    Scene& scene = TheScene();
    // A tween lasts about 60 frames, while the timed loop may run for many more. The loop setting
    // keeps the tweens from ending partway and leaving empty frames to be timed.
    for (VelmoEngine_Transform* t : scene.movers)
        Game_Tween_SetLoops(Game_Tween_SetEase_0(Game_Tweens_Move(t, kMoveEnd, kDuration, nullptr), kEase, nullptr), -1, false, nullptr);
    for (VelmoEngine_Transform* t : scene.turners)
        Game_Tween_SetLoops(Game_Tween_SetEase_0(Game_Tweens_Rotate(t, kTurnEnd, kDuration, 0, nullptr), kEase, nullptr), -1, false, nullptr);
    for (VelmoEngine_SpriteRenderer* r : scene.painters)
        Game_Tween_SetLoops(Game_Tween_SetEase_0(Game_Tweens_Color(r, kPaintEnd, kDuration, nullptr), kEase, nullptr), -1, false, nullptr);
    // One untimed step before the first byte reading, so neither creating the tweens nor their
    // first frame counts towards the bytes per frame.
    Game_Tweens_Advance(kFrame, nullptr);
    const size_t before = CollectorBytes();
    int64_t frames = 0;
    for (auto _ : state)
    {
        Game_Tweens_Advance(kFrame, nullptr);
        ++frames;
    }
    state.counters["gc_bytes_per_frame"] = double(CollectorBytes() - before) / double(frames);
    // Read before the kills below, so it shows how many tweens were still alive when the timed
    // loop ended.
    state.counters["running"] = Game_Tweens_get_RunningCount(nullptr);
    // The library may call this function several times while it settles on an iteration count.
    // Without the kills, each call would put another 1,000 tweens on the same targets.
    for (VelmoEngine_Transform* t : scene.movers)
        Game_Tweens_Kill(AsBase<VelmoEngine_Object>(t), false, nullptr);
    for (VelmoEngine_Transform* t : scene.turners)
        Game_Tweens_Kill(AsBase<VelmoEngine_Object>(t), false, nullptr);
    for (VelmoEngine_SpriteRenderer* r : scene.painters)
        Game_Tweens_Kill(AsBase<VelmoEngine_Object>(r), false, nullptr);
    // Gives the layer one more pass after the kills without moving time forward.
    Game_Tweens_Advance(0.0f, nullptr);
}
BENCHMARK(TweenFrames);

// The same values written directly: the start values read once, then per frame the eased value set on each object.
void DirectFrames(benchmark::State& state)
{
    Scene& scene = TheScene();
    std::vector<VelmoEngine_Vector4> moveStart;
    for (VelmoEngine_Transform* t : scene.movers)
        moveStart.push_back(game::tweens::Four(VelmoEngine_Transform_get_position(t, nullptr)));
    std::vector<VelmoEngine_Quaternion> turnStart;
    for (VelmoEngine_Transform* t : scene.turners)
        turnStart.push_back(VelmoEngine_Transform_get_rotation(t, nullptr));
    // Converted once outside the loop, so a frame pays only for the interpolation between two
    // quaternions.
    const VelmoEngine_Quaternion turnEnd = VelmoEngine_Quaternion_FromEulerDegrees(kTurnEnd, nullptr);
    std::vector<VelmoEngine_Color> paintStart;
    for (VelmoEngine_SpriteRenderer* r : scene.painters)
        paintStart.push_back(VelmoEngine_SpriteRenderer_get_color(r, nullptr));
    const VelmoEngine_Vector4 moveEnd = game::tweens::Four(kMoveEnd);
    // Starts one frame in, to match the untimed step in TweenFrames: the first timed frame is at
    // 2/60 second on both sides.
    float elapsed = kFrame;
    const size_t before = CollectorBytes();
    int64_t frames = 0;
    for (auto _ : state)
    {
        elapsed += kFrame;
        // Keeps the progress below 1 and carries the remainder into the next round: 1.01 becomes
        // 0.01 rather than 0.
        while (elapsed >= kDuration)
            elapsed -= kDuration;
        // Evaluated once per frame and shared by all the objects, which is possible because they
        // have the same start time, duration and curve.
        const float eased = Game_TweenEase_Evaluate(kEase, elapsed / kDuration, 1.70158f, nullptr);
        for (size_t i = 0; i < scene.movers.size(); ++i)
            VelmoEngine_Transform_set_position(scene.movers[i], game::tweens::Lerp3(moveStart[i], moveEnd, eased), nullptr);
        for (size_t i = 0; i < scene.turners.size(); ++i)
            VelmoEngine_Transform_set_rotation(scene.turners[i], game::tweens::Slerp(turnStart[i], turnEnd, eased), nullptr);
        for (size_t i = 0; i < scene.painters.size(); ++i)
        {
            // Only red, green and blue are eased; alpha keeps its start value. With a start red of
            // 1.0 and an eased value of 0.5, the red written is 0.6, halfway to 0.2.
            const VelmoEngine_Color a = paintStart[i];
            VelmoEngine_SpriteRenderer_set_color(scene.painters[i],
                                                 VelmoEngine_Color{game::tweens::Lerp(a.r, kPaintEnd.r, eased), game::tweens::Lerp(a.g, kPaintEnd.g, eased),
                                                                   game::tweens::Lerp(a.b, kPaintEnd.b, eased), a.a},
                                                 nullptr);
        }
        ++frames;
    }
    state.counters["gc_bytes_per_frame"] = double(CollectorBytes() - before) / double(frames);
}
BENCHMARK(DirectFrames);
} // namespace
