// Automatic layout's items and stacks: hints narrowing sizes, margins collapsing along a stack (spacers keep the
// collapse), unstyled stacks passing margins up, the space shared by one factor and by stretch weights on whole
// pixels, and replay past the recorded entries.
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/IMGUI/Bindings/IMGUIBindings.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/Scripting/ManagedFields/GUIStyle.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>

namespace
{
// Builds managed layout items and stacks by hand through the generated bindings, runs the layout
// passes on them and compares the stored sizes and rects with worked numbers. A tree is measured
// and placed across before it is measured and placed down, because each placing reads what
// measuring stored and a wrapped text's height depends on its placed width. The fixture's static
// helpers make the styles, hints, items and stacks the tests combine. A derived fixture adds a
// renderer with fixed text metrics, shared with the GUI code through a global pointer while a test
// runs.
const bool kGUILayoutItemsIMGUIBindingsInstalled = InstallIMGUIBindings();

using HintValue = std::variant<float, int32_t>;

// The helpers are static, so lambdas without a capture can call them too, as the check of an item
// with empty hints does.
class GUILayoutItemsTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        // The bindings are installed once, when the constant above is initialised; a failed
        // install ends this method before the base fixture's setup.
        ASSERT_TRUE(kGUILayoutItemsIMGUIBindingsInstalled);
        ScriptingRuntimeTest::SetUp();
    }
    // Offsets are given in the order left, right, top, bottom: a padding of {2, 3, 4, 5} adds 5 to
    // the width and 9 to the height.
    static VelmoEngine_GUIStyle* NewStyle(RectOffset margin = {}, RectOffset padding = {})
    {
        // Allocating does not construct: the constructor is called by hand, and m_Ptr is read only
        // after it.
        auto* style = reinterpret_cast<VelmoEngine_GUIStyle*>(ScriptingObjectNew(FindEngineClassByName("GUIStyle")));
        VelmoEngine_GUIStyle_ctor(style, nullptr);
        // A reference to the style's native record, so margin and padding are written straight
        // into it without going through managed setters.
        auto& record = *reinterpret_cast<GUIStyle*>(style->m_Ptr);
        record.margin = margin;
        record.padding = padding;
        // Children here stretch only where a test says so.
        VelmoEngine_GUIStyle_set_stretchWidth(style, false, nullptr);
        VelmoEngine_GUIStyle_set_stretchHeight(style, false, nullptr);
        return style;
    }
    // Makes a managed array of hints in list order, which matters because a later hint can
    // override an earlier one. The C++ type of each value picks the box: 40.0f becomes a Single
    // and int32_t(7) an Int32, and a hint of the wrong type raises when it is applied.
    static ManagedArrayHeader* Hints(std::initializer_list<std::pair<int32_t, HintValue>> hints)
    {
        ManagedArrayHeader* array = corvan::vm::CodegenNewVector(EmbedApiArrayClassOf(FindEngineClassByName("GUILayoutHint"), 1), int64_t(hints.size()));
        int32_t at = 0;
        for (const auto& [kind, value] : hints)
        {
            // Elements of an initializer list are const; the copy gives the boxing call a pointer
            // to a mutable value.
            HintValue copy = value;
            CorvanObject* boxed = std::holds_alternative<float>(copy)
                                      ? corvan::vm::BoxValue(corvan::vm::CoreClasses().single_class, &std::get<float>(copy))
                                      : corvan::vm::BoxValue(corvan::vm::CoreClasses().int32_class, &std::get<int32_t>(copy));
            auto* hint = reinterpret_cast<VelmoEngine_GUILayoutHint*>(ScriptingObjectNew(FindEngineClassByName("GUILayoutHint")));
            VelmoEngine_GUILayoutHint_ctor(hint, VelmoEngine_GUILayoutHintKind(kind), boxed, nullptr);
            corvan::vm::StoreArrayReference(array, at++, &hint->object);
        }
        return array;
    }
    // Null hints choose the constructor that takes sizes only. An empty array is not null and
    // still goes through the hints constructor, which treats a null style differently.
    static VelmoEngine_GUILayoutItem* NewItem(float minW, float maxW, float minH, float maxH, VelmoEngine_GUIStyle* style, ManagedArrayHeader* hints = nullptr)
    {
        auto* item = reinterpret_cast<VelmoEngine_GUILayoutItem*>(ScriptingObjectNew(FindEngineClassByName("GUILayoutItem")));
        if (hints != nullptr)
            VelmoEngine_GUILayoutItem_ctor_Hints(item, minW, maxW, minH, maxH, style, hints, nullptr);
        else
            VelmoEngine_GUILayoutItem_ctor_Sizes(item, minW, maxW, minH, maxH, style, nullptr);
        return item;
    }
    // Without a style the stack keeps the one its constructor gave it. Tests of margins passed up
    // to the parent rely on this, so the setter is called only when a style is given.
    static VelmoEngine_GUILayoutStack* NewStack(bool vertical, VelmoEngine_GUIStyle* style = nullptr)
    {
        auto* stack = reinterpret_cast<VelmoEngine_GUILayoutStack*>(ScriptingObjectNew(FindEngineClassByName("GUILayoutStack")));
        VelmoEngine_GUILayoutStack_ctor(stack, nullptr);
        stack->vertical = vertical;
        if (style != nullptr)
            VelmoEngine_GUILayoutItem_set_style(Base(stack), style, nullptr);
        return stack;
    }
    // The same object seen as its base item, not a copy: sizes written through either pointer show
    // in the other.
    static VelmoEngine_GUILayoutItem* Base(VelmoEngine_GUILayoutStack* stack) { return corvan::vm::AsBase<VelmoEngine_GUILayoutItem>(stack); }
    static void Add(VelmoEngine_GUILayoutStack* stack, VelmoEngine_GUILayoutItem* item) { VelmoEngine_GUILayoutStack_Append(stack, item, nullptr); }
    // Min and max are equal, so the width is fixed, and the height is 0. Only the utility's spacer
    // style tells it from an ordinary item.
    static VelmoEngine_GUILayoutItem* Spacer(float width)
    {
        return NewItem(width, width, 0, 0, VelmoEngine_GUILayoutUtility_get_spacerStyle(nullptr));
    }
    // The list is read through the getter for lists of Object and the result is cast back
    // unchecked. Spacers count as entries, so the child after one spacer has index 2.
    static VelmoEngine_GUILayoutItem* ItemAtForTest(VelmoEngine_GUILayoutStack* stack, int32_t index)
    {
        return reinterpret_cast<VelmoEngine_GUILayoutItem*>(System_Collections_Generic_List_1_Object_get_Item(
            reinterpret_cast<System_Collections_Generic_List_1_Object*>(stack->items), index, nullptr));
    }
    // Measuring comes first because placing shares out the width using the min and max sums that
    // measuring leaves in the stack. The virtual calls reach the overrides of derived items.
    static void LayOutAcross(VelmoEngine_GUILayoutStack* stack, float width)
    {
        VelmoEngine_GUILayoutItem_MeasureWidth_Virtual(Base(stack));
        VelmoEngine_GUILayoutItem_PlaceHorizontally_Virtual(Base(stack), 0.0f, width);
    }
};

