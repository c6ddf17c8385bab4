// The managed GUIStyle and GUIStyleState over their native records: cached states, copied assignments, index and
// released-record errors, the forwarded properties and the derived row height and width dependence.
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/IMGUI/Bindings/IMGUIBindings.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/Scripting/ManagedFields/GUIStyle.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/Tests/GuiTestEvent.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"

namespace
{
// This file keeps its own result, so its fixture does not depend on whether another file's static
// variables were initialized first.
const bool kStyleIMGUIBindingsInstalled = InstallIMGUIBindings();

// Line heights as the test sets them; text 6 pixels a unit and 10 high.
class FixedRenderer final : public GuiStyleRenderer
{
public:
    // No texture is ever found, so the drawing in these tests comes down to text.
    Texture* ResolveTexture(int32_t) override { return nullptr; }
    Vector2f ImageSize(int32_t) override { return Vector2f(); }
    // The width limit is ignored and nothing wraps: "abc" measures 3 x 6 = 18 by 10, whatever the
    // style.
    Vector2f TextSize(const GUIStyle&, const GuiContent& content, float) override { return Vector2f(6.0f * float(content.text.size()), 10.0f); }
    float LineHeight(const GUIStyle&) override { return lineHeight; }
    void DrawTexture(const GuiRect&, Texture*, const ColorRGBAf&, const GUITextureBorders&) override {}
    // Only the colour is kept, in the order of the calls, which lets a test compare the state
    // chosen by two draws.
    void DrawText(const GuiRect&, const GUIStyle&, const GuiContent&, const ColorRGBAf& color) override { textColors.push_back(color); }
    void SetClipRect(const GuiRect&) override {}
    float lineHeight = 0.0f;
    std::vector<ColorRGBAf> textColors;
};

class GUIStyleBindingsTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kStyleIMGUIBindingsInstalled);
        ScriptingRuntimeTest::SetUp();
        // The renderer is handed over as a plain pointer to a member of this fixture, so TearDown
        // has to clear it before the fixture is destroyed.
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
    // Gives direct access to the native record, past the managed properties. It is valid only
    // until Cleanup releases the style.
    static GUIStyle& Record(VelmoEngine_GUIStyle* style) { return *reinterpret_cast<GUIStyle*>(style->m_Ptr); }
    FixedRenderer renderer;
};

TEST_F(GUIStyleBindingsTest, AStateIsOneCachedObjectAndAssigningCopiesValues)
{
    VelmoEngine_GUIStyle* a = NewStyle();
    VelmoEngine_GUIStyle* b = NewStyle();
    VelmoEngine_GUIStyleState* normal = VelmoEngine_GUIStyle_get_normal(a, nullptr);
    EXPECT_EQ(VelmoEngine_GUIStyle_get_normal(a, nullptr), normal);
    // The state points into the style's own array of states rather than at a separate allocation,
    // so it can live no longer than the style's record.
    EXPECT_EQ(normal->m_Ptr, reinterpret_cast<intptr_t>(&Record(a).states[GUIStyle::kNormal]));
    VelmoEngine_GUIStyleState_set_textColor(VelmoEngine_GUIStyle_get_onHover(b, nullptr), VelmoEngine_Color{1, 0, 0, 1}, nullptr);
    // The assignment writes b's values into a's record. If it swapped the cached object instead,
    // the state held in normal would no longer stand for a.
    VelmoEngine_GUIStyle_set_normal(a, VelmoEngine_GUIStyle_get_onHover(b, nullptr), nullptr);
    EXPECT_EQ(VelmoEngine_GUIStyle_get_normal(a, nullptr), normal) << "the identity stays";
    EXPECT_FLOAT_EQ(VelmoEngine_GUIStyleState_get_textColor(normal, nullptr).r, 1.0f) << "the values were copied";
    EXPECT_EQ(Raised([a] { VelmoEngine_GUIStyle_set_hover(a, nullptr, nullptr); }).rfind("NullReferenceException", 0), 0u);

    intptr_t out = 0;
    // The states have the indices 0 to 7; these two values lie just outside either end.
    for (int32_t index : {-1, 8})
        EXPECT_EQ(Raised([a, index, &out] { VelmoEngine_GUIStyle_INTERNAL_CALL_GetStyleStatePtr(a, index, &out, nullptr); })
                      .rfind("IndexOutOfRangeException", 0),
                  0u)
            << index;
    // A null record is refused with the same message as a released style, before anything is read
    // from it.
    EXPECT_EQ(Raised([] { VelmoEngine_GUIStyle_Internal_GetLineHeight(0, nullptr); }), "NullReferenceException: GetRef");
    VelmoEngine_GUIStyle_Cleanup(a, nullptr);
    EXPECT_EQ(Raised([a] { VelmoEngine_GUIStyle_get_wordWrap(a, nullptr); }), "NullReferenceException: GetRef") << "a freed style";
}

