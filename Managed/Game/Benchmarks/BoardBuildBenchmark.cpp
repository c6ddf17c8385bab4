// BuildBoard of a full 6 × 6 hex level (36 views made from the tile prefab, placed, pictured, turned and registered,
// each with its appear step), reported per tile, against the obvious baseline in the same run: 36 bare copies of
// the same prefab under the same parent. The views are destroyed between iterations, outside the timing.
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/ZiviDozavadod.h"
#include "Runtime/SpriteBindings/SpriteBindings.h"
#include "Runtime/Sprites/SpriteRenderer.h"

#include "Managed/Game/Benchmarks/BenchmarkSceneObjects.h"

#include "Game.gen.h"
#include "GameTests.gen.h"
#include "Managed/Game/Tests/GameScriptingManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace
{
using corvan::vm::AsBase;

// Both axes of the map and the size of the baseline's loop come from this, so the two benchmarks
// handle the same 36 tiles per iteration.
constexpr int32_t kSide = 6;

using game_benchmarks::AddScript;
using game_benchmarks::Make;
using game_benchmarks::Node;
using game_benchmarks::Renderer;
using game_benchmarks::TransformOf;

// Raw pointers into one shared scene. The builder reaches the prefab through its factory, while
// the baseline copies the prefab directly, so both sides clone the same object.
struct Board
{
    Game_BoardBuilder* builder = nullptr;
    Game_BoardView* view = nullptr;
    Game_TileView* prefab = nullptr;
    Game_HexMap* map = nullptr;
};

Board& TheBoard()
{
    // Built on the first call and kept for the process. Both benchmarks ask for it before their
    // timing loop, so whichever runs first pays for the setup outside its measurement.
    static Board board = [] {
        const char* arguments[] = {""};
        InstallSpriteBindings();
        if (!StartScriptingRuntime(CORVAN_PROGRAM_DATA_DIR, CORVAN_PROGRAM_DATA_DIR, 1, arguments))
        {
            std::fprintf(stderr, "the managed runtime did not start\n");
            std::exit(1);
        }
        game_tests::MakeGameScriptingManager();
        Board made;
        // The prefab is a root node, not a child of the tiles node, so clearing the views between
        // iterations never destroys it.
        GameObject* tile = Node("Hex Tile");
        made.prefab = AddScript<Game_TileView>(*tile, "TileView");
        // Six steps of 60 degrees make a full turn, matching the six rotations, 0 to 5, that the
        // map's tiles are given below.
        made.prefab->stepAngle = -60.0f;
        GameObject* holder = Node("holder", tile);
        GameObject* overlay = Node("overlay", tile);
        GameObject* glow = Node("glow", tile);
        // The holder and overlay nodes each serve twice: their transforms are set here and their
        // renderers below. The rotor has a transform only, and the glow node is used only for its
        // renderer.
        made.prefab->spriteHolder = TransformOf(holder);
        made.prefab->overlayHolder = TransformOf(overlay);
        made.prefab->rotor = TransformOf(Node("rotor", tile));
        made.prefab->mainRenderer = Renderer(holder);
        made.prefab->overlayRenderer = Renderer(overlay);
        made.prefab->glowRenderer = Renderer(glow);
        auto* patterns = GameTests_Patterns_NewList(nullptr);
        GameTests_Patterns_Add(patterns, corvan::vm::NewStringFromUtf8("100000"), nullptr);
        // Only memory is allocated here and no constructor runs, so the fields the board needs are
        // assigned by hand. The colour objects and the builder are made the same way.
        auto* set = reinterpret_cast<Game_ConnectionsContainer*>(corvan::vm::AllocateManagedObject(EmbedApiClassFromName(
            EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), "Game")), "Game", "ConnectionsContainer")));
        set->patterns = patterns;
        auto* colours = reinterpret_cast<Game_ColorConfig*>(corvan::vm::AllocateManagedObject(
            EmbedApiClassFromName(EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), "Game")), "Game", "ColorConfig")));
        auto* config = reinterpret_cast<Game_ColorConfigContainer*>(corvan::vm::AllocateManagedObject(
            EmbedApiClassFromName(EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), "Game")), "Game", "ColorConfigContainer")));
        config->palettes = GameTests_PaletteLists_NewList(nullptr);
        config->fixedPalette = colours;
        auto* palette = AddScript<Game_PaletteProvider>(*Node("palette"), "PaletteProvider");
        palette->colorConfig = config;
        auto* counter = reinterpret_cast<Game_LevelCounter*>(corvan::vm::AllocateManagedObject(
            EmbedApiClassFromName(EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), "Game")), "Game", "LevelCounter")));
        // Unlike the other plain objects, the counter has its constructor run before it is used.
        // The palette provider and the builder then share this one instance.
        Game_LevelCounter_ctor(counter, nullptr);
        Game_LevelCounter_SetSilently(counter, 5, nullptr);
        palette->levelCounter_k__BackingField = counter;
        auto* factory = AddScript<Game_TileViewFactory>(*Node("factory"), "TileViewFactory");
        factory->hexTilePrefab = made.prefab;
        factory->patternSet = set;
        factory->paletteProvider_k__BackingField = palette;
        made.builder = reinterpret_cast<Game_BoardBuilder*>(corvan::vm::AllocateManagedObject(
            EmbedApiClassFromName(EmbedApiAssemblyGetImage(EmbedApiFindAssembly(EmbedApiDomainGet(), "Game")), "Game", "BoardBuilder")));
        made.builder->tileViewFactory_k__BackingField = factory;
        made.builder->levelCounter_k__BackingField = counter;
        GameObject* boardNode = Node("board");
        made.view = AddScript<Game_BoardView>(*boardNode, "BoardView");
        // The views get a parent of their own below the board node, so that emptying it leaves the
        // board and its script in place.
        made.view->tileParent = TransformOf(Node("tiles", boardNode));
        made.map = Game_HexMapFactory_CreateHex(Game_GridCoord{kSide, kSide}, nullptr);
        for (int32_t x = 0; x < kSide; ++x)
            for (int32_t y = 0; y < kSide; ++y)
            {
                // Each tile gets a fresh list, so no two tiles share their connections.
                auto* up = GameTests_Make_Coords(nullptr);
                System_Collections_Generic_List_1_Game_GridCoord_Add(up, Game_GridCoord{0, 1}, nullptr);
                // Ids run from 0 to 35 without repeats, and rotations vary along the diagonals:
                // the tile at x = 2, y = 3 gets id 2 * 6 + 3 = 15 and rotation (2 + 3) % 6 = 5.
                Game_HexMap_AddTile(made.map, Game_BoardBuilder_CreateTile(Game_DirectionType_Hex, x * kSide + y, Game_GridCoord{x, y}, (x + y) % 6, up, nullptr),
                                    nullptr);
            }
        // A C++ static is no root of the collector: the plain managed objects are held by handles.
        EmbedApiGcHandleNew(&made.builder->object, false);
        // The returned handles are dropped, so nothing here releases them and both objects live
        // until the process ends. The factory and the counter stay reachable through the builder's
        // fields.
        EmbedApiGcHandleNew(&made.map->object, false);
        return made;
    }();
    return board;
}