// Each row starts from an item 10 to 100 wide and 5 to 50 high with both stretch weights at 1, so
// a changed number is the work of that row's hints.
TEST_F(GUILayoutItemsTest, HintsNarrowTheSizesInArrayOrder)
{
    // As the rows show, kinds 0 and 1 fix width and height, 2 and 3 bound the width below and
    // above, 5 bounds the height above, and 6 and 7 set the stretch weights. A lower bound of 120
    // over a max of 100 lifts the max to 120 and keeps the weight; a fixed size or an upper bound
    // clears the weight to 0.
    struct Case
    {
        // The lists' backing arrays live as long as the table only because they are written inside
        // its own initializer; a list built elsewhere and copied in would dangle.
        std::initializer_list<std::pair<int32_t, HintValue>> hints;
        float minW, maxW, minH, maxH;
        int32_t stretchW, stretchH;
    } const kCases[] = {
        {{{0, 40.0f}}, 40, 40, 5, 50, 0, 1},
        {{{1, 30.0f}}, 10, 100, 30, 30, 1, 0},
        {{{2, 120.0f}}, 120, 120, 5, 50, 1, 1},
        {{{2, 60.0f}, {3, 20.0f}}, 20, 20, 5, 50, 0, 1},  // at most below an earlier at least lowers the min
        {{{5, 3.0f}}, 10, 100, 3, 3, 1, 0},
        {{{6, int32_t(7)}, {7, int32_t(0)}}, 10, 100, 5, 50, 7, 0},
        {{{9, 1.0f}, {13, int32_t(4)}, {99, int32_t(1)}}, 10, 100, 5, 50, 1, 1},  // unnamed, spacing and unknown kinds
    };
    // NewStyle turns stretching off; it is turned on again here so that a 0 in the table can only
    // come from a hint.
    VelmoEngine_GUIStyle* stretching = NewStyle();
    VelmoEngine_GUIStyle_set_stretchWidth(stretching, true, nullptr);
    VelmoEngine_GUIStyle_set_stretchHeight(stretching, true, nullptr);
    int32_t row = 0;
    for (const Case& c : kCases)
    {
        VelmoEngine_GUILayoutItem* item = NewItem(10, 100, 5, 50, stretching, Hints(c.hints));
        EXPECT_EQ(item->minWidth, c.minW) << row;
        EXPECT_EQ(item->maxWidth, c.maxW) << row;
        EXPECT_EQ(item->minHeight, c.minH) << row;
        EXPECT_EQ(item->maxHeight, c.maxH) << row;
        EXPECT_EQ(item->stretchWidth, c.stretchW) << row;
        EXPECT_EQ(item->stretchHeight, c.stretchH) << row;
        ++row;
    }

    VelmoEngine_GUILayoutItem* item = NewItem(10, 100, 5, 50, stretching);
    // Kind 1 expects a boxed float. The boxed 3 is not converted to 3.0 but fails the cast, after
    // the width hint before it has taken effect; nothing is rolled back.
    ManagedArrayHeader* wrongType = Hints({{0, 40.0f}, {1, int32_t(3)}});
    // Searching backwards from position 0 can only match at the start, so a result of 0 means that
    // the text begins with the exception's name.
    EXPECT_EQ(Raised([&] { VelmoEngine_GUILayoutItem_ApplyHints_Virtual(item, wrongType); }).rfind("InvalidCastException", 0), 0u);
    EXPECT_EQ(item->minWidth, 40.0f) << "the hint before the bad one was applied";
    EXPECT_EQ(NewItem(0, 0, 0, 0, nullptr)->m_Style, VelmoEngine_GUIStyle_get_blank(nullptr)) << "no style is the blank style";
    // The array is empty but not null, so the hints constructor runs, and unlike the sizes
    // constructor it does not replace a null style with the blank one.
    EXPECT_EQ(Raised([] { NewItem(0, 0, 0, 0, nullptr, Hints({})); }).rfind("NullReferenceException", 0), 0u);
}

