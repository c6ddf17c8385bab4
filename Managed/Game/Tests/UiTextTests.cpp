// The UI text over real game objects with a static font made in memory: the font settings record and its repair
// after loading, the glyph quads it hands the vertex builder, what its setters mark, the pivots of the anchors, and
// the font rebuild watch that follows the enabled texts of each font.
#include "Managed/Game/Tests/GameSceneTestSupport.h"

#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/TextRendering/Bindings/TextBindings.h"
#include "Runtime/UI/Bindings/CanvasBindings.h"

#include <algorithm>
#include "Runtime/TextRendering/Tests/StaticTestFont.h"

namespace game_scene_tests
{
namespace
{
const bool kTextBindingsInstalled = InstallTextBindings();
// The text reads its rectangle through the rect transform's calls.
const bool kUiTextCanvasBindingsInstalled = InstallCanvasBindings();

using Text = VelmoEngine_UI_Text;

class UiTextTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartGameScriptingRuntime()); }
    void SetUp() override
    {
        ASSERT_TRUE(kTextBindingsInstalled && kUiTextCanvasBindingsInstalled);
        GameSceneTest::SetUp();
    }
    // A static font of size 10: every character a box 10 units wide.
    VelmoEngine_Font* StaticFont(const char* name = "Boxes")
    {
        Font* font = Make<Font>();
        MakeStaticTestFont(*font);
        font->SetObjectName(name);
        return reinterpret_cast<VelmoEngine_Font*>(ScriptingWrapperForObject(font));
    }
    // An active root object with a rect transform of the size (pivot at the centre) and a text.
    Text* NewText(float width = 200.0f, float height = 100.0f, const char* name = "Label")
    {
        GameObject* go = Make<GameObject>();
        go->SetObjectName(name);
        UI::RectTransform* rect = Make<UI::RectTransform>();
        go->AttachComponentQuiet(rect);
        rect->SetSizeDelta(Vector2f(width, height));
        nodes.push_back(go->GetInstanceID());
        ZiviDozavadod* behaviour = Attach(*go, "Text", "VelmoEngine.UI");
        go->Activate();
        return Managed<Text>(behaviour);
    }
    static ManagedStringHeader* String(const char* text) { return corvan::vm::NewStringFromUtf8(text); }
    static VelmoEngine_UI_VertexHelper* NewVertexHelper()
    {
        auto* vh = reinterpret_cast<VelmoEngine_UI_VertexHelper*>(
            ScriptingObjectNew(FindClassInAssembly("VelmoEngine.UI.dll", "VelmoEngine.UI", "VertexHelper")));
        VelmoEngine_UI_VertexHelper_ctor(vh, nullptr);
        return vh;
    }
    static ZiviDozavadod* NativeOf(Text* text) { return static_cast<ZiviDozavadod*>(ScriptingObjectToNative(reinterpret_cast<ScriptingObjectPtr>(text))); }
};
}  // namespace

TEST_F(UiTextTest, TheFontDataDefaultsAndTheRepairOfStoredSizes)
{
    VelmoEngine_UI_FontData* data = VelmoEngine_UI_FontData_CreateDefault(nullptr);
    EXPECT_EQ(data->m_FontSize, 14);
    EXPECT_EQ(data->m_AutoFitMinSize, 10);
    EXPECT_EQ(data->m_AutoFitMaxSize, 40);
    EXPECT_TRUE(data->m_RichText);
    EXPECT_EQ(data->m_LineSpacing, 1.0f);
    EXPECT_NE(VelmoEngine_UI_FontData_CreateDefault(nullptr), data);
    struct Case
    {
        int32_t size, min, max, wantSize, wantMin, wantMax;
    };
    for (const Case& c : {Case{500, 600, 20, 300, 300, 300}, Case{-5, 7, 400, 0, 0, 300}, Case{-5, -1, -9, 0, 0, 0}, Case{16, 12, 30, 16, 12, 30}})
    {
        data->m_FontSize = c.size;
        data->m_AutoFitMinSize = c.min;
        data->m_AutoFitMaxSize = c.max;
        VelmoEngine_UI_FontData_OnAfterDeserialize(data, nullptr);
        EXPECT_EQ(data->m_FontSize, c.wantSize) << c.size;
        EXPECT_EQ(data->m_AutoFitMinSize, c.wantMin) << c.size;
        EXPECT_EQ(data->m_AutoFitMaxSize, c.wantMax) << c.size;
    }
}

TEST_F(UiTextTest, EachAnchorHasItsPivot)
{
    const float want[9][2] = {{0, 1}, {0.5f, 1}, {1, 1}, {0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0}};
    for (int32_t anchor = 0; anchor < 9; ++anchor)
    {
        const VelmoEngine_Vector2 pivot = VelmoEngine_UI_Text_AnchorPivot(static_cast<VelmoEngine_TextAnchor>(anchor), nullptr);
        EXPECT_EQ(pivot.x, want[anchor][0]) << anchor;
        EXPECT_EQ(pivot.y, want[anchor][1]) << anchor;
    }
    const VelmoEngine_Vector2 other = VelmoEngine_UI_Text_AnchorPivot(static_cast<VelmoEngine_TextAnchor>(12), nullptr);
    EXPECT_EQ(other.x, 0.0f);
    EXPECT_EQ(other.y, 0.0f);
}

