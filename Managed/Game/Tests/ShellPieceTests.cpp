// The shell's small pieces over real game objects: the seed baker over the scene's level generator, and the camera
// background following the colour scheme on the two screens' signals.
#include "Managed/Game/Tests/FrameworkTestSupport.h"
#include "Managed/Game/Tests/GameSceneTest.h"
#include "Managed/Game/Tests/GeneratorFixture.h"

#include "Managed/GameTests/FixtureLog.h"

#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/CameraBindings/CameraBindings.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"

#include <cstdio>
#include <cstring>

namespace game_tests
{
namespace
{
// The real time since start-up is the scene clock, which the frames move (as in the screen tests: the call is looked
// up once per process).
float ShellClockRealTime() { return float(Clock().time); }
// Runs during static initialisation, before any test body, and keeps the result so that the camera
// test can assert it.
const bool kCameraBindingsInstalled = InstallCameraBindings();

class ShellPieceTest : public GameSceneTest
{
protected:
    // Builds a managed Pair of two ints by reflection: the open generic type is closed over Int32
    // twice, then an instance is created with the two bounds as constructor arguments. Both bounds
    // are inclusive, so Range(3, 5) means three levels.
    static Game_Pair_2_Int32_Int32* Range(int32_t first, int32_t last)
    {
        auto* definition = reinterpret_cast<System_Type*>(TypeObject(ClassOf("Game", "Game", "Pair`2")));
        ManagedArrayHeader* types = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().systemtype_class, 2);
        corvan::vm::StoreArrayReference(types, 0, TypeObject(corvan::vm::CoreClasses().int32_class));
        corvan::vm::StoreArrayReference(types, 1, TypeObject(corvan::vm::CoreClasses().int32_class));
        // The constructor arguments travel in an object array, which holds references, so the ints
        // are boxed first.
        ManagedArrayHeader* values = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().object_class, 2);
        corvan::vm::StoreArrayReference(values, 0, BoxInt(first));
        corvan::vm::StoreArrayReference(values, 1, BoxInt(last));
        return reinterpret_cast<Game_Pair_2_Int32_Int32*>(
            System_Activator_CreateInstance_Arguments(System_Type_MakeGenericType(definition, types, nullptr), values, nullptr));
    }
};

TEST_F(ShellPieceTest, TheSeedBakerGeneratesEachLevelOnceInOrderAndStoresItsSeedInPlace)
{
    // Both baking tests register the clock themselves, so either can run first or alone.
    EmbedApiAddInternalCall("VelmoEngine.Time::get_realtimeSinceStartup()", corvan::vm::InternalCallOf<&ShellClockRealTime>());
    GameTests_ConsoleText_Install(nullptr);
    struct Case { int32_t first, last; };
    // A range of several levels, and the smallest range, where first and last are the same level.
    for (const Case& c : {Case{3, 5}, Case{7, 7}})
    {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
        // Discards text left by earlier work, so that the line read at the end of the pass belongs
        // to this bake.
        game_fixtures::TakeConsoleText();
        GameObject* go = Node("baker");
        auto* generator = AddScript<Game_LevelGenerator>(*go, "LevelGenerator");
        GenerationSetup setup;
        setup.id = 42;
        // The scene's generator takes the offline one's parameter list (a scene gives it from its data).
        generator->parameterSets = Game_OfflineLevels_NewGenerator(Parameters(setup), nullptr)->parameterSets;
        auto* baker = AddScript<Game_LevelSeedBaker>(*go, "LevelSeedBaker");
        // The test never assigns this field: the baker has to pick up the generator, which is
        // already on the object when the baker is added.
        ASSERT_EQ(baker->generator, generator);

        Game_LevelSeedBaker_StartBake(baker, nullptr, Range(c.first, c.last), nullptr);
        int32_t frames = 0;
        // The frame limit turns a bake that never finishes into a failed assertion below instead
        // of an endless loop.
        while (!baker->finished && frames < 2000)
        {
            EXPECT_EQ(baker->result, nullptr) << "no asset before the last level";
            EXPECT_GE(baker->currentIndex, c.first);
            EXPECT_LE(baker->currentIndex, c.last);
            Frame(0.02f);
            ++frames;
        }
        ASSERT_TRUE(baker->finished);
        Game_LevelSeedAsset* asset = baker->result;
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->parametersId, 42);
        EXPECT_EQ(asset->firstIndex, c.first);
        EXPECT_EQ(asset->lastIndex, c.last);
        // Seeds are packed as four bytes per level in a byte array: levels 3 to 5 take 12 bytes,
        // level 7 alone takes 4.
        ASSERT_EQ(corvan::vm::ArrayLength(asset->seeds), static_cast<uint32_t>((c.last - c.first + 1) * 4));
        // Each stored seed is the one the offline generation of that level finds.
        Game_LevelGenerator* offline = Game_OfflineLevels_NewGenerator(Parameters(setup), nullptr);
        for (int32_t level = c.first; level <= c.last; ++level)
        {
            int32_t stored = 0;
            // The slot is counted from the first level, not from zero: in the range 3 to 5, level
            // 5 starts at byte 8. The bytes are copied into an int because the array's elements
            // are single bytes.
            std::memcpy(&stored, &corvan::vm::ArrayElementAt<uint8_t>(asset->seeds, (level - c.first) * 4), 4);
            EXPECT_EQ(stored, game_host::GenerateLevel(offline, level).seed) << "level " << level;
        }
        const std::string line = game_fixtures::TakeConsoleText();
        EXPECT_NE(line.find("Seed baker: " + std::to_string(c.last - c.first + 1) + " levels baked"), std::string::npos) << line;
    }
}