// Two children whose facing margins are 4 and 6 stand 6 apart (plus spacing); a spacer between them adds its width
// and keeps the collapse.
TEST_F(GUILayoutItemsTest, FacingMarginsCollapseToTheLargerOneAcrossSpacers)
{
    for (bool withSpacer : {false, true})
    {
        VelmoEngine_GUILayoutStack* row = NewStack(false);
        // Spacing is added on top of the collapsed margin, not merged with it.
        row->spacing = 2.0f;
        Add(row, NewItem(30, 30, 10, 10, NewStyle({1, 4, 0, 0})));
        if (withSpacer)
            Add(row, Spacer(5));
        Add(row, NewItem(20, 20, 10, 10, NewStyle({6, 3, 0, 0})));
        LayOutAcross(row, 100);
        // Without the spacer 6 + 2 = 8, so the row needs 30 + 8 + 20 = 58; with it 6 + 2 + 5 = 13
        // and the row needs 63. The facing margin of 4 never adds to the 6.
        const float gap = 6.0f + 2.0f + (withSpacer ? 5.0f : 0.0f);
        EXPECT_EQ(row->childrenMinWidth, 30 + gap + 20) << withSpacer;
        // The last child stands at 30 + 2 + 6 = 38 without the spacer, and at 30 + 2 + 5 + 2 + 6 =
        // 45 with it.
        VelmoEngine_GUILayoutItem* last = ItemAtForTest(row, withSpacer ? 2 : 1);
        // Placing puts the spacing after every child, the spacer's included, where measuring counts it once a child.
        EXPECT_EQ(last->rect.m_XMin, 30 + gap + (withSpacer ? 2.0f : 0.0f)) << withSpacer;
        // An unstyled row passes its outer margins up to its parent instead of padding.
        EXPECT_EQ(VelmoEngine_RectOffset_get_left(row->collapsedMargin, nullptr), 1);
        // The outer margins are the first child's left 1 and the last child's right 3; the row's
        // own min width does not include them.
        EXPECT_EQ(VelmoEngine_RectOffset_get_right(row->collapsedMargin, nullptr), 3);
        EXPECT_EQ(row->minWidth, 30 + gap + 20);
    }
}
// Space between the children's min and max sums is shared by one factor; beyond the max it goes only to stretching
// children by weight; positions and sizes are rounded half to even while the running position keeps the fractions.
TEST_F(GUILayoutItemsTest, SpaceIsSharedByOneFactorThenByStretchWeightsOnWholePixels)
{
    struct Child
    {
        float min, max;
        int32_t stretch;
    };
    struct Case
    {
        std::initializer_list<Child> children;
        float width;
        // In the fifth case the running position goes 0, 2.5, 5 and rounds to 0, 2, 5, while each
        // 2.5 width rounds to 2, leaving an empty pixel before the last child. In the sixth, 3.5
        // rounds to 4 and 5.5 to 6.
        std::initializer_list<std::pair<float, float>> placed;  // x, width
    } const kCases[] = {
        {{{10, 30, 0}, {20, 40, 0}}, 50, {{0, 20}, {20, 30}}},
        {{{10, 30, 0}, {20, 40, 0}}, 20, {{0, 10}, {10, 20}}},   // below the min sum: every child at its min
        {{{10, 30, 0}, {20, 40, 0}}, 110, {{0, 30}, {30, 40}}},  // nothing stretches: the rest stays empty
        {{{10, 30, 1}, {20, 40, 3}}, 110, {{0, 40}, {40, 70}}},
        {{{2.5f, 2.5f, 0}, {2.5f, 2.5f, 0}, {1, 1, 0}}, 6, {{0, 2}, {2, 2}, {5, 1}}},
        {{{3.5f, 3.5f, 0}, {2, 2, 0}, {1, 1, 0}}, 7, {{0, 4}, {4, 2}, {6, 1}}},
    };
    int32_t row = 0;
    for (const Case& c : kCases)
    {
        VelmoEngine_GUILayoutStack* stack = NewStack(false);
        for (const Child& child : c.children)
        {
            VelmoEngine_GUILayoutItem* item = NewItem(child.min, child.max, 10, 10, nullptr);
            // A null style becomes the blank style, which stretches across, so the weight is
            // overwritten after construction, for the zero weights as well.
            item->stretchWidth = child.stretch;
            Add(stack, item);
        }
        LayOutAcross(stack, c.width);
        int32_t at = 0;
        for (const auto& [x, width] : c.placed)
        {
            const VelmoEngine_Rect rect = ItemAtForTest(stack, at)->rect;
            EXPECT_EQ(rect.m_XMin, x) << "case " << row << " child " << at;
            EXPECT_EQ(rect.m_Width, width) << "case " << row << " child " << at;
            ++at;
        }
        ++row;
    }
}

