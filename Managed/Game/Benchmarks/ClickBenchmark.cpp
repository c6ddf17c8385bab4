// One tile click on a 6 × 6 hex board as the player runs it, against the puzzle's own turn and solved test in the same
// run. The click is the mouse-event pass of a press frame and of a release frame at the tile's centre (the camera's 2D
// ray into the tiles' circle colliders), the tile view's click, its mediator's tile-clicked signal, the signal command
// map making, injecting and running the turn command, the model's turn and solved test, the turn signal, the board
// mediator's turn step sequence and the start of its tween. The board, its views and mediators are wired by hand as the
// board scene's context wires them. Between clicks, outside the timing, a second passes: the running turn ends. The
// baseline turns the same tile of an equal bare board (`PuzzleBoard.RotateTile`, whose result is the solved test).
#include "Managed/Game/Benchmarks/BenchmarkRuntime.h"
#include "Managed/Game/Framework/CommandSupport.h"
#include "Managed/Game/Framework/ContextSupport.h"
#include "Managed/Game/Tests/GameScriptingManager.h"

#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/EngineClockHooks.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/CameraBindings/CameraBindings.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Physics2DBindings/Physics2DBindings.h"
#include "Runtime/RenderingBindings/RenderingBindings.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptCoroutines.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/ZiviDozavadod.h"
#include "Runtime/SpriteBindings/SpriteBindings.h"
#include "Runtime/Sprites/SpriteRenderer.h"

#include "Managed/Game/Benchmarks/BenchmarkSceneObjects.h"

#include "Game.gen.h"
#include "GameTests.gen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using corvan::vm::AsBase;
using game_benchmarks::ClassIn;
using game_benchmarks::TypeOf;

constexpr int32_t kSide = 6;
constexpr int32_t kTiles = kSide * kSide;
constexpr float kScreenPixels = 400.0f;

// The pointer the mouse-event pass reads: the benchmark's, not a device's.
struct Pointer
{
    VelmoEngine_Vector3 position{0, 0, 0};
    bool down = false;
    bool held = false;
};
Pointer& ThePointer()
{
    static Pointer pointer;
    return pointer;
}
void PointerPosition(VelmoEngine_Vector3* value) { *value = ThePointer().position; }
bool PointerDown(int32_t button) { return button == 0 && ThePointer().down; }
bool PointerHeld(int32_t button) { return button == 0 && ThePointer().held; }

// The frames' clock, moved by the benchmark between clicks.
double& ClockTime()
{
    static double time = 0.0;
    return time;
}
int32_t& ClockFrame()
{
    static int32_t frame = 0;
    return frame;
}
float NoDeltaTime() { return 0.0f; }

using game_benchmarks::AddScript;
using game_benchmarks::Make;
using game_benchmarks::Node;
using game_benchmarks::Renderer;
using game_benchmarks::TransformOf;

// A view made outside every context: it looks for none.
template <typename View>
void NoContext(View* view)
{
    view->m_requiresContext = false;
    view->m_registerWithContext = false;
}

// Every tile has one connection, upwards, at rotations that never all meet: the board is never solved, so every
// click is a plain turn.
Game_HexMap* NewBoardMap()
{
    Game_HexMap* map = Game_HexMapFactory_CreateHex(Game_GridCoord{kSide, kSide}, nullptr);
    for (int32_t x = 0; x < kSide; ++x)
        for (int32_t y = 0; y < kSide; ++y)
        {
            auto* up = GameTests_Make_Coords(nullptr);
            System_Collections_Generic_List_1_Game_GridCoord_Add(up, Game_GridCoord{0, 1}, nullptr);
            Game_HexMap_AddTile(map, Game_BoardBuilder_CreateTile(Game_DirectionType_Hex, x * kSide + y, Game_GridCoord{x, y}, (x + y) % 6, up, nullptr), nullptr);
        }
    return map;
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "click benchmark: %s\n", what);
    std::exit(1);
}

// A new object of the class, its parameterless constructor run.
template <typename T>
T* New(VmClassRecord* klass)
{
    void* iterator = nullptr;
    const VmMethodRecord* constructor = nullptr;
    while (const VmMethodRecord* method = EmbedApiClassGetMethods(klass, &iterator))
        if (std::strcmp(method->name, ".ctor") == 0 && method->parameter_count == 0)
            constructor = method;
    if (constructor == nullptr)
        Fail("a class without a parameterless constructor");
    auto* made = reinterpret_cast<T*>(corvan::vm::AllocateManagedObject(klass));
    CorvanObject* error = nullptr;
    EmbedApiRuntimeInvoke(constructor, made, nullptr, &error);
    if (error != nullptr)
        Fail("a constructor raised");
    EmbedApiGcHandleNew(reinterpret_cast<CorvanObject*>(made), false);
    return made;
}