TEST_F(GUIStyleBindingsTest, PropertiesReachTheRecordAndDerivedValuesFollowThem)
{
    VelmoEngine_GUIStyle* style = NewStyle();
    VelmoEngine_GUIStyle_set_name(style, corvan::vm::NewStringFromUtf8("button"), nullptr);
    // A fixed height of 0 means that none is set. Word wrap can make the height depend on the
    // width only in that case, as the 20 set further down shows.
    VelmoEngine_GUIStyle_set_fixedHeight(style, 0.0f, nullptr);
    VelmoEngine_GUIStyle_set_wordWrap(style, true, nullptr);
    VelmoEngine_GUIStyle_set_contentOffset(style, VelmoEngine_Vector2{3, 4}, nullptr);
    EXPECT_EQ(std::string(Record(style).name.c_str()), "button");
    EXPECT_EQ(Record(style).contentOffset[1], 4.0f);
    EXPECT_TRUE(VelmoEngine_GUIStyle_get_heightDependsOnWidth(style, nullptr));
    VelmoEngine_GUIStyle_set_fixedHeight(style, 20.0f, nullptr);
    EXPECT_FALSE(VelmoEngine_GUIStyle_get_heightDependsOnWidth(style, nullptr)) << "a fixed height";

    // Halves go to the even neighbour: 12.5 becomes 12 but 13.5 becomes 14, so neither rounding up
    // nor cutting off would satisfy both rows.
    struct Case
    {
        float lineHeight, rowHeight;
    } const kRows[] = {{12.5f, 12.0f}, {13.5f, 14.0f}, {12.4f, 12.0f}, {0.0f, 0.0f}};
    for (const Case& c : kRows)
    {
        // The style stays the same throughout the loop; the row height has to follow the
        // renderer's current answer.
        renderer.lineHeight = c.lineHeight;
        EXPECT_EQ(VelmoEngine_GUIStyle_get_rowHeight(style, nullptr), c.rowHeight) << c.lineHeight;
    }

    Record(style).padding = RectOffset{2, 2, 1, 1};
    // Clears the fixed height of 20 set above, so that the measured height can come from the text
    // and its padding.
    Record(style).fixedHeight = 0.0f;
    auto* content = reinterpret_cast<VelmoEngine_GUIContent*>(ScriptingObjectNew(FindEngineClassByName("GUIContent")));
    VelmoEngine_GUIContent_ctor_Text(content, corvan::vm::NewStringFromUtf8("abc"), nullptr);
    const VelmoEngine_Vector2 size = VelmoEngine_GUIStyle_MeasureContent(style, content, nullptr);
    EXPECT_FLOAT_EQ(size.x, 18.0f + 4.0f);
    EXPECT_FLOAT_EQ(size.y, 10.0f + 2.0f);
}
} // namespace