// An unstyled stack without hints hands its children's outer margins up and pads nothing; a height hint makes the
// width pass pad with the larger of padding and margin instead. A column's children fill its width unless capped.
TEST_F(GUILayoutItemsTest, UnstyledStacksPassMarginsUpUnlessHinted)
{
    for (bool hinted : {false, true})
    {
        VelmoEngine_GUILayoutStack* row = NewStack(false);
        // The hint has to be in place before the width is measured, since measuring decides
        // whether margins go up to the parent or become padding.
        if (hinted)
            VelmoEngine_GUILayoutItem_ApplyHints_Virtual(Base(row), Hints({{1, 12.0f}}));
        Add(row, NewItem(30, 30, 10, 10, NewStyle({3, 0, 0, 0})));
        Add(row, NewItem(20, 20, 10, 10, NewStyle({0, 5, 0, 0})));
        VelmoEngine_GUILayoutItem_MeasureWidth_Virtual(Base(row));
        // The children need 30 + 20 = 50. With the hint, the outer margins 3 and 5 exceed the zero
        // padding and are added to make 58, and the margins passed up drop to 0 so that they are
        // not counted twice.
        EXPECT_EQ(row->minWidth, hinted ? 58.0f : 50.0f) << hinted;
        EXPECT_EQ(VelmoEngine_RectOffset_get_left(row->collapsedMargin, nullptr), hinted ? 0 : 3) << hinted;
        EXPECT_EQ(VelmoEngine_RectOffset_get_right(row->collapsedMargin, nullptr), hinted ? 0 : 5) << hinted;
    }

    VelmoEngine_GUILayoutStack* column = NewStack(true);
    // The two children differ only in their stretch weight; both have a max of 20 and the same
    // margins.
    VelmoEngine_GUILayoutItem* stretching = NewItem(10, 20, 10, 10, NewStyle({2, 4, 0, 0}));
    stretching->stretchWidth = 1;
    VelmoEngine_GUILayoutItem* capped = NewItem(10, 20, 10, 10, NewStyle({2, 4, 0, 0}));
    Add(column, stretching);
    Add(column, capped);
    LayOutAcross(column, 100);
    EXPECT_EQ(VelmoEngine_RectOffset_get_left(column->collapsedMargin, nullptr), 2);
    EXPECT_EQ(stretching->rect.m_XMin, 0.0f) << "the column's own left margin is outside it";
    // The column's collapsed margins, 2 + 4, widen the 100 it was given, and the child's own 2 + 4
    // are taken off again. They cancel here because both children have the same margins.
    EXPECT_EQ(stretching->rect.m_Width, 100.0f + 6.0f - 6.0f);
    EXPECT_EQ(capped->rect.m_Width, 20.0f) << "a child that does not stretch stops at its max";
}

