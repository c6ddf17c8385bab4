// Localisation over real text assets: the entry chosen for a locale code (one entry per language, regions, the
// default, a forced language), the table's lines (duplicates, CRLF, damaged lines, random bytes), translation with
// arguments and the right-to-left language's shaped, reversed lines.
#include "Managed/Game/Tests/FrameworkTestSupport.h"
#include "Managed/Game/Tests/GameSceneTest.h"

#include "Platform/TextShaping/RightToLeftShaping.h"
#include "Runtime/Scripting/TextAsset.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"

#include <random>

namespace game_tests
{
namespace
{
std::string& DeviceLanguage()
{
    // A function-local static shared by the tests, which write it, and the internal call, which
    // reads it. It outlives a single test, so SetUp puts it back to "en".
    static std::string s_Language;
    return s_Language;
}
// Makes a new managed string at each query, so a language set by a test takes effect the next time
// the manager loads its language.
ManagedStringHeader* QueryDeviceLanguage() { return corvan::vm::NewStringFromUtf8(DeviceLanguage().c_str()); }
ManagedStringHeader* ShapeArabic(ManagedStringHeader* text)
{
    // The text is copied by its length in UTF-16 units, not up to a terminator, and goes back as a
    // new managed string, since managed strings cannot be changed in place.
    const std::u16string shaped =
        text_shaping::ShapeArabicForDisplay(std::u16string(corvan::vm::StringChars(text), static_cast<size_t>(corvan::vm::StringLength(text))));
    return corvan::vm::NewStringFromUtf16(shaped.data(), static_cast<int64_t>(shaped.size()));
}

// Null becomes a visible word, so a missing translation fails a comparison with a readable
// message.
std::string LocalisedUtf8Of(ManagedStringHeader* text) { return text == nullptr ? "<null>" : corvan::vm::StringToUtf8(text); }

class LocalisationTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // The names must match the managed declarations exactly, parameter types included, because
        // the runtime finds an internal call by this text.
        EmbedApiAddInternalCall("Game.DevicePreferredLanguage::Query()", corvan::vm::InternalCallOf<&QueryDeviceLanguage>());
        EmbedApiAddInternalCall("Game.RightToLeftShaping::ShapeArabic(System.String)", corvan::vm::InternalCallOf<&ShapeArabic>());
        DeviceLanguage() = "en";
        parameters = corvan::vm::NewObject<Game_LocalizationParameters>(GameClass("LocalizationParameters"));
        parameters->languages = reinterpret_cast<System_Collections_Generic_List_1_Game_LanguageEntry*>(System_Activator_CreateInstance(ListOfEntries(), nullptr));
        GameObject* holder = Node("localisation");
        manager = AddScript<Game_LocalizationManager>(*holder, "LocalizationManager");
        manager->parameters = parameters;
        // Cleared last, so that lines logged while setting up are not counted by a test.
        Recorded() = Recording{};
    }
    static System_Type* ListOfEntries()
    {
        // Builds List<LanguageEntry> at run time: the open List`1 definition is closed over a
        // one-element array holding the entry's type.
        auto* definition = reinterpret_cast<System_Type*>(TypeObject(ClassOf("mscorlib", "System.Collections.Generic", "List`1")));
        ManagedArrayHeader* arguments = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().systemtype_class, 1);
        corvan::vm::StoreArrayReference(arguments, 0, TypeObject(GameClass("LanguageEntry")));
        return System_Type_MakeGenericType(definition, arguments, nullptr);
    }
    static ManagedArrayHeader* Arguments(std::initializer_list<CorvanObject*> values)
    {
        // Makes an object array, so numbers have to be boxed by the caller, as with BoxInt.
        ManagedArrayHeader* arguments = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().object_class, static_cast<int64_t>(values.size()));
        int32_t i = 0;
        for (CorvanObject* value : values)
            corvan::vm::StoreArrayReference(arguments, i++, value);
        return arguments;
    }

    VelmoEngine_TextAsset* Table(const std::string& text)
    {
        TextAsset* asset = Make<TextAsset>();
        // The size is passed along with the pointer, so a table may contain zero bytes, as the
        // random ones below can.
        asset->SetScript(core::string(text.c_str(), text.size()));
        made.push_back(asset->GetInstanceID());
        return Wrapper<VelmoEngine_TextAsset>(asset);
    }
    Game_LanguageEntry* Entry(const char* language, const char* region, const std::string& table)
    {
        auto* entry = corvan::vm::NewObject<Game_LanguageEntry>(GameClass("LanguageEntry"));
        entry->languageCode = corvan::vm::NewStringFromUtf8(language);
        entry->regionCode = corvan::vm::NewStringFromUtf8(region);
        entry->textTable = Table(table);
        // The entry is added through the List<object> form of Add, which works because
        // instantiations over reference types share their code. Entries end up in the list in the
        // order of the calls.
        System_Collections_Generic_List_1_Object_Add(reinterpret_cast<System_Collections_Generic_List_1_Object*>(parameters->languages), &entry->object,
                                                     nullptr);
        return entry;
    }
    std::string Translate(const char* key, int32_t shaping = 0, ManagedArrayHeader* arguments = nullptr)
    {
        return LocalisedUtf8Of(Game_LocalizationManager_Translate(corvan::vm::NewStringFromUtf8(key), shaping, arguments, nullptr));
    }
    int32_t Count(int32_t level, const std::string& part) const
    {
        int32_t n = 0;
        // Both conditions are evaluated before the addition, so a line adds 1 only if its level
        // matches and it contains the part.
        for (const auto& [type, line] : Recorded().logLines)
            n += type == level && line.find(part) != std::string::npos;
        return n;
    }

    Game_LocalizationParameters* parameters = nullptr;
    Game_LocalizationManager* manager = nullptr;
};