// Two glyphs give two quads: the generator's end quad is never drawn, and an empty text draws nothing.
TEST_F(UiTextTest, TheMeshHoldsTheGlyphQuadsWithoutTheEndQuad)
{
    Text* text = NewText();
    VelmoEngine_UI_Text_set_font(text, StaticFont(), nullptr);
    VelmoEngine_UI_Text_set_text(text, String("ab"), nullptr);
    VelmoEngine_UI_VertexHelper* vh = NewVertexHelper();
    VelmoEngine_UI_Text_OnPopulateMesh(text, vh, nullptr);
    EXPECT_EQ(VelmoEngine_UI_VertexHelper_get_currentVertCount(vh, nullptr), 8);
    EXPECT_EQ(VelmoEngine_UI_VertexHelper_get_currentIndexCount(vh, nullptr), 12);
    // Without a canvas one generator pixel is one unit: the first glyph's quad is 8 wide and 10 high, at the upper
    // left of a 200 × 100 rectangle around its centre (its box starts a unit right of the pen).
    const auto* positions = static_cast<const VelmoEngine_Vector3*>(ManagedArrayElements(vh->m_Positions));
    float left = positions[0].x, right = left, bottom = positions[0].y, top = bottom;
    for (int i = 1; i < 4; ++i)
    {
        left = std::min(left, positions[i].x);
        right = std::max(right, positions[i].x);
        bottom = std::min(bottom, positions[i].y);
        top = std::max(top, positions[i].y);
    }
    EXPECT_NEAR(right - left, 8.0f, 0.001f);
    EXPECT_NEAR(top - bottom, 10.0f, 0.001f);
    EXPECT_NEAR(left, -99.0f, 0.001f);
    EXPECT_NEAR(top, 50.0f, 0.001f);
    VelmoEngine_UI_Text_set_text(text, nullptr, nullptr);
    VelmoEngine_UI_Text_OnPopulateMesh(text, vh, nullptr);
    EXPECT_EQ(VelmoEngine_UI_VertexHelper_get_currentVertCount(vh, nullptr), 0);
}

// A text is a layout size source: its preferred width is what a layout asks of its rectangle, and a layout element
// at priority 1 speaks over it, even with a smaller value.
TEST_F(UiTextTest, ATextsPreferredWidthTakesPartInLayoutUnderALayoutElementOfHigherPriority)
{
    Text* text = NewText();
    VelmoEngine_UI_Text_set_font(text, StaticFont(), nullptr);
    VelmoEngine_UI_Text_set_text(text, String("abcd"), nullptr);
    const float own = VelmoEngine_UI_Text_get_preferredWidth(text, nullptr);
    ASSERT_GT(own, 0.0f);
    GameObject* go = NativeOf(text)->GetGameObject();
    auto* rect = reinterpret_cast<VelmoEngine_RectTransform*>(ScriptingWrapperForObject(go->GetTransformComponent()));
    EXPECT_EQ(VelmoEngine_UI_LayoutQuery_QueryPreferredWidth(rect, nullptr), own);

    auto* element = Managed<VelmoEngine_UI_LayoutElement>(Attach(*go, "LayoutElement", "VelmoEngine.UI"));
    VelmoEngine_UI_LayoutElement_set_preferredWidth(element, own + 80.0f, nullptr);
    EXPECT_EQ(VelmoEngine_UI_LayoutQuery_QueryPreferredWidth(rect, nullptr), own + 80.0f);
    VelmoEngine_UI_LayoutElement_set_preferredWidth(element, own / 2.0f, nullptr);
    EXPECT_EQ(VelmoEngine_UI_LayoutQuery_QueryPreferredWidth(rect, nullptr), own / 2.0f) << "the higher priority wins even when smaller";
}

TEST_F(UiTextTest, ABitmapFontGetsSizeZeroInTheSettings)
{
    Text* text = NewText();
    VelmoEngine_UI_Text_set_font(text, StaticFont(), nullptr);
    VelmoEngine_UI_Text_set_fontSize(text, 16, nullptr);
    VelmoEngine_UI_Text_set_autoFitSize(text, true, nullptr);
    const VelmoEngine_TextGenerationSettings settings = VelmoEngine_UI_Text_BuildGenerationSettings(text, VelmoEngine_Vector2{50, 20}, nullptr);
    EXPECT_EQ(settings.fontSize, 0);
    EXPECT_EQ(settings.bestFitMinSize, 0);
    EXPECT_EQ(settings.bestFitMaxSize, 0);
    EXPECT_TRUE(settings.bestFit);
    EXPECT_EQ(settings.extents.x, 50.0f);
    EXPECT_EQ(settings.pivot.x, 0.5f);
    EXPECT_EQ(settings.pivot.y, 0.5f);
    // No canvas: one generator pixel per unit.
    EXPECT_EQ(VelmoEngine_UI_Text_get_pixelsPerUnit(text, nullptr), 1.0f);
}