// With no children to sum, min and max are both the padding alone: 2 + 3 across and 4 + 5 down.
TEST_F(GUILayoutItemsTest, AnEmptyStackMeasuresToItsPaddingAndPlacesOnlyItself)
{
    VelmoEngine_GUILayoutStack* stack = NewStack(true, NewStyle({}, {2, 3, 4, 5}));
    VelmoEngine_GUILayoutItem_MeasureWidth_Virtual(Base(stack));
    VelmoEngine_GUILayoutItem_MeasureHeight_Virtual(Base(stack));
    EXPECT_EQ(stack->minWidth, 5.0f);
    EXPECT_EQ(stack->maxWidth, 5.0f);
    EXPECT_EQ(stack->minHeight, 9.0f);
    EXPECT_EQ(stack->maxHeight, 9.0f);
    // Placing must cope with an empty list, and the stack takes the 20 it is given although its
    // measured max is 9.
    VelmoEngine_GUILayoutItem_PlaceVertically_Virtual(Base(stack), 7.0f, 20.0f);
    EXPECT_EQ(stack->rect.m_YMin, 7.0f);
    EXPECT_EQ(stack->rect.m_Height, 20.0f);
}

// Taking the next entry hands children back in the order they were added and moves the cursor on
// by one.
TEST_F(GUILayoutItemsTest, ReplayPastTheRecordedEntriesRaisesAndLeavesTheCursor)
{
    VelmoEngine_GUILayoutStack* stack = NewStack(true);
    VelmoEngine_GUILayoutItem* item = NewItem(1, 1, 1, 1, nullptr);
    Add(stack, item);
    EXPECT_EQ(VelmoEngine_GUILayoutStack_TakeNext(stack, nullptr), item);
    const std::string raised = Raised([stack] { VelmoEngine_GUILayoutStack_TakeNext(stack, nullptr); });
    EXPECT_EQ(raised.rfind("ArgumentException: ", 0), 0u) << raised;
    // The message gives the zero-based position asked for and the number of entries recorded, both
    // 1 here.
    EXPECT_NE(raised.find(" 1 of a stack holding 1 "), std::string::npos) << raised;
    // A failed take must not move the cursor, or a repeated call would report a different
    // position.
    EXPECT_EQ(stack->cursor, 1);
    // Rewinding resets only the cursor; the recorded entry is still there and is handed out again.
    VelmoEngine_GUILayoutStack_Rewind(stack, nullptr);
    EXPECT_EQ(VelmoEngine_GUILayoutStack_TakeNext(stack, nullptr), item);
}
// A scroll area asks its parent for at most 32 pixels of width, keeps its content's own sizes, and shows a horizontal
// bar (taking its height from the view) when the content's min width does not fit.
TEST_F(GUILayoutItemsTest, AScrollStackAsksForLittleAndShowsABarWhenItsContentDoesNotFit)
{
    // At 100 wide the content's 150 does not fit, so the bar shows and the view is widened to 150.
    // At 200 it fits: the view takes all 200 while the content, which does not stretch, stays at
    // 150.
    struct Case
    {
        float parentWidth;
        bool bar;
        float viewWidth, viewHeight, contentWidth;
    } const kCases[] = {{100, true, 150, 40, 150}, {200, false, 200, 40, 150}};
    for (const Case& c : kCases)
    {
        VelmoEngine_GUIStyle* horizontalBar = NewStyle({0, 0, 2, 0});
        // With its top margin of 2, the shown bar takes 8 + 2 = 10 pixels from the view's height.
        VelmoEngine_GUIStyle_set_fixedHeight(horizontalBar, 8.0f, nullptr);
        auto* scroll = reinterpret_cast<VelmoEngine_GUIScrollStack*>(ScriptingObjectNew(FindEngineClassByName("GUIScrollStack")));
        VelmoEngine_GUIScrollStack_ctor(scroll, nullptr);
        scroll->horizontalBarStyle = horizontalBar;
        scroll->verticalBarStyle = NewStyle();
        auto* scrollItem = corvan::vm::AsBase<VelmoEngine_GUILayoutItem>(scroll);
        // Both weights are set so that the area fills its parent and its rect equals the size the
        // parent was given.
        scrollItem->stretchWidth = scrollItem->stretchHeight = 1;
        VelmoEngine_GUILayoutItem* content = NewItem(150, 150, 40, 40, NewStyle());
        Add(corvan::vm::AsBase<VelmoEngine_GUILayoutStack>(scroll), content);
        VelmoEngine_GUILayoutStack* parent = NewStack(true);
        Add(parent, scrollItem);

        // The four passes run in this order because placing across decides whether the bar shows,
        // and placing down needs that to know the height left for the view.
        VelmoEngine_GUILayoutItem_MeasureWidth_Virtual(Base(parent));
        // The content's 150 is cut to 32 in what the area asks of its parent; the full 150 is kept
        // apart in contentMinWidth for the bar decision.
        EXPECT_EQ(scrollItem->minWidth, 32.0f) << c.parentWidth;
        EXPECT_EQ(parent->minWidth, 32.0f) << "the parent needs only what the area asks for";
        VelmoEngine_GUILayoutItem_PlaceHorizontally_Virtual(Base(parent), 0.0f, c.parentWidth);
        EXPECT_EQ(scroll->contentMinWidth, 150.0f);
        EXPECT_EQ(scroll->showHorizontalBar, c.bar) << c.parentWidth;
        EXPECT_EQ(scroll->viewWidth, c.viewWidth) << c.parentWidth;
        EXPECT_EQ(scrollItem->rect.m_Width, c.parentWidth) << "the area keeps the width it was given";
        EXPECT_EQ(content->rect.m_Width, c.contentWidth) << c.parentWidth;

        VelmoEngine_GUILayoutItem_MeasureHeight_Virtual(Base(parent));
        EXPECT_EQ(scroll->contentMinHeight, 40.0f);
        // 45 lies between the content's 40 and the 50 that content and bar need together, so only
        // the bar changes the result: 45 - 10 = 35 falls short and the view is held at 40.
        VelmoEngine_GUILayoutItem_PlaceVertically_Virtual(Base(parent), 0.0f, 45.0f);
        EXPECT_EQ(scroll->viewHeight, c.bar ? 40.0f : 45.0f) << "45 less the bar's 8 + 2 is too low for the content";
        EXPECT_EQ(scrollItem->rect.m_Height, 45.0f);
    }
}

