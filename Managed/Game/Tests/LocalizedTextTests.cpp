// LocalizedText over real objects: when it starts, its game object's UI text shows the translation of its key from
// the device language's table (the key itself where the table has none) in the language's font; without a UI text it
// warns and sets nothing.
#include "Managed/Game/Tests/GameSceneTestSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/TextRendering/Bindings/TextBindings.h"
#include "Runtime/TextRendering/Tests/StaticTestFont.h"
#include "Runtime/UI/Bindings/CanvasBindings.h"

namespace game_scene_tests
{
namespace
{
// Both installs run during static initialisation, before a test body can ask for a text or a
// canvas. Their results are kept so that SetUp can fail the test when either did not succeed.
const bool kLocalizedTextTextBindingsInstalled = InstallTextBindings();
const bool kLocalizedTextCanvasBindingsInstalled = InstallCanvasBindings();

// A null managed string becomes "<null>", so a text that was never given one fails a comparison
// with readable output and is not passed to the converter.
std::string Utf8Of(ManagedStringHeader* text) { return text == nullptr ? "<null>" : corvan::vm::StringToUtf8(text); }

class LocalizedTextTest : public GameSceneTest
{
protected:
    // Runs once before the suite's first test, so the tests here share one scripting runtime.
    static void SetUpTestSuite() { ASSERT_TRUE(StartGameScriptingRuntime()); }
    void SetUp() override
    {
        // A failed assertion here returns before the base set-up runs, and the test framework then
        // skips the test body.
        ASSERT_TRUE(kLocalizedTextTextBindingsInstalled && kLocalizedTextCanvasBindingsInstalled);
        GameSceneTest::SetUp();
    }

    // A localisation manager whose languages are English (the default) and German, each with its table; German has
    // `germanFont` as its font. The language is forced (Austrian German), so no device language call is needed: the
    // executable's other cases register their own.
    void Localisation(VelmoEngine_Font* germanFont)
    {
        GameObject* holder = Node("Localisation");
        // The holder stays inactive until line-up is complete: the manager must have its
        // parameters and forced language before Activate lets it wake.
        holder->Deactivate(0);
        auto* parameters = corvan::vm::NewObject<Game_LocalizationParameters>(GameClass("LocalizationParameters"));
        // The list type is closed at run time: the open List`1 definition is given a one-element
        // array holding LanguageEntry, and an instance of the result is created. The list must
        // exist before the first Entry call, which adds to it.
        auto* definition = reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(ClassIn("mscorlib", "System.Collections.Generic", "List`1")->byval_arg));
        ManagedArrayHeader* arguments = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().systemtype_class, 1);
        corvan::vm::StoreArrayReference(arguments, 0, TypeOf("Game", "LanguageEntry"));
        parameters->languages = reinterpret_cast<System_Collections_Generic_List_1_Game_LanguageEntry*>(
            System_Activator_CreateInstance(System_Type_MakeGenericType(definition, arguments, nullptr), nullptr));
        Entry(parameters, "en", "us", "title=Hexagons\nplay=Play", nullptr);
        // The German entry has an empty region, so the forced "de_AT" can only reach it by its
        // language part. The tests that expect "Sechsecke" rely on that fallback; the English
        // entry would give "Hexagons".
        Entry(parameters, "de", "", "title=Sechsecke\nplay=Spielen", germanFont);
        auto* manager = Managed<Game_LocalizationManager>(Attach(*holder, "LocalizationManager", "Game"));
        manager->parameters = parameters;
        manager->forcedLanguage = corvan::vm::NewStringFromUtf8("de_AT");
        holder->Activate();
    }
    // Adds one language to parameters->languages. The table is plain text with one key=value pair
    // per line, wrapped in a text asset. A null font leaves the language without one.
    void Entry(Game_LocalizationParameters* parameters, const char* language, const char* region, const std::string& table, VelmoEngine_Font* font)
    {
        auto* entry = corvan::vm::NewObject<Game_LanguageEntry>(GameClass("LanguageEntry"));
        entry->languageCode = corvan::vm::NewStringFromUtf8(language);
        entry->regionCode = corvan::vm::NewStringFromUtf8(region);
        TextAsset* asset = Make<TextAsset>();
        asset->SetScript(core::string(table.c_str(), table.size()));
        made.push_back(asset->GetInstanceID());
        entry->textTable = reinterpret_cast<VelmoEngine_TextAsset*>(ScriptingWrapperForObject(asset));
        entry->font = font;
        // The list of entries is passed as a list of objects. Both hold references, so the object
        // version's Add serves for it.
        System_Collections_Generic_List_1_Object_Add(reinterpret_cast<System_Collections_Generic_List_1_Object*>(parameters->languages), &entry->object,
                                                     nullptr);
    }
    // A UI text shown as "unset" with a localized text of the key on the same game object.
    VelmoEngine_UI_Text* LabelOf(const char* key)
    {
        UI::RectTransform* rect = Make<UI::RectTransform>();
        GameObject* go = Make<GameObject>();
        go->AttachComponentQuiet(rect);
        nodes.push_back(go->GetInstanceID());
        auto* text = Managed<VelmoEngine_UI_Text>(Attach(*go, "Text", "VelmoEngine.UI"));
        // "unset" is neither a key nor a translation used here, so a test can tell an untouched
        // text from a translated one and from a key shown as itself.
        VelmoEngine_UI_Text_set_text_Virtual(text, corvan::vm::NewStringFromUtf8("unset"));
        auto* localized = Managed<Game_LocalizedText>(Attach(*go, "LocalizedText", "Game"));
        localized->textKey = corvan::vm::NewStringFromUtf8(key);
        go->Activate();
        return text;
    }
    static std::string Shown(VelmoEngine_UI_Text* text) { return Utf8Of(VelmoEngine_UI_Text_get_text(text, nullptr)); }
};