namespace
{
// A style's border, margin, padding and overflow are one cached offset each over the style's record; an assignment
// copies values; a freed style's offset raises instead of being read. Add and Remove grow and shrink a rectangle.
TEST_F(GUIStyleBindingsTest, OffsetsStandForTheStylesRecordAndGrowOrShrinkRectangles)
{
    VelmoEngine_GUIStyle* style = NewStyle();
    VelmoEngine_RectOffset* margin = VelmoEngine_GUIStyle_get_margin(style, nullptr);
    EXPECT_EQ(VelmoEngine_GUIStyle_get_margin(style, nullptr), margin);
    VelmoEngine_RectOffset_set_left(margin, 4, nullptr);
    VelmoEngine_RectOffset_set_bottom(margin, 6, nullptr);
    // The order is left, right, top, bottom. The vertical sum below is therefore 0 + 6.
    EXPECT_EQ(Record(style).margin, (RectOffset{4, 0, 0, 6}));
    EXPECT_EQ(VelmoEngine_RectOffset_get_vertical(margin, nullptr), 6);

    auto* alone = reinterpret_cast<VelmoEngine_RectOffset*>(ScriptingObjectNew(FindEngineClassByName("RectOffset")));
    VelmoEngine_RectOffset_ctor_1(alone, 1, 2, 3, 4, nullptr);
    VelmoEngine_GUIStyle_set_padding(style, alone, nullptr);
    EXPECT_EQ(Record(style).padding, (RectOffset{1, 2, 3, 4})) << "the values were copied";
    // Changing the source after the assignment shows that the style holds values of its own and no
    // link to this offset.
    VelmoEngine_RectOffset_set_left(alone, 9, nullptr);
    EXPECT_EQ(Record(style).padding.left, 1) << "the stand-alone offset stays its own";

    const VelmoEngine_Rect rect{10, 10, 100, 50};
    // The comma expression sets the left value back from 9 to 1 before handing over the
    // stand-alone offset. Both offsets then hold 1, 2, 3, 4, one in a style's record and one in
    // its own, and must give the same results.
    for (VelmoEngine_RectOffset* offset : {VelmoEngine_GUIStyle_get_padding(style, nullptr), (VelmoEngine_RectOffset_set_left(alone, 1, nullptr), alone)})
    {
        const VelmoEngine_Rect grown = VelmoEngine_RectOffset_Add(offset, rect, nullptr);
        const VelmoEngine_Rect shrunk = VelmoEngine_RectOffset_Remove(offset, rect, nullptr);
        // Adding moves the corner out by left and top and widens by both sides: 10 - 1 = 9, 10 - 3
        // = 7, 100 + 1 + 2 = 103 and 50 + 3 + 4 = 57. Removing does the reverse.
        EXPECT_EQ((std::vector<float>{grown.m_XMin, grown.m_YMin, grown.m_Width, grown.m_Height}), (std::vector<float>{9, 7, 103, 57}));
        EXPECT_EQ((std::vector<float>{shrunk.m_XMin, shrunk.m_YMin, shrunk.m_Width, shrunk.m_Height}), (std::vector<float>{11, 13, 97, 43}));
    }

    intptr_t out = 0;
    // There are four offsets, 0 to 3, so both values are just out of range.
    for (int32_t index : {-1, 4})
        EXPECT_EQ(Raised([style, index, &out] { VelmoEngine_GUIStyle_INTERNAL_CALL_GetRectOffsetPtr(style, index, &out, nullptr); })
                      .rfind("IndexOutOfRangeException", 0),
                  0u)
            << index;
    // The margin object outlives the record it points into. It has to notice the release through
    // its style, since its own address still looks usable.
    VelmoEngine_GUIStyle_Cleanup(style, nullptr);
    EXPECT_EQ(Raised([margin] { VelmoEngine_RectOffset_get_left(margin, nullptr); }), "NullReferenceException: GetRef") << "a freed style";
}
} // namespace