// 6 pixels a unit; wrapped at a width, as many 10-pixel lines as the text needs.
class WrappingRenderer final : public GuiStyleRenderer
{
public:
    // The tests only measure, so there are no textures, images have no size and the drawing calls
    // do nothing; sizes come from the text alone.
    Texture* ResolveTexture(int32_t) override { return nullptr; }
    Vector2f ImageSize(int32_t) override { return Vector2f(); }
    Vector2f TextSize(const GUIStyle&, const GuiContent& content, float wrapWidth) override
    {
        const float oneLine = 6.0f * float(content.text.size());
        // A wrap width of zero or less means no wrapping: the text is one line however long it is.
        if (wrapWidth <= 0.0f || oneLine <= wrapWidth)
            return Vector2f(oneLine, 10.0f);
        // Wrapped text reports the whole wrap width, not its longest line. For 120 pixels of text,
        // 60 gives 2 lines, 90 gives 2 (1.33 rounded up) and 32 gives 4 (3.75 rounded up).
        return Vector2f(wrapWidth, 10.0f * std::ceil(oneLine / wrapWidth));
    }
    float LineHeight(const GUIStyle&) override { return 10.0f; }
    void DrawTexture(const GuiRect&, Texture*, const ColorRGBAf&, const GUITextureBorders&) override {}
    void DrawText(const GuiRect&, const GUIStyle&, const GuiContent&, const ColorRGBAf&) override {}
    void SetClipRect(const GuiRect&) override {}
};

