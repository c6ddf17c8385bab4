// The saved texts: the codec's scrambling both ways (and the earlier scheme), the UTF-8 conversions, the string
// stores over the real preference store on disk, and the player's progress surviving a restart of the store, with
// damaged and random saved texts refused into a fresh record.
#include "Managed/Game/Tests/FrameworkTestSupport.h"

#include "Platform/Host/HostUserDefaults.h"
#include "Runtime/Bindings/Player/PlayerBindings.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"

#include <cstdlib>
#include <random>
#include <unistd.h>

namespace game_tests
{
namespace
{
using Units = std::u16string;

ManagedStringHeader* Str(const Units& units) { return corvan::vm::NewStringFromUtf16(units.data(), static_cast<int64_t>(units.size())); }
Units UnitsOf(ManagedStringHeader* text)
{
    return text == nullptr ? Units(u"<null>") : Units(corvan::vm::StringChars(text), corvan::vm::StringLength(text));
}

class SaveTest : public GameTest
{
protected:
    static void SetUpTestSuite()
    {
        GameTest::SetUpTestSuite();
        RegisterPlayerPrefsInternalCalls();
    }
    void SetUp() override
    {
        GameTest::SetUp();
        char pattern[] = "/tmp/velmo-saves-XXXXXX";
        folder = mkdtemp(pattern);
        path = folder + "/Library/Preferences/velmo-player.json";
        HostUserDefaults::Open(path);
    }
    void TearDown() override
    {
        HostUserDefaults::Reset();
        std::system(("rm -rf " + folder).c_str());
    }
    // The store written to disk and read back from it, as the next run of the player does.
    void Restart()
    {
        ASSERT_TRUE(HostUserDefaults::Synchronize());
        HostUserDefaults::Open(path);
    }
    static Game_SaveStore* Progress()
    {
        auto* store = corvan::vm::NewObject<Game_SaveStore>(GameClass("SaveStore"));
        Game_SaveStore_UseSave(store, Game_SaveStore_MakeDeviceSave(nullptr), nullptr);
        return store;
    }
    static void SetPreference(const char* key, const Units& text)
    {
        VelmoEngine_PlayerPrefs_SetStringOrThrow(corvan::vm::NewStringFromUtf8(key), Str(text), nullptr);
    }
    static int32_t Count(int32_t level, const std::string& part)
    {
        int32_t n = 0;
        for (const auto& [type, line] : Recorded().logLines)
            n += type == level && line.find(part) != std::string::npos;
        return n;
    }

