// The saved texts: the codec's scrambling both ways (and the earlier scheme), the UTF-8 conversions, the string
// stores over the real preference store on disk, a record's saved text read back or refused, and the player's
// progress surviving a restart of the store, with damaged and random saved texts never written over.
#include "Managed/Game/Tests/SaveStoreFixture.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"

#include <random>

namespace game_tests
{
namespace
{
using Units = std::u16string;

// The length is passed separately, so texts holding u'\0' reach the managed string whole instead
// of ending at the first zero unit.
ManagedStringHeader* Str(const Units& units) { return corvan::vm::NewStringFromUtf16(units.data(), static_cast<int64_t>(units.size())); }
Units UnitsOf(ManagedStringHeader* text)
{
    // A null result becomes a visible marker, so a comparison with u"" tells null from an empty
    // text and nothing reads through a null pointer.
    return text == nullptr ? Units(u"<null>") : Units(corvan::vm::StringChars(text), corvan::vm::StringLength(text));
}

class SaveTest : public SaveStoreTest
{
protected:
    static void SetPreference(const char* key, const Units& text)
    {
        VelmoEngine_PlayerPrefs_SetStringOrThrow(corvan::vm::NewStringFromUtf8(key), Str(text), nullptr);
    }
    static int32_t Count(int32_t level, const std::string& part) { return Logged(level, part); }
    static System_Type* ProgressType() { return reinterpret_cast<System_Type*>(TypeObject(GameClass("ProgressRecord"))); }
};

TEST_F(SaveTest, DecodingAnEncodedTextGivesItBack)
{
    // The last text has units at both ends of the 16-bit range, where a per-unit shift has to
    // wrap. The character beyond the 16-bit range in the text before it is a surrogate pair, so
    // sizes are counted in units, not characters.
    const Units texts[] = {u"", u"a", u"{\"highestLevel\":12}", Units(60, u'x'), u"\u00e9\u4e2d\U0001F600", Units{u'\xFFFF', u'\xFFFE', u'\0', u'2'}};
    for (const Units& text : texts)
    {
        ManagedStringHeader* encoded = Game_SaveTextCodec_Encode(Str(text), nullptr);
        const Units scrambled = UnitsOf(encoded);
        // The tag costs three units and the scrambling none: the 19 units of {"highestLevel":12}
        // become 22.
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
    // The earlier scheme moves each unit down by its index: A-0, B-1 and C-2 all give A. In the
    // next text the second zero unit drops below zero and wraps to 0xFFFF, while x-2, y-3 and z-4
    // all give v.
    EXPECT_EQ(UnitsOf(Game_SaveTextCodec_Decode(Str(u"ABC"), nullptr)), u"AAA");
    EXPECT_EQ(UnitsOf(Game_SaveTextCodec_Decode(Str(Units{u'\0', u'\0'} + u"xyz"), nullptr)), (Units{u'\0', u'\xFFFF', u'v', u'v', u'v'}));
    // Two units are still refused, while the three of ABC above are read. A refusal is a null
    // result with one warning, distinct from a text that decodes to nothing.
    for (const Units& shortText : {Units(u""), Units(u"2."), Units(u"ab")})
    {
        Recorded() = Recording{};
        EXPECT_EQ(Game_SaveTextCodec_Decode(Str(shortText), nullptr), nullptr);
        EXPECT_EQ(Count(2, "too short"), 1);
    }
    struct Case { char16_t code; int32_t amount, direction; char16_t result; };
    // Direction 0 adds the amount, 1 subtracts it, and 7 leaves the unit alone. Results wrap at 16
    // bits: 0xFFFF + 1 gives 0, 0 - 1 gives 0xFFFF, and adding 65536 comes back to A.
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
    // Running totals over the three calls above, with no reset between: one empty text turned into
    // bytes, and two conversions back, from an empty array and from null.
    EXPECT_EQ(Count(2, "zero bytes"), 1);
    EXPECT_EQ(Count(2, "no bytes"), 2);

    ManagedArrayHeader* bytes = Game_SaveTextCodec_TextToUtf8(Str(u"h\u00e9!"), nullptr);
    ASSERT_EQ(corvan::vm::ArrayLength(bytes), 4u);
    EXPECT_EQ(corvan::vm::ArrayElementAt<uint8_t>(bytes, 1), 0xC3);
    EXPECT_EQ(UnitsOf(Game_SaveTextCodec_TextFromUtf8(bytes, nullptr)), u"h\u00e9!");
    // The bytes are 68 C3 A9 21. Overwriting A9 leaves the lead byte C3 without its continuation,
    // and FF occurs nowhere in valid UTF-8. The whole text is refused: the intact h and ! are not
    // returned either.
    corvan::vm::ArrayElementAt<uint8_t>(bytes, 2) = 0xFF;
    Recorded() = Recording{};
    EXPECT_EQ(UnitsOf(Game_SaveTextCodec_TextFromUtf8(bytes, nullptr)), u"");
    EXPECT_EQ(Count(2, "not UTF-8"), 1);
}

TEST_F(SaveTest, ProgressSurvivesARestartScrambledOnDisk)
{
    Game_SaveStore* first = OpenStore();
    EXPECT_EQ(Game_SaveStore_get_highestLevel(first, nullptr), 0) << "nothing saved yet";
    Game_SaveStore_set_highestLevel(first, 17, nullptr);
    Frames(12, 0.1f);

    const std::string stored = Read(cloudPath);
    EXPECT_EQ(stored.rfind("2.0", 0), 0u);
    EXPECT_EQ(stored.find("highestLevel"), std::string::npos) << "not plain JSON on the device";
    EXPECT_EQ(Game_SaveStore_get_highestLevel(Restart(), nullptr), 17);
}

// A record's text that does not decode, parse or read back as the record's own form is refused with two error lines
// (the stored text, then the decoded one); nothing stored gives a fresh record.
TEST_F(SaveTest, ADamagedSaveStartsFreshAndStaysStoredUntilTheNextChange)
{
    const Units rest = u",\"ratePrompt\":{\"enabled\":true,\"lastPromptDay\":0},\"usedNotifications\":{\"values\":[]}}";
    struct Case { Units stored; const char* why; };
    // The cases stop at different stages. One unit is too short to decode, and a bare tag decodes
    // to nothing. Plain JSON has no tag, so the earlier scheme shifts it into something that does
    // not parse. {"highestLevel":5} parses but lacks the other fields, and 99999999999 exceeds the
    // 2147483647 an int32_t can hold.
    const Case cases[] = {
        {u"2", "does not decode"},
        {u"2.0", "no record"},
        {u"{\"highestLevel\":5}", "JSON parse error"},
        {UnitsOf(Game_SaveTextCodec_Encode(Str(u"{\"highestLevel\":5}"), nullptr)), "not the record's form"},
        {UnitsOf(Game_SaveTextCodec_Encode(Str(u"{\"highestLevel\":-3" + rest), nullptr)), ""},
        {UnitsOf(Game_SaveTextCodec_Encode(Str(u"{\"highestLevel\":99999999999" + rest), nullptr)), "not the record's form"},
        {UnitsOf(Game_SaveTextCodec_Encode(Str(u"{\"highestLevel\":5"), nullptr)), "JSON parse error"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.why));
        Recorded() = Recording{};
        CorvanObject* record = Game_SaveRecordText_Deserialize(Str(c.stored), ProgressType(), nullptr);
        if (*c.why == 0)
        {
            // A negative level is a record of its own form: read as it is (the merge keeps the higher one).
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(reinterpret_cast<Game_ProgressRecord*>(record)->highestLevel, -3);
            continue;
        }
        EXPECT_EQ(record, nullptr);
        EXPECT_EQ(Count(0, "unreadable"), 2);
        EXPECT_EQ(Count(0, c.why), 2) << Recorded().logLines.back().second;
        EXPECT_EQ(Count(0, "stored text: "), 1);
        EXPECT_EQ(Count(0, "decoded text: "), 1);
    }
    // An empty stored text counts as nothing saved and gives a record with default values, unlike
    // the bare tag above, which is refused.
    CorvanObject* fresh = Game_SaveRecordText_Deserialize(Str(u""), ProgressType(), nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(corvan::vm::StringToUtf8(VelmoEngine_JsonUtility_ToJson(fresh, nullptr)),
              "{\"highestLevel\":0,\"ratePrompt\":{\"enabled\":true,\"lastPromptDay\":0},\"usedNotifications\":{\"values\":[]}}");
}

// Truncations, bit flips and foreign tags of a good shared text, through decode, parse and merge in the store: never an
// error raised, and a text the store refuses is never written over.
TEST_F(SaveTest, RandomAndBitFlippedSavesGiveALevelOrAFreshRecord)
{
    // The fixed seed gives the same damaged texts on each run, so the pass number in the trace is
    // enough to find a failure again.
    std::mt19937 random(1234);
    const std::string good = Encoded("{\"highestLevel\":321,\"ratePrompt\":{\"enabled\":false,\"lastPromptDay\":2019365},"
                                     "\"usedNotifications\":{\"values\":[3,1]}}");
    int32_t refused = 0, read = 0;
    for (int32_t i = 0; i < 120; ++i)
    {
        std::string text = good;
        // Pass 0 would otherwise land in the truncating case; it is sent to the default and keeps
        // the good text. The other 119 passes are spread over the four kinds of damage.
        switch (i == 0 ? -1 : i % 4)
        {
        case 0: text.resize(random() % good.size()); break;
        case 1:
        {
            const size_t bit = random() % (text.size() * 8);
            text[bit / 8] = static_cast<char>(text[bit / 8] ^ (1u << (bit % 8)));
            break;
        }
        case 2: text.replace(0, 3, i % 8 == 2 ? "1.0" : "2.1"); break;
        case 3:
            text.resize(random() % 40);
            for (char& byte : text)
                byte = static_cast<char>(random() % 3 == 0 ? random() : '0' + random() % 80);
            break;
        default: break;  // the good text itself
        }
        SCOPED_TRACE(i);
        Recorded() = Recording{};
        Write(cloudPath, text);
        Game_SaveStore* store = nullptr;
        EXPECT_EQ(ErrorRaisedBy([&] { store = OpenStore(); }).type, "");
        ASSERT_NE(store, nullptr);
        // Gives the store time to write before the file is compared; without these frames an
        // unchanged file would prove little.
        Frames(12, 0.1f);
        const int32_t level = Game_SaveStore_get_highestLevel(store, nullptr);
        if (Count(0, "unreadable") > 0)
        {
            ++refused;
            EXPECT_EQ(level, 0);
            EXPECT_EQ(Read(cloudPath), text) << "a refused text stays as it was";
        }
        else
        {
            ++read;
            EXPECT_GE(level, 0);
            EXPECT_NE(Decoded(Read(cloudPath)), "<unreadable>");
        }
        DestroyStore(store);
    }
    // Both outcomes have to occur, or the checks in one of the branches above would pass without
    // having run.
    EXPECT_GT(refused, 60);
    EXPECT_GT(read, 0) << "the good text and flips inside its numbers still read";
}

TEST_F(SaveTest, TheLoggedStoreReadsBackWhatItSaved)
{
    auto* store = corvan::vm::NewObject<Game_LoggedPrefsStore>(GameClass("LoggedPrefsStore"));
    Game_LoggedPrefsStore_ctor(store, corvan::vm::NewStringFromUtf8("settings"), nullptr);
    EXPECT_EQ(UnitsOf(Game_LoggedPrefsStore_Load(store, nullptr)), u"");
    // The text comes back as it went in, tag included: what this store loads is not decoded on the
    // way.
    Game_LoggedPrefsStore_Save(store, Str(u"2.0abc"), nullptr);
    EXPECT_EQ(UnitsOf(Game_LoggedPrefsStore_Load(store, nullptr)), u"2.0abc");

    auto* none = corvan::vm::NewObject<Game_NullStringStore>(GameClass("NullStringStore"));
    Game_NullStringStore_Save(none, Str(u"x"), nullptr);
    EXPECT_EQ(UnitsOf(Game_NullStringStore_Load(none, nullptr)), u"");
}

TEST_F(SaveTest, StoreReviewNeedsVersionTenPointThreeOrLater)
{
    struct Case { const char* version; bool supported; bool warned; };
    // The parts are compared as numbers, the first before the second: 9.3 fails in spite of its 3,
    // and 11.0 passes in spite of its 0. A bare 10 is a version below 10.3, so it fails without a
    // warning. A third part changes nothing, while a sign, letters or an empty text give false and
    // one warning.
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
