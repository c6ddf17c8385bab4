// The level palette and the level counter through the runtime: the seeded palette choice, the fixed palette of
// replays and of an empty palette list (one warning), the colour texts, and the counter's override and clamping.
#include "Managed/Game/Tests/CallbackTestSupport.h"
#include "Managed/Game/Tests/GameSceneTest.h"

#include <string>

namespace
{
using game_tests::GameSceneTest;
using Palettes = System_Collections_Generic_List_1_Object;

// Drives the palette provider and the level counter on managed objects assembled by hand over the
// scene fixture. Provider fills a config with palettes of distinct shades, attaches the provider
// script to a node and gives it a fresh counter, so a colour channel read back tells which palette
// was used. Overrides are made on that same counter, which the provider holds. Random draws and
// log lines are read back from the shared game_tests::Recorded().
class PaletteTest : public GameSceneTest
{
protected:
    static Game_ColorConfig* Palette(float shade)
    {
        // The first three colours carry the shade in different channels, so a getter that returns
        // the wrong one of them reads 0 where the shade is expected.
        auto* palette = game_tests::Make<Game_ColorConfig>(game_tests::ClassOf("Game", "Game", "ColorConfig"));
        palette->mainColor = VelmoEngine_Color{shade, 0.0f, 0.0f, 1.0f};
        palette->secondColor = VelmoEngine_Color{0.0f, shade, 0.0f, 1.0f};
        palette->thirdColor = VelmoEngine_Color{0.0f, 0.0f, shade, 1.0f};
        palette->fourthColor = VelmoEngine_Color{shade, shade, shade, 1.0f};
        return palette;
    }
    // A provider over `count` palettes of shades 0.1, 0.2 … and a fixed one of shade 0.9, with its own counter.
    Game_PaletteProvider* Provider(int32_t count)
    {
        auto* config = reinterpret_cast<Game_ColorConfigContainer*>(
            corvan::vm::AllocateManagedObject(game_tests::ClassOf("Game", "Game", "ColorConfigContainer")));
        auto* list = reinterpret_cast<Palettes*>(GameTests_PaletteLists_NewList(nullptr));
        // Index i gets shade 0.1 * (i + 1), so index 2 reads 0.3. A count of 0 leaves an empty
        // list, not a null one.
        for (int32_t i = 0; i < count; ++i)
            System_Collections_Generic_List_1_Object_Add(list, &Palette(0.1f * float(i + 1))->object, nullptr);
        config->palettes = reinterpret_cast<System_Collections_Generic_List_1_Game_ColorConfig*>(list);
        config->fixedPalette = Palette(0.9f);
        auto* provider = AddScript<Game_PaletteProvider>(*Node("palette"), "PaletteProvider");
        provider->colorConfig = config;
        provider->levelCounter_k__BackingField = Counter();
        return provider;
    }
    static Game_LevelCounter* Counter()
    {
        return game_tests::Make<Game_LevelCounter>(game_tests::ClassOf("Game", "Game", "LevelCounter"));
    }
    static int32_t Warnings()
    {
        int32_t count = 0;
        // The comparison adds 0 or 1 per line; level and text must both match, so unrelated
        // warnings don't disturb the count.
        for (const auto& [level, text] : game_tests::Recorded().logLines)
            count += level == VelmoEngine_LogType_Warning && text.find("palette list is empty") != std::string::npos;
        return count;
    }
    static std::string Text(ManagedStringHeader* s) { return corvan::vm::StringToUtf8(s); }
};
} // namespace

TEST_F(PaletteTest, ALevelNumberAlwaysGivesTheSamePaletteFromTheSeededGenerator)
{
    Game_PaletteProvider* provider = Provider(5);
    // Switched on once the provider is built, because draws[0] below has to be the seeding done
    // for level 7.
    game_tests::Recorded().on = true;
    Game_PaletteProvider_ChoosePalette(provider, 7, nullptr);
    const int32_t first = provider->paletteIndex;
    // Another level in between moves the generator on, so the repeated index for level 7 can't
    // come from state left by the first call.
    Game_PaletteProvider_ChoosePalette(provider, 3, nullptr);
    Game_PaletteProvider_ChoosePalette(provider, 7, nullptr);
    EXPECT_EQ(provider->paletteIndex, first);
    EXPECT_GE(first, 0);
    EXPECT_LT(first, 5);
    // Seeded with the level, then one draw below the number of palettes.
    ASSERT_GE(game_tests::Recorded().draws.size(), 2u);
    EXPECT_EQ(game_tests::Recorded().draws[0].kind, "init");
    EXPECT_EQ(game_tests::Recorded().draws[0].a, 7.0);
    EXPECT_EQ(game_tests::Recorded().draws[1].kind, "int");
    EXPECT_EQ(game_tests::Recorded().draws[1].b, 5.0);
    EXPECT_FLOAT_EQ(Game_PaletteProvider_GetMainColor(provider, nullptr).r, 0.1f * float(first + 1));
    EXPECT_FLOAT_EQ(Game_PaletteProvider_GetThirdColor(provider, nullptr).b, 0.1f * float(first + 1));
}