namespace
{
// A grid of 5 buttons 2 a row has 3 rows, the last holding one button at the row start; the gaps are the larger
// facing margins; x and width land on whole pixels. A point outside every button picks the nearest, ties the lower.
TEST_F(GUIStyleBindingsTest, GridButtonsLieRowByRowAndAPointOutsidePicksTheNearest)
{
    VelmoEngine_GUIStyle* style = NewStyle();
    VelmoEngine_GUIStyle* first = NewStyle();
    VelmoEngine_GUIStyle* middle = NewStyle();
    VelmoEngine_GUIStyle* last = NewStyle();
    // A gap between neighbours is the larger of the left one's right margin and the right one's
    // left margin. First to middle gives max(4, 6) = 6, middle to middle max(3, 6) = 6, middle to
    // last max(3, 5) = 5 and first to last max(4, 5) = 5.
    Record(first).margin = RectOffset{0, 4, 0, 0};
    Record(middle).margin = RectOffset{6, 3, 0, 0};
    Record(last).margin = RectOffset{5, 0, 0, 0};
    Record(style).margin = RectOffset{0, 0, 2, 3};
    // A single button has no neighbour and so no gap. Two take the first to last gap directly, and
    // four add up all three kinds.
    EXPECT_EQ(VelmoEngine_GUI_RowSpacingTotal(1, first, middle, last, nullptr), 0);
    EXPECT_EQ(VelmoEngine_GUI_RowSpacingTotal(2, first, middle, last, nullptr), 5);
    EXPECT_EQ(VelmoEngine_GUI_RowSpacingTotal(4, first, middle, last, nullptr), 6 + 6 + 5);

    // The width of 40.5 is chosen to make the rounding show. The first button ends at 50.5,
    // rounded to 50; the next starts at 50 + 6 = 56 and ends at 96.5, rounded to 96, so both come
    // out 40 wide.
    ManagedArrayHeader* rects = VelmoEngine_GUI_GridButtonRects(VelmoEngine_Rect{10, 20, 100, 60}, 5, 2, 40.5f, 10, style, first, middle,
                                                                 last, false, nullptr);
    ASSERT_EQ(corvan::vm::ArrayLength(rects), 5u);
    auto at = [rects](int32_t i) {
        const VelmoEngine_Rect r = corvan::vm::LoadArrayElement<VelmoEngine_Rect>(rects, i);
        return std::vector<float>{r.m_XMin, r.m_YMin, r.m_Width, r.m_Height};
    };
    EXPECT_EQ(at(0), (std::vector<float>{10, 20, 40, 10})) << "50.5 rounds to 50 (halves to even)";
    EXPECT_EQ(at(1), (std::vector<float>{56, 20, 40, 10})) << "the gap is max(4, 6); 96.5 rounds to 96";
    // The second row starts at 20 + 10 + 3 = 33. The gap is 6 here as well, from two middle
    // styles, and not the 5 that a last style would give.
    EXPECT_EQ(at(3), (std::vector<float>{56, 33, 40, 10}));
    EXPECT_EQ(at(2), (std::vector<float>{10, 33, 40, 10})) << "the row gap is max(2, 3)";
    EXPECT_EQ(at(4), (std::vector<float>{10, 46, 40, 10})) << "the third row holds the fifth button at its start";
    EXPECT_EQ(corvan::vm::ArrayLength(VelmoEngine_GUI_GridButtonRects(VelmoEngine_Rect{0, 0, 10, 10}, 3, 0, 5, 5, style, first, middle,
                                                                      last, false, nullptr)),
              3u)
        << "no row width divides by zero";

    // The point (53, 25) is 3 away from both button 0, ending at 50, and button 1, starting at 56;
    // (10, 31.5) is 1.5 away from buttons 0 and 2. Both ties go to 0. For (200, 50) buttons 1 and
    // 3 are equally far in x, and 3 is nearer in y, 7 against 20.
    const struct
    {
        float x, y;
        bool nearest;
        int32_t index;
    } cases[] = {{60, 25, false, 1}, {0, 0, false, -1}, {0, 0, true, 0}, {53, 25, true, 0}, {200, 50, true, 3}, {10, 31.5f, true, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(VelmoEngine_GUI_GridButtonAt(rects, VelmoEngine_Vector2{c.x, c.y}, c.nearest, nullptr), c.index)
            << c.x << "," << c.y << (c.nearest ? " nearest" : "");
    // Without buttons there is no nearest one, so the answer is -1 even when the nearest is asked
    // for.
    ManagedArrayHeader* none = corvan::vm::NewVectorOf(FindEngineClassByName("Rect"), 0);
    EXPECT_EQ(VelmoEngine_GUI_GridButtonAt(none, VelmoEngine_Vector2{0, 0}, true, nullptr), -1);
}
} // namespace

namespace
{
// The size a control takes: whole pixels of content plus padding on each axis, a fixed size where one is set.
TEST_F(GUIStyleBindingsTest, ScreenSizeIsTheContentAndPaddingRoundedUpOrTheFixedSize)
{
    VelmoEngine_GUIStyle* style = NewStyle();
    Record(style).padding = RectOffset{2, 2, 1, 1};
    // The padding adds 4 across and 2 down: 10.2 + 4 = 14.2 is rounded up to 15, and empty content
    // still takes 4 by 2. A fixed size of 0 means none is set; a set one replaces its own axis
    // only and is not rounded, as 12.5 shows.
    const struct
    {
        float fixedWidth, fixedHeight, contentX, contentY, x, y;
    } cases[] = {{0, 0, 10.2f, 5, 15, 7}, {0, 0, 0, 0, 4, 2}, {30, 0, 10.2f, 5, 30, 7}, {0, 12.5f, 10.2f, 5.1f, 15, 12.5f}};
    for (const auto& c : cases)
    {
        Record(style).fixedWidth = c.fixedWidth;
        Record(style).fixedHeight = c.fixedHeight;
        const VelmoEngine_Vector2 size = VelmoEngine_GUIStyle_ScreenSizeFor(style, VelmoEngine_Vector2{c.contentX, c.contentY}, nullptr);
        EXPECT_EQ((std::vector<float>{size.x, size.y}), (std::vector<float>{c.x, c.y})) << c.contentX << "x" << c.contentY;
    }
    VelmoEngine_GUIStyle_Cleanup(style, nullptr);
    EXPECT_EQ(Raised([style] { VelmoEngine_GUIStyle_ScreenSizeFor(style, VelmoEngine_Vector2{1, 1}, nullptr); }), "NullReferenceException: GetRef")
        << "a freed style";
}

// A prefix label draws as the control of the same id does, through its own registered call; a freed style raises.
TEST_F(GUIStyleBindingsTest, APrefixLabelDrawsAsItsControlWould)
{
    // This fixture does not create the GUI states, so the test does it and has to destroy them
    // itself.
    CreateGuiStates();
    VelmoEngine_GUIStyle* style = NewStyle();
    Record(style).states[GUIStyle::kNormal].textColor = ColorRGBAf(0, 0, 1, 1);
    auto* content = reinterpret_cast<VelmoEngine_GUIContent*>(ScriptingObjectNew(FindEngineClassByName("GUIContent")));
    VelmoEngine_GUIContent_ctor_Text(content, corvan::vm::NewStringFromUtf8("Name"), nullptr);
    const VelmoEngine_Rect rect{10, 10, 100, 20};

    GuiDisplayState* state = GetGuiDisplayState(0);
    GuiControlIdList ids;
    // A repaint is the event on which the controls draw, so the recorded colours depend on it.
    SetTestEvent(*state, kGuiRepaint, 20, 15);
    state->BeginOnGUI(ids);
    VelmoEngine_GUIUtility_BeginGUI(0, 0, 0, nullptr);
    // The outcome is kept in a string and checked only after the pass is closed and the states are
    // destroyed, so a failed ASSERT cannot skip that clean-up.
    const std::string raised = Raised([&] {
        // The control is drawn before the label, which makes its colour entry 0 and the label's
        // entry 1 in the checks below.
        VelmoEngine_GUIStyle_DrawControl(style, rect, content, 5, false, nullptr);
        VelmoEngine_GUIStyle_DrawPrefixLabel(style, rect, content, 5, false, nullptr);
    });
    // Released while the pass is still open, so the next call can fail only because of the style.
    VelmoEngine_GUIStyle_Cleanup(style, nullptr);
    const std::string freed = Raised([&] { VelmoEngine_GUIStyle_DrawPrefixLabel(style, rect, content, 5, false, nullptr); });
    state->EndOnGUI();
    DestroyGuiStates();
    EXPECT_EQ(raised, "");
    EXPECT_EQ(freed, "NullReferenceException: GetRef");
    // The count of exactly two also shows that the call with the freed style drew nothing, and it
    // guards the two indexed reads that follow.
    ASSERT_EQ(renderer.textColors.size(), 2u) << "the label's text was drawn";
    EXPECT_EQ(renderer.textColors[1], renderer.textColors[0]) << "the same state as the control";
    EXPECT_EQ(renderer.textColors[1], ColorRGBAf(0, 0, 1, 1));
}
} // namespace