// Adds text metrics to the base fixture, so that items can be measured from their content and
// expected sizes follow from the text's length.
class GUIWrappedTextItemTest : public GUILayoutItemsTest
{
protected:
    void SetUp() override
    {
        GUILayoutItemsTest::SetUp();
        SetGuiStyleRenderer(&m_Renderer);
    }
    void TearDown() override
    {
        // The global pointer refers to a member of this fixture, so it is cleared before the
        // fixture is destroyed.
        SetGuiStyleRenderer(nullptr);
        GUILayoutItemsTest::TearDown();
    }
    static VelmoEngine_GUIContent* Content(const char* text)
    {
        auto* content = reinterpret_cast<VelmoEngine_GUIContent*>(ScriptingObjectNew(FindEngineClassByName("GUIContent")));
        VelmoEngine_GUIContent_ctor_Text(content, corvan::vm::NewStringFromUtf8(text), nullptr);
        return content;
    }
    // The hints may be null. The result is the base view of the item, and callers that need the
    // wrapped item's own fields cast it back.
    static VelmoEngine_GUILayoutItem* Wrapped(VelmoEngine_GUIStyle* style, VelmoEngine_GUIContent* content, ManagedArrayHeader* hints)
    {
        auto* item = reinterpret_cast<VelmoEngine_GUIWrappedTextItem*>(ScriptingObjectNew(FindEngineClassByName("GUIWrappedTextItem")));
        VelmoEngine_GUIWrappedTextItem_ctor(item, style, content, hints, nullptr);
        return corvan::vm::AsBase<VelmoEngine_GUILayoutItem>(item);
    }
    WrappingRenderer m_Renderer;
};