TEST_F(LocalisationTest, TheEntryFollowsTheLocaleCode)
{
    Entry("de", "", "hello=Hallo");
    Entry("pt", "br", "hello=Oi");
    Entry("pt", "pt", "hello=Ola");
    // The default entry, en/us, is written in capitals to show that case does not matter when
    // codes are compared.
    Entry("EN", "US", "hello=Hello");
    Entry("ar", "", "hello=\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7");
    struct Case { const char* device; const char* forced; const char* shown; };
    // A region-less entry serves every region of its language, so "de_AT" gives Hallo. Both
    // Portuguese entries name a region, so "pt_ao" and plain "pt" match neither and get the
    // default, Hello. A forced language replaces the device's altogether, as the last two cases
    // show.
    for (const Case& c : {Case{"de", "", "Hallo"}, Case{"de_AT", "", "Hallo"}, Case{"DE_ch", "", "Hallo"}, Case{"pt_BR", "", "Oi"},
                          Case{"pt_pt", "", "Ola"}, Case{"pt_ao", "", "Hello"}, Case{"pt", "", "Hello"}, Case{"fr_FR", "", "Hello"},
                          Case{"", "", "Hello"}, Case{"fr", "de", "Hallo"}, Case{"de", "pt_BR", "Oi"}})
    {
        DeviceLanguage() = c.device;
        manager->forcedLanguage = corvan::vm::NewStringFromUtf8(c.forced);
        // The same manager loads again for each case, so a table left over from the previous case
        // would show as a wrong text.
        Game_LocalizationManager_LoadLanguage(manager, nullptr);
        EXPECT_EQ(Translate("hello", 1), c.shown) << c.device << " forced " << c.forced;
    }
}

TEST_F(LocalisationTest, NoEntryAndNoDefaultShowsEveryKey)
{
    Entry("de", "", "hello=Hallo");
    DeviceLanguage() = "fr";
    Game_LocalizationManager_LoadLanguage(manager, nullptr);
    EXPECT_EQ(Count(0, "no language entry for 'fr'"), 1);
    EXPECT_EQ(Translate("hello"), "hello");
    EXPECT_EQ(Count(2, "no translation of 'hello'"), 1);
}