TEST_F(PaletteTest, DuringAnOverrideAllFourColoursComeFromTheFixedPalette)
{
    Game_PaletteProvider* provider = Provider(3);
    // Set by hand to a palette of shade 0.3, which can't be confused with the fixed palette's 0.9.
    provider->paletteIndex = 2;
    Game_LevelCounter_SetOverride(provider->levelCounter_k__BackingField, 40, nullptr);
    EXPECT_FLOAT_EQ(Game_PaletteProvider_GetMainColor(provider, nullptr).r, 0.9f);
    EXPECT_FLOAT_EQ(Game_PaletteProvider_GetSecondColor(provider, nullptr).g, 0.9f);
    EXPECT_FLOAT_EQ(Game_PaletteProvider_GetThirdColor(provider, nullptr).b, 0.9f);
    EXPECT_FLOAT_EQ(Game_PaletteProvider_GetFourthColor(provider, nullptr).r, 0.9f);
    // Clearing the flag directly avoids a counter Set; the same provider must then read palette 2
    // again, without a new choice.
    provider->levelCounter_k__BackingField->overrideActive = false;
    EXPECT_FLOAT_EQ(Game_PaletteProvider_GetMainColor(provider, nullptr).r, 0.3f);
}

TEST_F(PaletteTest, AnEmptyPaletteListGivesTheFixedPaletteAndOneWarning)
{
    Game_PaletteProvider* provider = Provider(0);
    Game_PaletteProvider_ChoosePalette(provider, 1, nullptr);
    // A second level on the same provider checks that the warning isn't repeated per choice.
    Game_PaletteProvider_ChoosePalette(provider, 2, nullptr);
    EXPECT_EQ(provider->paletteIndex, 0);
    EXPECT_FLOAT_EQ(Game_PaletteProvider_GetMainColor(provider, nullptr).r, 0.9f);
    EXPECT_EQ(Warnings(), 1);
}

TEST_F(PaletteTest, HexTextsGiveColoursWithAnOptionalAlphaPair)
{
    // A null pointer stays a null managed string, so null and empty text are two separate cases.
    auto hex = [](const char* text) { return Game_PaletteProvider_HexToColor(text == nullptr ? nullptr : corvan::vm::NewStringFromUtf8(text), nullptr); };
    const VelmoEngine_Color six = hex("#FF8000");
    EXPECT_FLOAT_EQ(six.r, 1.0f);
    // The pair 80 is 128 in decimal, hence 128 / 255.
    EXPECT_FLOAT_EQ(six.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(six.b, 0.0f);
    EXPECT_FLOAT_EQ(six.a, 1.0f);
    const VelmoEngine_Color eight = hex("0x10203040");
    EXPECT_FLOAT_EQ(eight.r, 16.0f / 255.0f);
    EXPECT_FLOAT_EQ(eight.a, 64.0f / 255.0f);
    for (const char* empty : {static_cast<const char*>(nullptr), ""})
    {
        const VelmoEngine_Color none = hex(empty);
        // Alpha is part of the sum: opaque black would give 1 and fail.
        EXPECT_EQ(none.r + none.g + none.b + none.a, 0.0f);
    }
    // Five digits, letters outside the hex range, and a text with an inner space and an x.
    for (const char* bad : {"#12345", "zz0000", "12 x456"})
        EXPECT_EQ(game_tests::RaisedBy([&] { hex(bad); }).first, "FormatException") << bad;
    // Four numbers of three decimals each, run together without a separator: 1.000, 0.500, 0.250,
    // 0.000.
    EXPECT_EQ(Text(Game_PaletteProvider_ColorToText(VelmoEngine_Color{1.0f, 0.5f, 0.25f, 0.0f}, nullptr)), "1.0000.5000.2500.000");
}

TEST_F(PaletteTest, TheCounterClampsCountsEverySetAndEndsAnOverrideWithoutStoringTheArgument)
{
    Game_LevelCounter* counter = Counter();
    EXPECT_EQ(counter->changeCount, -1);
    EXPECT_EQ(counter->overrideValue, -1);
    counter->changed = GameTests_TweenProbe_Make(0, nullptr);
    auto* probe = reinterpret_cast<GameTests_TweenProbe_StaticFields*>(GameTests_TweenProbe_State(nullptr));
    // The completion count is static and outlives a test, so it is zeroed before counting.
    probe->s_Completions = 0;
    // -3 is stored as 0 and the change count goes from -1 to 0, yet the changed callback doesn't
    // run.
    Game_LevelCounter_Set(counter, -3, nullptr);
    EXPECT_EQ(counter->changeCount, 0);
    EXPECT_EQ(counter->value, 0);
    EXPECT_EQ(probe->s_Completions, 0);
    Game_LevelCounter_Set(counter, 4, nullptr);
    EXPECT_EQ(Game_LevelCounter_get_Value(counter, nullptr), 4);
    EXPECT_EQ(probe->s_Completions, 1);
    Game_LevelCounter_SetOverride(counter, 12, nullptr);
    EXPECT_EQ(Game_LevelCounter_get_Value(counter, nullptr), 12);
    EXPECT_EQ(probe->s_Completions, 1);
    // The 5 is dropped: this call only ends the override, and the stored 4 shows again. It still
    // counts as a change and runs the callback.
    Game_LevelCounter_Set(counter, 5, nullptr);
    EXPECT_FALSE(counter->overrideActive);
    EXPECT_EQ(Game_LevelCounter_get_Value(counter, nullptr), 4);
    EXPECT_EQ(probe->s_Completions, 2);
    EXPECT_EQ(counter->changeCount, 2);
    // The silent path neither clamps nor notifies, so -2 is stored as it is.
    Game_LevelCounter_SetSilently(counter, -2, nullptr);
    EXPECT_EQ(counter->value, -2);
    EXPECT_EQ(probe->s_Completions, 2);
}