TEST_F(ShellPieceTest, TheBakersTimePerLevelIsTheTotalOverTheLevels)
{
    EmbedApiAddInternalCall("VelmoEngine.Time::get_realtimeSinceStartup()", corvan::vm::InternalCallOf<&ShellClockRealTime>());
    GameTests_ConsoleText_Install(nullptr);
    game_fixtures::TakeConsoleText();
    // Few empty cells allowed: level 7's search takes several seeds, one per frame, so the batch spans frames.
    GenerationSetup picky;
    picky.maxEmptyCells = 6;
    GameObject* go = Node("baker");
    auto* generator = AddScript<Game_LevelGenerator>(*go, "LevelGenerator");
    generator->parameterSets = Game_OfflineLevels_NewGenerator(Parameters(picky), nullptr)->parameterSets;
    auto* baker = AddScript<Game_LevelSeedBaker>(*go, "LevelSeedBaker");
    Game_LevelSeedBaker_StartBake(baker, nullptr, Range(7, 8), nullptr);
    // Frames of a quarter second move the clock the baker reads, so a search lasting at least two
    // of them gives the 0.5 s expected below.
    for (int32_t frames = 0; !baker->finished && frames < 2000; ++frames)
        Frame(0.25f);
    ASSERT_TRUE(baker->finished);
    const std::string line = game_fixtures::TakeConsoleText();
    float total = 0.0f;
    float perLevel = 0.0f;
    // The result 2 means both numbers were read. The pattern matches from the start of the text,
    // so any other output ahead of the baker's line would fail it; that is why the console was
    // emptied before the bake.
    ASSERT_EQ(std::sscanf(line.c_str(), "Seed baker: 2 levels baked in %f s, %f s per level", &total, &perLevel), 2) << line;
    EXPECT_GE(total, 0.5f) << "the search spanned frames";
    // Two levels have one gap between them, so dividing by gaps would give the total itself. A
    // total of 0.5 s has to give 0.25 s per level.
    EXPECT_FLOAT_EQ(perLevel, total / 2.0f) << "over the levels, not over the gaps between them";
}