TEST_F(LocalisationTest, TableLinesDuplicatesAndDamage)
{
    // The leading bytes are a UTF-8 byte order mark. If it stayed in the first key, that key would
    // not equal "title" and the duplicate warning checked below would not appear. The first value
    // contains an '=' of its own, so only the first one on a line separates key from value.
    Entry("en", "us", "\xEF\xBB\xBFtitle=Hex=Spin\r\nlevel=Level {0,3} ({0:D2})\r\n\r\nno separator here\n=no key\ntitle=Second\nbraces={{{0}}}\n"
                      "open=Level {0\nsecond={1}\nclosing=Level }\n");
    Game_LocalizationManager_LoadLanguage(manager, nullptr);
    EXPECT_EQ(Translate("title"), "Second") << "the later line wins";
    EXPECT_EQ(Count(0, "'title' is in the text table twice"), 1);
    EXPECT_EQ(Count(2, "line 3 has no '='"), 1);
    EXPECT_EQ(Count(2, "line 4 has no '='"), 1);
    EXPECT_EQ(Count(2, "line 5 has no key"), 1);
    EXPECT_EQ(Count(2, "line 11"), 0) << "the closing line break is no line";
    // A translation that is no format text the game can show is refused when the table is read, naming its key, and
    // the key falls back as a missing one does (it would otherwise raise a format error each time it is shown).
    EXPECT_EQ(Count(2, "line 8 (the key 'open') is no format text"), 1);
    EXPECT_EQ(Count(2, "line 9 (the key 'second') is no format text"), 1);
    EXPECT_EQ(Count(2, "line 10 (the key 'closing') is no format text"), 1);

    ManagedArrayHeader* arguments = Arguments({BoxInt(4), Text("20")});
    // {0,3} pads 4 to three characters, which after the literal space makes three spaces in a row,
    // and {0:D2} writes it as 04. In "braces" the doubled braces become single ones around the
    // argument.
    EXPECT_EQ(Translate("level", 0, arguments), "Level   4 (04)");
    EXPECT_EQ(Translate("braces", 0, arguments), "{4}");
    EXPECT_EQ(Translate("missing"), "missing");
    // The refused keys come back as themselves even with two arguments at hand, so {1} in "second"
    // stays refused although an argument for it is passed.
    for (const char* refused : {"open", "second", "closing"})
        EXPECT_EQ(Translate(refused, 0, arguments), refused);
}

TEST_F(LocalisationTest, RightToLeftLinesAreShapedReversedAndEndWithALineBreak)
{
    // "beh alef beh {0}": with a second line as its argument, the translation has two lines.
    Entry("ar", "", "pair=\xD8\xA8\xD8\xA7\xD8\xA8 {0}");
    DeviceLanguage() = "ar_EG";
    Game_LocalizationManager_LoadLanguage(manager, nullptr);
    // Only the language part is reported, without the region the device gave.
    EXPECT_EQ(LocalisedUtf8Of(Game_LocalizationManager_CurrentLanguage(nullptr)), "ar");
    ManagedArrayHeader* second = Arguments({Text("\n\xD8\xA8")});
    EXPECT_EQ(Translate("pair", 1, second), "\xD8\xA8\xD8\xA7\xD8\xA8 \n\xD8\xA8") << "shaping 1 never shapes";
    const auto shaped = Game_LocalizationManager_Translate(corvan::vm::NewStringFromUtf8("pair"), 0, second, nullptr);
    const std::u16string lines(corvan::vm::StringChars(shaped), static_cast<size_t>(corvan::vm::StringLength(shaped)));
    // The first line reads beh, alef, beh, space. The first beh takes its initial form FE91, the
    // alef its final form FE8E, and the last beh stays isolated as FE8F because alef does not join
    // onwards. Reversed, the space comes first. The second line is a lone beh.
    EXPECT_EQ(lines, u" \uFE8F\uFE8E\uFE91\n\uFE8F\n") << "each line drawn reversed, the first line first, a line break after each";

    DeviceLanguage() = "en";
    Entry("en", "us", "pair=b {0}");
    Game_LocalizationManager_LoadLanguage(manager, nullptr);
    EXPECT_EQ(Translate("pair", 0, second), "b \n\xD8\xA8") << "other languages are never shaped";
}

TEST_F(LocalisationTest, RandomAndDamagedTablesGiveWarningsNeverAFault)
{
    const std::string good = "a=1\nb=two {0}\r\nc=\xD8\xA8\xD8\xA7";
    // A fixed seed gives the same 200 tables on every run, so a failure can be repeated by its
    // index.
    std::mt19937 random(99);
    for (int32_t i = 0; i < 200; ++i)
    {
        std::string text = good;
        // Three kinds of damage take turns: a cut at a random length, from empty to the whole
        // text; a single flipped bit; and every byte replaced, which may give zero bytes and
        // invalid UTF-8.
        if (i % 3 == 0)
            text.resize(random() % (good.size() + 1));
        else if (i % 3 == 1)
            text[random() % text.size()] ^= static_cast<char>(1 << (random() % 8));
        else
            for (char& c : text)
                c = static_cast<char>(random());
        // Emptied before each table is added, so the list holds just the one entry and an earlier
        // table cannot be chosen instead.
        System_Collections_Generic_List_1_Object_Clear(reinterpret_cast<System_Collections_Generic_List_1_Object*>(parameters->languages), nullptr);
        Entry("en", "us", text);
        Game_LocalizationManager_LoadLanguage(manager, nullptr);
        // The key is not in the good text, so the fallback to the key itself is the expected
        // answer whatever was read from the damaged table.
        EXPECT_EQ(Translate("zzz"), "zzz") << i;
    }
}
} // namespace
} // namespace game_tests
