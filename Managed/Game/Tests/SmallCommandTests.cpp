// The menus' small pieces over the real runtime: the empty and the reload commands run by their signals through a
// signal command map wired as a context wires it, the store link and number helpers, the label's text beside its
// right-to-left shaped form, and the locale facade's choice of the device's locale over the locale plug-in.
#include "Managed/Game/Tests/CommandTestSupport.h"
#include "Managed/Game/Tests/GameTestRuntime.h"

#include "Managed/Game/Shell/Plugins/NativePlugins.h"
#include "Platform/Locale/HostLocale.h"
#include "Platform/TextShaping/RightToLeftShaping.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <unicode/uloc.h>

#include <string>

namespace game_tests
{
namespace
{
using game::framework::BindValue;

// Drives managed code through its generated native functions and compares the answers as plain C++
// values. In the command cases, Pair ties a signal class to a command class and returns the
// signal, Fire dispatches it, and the outcome is read from RaisedBy or from the static fields of
// the MapNoted fixture class. Those fields are shared by the cases, so SetUp resets them first.
// The locale cases share other state: the facade's provider, the forced platform and the
// configured host locale, which TearDown puts back.
std::string Utf8Of(ManagedStringHeader* text) { return text == nullptr ? "<null>" : corvan::vm::StringToUtf8(text); }

// Serves as the native side of the label's shaping call. Lengths are passed explicitly both ways,
// so the shaped text may have another length than the input and the managed original is left as it
// was.
ManagedStringHeader* ShapeArabic(ManagedStringHeader* text)
{
    const std::u16string shaped =
        text_shaping::ShapeArabicForDisplay(std::u16string(corvan::vm::StringChars(text), static_cast<size_t>(corvan::vm::StringLength(text))));
    return corvan::vm::NewStringFromUtf16(shaped.data(), static_cast<int64_t>(shaped.size()));
}

class SmallCommandTest : public CommandTest
{
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        auto* noted = Noted();
        noted->s_count = 0;
        noted->s_last = nullptr;
        // Starts as true so that a later false proves a command wrote it; the reload case depends
        // on this.
        noted->s_lastIsNew = true;
        commands = NewMap<Game_SignalCommandMap>("SignalCommandMap");
        counter = Make<Game_LevelCounter>(GameClass("LevelCounter"));
        BindValue(map, GameType("LevelCounter"), &counter->object);
    }
    // The signal class bound to the command class; the signal, made by the map as a singleton.
    CorvanObject* Pair(const char* signal, CorvanObject* command)
    {
        auto* signalType = reinterpret_cast<System_Type*>(GameType(signal));
        Game_CommandBinding* binding = Game_SignalCommandMap_BindSignal(commands, signalType, nullptr);
        Game_Binding_To(corvan::vm::AsBase<Game_Binding>(binding), command, nullptr);
        // Two maps work together: commands records the pairing, and the injection map is then
        // asked for the signal. Cases must fire this instance, because a signal object built
        // separately would not be the one that was paired.
        return Game_InjectionMap_GetInstance(map, &signalType->object, nullptr);
    }
    static void Fire(CorvanObject* signal) { Game_Signal_Dispatch(reinterpret_cast<Game_Signal*>(signal), nullptr); }
    static GameTests_Flow_MapNoted_StaticFields* Noted()
    {
        return corvan::vm::StaticFieldsOf<GameTests_Flow_MapNoted_StaticFields>(FixtureClassIn("GameTests.Flow", "MapNoted"));
    }
    // A stored 3 x 2 hex level of two tiles.
    static Game_LevelData* TwoTileLevel()
    {
        Game_LevelData* level = GameTests_Make_Level(4, false, nullptr);
        level->isHex = true;
        level->size = C(3, 2);
        level->tiles = GameTests_Make_Records(nullptr);
        // The order of the records matters, because a tile's id is its record's index: (0, 0) gets
        // 0 and (0, 1) gets 1. Their lists point at each other: (0, 0) plus (0, 1) is (0, 1), and
        // adding (0, -1) leads back.
        GameTests_Make_AddRecord(level->tiles, C(0, 0), 0, List({{0, 1}}), nullptr);
        GameTests_Make_AddRecord(level->tiles, C(0, 1), 3, List({{0, -1}}), nullptr);
        return level;
    }