// Empties the tiles node so that the next iteration starts with no views, as the first one did.
void DestroyViews(Board& board)
{
    // cachedPtr is the native object behind the managed wrapper. The cast holds because tileParent
    // was set from a node's transform.
    Transform* parent = reinterpret_cast<Transform*>(AsBase<VelmoEngine_Object>(board.view->tileParent)->cachedPtr);
    // Child 0 is taken again on each pass, so the loop relies on the destruction detaching the
    // child at once; if it were deferred, the count would never reach zero.
    while (parent->GetChildCount() > 0)
        DestroyGameObjectHierarchy(*parent->GetChild(0)->GetGameObject());
}

// Every iteration builds from the same builder, view and map; only the views are made anew.
void BuildBoardPerTile(benchmark::State& state)
{
    Board& board = TheBoard();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Game_BoardBuilder_BuildBoard(board.builder, board.view, board.map, nullptr));
        // Without the pause, the cost of tearing down 36 hierarchies would be counted as building.
        // Leaving the views in place instead would make the parent grow by 36 children per
        // iteration.
        state.PauseTiming();
        DestroyViews(board);
        state.ResumeTiming();
    }
    // The per-tile figure is the items rate: 10 iterations count as 360 tiles. The reported time
    // itself is still for a whole board.
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BuildBoardPerTile);

// The baseline: the same 36 copies of the prefab under the same parent, nothing else.
void BarePrefabCopiesPerTile(benchmark::State& state)
{
    Board& board = TheBoard();
    for (auto _ : state)
    {
        // The clones go under the same parent that BuildBoard is given through the view, so
        // DestroyViews clears them too and both benchmarks pay for the same parenting.
        for (int32_t i = 0; i < kSide * kSide; ++i)
            benchmark::DoNotOptimize(VelmoEngine_Object_CloneUnder(AsBase<VelmoEngine_Object>(board.prefab), board.view->tileParent, nullptr));
        state.PauseTiming();
        DestroyViews(board);
        state.ResumeTiming();
    }
    // Counted exactly as in BuildBoardPerTile, so the two item rates can be compared directly; the
    // gap between them is what the builder adds to bare cloning.
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BarePrefabCopiesPerTile);
} // namespace