// Emptying a text marks its vertices; the same text marks nothing.
TEST_F(UiTextTest, SettersMarkOnlyOnAChange)
{
    Text* text = NewText();
    VelmoEngine_UI_Text_set_font(text, StaticFont(), nullptr);
    auto marked = [&](auto change) {
        text->m_VerticesDirty = false;
        change();
        return text->m_VerticesDirty;
    };
    EXPECT_TRUE(marked([&] { VelmoEngine_UI_Text_set_text(text, String("Level 1"), nullptr); }));
    EXPECT_FALSE(marked([&] { VelmoEngine_UI_Text_set_text(text, String("Level 1"), nullptr); }));
    EXPECT_TRUE(marked([&] { VelmoEngine_UI_Text_set_text(text, nullptr, nullptr); }));
    EXPECT_FALSE(marked([&] { VelmoEngine_UI_Text_set_text(text, String(""), nullptr); }));
    EXPECT_TRUE(marked([&] { VelmoEngine_UI_Text_set_lineSpacing(text, 2.0f, nullptr); }));
    EXPECT_FALSE(marked([&] { VelmoEngine_UI_Text_set_lineSpacing(text, 2.0f, nullptr); }));
    EXPECT_TRUE(marked([&] { VelmoEngine_UI_Text_set_alignToGlyphBounds(text, true, nullptr); }));
}

TEST_F(UiTextTest, TheWatchFollowsTheEnabledTextsOfEachFont)
{
    VelmoEngine_Font* font = StaticFont();
    const int32_t before = VelmoEngine_UI_FontRebuildWatch_get_watchedFontCount(nullptr);
    // A text without a font is never watched.
    Text* none = NewText(10, 10, "None");
    EXPECT_EQ(VelmoEngine_UI_FontRebuildWatch_get_watchedFontCount(nullptr), before);
    Text* first = NewText(10, 10, "First");
    Text* second = NewText(10, 10, "Second");
    VelmoEngine_UI_Text_set_font(first, font, nullptr);
    VelmoEngine_UI_Text_set_font(second, font, nullptr);
    EXPECT_EQ(VelmoEngine_UI_FontRebuildWatch_get_watchedFontCount(nullptr), before + 1);
    EXPECT_TRUE(VelmoEngine_UI_FontRebuildWatch_get_isSubscribed(nullptr));
    NativeOf(first)->SetEnabled(false);
    EXPECT_EQ(VelmoEngine_UI_FontRebuildWatch_get_watchedFontCount(nullptr), before + 1);
    NativeOf(second)->SetEnabled(false);
    EXPECT_EQ(VelmoEngine_UI_FontRebuildWatch_get_watchedFontCount(nullptr), before);
    if (before == 0)
    {
        EXPECT_FALSE(VelmoEngine_UI_FontRebuildWatch_get_isSubscribed(nullptr));
    }
    VelmoEngine_UI_FontRebuildWatch_UnwatchText(none, nullptr);
    // The font setter watches a disabled text too; destroying it leaves the watch.
    VelmoEngine_UI_Text_set_font(first, StaticFont("Other"), nullptr);
    EXPECT_EQ(VelmoEngine_UI_FontRebuildWatch_get_watchedFontCount(nullptr), before + 1);
    DestroyObjectChecked(NativeOf(first), false);
    EXPECT_EQ(VelmoEngine_UI_FontRebuildWatch_get_watchedFontCount(nullptr), before);
}

// A rebuilt font texture reaches its texts through the engine's event: the next populate runs in full and the text is
// marked for the next rebuild pass.
TEST_F(UiTextTest, AFontRebuildRegeneratesItsTexts)
{
    VelmoEngine_Font* font = StaticFont();
    Text* text = NewText();
    VelmoEngine_UI_Text_set_font(text, font, nullptr);
    VelmoEngine_UI_Text_set_text(text, String("ab"), nullptr);
    VelmoEngine_UI_Text_OnPopulateMesh(text, NewVertexHelper(), nullptr);
    VelmoEngine_TextGenerator* generator = VelmoEngine_UI_Text_get_textGenerator(text, nullptr);
    ASSERT_TRUE(generator->hasGenerated);
    text->m_VerticesDirty = false;
    VelmoEngine_Font_InvokeTextureRebuilt_Internal(font, nullptr);
    EXPECT_FALSE(generator->hasGenerated);
    EXPECT_TRUE(text->m_VerticesDirty);
    // Another font's rebuild leaves it alone.
    VelmoEngine_UI_Text_OnPopulateMesh(text, NewVertexHelper(), nullptr);
    VelmoEngine_Font_InvokeTextureRebuilt_Internal(StaticFont("Other"), nullptr);
    EXPECT_TRUE(generator->hasGenerated);
}
}  // namespace game_scene_tests