    std::string folder;
    std::string path;
};

TEST_F(SaveTest, DecodingAnEncodedTextGivesItBack)
{
    const Units texts[] = {u"", u"a", u"{\"highestLevel\":12}", Units(60, u'x'), u"\u00e9\u4e2d\U0001F600", Units{u'\xFFFF', u'\xFFFE', u'\0', u'2'}};
    for (const Units& text : texts)
    {
        ManagedStringHeader* encoded = Game_SaveTextCodec_Encode(Str(text), nullptr);
        const Units scrambled = UnitsOf(encoded);
        EXPECT_EQ(scrambled.size(), text.size() + 3);
        EXPECT_EQ(scrambled.substr(0, 3), u"2.0");
        if (text.size() > 1)
        {
            EXPECT_NE(scrambled.substr(3), text) << "the text is scrambled";
        }
        EXPECT_EQ(UnitsOf(Game_SaveTextCodec_Decode(encoded, nullptr)), text);
    }
    EXPECT_EQ(UnitsOf(Game_SaveTextCodec_Encode(Str(u""), nullptr)), u"2.0");
}

TEST_F(SaveTest, UntaggedTextsAreReadByTheEarlierSchemeAndTooShortOnesAreRefused)
{
    EXPECT_EQ(UnitsOf(Game_SaveTextCodec_Decode(Str(u"ABC"), nullptr)), u"AAA");
    EXPECT_EQ(UnitsOf(Game_SaveTextCodec_Decode(Str(Units{u'\0', u'\0'} + u"xyz"), nullptr)), (Units{u'\0', u'\xFFFF', u'v', u'v', u'v'}));
    for (const Units& shortText : {Units(u""), Units(u"2."), Units(u"ab")})
    {
        Recorded() = Recording{};
        EXPECT_EQ(Game_SaveTextCodec_Decode(Str(shortText), nullptr), nullptr);
        EXPECT_EQ(Count(2, "too short"), 1);
    }
    struct Case { char16_t code; int32_t amount, direction; char16_t result; };
    for (const Case& c : {Case{u'A', 2, 0, u'C'}, Case{u'A', 2, 1, u'?'}, Case{u'A', 2, 7, u'A'}, Case{u'\xFFFF', 1, 0, u'\0'}, Case{u'\0', 1, 1, u'\xFFFF'},
                          Case{u'A', 65536, 0, u'A'}})
        EXPECT_EQ(Game_SaveTextCodec_Shift(c.code, c.amount, c.direction, nullptr), c.result) << int(c.code) << " " << c.amount << " " << c.direction;
}

TEST_F(SaveTest, Utf8ConversionsWarnOnNothingAndRefuseBrokenBytes)
{
    ManagedArrayHeader* none = Game_SaveTextCodec_TextToUtf8(Str(u""), nullptr);
    EXPECT_EQ(corvan::vm::ArrayLength(none), 0u);
    EXPECT_EQ(UnitsOf(Game_SaveTextCodec_TextFromUtf8(none, nullptr)), u"");
    EXPECT_EQ(UnitsOf(Game_SaveTextCodec_TextFromUtf8(nullptr, nullptr)), u"");
    EXPECT_EQ(Count(2, "zero bytes"), 1);
    EXPECT_EQ(Count(2, "no bytes"), 2);

    ManagedArrayHeader* bytes = Game_SaveTextCodec_TextToUtf8(Str(u"h\u00e9!"), nullptr);
    ASSERT_EQ(corvan::vm::ArrayLength(bytes), 4u);
    EXPECT_EQ(corvan::vm::ArrayElementAt<uint8_t>(bytes, 1), 0xC3);
    EXPECT_EQ(UnitsOf(Game_SaveTextCodec_TextFromUtf8(bytes, nullptr)), u"h\u00e9!");
    corvan::vm::ArrayElementAt<uint8_t>(bytes, 2) = 0xFF;
    Recorded() = Recording{};
    EXPECT_EQ(UnitsOf(Game_SaveTextCodec_TextFromUtf8(bytes, nullptr)), u"");
    EXPECT_EQ(Count(2, "not UTF-8"), 1);
}

TEST_F(SaveTest, ProgressSurvivesARestartScrambledOnDisk)
{
    Game_SaveStore* first = Progress();
    EXPECT_EQ(Game_SaveStore_get_highestLevel(first, nullptr), 0) << "nothing saved yet";
    Game_SaveStore_set_highestLevel(first, 17, nullptr);
    Restart();

    const HostDefaultsValue* stored = HostUserDefaults::ValueForKey("progress");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->text.rfind("2.0", 0), 0u);
    EXPECT_EQ(stored->text.find("highestLevel"), std::string::npos) << "not plain JSON on the device";
    EXPECT_EQ(Game_SaveStore_get_highestLevel(Progress(), nullptr), 17);
}

TEST_F(SaveTest, ADamagedSaveStartsFreshAndStaysStoredUntilTheNextChange)
{
    struct Case { Units stored; const char* logged; };
    const Case cases[] = {
        {u"2", "cannot be read"},                          // too short for the tag
        {u"2.0", "not a record"},                           // the tag alone: the empty text
        {u"{\"highestLevel\":5}", "not a record"},         // plain JSON read by the earlier scheme
        {UnitsOf(Game_SaveTextCodec_Encode(Str(u"{\"highestLevel\":-3}"), nullptr)), "not a record"},
        {UnitsOf(Game_SaveTextCodec_Encode(Str(u"{\"highestLevel\":99999999999}"), nullptr)), "not a record"},
        {UnitsOf(Game_SaveTextCodec_Encode(Str(u"{\"highestLevel\":5"), nullptr)), "not a record"},
    };
    for (const Case& c : cases)
    {
        Recorded() = Recording{};
        SetPreference("progress", c.stored);
        Restart();
        Game_SaveStore* store = Progress();
        EXPECT_EQ(Game_SaveStore_get_highestLevel(store, nullptr), 0);
        EXPECT_EQ(Count(0, c.logged), 1) << std::string(c.logged);
        ASSERT_NE(HostUserDefaults::ValueForKey("progress"), nullptr) << "the damaged text is kept";
        Game_SaveStore_set_highestLevel(store, 4, nullptr);
        EXPECT_EQ(Game_SaveStore_get_highestLevel(Progress(), nullptr), 4);
    }
}

TEST_F(SaveTest, RandomAndBitFlippedSavesGiveALevelOrAFreshRecord)
{
    std::mt19937 random(1234);
    const Units good = UnitsOf(Game_SaveTextCodec_Encode(Str(u"{\"highestLevel\":321}"), nullptr));
    for (int32_t i = 0; i < 300; ++i)
    {
        Units text = good;
        if (i % 2 == 0)
        {
            const int32_t bit = static_cast<int32_t>(random() % (text.size() * 16));
            text[bit / 16] = static_cast<char16_t>(text[bit / 16] ^ (1u << (bit % 16)));
        }
        else
        {
            text.resize(random() % 30);
            for (char16_t& unit : text)
                unit = static_cast<char16_t>(random() % 3 == 0 ? random() : u'0' + random() % 80);
        }
        SetPreference("progress", text);
        const int32_t level = Game_SaveStore_get_highestLevel(Progress(), nullptr);
        EXPECT_TRUE(level == 0 || level == 321 || (i % 2 == 0 && level >= 0)) << i;
    }
}

TEST_F(SaveTest, TheLoggedStoreReadsBackWhatItSaved)
{
    auto* store = corvan::vm::NewObject<Game_LoggedPrefsStore>(GameClass("LoggedPrefsStore"));
    Game_LoggedPrefsStore_ctor(store, corvan::vm::NewStringFromUtf8("settings"), nullptr);
    EXPECT_EQ(UnitsOf(Game_LoggedPrefsStore_Load(store, nullptr)), u"");
    Game_LoggedPrefsStore_Save(store, Str(u"2.0abc"), nullptr);
    EXPECT_EQ(UnitsOf(Game_LoggedPrefsStore_Load(store, nullptr)), u"2.0abc");

    auto* none = corvan::vm::NewObject<Game_NullStringStore>(GameClass("NullStringStore"));
    Game_NullStringStore_Save(none, Str(u"x"), nullptr);
    EXPECT_EQ(UnitsOf(Game_NullStringStore_Load(none, nullptr)), u"");
}

TEST_F(SaveTest, StoreReviewNeedsVersionTenPointThreeOrLater)
{
    struct Case { const char* version; bool supported; bool warned; };
    for (const Case& c : {Case{"9.3", false, false}, Case{"10.2", false, false}, Case{"10.3", true, false}, Case{"11.0", true, false},
                          Case{"11", true, false}, Case{"10", false, false}, Case{"10.3.1", true, false}, Case{"abc", false, true},
                          Case{"", false, true}, Case{"10.x", false, true}, Case{"-11.0", false, true}})
    {
        Recorded() = Recording{};
        EXPECT_EQ(Game_StoreReview_IsSupportedOn(corvan::vm::NewStringFromUtf8(c.version), nullptr), c.supported) << c.version;
        EXPECT_EQ(Count(2, "not a version"), c.warned ? 1 : 0) << c.version;
    }
}
} // namespace
} // namespace game_tests