TEST_F(ShellPieceTest, TheCameraBackgroundFollowsTheSchemeOnBothScreensSignals)
{
    ASSERT_TRUE(kCameraBindingsInstalled);
    GameObject* cameraObject = CreateGameObject("Main Camera", "Transform", "Camera", nullptr);
    // The camera object is not made by the Node helper, so its id is added to the fixture's list
    // by hand.
    nodes.push_back(cameraObject->GetInstanceID());
    Camera* camera = cameraObject->FindComponent<Camera>();

    // The scheme: the fixed palette of a provider with no palettes to choose from.
    GameObject* schemeObject = Node("scheme");
    auto* scheme = AddScript<Game_PaletteProvider>(*schemeObject, "PaletteProvider");
    auto* config = corvan::vm::NewObject<Game_ColorConfigContainer>(GameClass("ColorConfigContainer"));
    config->palettes = reinterpret_cast<System_Collections_Generic_List_1_Game_ColorConfig*>(GameTests_PaletteLists_NewList(nullptr));
    auto* palette = reinterpret_cast<Game_ColorConfig*>(corvan::vm::AllocateManagedObject(GameClass("ColorConfig")));
    // The two colours differ in red, green and blue, so the checks can tell which one was painted
    // last.
    palette->mainColor = VelmoEngine_Color{0.1f, 0.2f, 0.3f, 1.0f};
    palette->thirdColor = VelmoEngine_Color{0.7f, 0.6f, 0.5f, 1.0f};
    config->fixedPalette = palette;
    scheme->colorConfig = config;
    auto* counter = corvan::vm::NewObject<Game_LevelCounter>(GameClass("LevelCounter"));
    Game_LevelCounter_ctor(counter, nullptr);
    scheme->levelCounter_k__BackingField = counter;

    GameObject* go = Node("background");
    auto* first = AddScript<Game_SignalSource>(*go, "SignalSource");
    auto* second = AddScript<Game_SignalSource>(*Node("second screen"), "SignalSource");
    auto* background = AddScript<Game_CameraBackground>(*go, "CameraBackground");
    // The script holds the managed wrapper, while the checks read the native camera behind it, so
    // they see what actually reached the engine.
    background->targetCamera = Wrapper<VelmoEngine_Camera>(camera);
    auto* colourSwitch = AddScript<Game_BackgroundColourSwitch>(*go, "BackgroundColourSwitch");
    colourSwitch->colourScheme = scheme;
    colourSwitch->firstScreen = first;
    colourSwitch->secondScreen = second;
    // Compares within a small tolerance per channel and also requires full opacity, as both
    // palette colours have an alpha of 1.
    auto near = [&](float r, float g, float b) {
        const ColorRGBAf c = camera->GetBackgroundColor();
        return std::abs(c.r - r) < 1e-6f && std::abs(c.g - g) < 1e-6f && std::abs(c.b - b) < 1e-6f && std::abs(c.a - 1.0f) < 1e-6f;
    };
    // The first colour is painted during this frame, so the scheme, the camera and both signal
    // sources have to be assigned before it.
    Frame(0.02f);
    EXPECT_TRUE(near(0.1f, 0.2f, 0.3f)) << "the first colour when the scene starts";
    Game_SignalSource_Raise(second, nullptr);
    EXPECT_TRUE(near(0.7f, 0.6f, 0.5f)) << "the third on the second screen";
    Game_SignalSource_Raise(first, nullptr);
    EXPECT_TRUE(near(0.1f, 0.2f, 0.3f));
    Game_BackgroundColourSwitch_StopFollowingFirstScreen(colourSwitch, nullptr);
    // The order matters: the second screen paints the third colour, then the first screen is
    // raised. Were its signal still followed, the background would end on the main colour.
    Game_SignalSource_Raise(second, nullptr);
    Game_SignalSource_Raise(first, nullptr);
    EXPECT_TRUE(near(0.7f, 0.6f, 0.5f)) << "the first screen's signal no longer repaints, the second still does";
    // The first screen is already unfollowed here, so this call has nothing left to remove. It
    // must neither fail nor bring the signal back, and the second screen's colour stays.
    Game_BackgroundColourSwitch_StopFollowingFirstScreen(colourSwitch, nullptr);
    Game_SignalSource_Raise(first, nullptr);
    EXPECT_TRUE(near(0.7f, 0.6f, 0.5f)) << "stopping twice changes nothing";
}
} // namespace
} // namespace game_tests