CorvanObject* Singleton(Game_InjectionMap* map, const char* name)
{
    CorvanObject* type = TypeOf(ClassIn("Game", "Game", name));
    game::framework::BindSingleton(map, type, type);
    return Game_InjectionMap_GetInstance(map, type, nullptr);
}

void Hold(CorvanObject* object) { EmbedApiGcHandleNew(object, false); }

struct World
{
    DelayedCallManager* calls = nullptr;
    Game_HexMap* map = nullptr;
    Game_PuzzleBoard* bare = nullptr;
    std::vector<VelmoEngine_Vector3> points; // each tile's centre in screen pixels, by id
};

// A frame of `step` seconds in the player loop's order, the tweens advanced by the same time.
void Frame(World& world, double step)
{
    ClockTime() += step;
    ClockFrame() += 1;
    world.calls->RunPass(kRunEarly);
    GetBehaviourManager().RunPass();
    world.calls->RunPass(kRunInFrame);
    GetLateBehaviourManager().RunPass();
    world.calls->RunPass(kRunInFrame);
    world.calls->RunPass(kRunAtEndOfFrame);
    DrainCoroutineWrapperReleases();
    Game_Tweens_Advance(static_cast<float>(step), nullptr);
}

// One frame's mouse-event pass, as the frame loop runs it; a press lasts one frame.
void MousePass()
{
    VelmoEngine_SendMouseEvents_DoSendMouseEvents(1, nullptr);
    ThePointer().down = false;
}

// A press frame and a release frame at the point.
void Click(const VelmoEngine_Vector3& at)
{
    ThePointer().position = at;
    ThePointer().down = ThePointer().held = true;
    MousePass();
    ThePointer().held = false;
    MousePass();
}