    Game_SignalCommandMap* commands = nullptr;
    Game_LevelCounter* counter = nullptr;
};

TEST_F(SmallCommandTest, TheEmptyCommandRunsWithoutTheBaseCommandsError)
{
    CorvanObject* signal = Pair("FireRequestSignal", GameType("EmptyCommand"));
    // An empty name from RaisedBy means that the dispatch raised nothing.
    EXPECT_EQ(RaisedBy([&] { Fire(signal); }).first, "");
    EXPECT_EQ(RaisedBy([&] { Fire(signal); }).first, "") << "and again on the next dispatch";
    // What it stands in for: a command that leaves Execute alone is refused when run.
    CorvanObject* plain = Pair("ShowPromoSignal", GameType("Command"));
    EXPECT_EQ(RaisedBy([&] { Fire(plain); }).first, "CommandError");
}

TEST_F(SmallCommandTest, ReloadingSendsTheSourcesCurrentLevelAsAMapThatFollowsNoOtherLevel)
{
    auto* source = Make<GameTests_Flow_FixedLevelSource>(FixtureClassIn("GameTests.Flow", "FixedLevelSource"));
    source->level = TwoTileLevel();
    // The source is bound as an object, so the case can later swap its level field without binding
    // again.
    BindValue(map, GameType("ILevelSource"), &source->object);
    // MapNoted is bound as the command of the signal that the reload sends, which is how the
    // outgoing map and flag reach the static fields.
    Pair("MapReadySignal", TypeObject(FixtureClassIn("GameTests.Flow", "MapNoted")));
    CorvanObject* reload = Pair("FireRequestSignal", GameType("ReloadCurrentLevelCommand"));

    Fire(reload);
    ASSERT_EQ(Noted()->s_count, 1);
    Game_HexMap* first = Noted()->s_last;
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(Noted()->s_lastIsNew);
    EXPECT_EQ(first->m_DirectionType, Game_DirectionType_Hex);
    ASSERT_NE(Game_HexMap_GetTile_XY(first, 0, 1, nullptr), nullptr);
    EXPECT_EQ(Game_HexMap_GetTile_XY(first, 0, 1, nullptr)->m_Id, 1) << "tile ids are the records' indices";

    // Set back to true, or the false left by the first reload would satisfy the check after the
    // second.
    Noted()->s_lastIsNew = true;
    Fire(reload);
    EXPECT_EQ(Noted()->s_count, 2);
    EXPECT_FALSE(Noted()->s_lastIsNew) << "every reload is false, not only the first";
    EXPECT_NE(Noted()->s_last, first) << "a fresh map of the level each time";

    source->level = nullptr;
    EXPECT_EQ(RaisedBy([&] { Fire(reload); }).first, "NullReferenceException") << "no level: nothing goes out";
    // The count staying at 2 shows that the error came before the signal was sent.
    EXPECT_EQ(Noted()->s_count, 2);
}

TEST_F(SmallCommandTest, TheStoreLinkAndTheNumberHelpers)
{
    EXPECT_EQ(Utf8Of(Game_StoreLinks_ForApp(corvan::vm::NewStringFromUtf8("1234567"), nullptr)), "itms-apps://itunes.apple.com/app/id1234567");
    struct Clamp
    {
        int32_t v, min, max, clamped;
        bool inRange;
    };
    // Both ends belong to the range, so 0 and 10 count as inside 0..10. The last row has its
    // bounds reversed: 5 is below the minimum of 10, so the clamp gives 10. Testing the maximum
    // first would give 0 instead, so the row pins the order of the two comparisons.
    for (const Clamp& c : {Clamp{5, 0, 10, 5, true}, Clamp{-1, 0, 10, 0, false}, Clamp{11, 0, 10, 10, false}, Clamp{0, 0, 10, 0, true},
                           Clamp{10, 0, 10, 10, true}, Clamp{5, 10, 0, 10, false}})
    {
        EXPECT_EQ(Game_NumberUtil_ClampInt(c.v, c.min, c.max, nullptr), c.clamped) << c.v << " in " << c.min << ".." << c.max;
        EXPECT_EQ(Game_NumberUtil_InRange(c.v, c.min, c.max, nullptr), c.inRange) << c.v << " in " << c.min << ".." << c.max;
    }
    EXPECT_EQ(Game_NumberUtil_MaxInt(-3, -7, nullptr), -3);
    // The extremes rule out a comparison by subtraction, whose difference would not fit in 32
    // bits.
    EXPECT_EQ(Game_NumberUtil_MaxInt(INT32_MIN, INT32_MAX, nullptr), INT32_MAX);
    EXPECT_FLOAT_EQ(Game_NumberUtil_MaxFloat(0.25f, -2.0f, nullptr), 0.25f);
}

TEST_F(SmallCommandTest, TheLabelShowsItsTextAndThenItsRightToLeftShapedForm)
{
    // Must be registered before Compose runs, since the label reaches the shaping through this
    // internal call.
    EmbedApiAddInternalCall("Game.RightToLeftShaping::ShapeArabic(System.String)", corvan::vm::InternalCallOf<&ShapeArabic>());
    const std::u16string arabic = u"\u0644\u0639\u0628\u0629 12";
    ManagedStringHeader* text = corvan::vm::NewStringFromUtf16(arabic.data(), static_cast<int64_t>(arabic.size()));
    // The expected form comes from the same native function, so this case checks how the label
    // joins the two texts and not the shaping rules.
    const std::u16string shaped = text_shaping::ShapeArabicForDisplay(arabic);
    ASSERT_NE(shaped, arabic) << "the fixture's text changes when shaped";
    ManagedStringHeader* composed = Game_ShapedTextLabel_Compose(text, nullptr);
    const std::u16string expected = u"Text: " + arabic + u" | shaped: " + shaped;
    EXPECT_EQ(std::u16string(corvan::vm::StringChars(composed), static_cast<size_t>(corvan::vm::StringLength(composed))), expected);
}

// The facade's provider is made once; on the phone's codes it answers with the device's locale (the host layer's
// facts through the locale plug-in), elsewhere with the game's fixed texts.
class DeviceLocaleTest : public GameTest
{
protected:
    // The provider is cleared while the managed runtime is still up, hence before the base class's
    // TearDown.
    void TearDown() override
    {
        Game_LocaleInfo_set_Provider(nullptr, nullptr);
        game::shell::plugins::ForcePlatformForTests(0);
        host_locale::Configure({});
        GameTest::TearDown();
    }
    // A null answer shows up as "<null>" in the joined text, so a missing code fails the
    // comparison visibly.
    static std::string Facts()
    {
        return Utf8Of(Game_LocaleInfo_GetLanguageCode(nullptr)) + " " + Utf8Of(Game_LocaleInfo_GetCountryCode(nullptr)) + " " +
               Utf8Of(Game_LocaleInfo_GetCurrencyCode(nullptr));
    }
};

TEST_F(DeviceLocaleTest, OnThePhoneTheFacadeAnswersWithTheDevicesLocaleFromOneProvider)
{
    UErrorCode status = U_ZERO_ERROR;
    // Gives ICU a known default, so the answers do not depend on the machine running the test.
    // With nothing configured in the host layer, they follow it: pt, BR and the currency BRL.
    uloc_setDefault("pt_BR", &status);
    ASSERT_TRUE(U_SUCCESS(status));
    host_locale::Configure({});
    // Any provider chosen earlier has to go first, because a kept one would hide the effect of the
    // forced platform.
    Game_LocaleInfo_set_Provider(nullptr, nullptr);
    game::shell::plugins::ForcePlatformForTests(game::shell::plugins::kPhonePlatform);
    CorvanObject* provider = Game_LocaleInfo_get_Provider(nullptr);
    ASSERT_NE(provider, nullptr);
    EXPECT_STREQ(provider->klass->name, "NativeDeviceLocale");
    EXPECT_EQ(Game_LocaleInfo_get_Provider(nullptr), provider) << "the same object on every call";
    EXPECT_EQ(Facts(), "pt BR BRL");
    host_locale::Configure({"fr", "CA", "CAD", "$"});
    EXPECT_EQ(Facts(), "fr CA CAD") << "each answer is asked of the device anew";
    EXPECT_EQ(Utf8Of(Game_LocaleInfo_GetCurrencySymbol(nullptr)), "$");

    game::shell::plugins::ForcePlatformForTests(13);
    EXPECT_EQ(Game_LocaleInfo_get_Provider(nullptr), provider) << "the provider is chosen once";
    // Clearing the provider is what makes the facade choose again; changing the platform alone
    // left the old one in place.
    Game_LocaleInfo_set_Provider(nullptr, nullptr);
    EXPECT_STREQ(Game_LocaleInfo_get_Provider(nullptr)->klass->name, "LocaleFixedProvider") << "off the phone";
    EXPECT_EQ(Facts(), "en US USD");
}
} // namespace
} // namespace game_tests