TEST_F(LocalizedTextTest, ItsTextIsTheDeviceLanguagesTranslationOnceItStarts)
{
    Localisation(nullptr);
    VelmoEngine_UI_Text* title = LabelOf("title");
    VelmoEngine_UI_Text* play = LabelOf("play");
    VelmoEngine_UI_Text* missing = LabelOf("credits");
    // The labels are already active at this point, so this check separates activation from
    // starting: the translation is applied in the first Frame.
    EXPECT_EQ(Shown(title), "unset") << "nothing before it starts";
    // The capture must begin before Frame, because the missing key is reported while the texts
    // start.
    CapturedLog log;
    Frame();
    EXPECT_EQ(Shown(title), "Sechsecke");
    EXPECT_EQ(Shown(play), "Spielen");
    EXPECT_EQ(Shown(missing), "credits") << "a key the table lacks shows itself";
    EXPECT_NE(FindLogged(log, "no translation of 'credits'"), nullptr);
    // A second frame shows that the translated text stays in place.
    Frame();
    EXPECT_EQ(Shown(title), "Sechsecke");
}

TEST_F(LocalizedTextTest, TheLanguagesFontReplacesTheTextsOwn)
{
    Font* font = Make<Font>();
    MakeStaticTestFont(*font);
    made.push_back(font->GetInstanceID());
    auto* german = reinterpret_cast<VelmoEngine_Font*>(ScriptingWrapperForObject(font));
    Localisation(german);
    VelmoEngine_UI_Text* title = LabelOf("title");
    // Without this check the last expectation could pass with no replacement, if the text had the
    // German font from the outset.
    EXPECT_NE(VelmoEngine_UI_Text_get_font(title, nullptr), german);
    Frame();
    EXPECT_EQ(Shown(title), "Sechsecke");
    EXPECT_EQ(VelmoEngine_UI_Text_get_font(title, nullptr), german);
}

TEST_F(LocalizedTextTest, WithoutAUiTextItWarnsAndSetsNothing)
{
    // The manager and a key that has a translation are both present, which leaves the missing Text
    // as the one reason to warn.
    Localisation(nullptr);
    GameObject* go = Node("No Text");
    go->Deactivate(0);
    auto* localized = Managed<Game_LocalizedText>(Attach(*go, "LocalizedText", "Game"));
    localized->textKey = corvan::vm::NewStringFromUtf8("title");
    go->Activate();
    CapturedLog log;
    Frame();
    EXPECT_NE(FindLogged(log, "A localized text has no Text on its game object"), nullptr);
    // The field is read after the frame in which the component started, so null means that the
    // search for a Text found none.
    EXPECT_EQ(localized->m_text, nullptr);
}
} // namespace
} // namespace game_scene_tests