World& TheWorld()
{
    static World world = [] {
        InstallSpriteBindings();
        InstallRenderingBindings();
        InstallCameraBindings();
        InstallPhysics2DBindings();
        const char* arguments[] = {""};
        if (!StartScriptingRuntime(CORVAN_PROGRAM_DATA_DIR, CORVAN_PROGRAM_DATA_DIR, 1, arguments))
            Fail("the managed runtime did not start");
        RegisterInternalCallList();
        EmbedApiAddInternalCall("VelmoEngine.Input::INTERNAL_get_mousePosition(VelmoEngine.Vector3&)", corvan::vm::InternalCallOf<&PointerPosition>());
        EmbedApiAddInternalCall("VelmoEngine.Input::GetMouseButtonDown(System.Int32)", corvan::vm::InternalCallOf<&PointerDown>());
        EmbedApiAddInternalCall("VelmoEngine.Input::GetMouseButton(System.Int32)", corvan::vm::InternalCallOf<&PointerHeld>());
        // The tween runner's own frame step advances nothing: the frames advance the tweens themselves.
        EmbedApiAddInternalCall("VelmoEngine.Time::get_deltaTime()", corvan::vm::InternalCallOf<&NoDeltaTime>());
        game_tests::MakeGameScriptingManager();
        World made;
        made.calls = Make<DelayedCallManager>();
        SetGameManagerInSlot(kDelayedCallManagerSlot, made.calls);
        static const EngineClockHooks hooks{[] { return ClockTime(); }, [] { return ClockTime(); }, [] { return ClockTime(); }, [] { return ClockFrame(); }};
        SetEngineClockHooks(&hooks);
        TransformChangeDispatch::CreateInstance();
        TransformHierarchyChangeDispatch::CreateInstance();
        StartPhysics2DModule();
        GetPhysicsManager2D()->CreateWorld(Vector2f(0, 0));

        // The tile prefab: its views and renderers, and the circle collider a touch hits.
        GameObject* tile = Node("Hex Tile");
        auto* prefab = AddScript<Game_TileView>(*tile, "TileView");
        NoContext(prefab);
        prefab->stepAngle = -60.0f;
        GameObject* holder = Node("holder", tile);
        GameObject* overlay = Node("overlay", tile);
        GameObject* glow = Node("glow", tile);
        prefab->spriteHolder = TransformOf(holder);
        prefab->overlayHolder = TransformOf(overlay);
        prefab->rotor = TransformOf(Node("rotor", tile));
        prefab->mainRenderer = Renderer(holder);
        prefab->overlayRenderer = Renderer(overlay);
        prefab->glowRenderer = Renderer(glow);
        static_cast<CircleCollider2D*>(AddComponents(*tile, CircleCollider2D::GetTypeRecordStatic(), nullptr, nullptr))->SetRadius(0.5f);
        // Far outside the camera's view, so no touch meets the prefab itself.
        VelmoEngine_Transform_set_position(TransformOf(tile), VelmoEngine_Vector3{1000.0f, 1000.0f, 0.0f}, nullptr);

        auto* patterns = GameTests_Patterns_NewList(nullptr);
        GameTests_Patterns_Add(patterns, corvan::vm::NewStringFromUtf8("100000"), nullptr);
        auto* set = reinterpret_cast<Game_ConnectionsContainer*>(corvan::vm::AllocateManagedObject(ClassIn("Game", "Game", "ConnectionsContainer")));
        set->patterns = patterns;
        Hold(&set->object);
        auto* config = reinterpret_cast<Game_ColorConfigContainer*>(corvan::vm::AllocateManagedObject(ClassIn("Game", "Game", "ColorConfigContainer")));
        config->palettes = GameTests_PaletteLists_NewList(nullptr);
        config->fixedPalette = reinterpret_cast<Game_ColorConfig*>(corvan::vm::AllocateManagedObject(ClassIn("Game", "Game", "ColorConfig")));
        Hold(&config->object);

        // The board scene's keys, bound as its context binds them.
        auto* injection = New<Game_InjectionMap>(ClassIn("Game", "Game", "InjectionMap"));
        game::framework::BindValue(injection, TypeOf(ClassIn("Game", "Game", "InjectionMap")), &injection->object);
        auto* commands = New<Game_SignalCommandMap>(ClassIn("Game", "Game", "SignalCommandMap"));
        reinterpret_cast<Game_CommandMap*>(commands)->m_injectionMap = injection;
        game::framework::BindValue(injection, TypeOf(ClassIn("Game", "Game", "ICommandMap")), &commands->object);
        auto* counter = reinterpret_cast<Game_LevelCounter*>(Singleton(injection, "LevelCounter"));
        Game_LevelCounter_SetSilently(counter, 5, nullptr);
        auto* won = reinterpret_cast<Game_LevelWonSignal*>(Singleton(injection, "LevelWonSignal"));
        auto* lock = reinterpret_cast<Game_LockTilesSignal*>(Singleton(injection, "LockTilesSignal"));
        auto* origin = reinterpret_cast<Game_EffectOrigin*>(Singleton(injection, "EffectOrigin"));
        auto* turned = New<Game_Signal1_1_Game_Tile>(ClassIn("GameTests", "GameTests.Signals", "TileSignal"));
        // The model is the start-up scene's, its signals set as that context injects them.
        auto* model = New<Game_PuzzleModel>(ClassIn("Game", "Game", "PuzzleModel"));
        game::framework::BindValue(injection, TypeOf(ClassIn("Game", "Game", "PuzzleModel")), &model->object);
        model->solvedSignal_k__BackingField = won;
        model->tileRotatedSignal_k__BackingField = turned;
        auto* clickedType = reinterpret_cast<System_Type*>(TypeOf(ClassIn("Game", "Game", "TileClickedSignal")));
        Game_Binding_To(AsBase<Game_Binding>(Game_SignalCommandMap_BindSignal(commands, clickedType, nullptr)),
                        TypeOf(ClassIn("Game", "Game", "RotateTileCommand")), nullptr);
        auto* clicked = reinterpret_cast<Game_TileClickedSignal*>(Game_InjectionMap_GetInstance(injection, &clickedType->object, nullptr));

        auto* palette = AddScript<Game_PaletteProvider>(*Node("palette"), "PaletteProvider");
        palette->colorConfig = config;
        palette->levelCounter_k__BackingField = counter;
        auto* factory = AddScript<Game_TileViewFactory>(*Node("factory"), "TileViewFactory");
        factory->hexTilePrefab = prefab;
        factory->patternSet = set;
        factory->paletteProvider_k__BackingField = palette;
        auto* builder = New<Game_BoardBuilder>(ClassIn("Game", "Game", "BoardBuilder"));
        builder->tileViewFactory_k__BackingField = factory;
        builder->levelCounter_k__BackingField = counter;
        auto* runner = AddScript<Game_SequenceRunner>(*Node("runner"), "SequenceRunner");
        GameObject* soundNode = Node("Tile Sound");
        auto* sounds = AddScript<Game_RandomSoundPlayer>(*soundNode, "RandomSoundPlayer");

        made.map = NewBoardMap();
        Hold(&made.map->object);
        Game_PuzzleModel_Setup(model, made.map, nullptr);

        // The board view and its mediator, which builds the views; then each tile view's mediator.
        GameObject* boardNode = Node("board");
        auto* board = AddScript<Game_BoardView>(*boardNode, "BoardView");
        NoContext(board);
        board->tileParent = TransformOf(Node("tiles", boardNode));
        auto* boardMediator = AddScript<Game_BoardMediator>(*boardNode, "BoardMediator");
        reinterpret_cast<Game_TypedMediator_1_Object*>(boardMediator)->m_view = &board->object;
        boardMediator->tileRotatedSignal_k__BackingField = turned;
        boardMediator->puzzleModel_k__BackingField = model;
        boardMediator->animationRunner_k__BackingField = runner;
        boardMediator->boardBuilder_k__BackingField = builder;
        boardMediator->commitSignal_k__BackingField = won;
        boardMediator->overlaySignal_k__BackingField = won;
        boardMediator->paletteProvider_k__BackingField = palette;
        Game_Mediator_OnRegister_Virtual(boardMediator);

        Transform* tiles = reinterpret_cast<Transform*>(AsBase<VelmoEngine_Object>(board->tileParent)->cachedPtr);
        if (tiles->GetChildCount() != kTiles)
            Fail("the board mediator did not build 36 tile views");
        std::vector<VelmoEngine_Vector3> centres(kTiles);
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (int32_t i = 0; i < kTiles; ++i)
        {
            GameObject* go = tiles->GetChild(i)->GetGameObject();
            auto* view = reinterpret_cast<Game_TileView*>(ScriptingWrapperForObject(go->FindComponent<ZiviDozavadod>()));
            NoContext(view);
            auto* mediator = AddScript<Game_TileMediator>(*go, "TileMediator");
            reinterpret_cast<Game_TypedMediator_1_Object*>(mediator)->m_view = &view->object;
            mediator->tileClickedSignal_k__BackingField = clicked;
            mediator->lockTilesSignal_k__BackingField = lock;
            mediator->effectOrigin_k__BackingField = origin;
            mediator->clickSounds_k__BackingField = sounds;
            Game_Mediator_OnRegister_Virtual(mediator);
            const VelmoEngine_Vector3 p = VelmoEngine_Transform_get_position(TransformOf(go), nullptr);
            if (view->m_id < 0 || view->m_id >= kTiles)
                Fail("a tile view has an id outside the board");
            centres[view->m_id] = p;
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }

        // A square view over the board from z = -10, a margin of a tile around it.
        GameObject* eye = Node("Main Camera");
        eye->SetTag(5);
        const float cx = 0.5f * (minX + maxX), cy = 0.5f * (minY + maxY);
        const float size = 0.5f * std::max(maxX - minX, maxY - minY) + 1.0f;
        static_cast<Transform*>(eye->GetTransformComponent())->SetLocalTRS(Vector3f(cx, cy, -10), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        Camera* camera = static_cast<Camera*>(AddComponents(*eye, Camera::GetTypeRecordStatic(), nullptr, nullptr));
        camera->AssignOrthographic(true);
        camera->AssignOrthographicSize(size);
        camera->AssignTargetSize(static_cast<int>(kScreenPixels), static_cast<int>(kScreenPixels));
        camera->ResetAspect();
        const float pixelsPerUnit = kScreenPixels / (2.0f * size);
        for (const VelmoEngine_Vector3& c : centres)
            made.points.push_back(VelmoEngine_Vector3{0.5f * kScreenPixels + (c.x - cx) * pixelsPerUnit, 0.5f * kScreenPixels + (c.y - cy) * pixelsPerUnit, 0.0f});

        // The views start and appear; then one click must turn exactly its tile once.
        for (int32_t i = 0; i < 5; ++i)
            Frame(made, 1.0);
        Game_Tile* first = Game_HexMap_FindTileById(made.map, 0, nullptr);
        const int32_t before = first->m_Rotation;
        Click(made.points[0]);
        if (first->m_Rotation == before)
            Fail("a click at tile 0's centre did not turn it");
        Frame(made, 1.0);

        Game_HexMap* bareMap = NewBoardMap();
        made.bare = corvan::vm::NewObject<Game_PuzzleBoard>(ClassIn("Game", "Game", "PuzzleBoard"));
        Game_PuzzleBoard_ctor(made.bare, bareMap, nullptr);
        Hold(&made.bare->object);
        return made;
    }();
    return world;
}

void TileClickThroughTheGame(benchmark::State& state)
{
    World& world = TheWorld();
    int32_t id = 0;
    for (auto _ : state)
    {
        Click(world.points[static_cast<size_t>(id)]);
        state.PauseTiming();
        Frame(world, 1.0);
        id = (id + 7) % kTiles;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TileClickThroughTheGame)->Unit(benchmark::kMicrosecond);

// The baseline: the puzzle's turn of the same tiles with its solved test, nothing else.
void RotateTileAndSolvedTestAlone(benchmark::State& state)
{
    World& world = TheWorld();
    int32_t id = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Game_PuzzleBoard_RotateTile(world.bare, id, nullptr));
        id = (id + 7) % kTiles;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RotateTileAndSolvedTestAlone)->Unit(benchmark::kMicrosecond);
} // namespace
