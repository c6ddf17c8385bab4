// The managed GUIStyle and GUIStyleState over their native records: cached states, copied assignments, index and
// released-record errors, the forwarded properties and the derived row height and width dependence.
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/IMGUI/Bindings/IMGUIBindings.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"

namespace
{
const bool kIMGUIBindingsInstalled = InstallIMGUIBindings();

// Line heights as the test sets them; text 6 pixels a unit and 10 high.
class FixedRenderer final : public GuiStyleRenderer
{
public:
    Texture* ResolveTexture(int32_t) override { return nullptr; }
    Vector2f ImageSize(int32_t) override { return Vector2f(); }
    Vector2f TextSize(const GUIStyle&, const GuiContent& content, float) override { return Vector2f(6.0f * float(content.text.size()), 10.0f); }
    float LineHeight(const GUIStyle&) override { return lineHeight; }
    void DrawTexture(const GuiRect&, Texture*, const ColorRGBAf&, const GUITextureBorders&) override {}
    void DrawText(const GuiRect&, const GUIStyle&, const GuiContent&, const ColorRGBAf&) override {}
    void SetClipRect(const GuiRect&) override {}
    float lineHeight = 0.0f;
};

class GUIStyleBindingsTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kIMGUIBindingsInstalled);
        ScriptingRuntimeTest::SetUp();
        SetGuiStyleRenderer(&renderer);
    }
    void TearDown() override
    {
        SetGuiStyleRenderer(nullptr);
        ScriptingRuntimeTest::TearDown();
    }
    static VelmoEngine_GUIStyle* NewStyle()
    {
        auto* style = reinterpret_cast<VelmoEngine_GUIStyle*>(ScriptingObjectNew(FindEngineClassByName("GUIStyle")));
        VelmoEngine_GUIStyle_ctor(style, nullptr);
        return style;
    }
    static GUIStyle& Record(VelmoEngine_GUIStyle* style) { return *reinterpret_cast<GUIStyle*>(style->m_Ptr); }
    FixedRenderer renderer;
};

TEST_F(GUIStyleBindingsTest, AStateIsOneCachedObjectAndAssigningCopiesValues)
{
    VelmoEngine_GUIStyle* a = NewStyle();
    VelmoEngine_GUIStyle* b = NewStyle();
    VelmoEngine_GUIStyleState* normal = VelmoEngine_GUIStyle_get_normal(a, nullptr);
    EXPECT_EQ(VelmoEngine_GUIStyle_get_normal(a, nullptr), normal);
    EXPECT_EQ(normal->m_Ptr, reinterpret_cast<intptr_t>(&Record(a).states[GUIStyle::kNormal]));
    VelmoEngine_GUIStyleState_set_textColor(VelmoEngine_GUIStyle_get_onHover(b, nullptr), VelmoEngine_Color{1, 0, 0, 1}, nullptr);
    VelmoEngine_GUIStyle_set_normal(a, VelmoEngine_GUIStyle_get_onHover(b, nullptr), nullptr);
    EXPECT_EQ(VelmoEngine_GUIStyle_get_normal(a, nullptr), normal) << "the identity stays";
    EXPECT_FLOAT_EQ(VelmoEngine_GUIStyleState_get_textColor(normal, nullptr).r, 1.0f) << "the values were copied";
    EXPECT_EQ(Raised([a] { VelmoEngine_GUIStyle_set_hover(a, nullptr, nullptr); }).rfind("NullReferenceException", 0), 0u);

    intptr_t out = 0;
    for (int32_t index : {-1, 8})
        EXPECT_EQ(Raised([a, index, &out] { VelmoEngine_GUIStyle_INTERNAL_CALL_GetStyleStatePtr(a, index, &out, nullptr); })
                      .rfind("IndexOutOfRangeException", 0),
                  0u)
            << index;
    EXPECT_EQ(Raised([] { VelmoEngine_GUIStyle_Internal_GetLineHeight(0, nullptr); }), "NullReferenceException: GetRef");
    VelmoEngine_GUIStyle_Cleanup(a, nullptr);
    EXPECT_EQ(Raised([a] { VelmoEngine_GUIStyle_get_wordWrap(a, nullptr); }), "NullReferenceException: GetRef") << "a freed style";
}

TEST_F(GUIStyleBindingsTest, PropertiesReachTheRecordAndDerivedValuesFollowThem)
{
    VelmoEngine_GUIStyle* style = NewStyle();
    VelmoEngine_GUIStyle_set_name(style, corvan::vm::NewStringFromUtf8("button"), nullptr);
    VelmoEngine_GUIStyle_set_fixedHeight(style, 0.0f, nullptr);
    VelmoEngine_GUIStyle_set_wordWrap(style, true, nullptr);
    VelmoEngine_GUIStyle_set_contentOffset(style, VelmoEngine_Vector2{3, 4}, nullptr);
    EXPECT_EQ(std::string(Record(style).name.c_str()), "button");
    EXPECT_EQ(Record(style).contentOffset[1], 4.0f);
    EXPECT_TRUE(VelmoEngine_GUIStyle_get_heightDependsOnWidth(style, nullptr));
    VelmoEngine_GUIStyle_set_fixedHeight(style, 20.0f, nullptr);
    EXPECT_FALSE(VelmoEngine_GUIStyle_get_heightDependsOnWidth(style, nullptr)) << "a fixed height";

    struct Case
    {
        float lineHeight, rowHeight;
    } const kRows[] = {{12.5f, 12.0f}, {13.5f, 14.0f}, {12.4f, 12.0f}, {0.0f, 0.0f}};
    for (const Case& c : kRows)
    {
        renderer.lineHeight = c.lineHeight;
        EXPECT_EQ(VelmoEngine_GUIStyle_get_rowHeight(style, nullptr), c.rowHeight) << c.lineHeight;
    }

    Record(style).padding = RectOffset{2, 2, 1, 1};
    Record(style).fixedHeight = 0.0f;
    auto* content = reinterpret_cast<VelmoEngine_GUIContent*>(ScriptingObjectNew(FindEngineClassByName("GUIContent")));
    VelmoEngine_GUIContent_ctor_Text(content, corvan::vm::NewStringFromUtf8("abc"), nullptr);
    const VelmoEngine_Vector2 size = VelmoEngine_GUIStyle_MeasureContent(style, content, nullptr);
    EXPECT_FLOAT_EQ(size.x, 18.0f + 4.0f);
    EXPECT_FLOAT_EQ(size.y, 10.0f + 2.0f);
}
} // namespace