// Twenty units wrap: 32 to 120 wide across a column, then as high as the lines at the placed width need; sizes the
// hints give are kept.
TEST_F(GUIWrappedTextItemTest, WrappedTextIsMeasuredAcrossItsWidthRangeAndAsHighAsItsPlacedWidthNeeds)
{
    // The text is 20 units, so 120 pixels on one line. A column of 20 still gives it 32, its
    // narrowest, and a column of 200 no more than 120. Kind 4 is a lower bound on the height: 50
    // wins over the 20 that two lines need.
    struct Case
    {
        const char* what;
        std::initializer_list<std::pair<int32_t, HintValue>> hints;
        float columnWidth;
        float width, height;
    } const kCases[] = {
        {"two lines in 60", {}, 60, 60, 20},
        {"one line, capped at its widest", {}, 200, 120, 10},
        {"at least its narrowest 32: four lines", {}, 20, 32, 40},
        {"a fixed width is kept", {{0, 90.0f}}, 200, 90, 20},
        {"given heights are kept", {{4, 50.0f}}, 60, 60, 50},
        {"a fixed height is kept", {{1, 15.0f}}, 60, 60, 15},
    };
    VelmoEngine_GUIStyle* style = NewStyle();
    VelmoEngine_GUIStyle_set_wordWrap(style, true, nullptr);
    VelmoEngine_GUIContent* content = Content("twenty units of text");
    for (const Case& c : kCases)
    {
        VelmoEngine_GUILayoutItem* text = Wrapped(style, content, Hints(c.hints));
        VelmoEngine_GUILayoutStack* column = NewStack(true);
        Add(column, text);
        VelmoEngine_GUILayoutItem_MeasureWidth_Virtual(Base(column));
        VelmoEngine_GUILayoutItem_PlaceHorizontally_Virtual(Base(column), 0.0f, c.columnWidth);
        // The height may be measured only now: the number of lines depends on the width the
        // previous call placed.
        VelmoEngine_GUILayoutItem_MeasureHeight_Virtual(Base(column));
        // 100 is more than any row needs; the item does not stretch down, so its rect keeps its
        // own height.
        VelmoEngine_GUILayoutItem_PlaceVertically_Virtual(Base(column), 0.0f, 100.0f);
        EXPECT_EQ(text->rect.m_Width, c.width) << c.what;
        EXPECT_EQ(text->rect.m_Height, c.height) << c.what;
        EXPECT_EQ(column->minHeight, c.height) << c.what << ": the column holds the wrapped height";
    }

    // The item keeps a copy of its content: the shared temporary contents are refilled by every later call.
    VelmoEngine_GUIContent* shown = Content("abc");
    auto* item = reinterpret_cast<VelmoEngine_GUIWrappedTextItem*>(Wrapped(style, shown, nullptr));
    EXPECT_NE(item->content, shown);
    // The caller's content grows to 30 units, which would measure 180; the item still measures its
    // own "abc" as 3 x 6 = 18.
    shown->m_Text = corvan::vm::NewStringFromUtf8("a much longer text than before");
    VelmoEngine_GUILayoutItem_MeasureWidth_Virtual(corvan::vm::AsBase<VelmoEngine_GUILayoutItem>(item));
    EXPECT_EQ(corvan::vm::AsBase<VelmoEngine_GUILayoutItem>(item)->maxWidth, 18.0f);
}

// The debugging text form: one line an item (style name or "(no style)", class, rect, sizes and stretch weights), a
// stack's children after its line, 4 further in, and its closing brace at its own indent. Unstyled stacks take the
// blank style, which stretches across.
TEST_F(GUIWrappedTextItemTest, TheTextFormListsEveryEntryIndentedByItsDepth)
{
    VelmoEngine_GUIStyle* named = NewStyle();
    VelmoEngine_GUIStyle_set_name(named, corvan::vm::NewStringFromUtf8("button"), nullptr);
    VelmoEngine_GUILayoutStack* column = NewStack(true);
    VelmoEngine_GUILayoutItem* item = NewItem(10, 20.5f, 5, 5, named);
    item->stretchWidth = 1;
    Add(column, item);
    VelmoEngine_GUILayoutStack* row = NewStack(false);
    // This item has a style, but one without a name, and it is listed as "(no style)" all the
    // same: the label depends on the name.
    Add(row, Wrapped(NewStyle(), Content("ab"), nullptr));
    Add(column, Base(row));
    const std::string text = corvan::vm::StringToUtf8(System_Object_ToString_Virtual(Base(column)));
    EXPECT_EQ(text,
              "(no style) GUILayoutStack (0, 0, 0, 0) width 0..0 x1 height 0..0 x0 {\n"
              "    'button' GUILayoutItem (0, 0, 0, 0) width 10..20.5 x1 height 5..5 x0\n"
              "    (no style) GUILayoutStack (0, 0, 0, 0) width 0..0 x1 height 0..0 x0 {\n"
              "        (no style) GUIWrappedTextItem (0, 0, 0, 0) width 0..0 x0 height 0..0 x0\n"
              "    }\n"
              "}");
    // The indent outlives a single call, so a second call gives the same text only if each stack
    // takes back what it added for its children.
    EXPECT_EQ(corvan::vm::StringToUtf8(System_Object_ToString_Virtual(Base(column))), text) << "the indent is back at 0";
}
} // namespace
