// The scrollbar and the scroll view over real rect transforms laid out in screen pixels (no camera: a screen point
// is the point of a root rectangle's plane), with pointer records made by the test and frames stepped by it.
#include "Managed/Game/Tests/UiTestSupport.h"

#include "Runtime/BaseClasses/Transform/RectTransform.h"

#include <cmath>

namespace game_scene_tests
{
namespace
{
float& UnscaledStep()
{
    static float s_Step = 1.0f / 60.0f;
    return s_Step;
}
float UnscaledDeltaTime() { return UnscaledStep(); }

class UiScrollTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(StartUiTestRuntime());
        EmbedApiAddInternalCall("VelmoEngine.Time::get_unscaledDeltaTime()", corvan::vm::InternalCallOf<&UnscaledDeltaTime>());
    }
    void SetUp() override
    {
        GameSceneTest::SetUp();
        UnscaledStep() = 1.0f / 60.0f;
    }

    // A rectangle placed by its lower-left corner at its parent's middle (a root's corner at the origin).
    UI::RectTransform* Rect(const char* name, float width, float height, UI::RectTransform* parent = nullptr)
    {
        GameObject* go = Make<GameObject>();
        go->SetObjectName(name);
        auto* rect = Make<UI::RectTransform>();
        go->AttachComponentQuiet(rect);
        rect->SetAnchorMin(Vector2f(0.5f, 0.5f));
        rect->SetAnchorMax(Vector2f(0.5f, 0.5f));
        rect->SetPivot(Vector2f(0.0f, 0.0f));
        rect->SetSizeDelta(Vector2f(width, height));
        if (parent != nullptr)
        {
            rect->SetParent(parent);
            go->Activate();
        }
        else
            nodes.push_back(go->GetInstanceID());
        return rect;
    }
    template <class T>
    T* Add(UI::RectTransform* rect, const char* className)
    {
        return Managed<T>(Attach(*rect->GetGameObject(), className, "VelmoEngine.UI"));
    }
    static VelmoEngine_RectTransform* ManagedRect(UI::RectTransform* rect)
    {
        return reinterpret_cast<VelmoEngine_RectTransform*>(ScriptingWrapperForObject(rect));
    }
    static VelmoEngine_EventSystems_PointerEventData* Pointer(float x, float y)
    {
        auto* record = corvan::vm::NewObject<VelmoEngine_EventSystems_PointerEventData>(ClassIn("VelmoEngine.UI", "VelmoEngine.EventSystems", "PointerEventData"));
        VelmoEngine_EventSystems_PointerEventData_ctor_0(record, nullptr);
        record->pointerButton = VelmoEngine_EventSystems_PointerButton_Left;
        record->pointerPosition = VelmoEngine_Vector2{x, y};
        return record;
    }

    // A bar over a track of the size, its handle a child driven by the bar; active.
    struct BarParts
    {
        UI::RectTransform* track = nullptr;
        UI::RectTransform* handle = nullptr;
        VelmoEngine_UI_Scrollbar* bar = nullptr;
    };
    BarParts Bar(float width, float height, VelmoEngine_UI_ScrollbarDirection direction, float size)
    {
        BarParts parts;
        parts.track = Rect("Track", width, height);
        parts.handle = Rect("Handle", 0, 0, parts.track);
        parts.handle->SetAnchoredPosition(Vector2f(0, 0)); // parenting kept its world place; the bar drives anchors only
        parts.bar = Add<VelmoEngine_UI_Scrollbar>(parts.track, "Scrollbar");
        parts.bar->m_HandleRect = ManagedRect(parts.handle);
        parts.bar->m_Direction = direction;
        parts.bar->m_Size = size;
        parts.track->GetGameObject()->Activate();
        return parts;
    }
    static float Value(VelmoEngine_UI_Scrollbar* bar) { return VelmoEngine_UI_Scrollbar_get_value(bar, nullptr); }
    static void SetValue(VelmoEngine_UI_Scrollbar* bar, float v) { VelmoEngine_UI_Scrollbar_set_value(bar, v, nullptr); }
};

// The stepped reading: the nearest step, exact halves to the even one; 0 and 1 steps are continuous.
TEST_F(UiScrollTest, AScrollbarReadsItsValueAtTheNearestStep)
{
    struct Case
    {
        int32_t steps;
        float input, stored, read, moveStep;
    } cases[] = {
        {5, 0.3f, 0.3f, 0.25f, 0.25f},
        {0, 0.3f, 0.3f, 0.3f, 0.1f},
        {1, 0.3f, 0.3f, 0.3f, 0.1f},
        {3, 0.25f, 0.25f, 0.0f, 0.5f}, // 0.5 of a step: to the even step, 0
        {3, 0.75f, 0.75f, 1.0f, 0.5f}, // 1.5 steps: to 2
        {0, 1.7f, 1.0f, 1.0f, 0.1f},
        {0, -0.5f, 0.0f, 0.0f, 0.1f},
        {0, std::nanf(""), 0.0f, 0.0f, 0.1f},
    };
    BarParts parts = Bar(200, 20, VelmoEngine_UI_ScrollbarDirection_LeftToRight, 0.2f);
    for (const Case& c : cases)
    {
        parts.bar->m_Value = 0.6f;
        parts.bar->m_NumberOfSteps = c.steps;
        SetValue(parts.bar, c.input);
        EXPECT_FLOAT_EQ(parts.bar->m_Value, c.stored) << c.steps << " steps, input " << c.input;
        EXPECT_FLOAT_EQ(Value(parts.bar), c.read) << c.steps << " steps, input " << c.input;
        EXPECT_FLOAT_EQ(VelmoEngine_UI_Scrollbar_get_moveStep(parts.bar, nullptr), c.moveStep);
    }
}

TEST_F(UiScrollTest, TheHandleCoversSizeOfTheTrackFromEitherEnd)
{
    BarParts parts = Bar(200, 20, VelmoEngine_UI_ScrollbarDirection_LeftToRight, 0.2f);
    SetValue(parts.bar, 0.25f);
    EXPECT_FLOAT_EQ(parts.handle->GetAnchorMin().x, 0.2f);
    EXPECT_FLOAT_EQ(parts.handle->GetAnchorMax().x, 0.4f);
    EXPECT_FLOAT_EQ(parts.handle->GetAnchorMin().y, 0.0f);
    EXPECT_FLOAT_EQ(parts.handle->GetAnchorMax().y, 1.0f);
    VelmoEngine_UI_Scrollbar_set_direction(parts.bar, VelmoEngine_UI_ScrollbarDirection_RightToLeft, nullptr);
    EXPECT_FLOAT_EQ(parts.handle->GetAnchorMin().x, 0.6f);
    EXPECT_FLOAT_EQ(parts.handle->GetAnchorMax().x, 0.8f);
    VelmoEngine_UI_Scrollbar_set_size(parts.bar, 3.0f, nullptr);
    EXPECT_FLOAT_EQ(parts.bar->m_Size, 1.0f);
    EXPECT_FLOAT_EQ(parts.handle->GetAnchorMin().x, 0.0f);
    EXPECT_FLOAT_EQ(parts.handle->GetAnchorMax().x, 1.0f);

    // A new input whose stepped reading is the old stored value is kept but lays nothing out.
    parts.bar->m_NumberOfSteps = 5;
    parts.bar->m_Size = 0.2f;
    SetValue(parts.bar, 0.25f);
    parts.handle->SetAnchorMin(Vector2f(0.9f, 0.0f));
    SetValue(parts.bar, 0.3f);
    EXPECT_FLOAT_EQ(parts.bar->m_Value, 0.3f);
    EXPECT_FLOAT_EQ(parts.handle->GetAnchorMin().x, 0.9f);
}

// A 200-wide track with a 40-wide handle leaves 160 of travel; the grabbed point stays under the pointer.
TEST_F(UiScrollTest, DraggingTheHandleKeepsTheGrabbedPointUnderThePointer)
{
    BarParts parts = Bar(200, 20, VelmoEngine_UI_ScrollbarDirection_LeftToRight, 0.2f);
    VelmoEngine_UI_Scrollbar_OnDragBegin(parts.bar, Pointer(20, 10), nullptr); // the handle's middle
    VelmoEngine_UI_Scrollbar_OnDrag(parts.bar, Pointer(100, 10), nullptr);
    EXPECT_FLOAT_EQ(Value(parts.bar), 0.5f);

    SetValue(parts.bar, 0.0f);
    VelmoEngine_UI_Scrollbar_OnDragBegin(parts.bar, Pointer(30, 10), nullptr); // 10 right of the middle
    EXPECT_FLOAT_EQ(parts.bar->m_DragOffset.x, 10.0f);
    VelmoEngine_UI_Scrollbar_OnDrag(parts.bar, Pointer(110, 10), nullptr);
    EXPECT_FLOAT_EQ(Value(parts.bar), 0.5f);

    VelmoEngine_UI_Scrollbar_SetDirection(parts.bar, VelmoEngine_UI_ScrollbarDirection_RightToLeft, false, nullptr);
    VelmoEngine_UI_Scrollbar_OnDrag(parts.bar, Pointer(70, 10), nullptr); // corner at 40 of 160 from the left
    EXPECT_FLOAT_EQ(Value(parts.bar), 0.75f);
}

// The bar's own rectangle turns in place (pivot and size; anchors and position stay); a child it does not drive turns
// whole, and a new reversal mirrors it along the new axis while the own rectangle mirrors only its pivot.
TEST_F(UiScrollTest, ChangingTheDirectionWithTheLayoutsTurnsTheOwnRectangleInPlaceAndItsChildrenWhole)
{
    BarParts parts = Bar(200, 20, VelmoEngine_UI_ScrollbarDirection_LeftToRight, 0.2f);
    parts.track->SetPivot(Vector2f(0.2f, 0.7f));
    UI::RectTransform* label = Rect("Label", 30, 10, parts.track);
    label->SetAnchorMin(Vector2f(0.1f, 0.2f));
    label->SetAnchorMax(Vector2f(0.3f, 0.6f));
    label->SetPivot(Vector2f(0.25f, 0.75f));
    label->SetAnchoredPosition(Vector2f(5, 7));
    const Vector2f ownPosition = parts.track->GetAnchoredPosition();

    VelmoEngine_UI_Scrollbar_SetDirection(parts.bar, VelmoEngine_UI_ScrollbarDirection_BottomToTop, true, nullptr);
    EXPECT_EQ(parts.track->GetPivot(), Vector2f(0.7f, 0.2f));
    EXPECT_EQ(parts.track->GetSizeDelta(), Vector2f(20, 200));
    EXPECT_EQ(parts.track->GetAnchorMin(), Vector2f(0.5f, 0.5f)) << "the own anchors stay";
    EXPECT_EQ(parts.track->GetAnchoredPosition(), ownPosition);
    EXPECT_EQ(label->GetPivot(), Vector2f(0.75f, 0.25f));
    EXPECT_EQ(label->GetSizeDelta(), Vector2f(10, 30));
    EXPECT_EQ(label->GetAnchoredPosition(), Vector2f(7, 5));
    EXPECT_EQ(label->GetAnchorMin(), Vector2f(0.2f, 0.1f));
    EXPECT_EQ(label->GetAnchorMax(), Vector2f(0.6f, 0.3f));

    VelmoEngine_UI_Scrollbar_SetDirection(parts.bar, VelmoEngine_UI_ScrollbarDirection_TopToBottom, true, nullptr);
    EXPECT_FLOAT_EQ(parts.track->GetPivot().y, 0.8f);
    EXPECT_EQ(parts.track->GetAnchoredPosition(), ownPosition);
    EXPECT_FLOAT_EQ(label->GetPivot().y, 0.75f);
    EXPECT_FLOAT_EQ(label->GetAnchoredPosition().y, -5.0f);
    EXPECT_FLOAT_EQ(label->GetAnchorMin().y, 0.7f);
    EXPECT_FLOAT_EQ(label->GetAnchorMax().y, 0.9f);
}

TEST_F(UiScrollTest, AHandleFillingTheTrackCannotBeDragged)
{
    BarParts parts = Bar(200, 20, VelmoEngine_UI_ScrollbarDirection_LeftToRight, 1.0f);
    VelmoEngine_UI_Scrollbar_OnDragBegin(parts.bar, Pointer(100, 10), nullptr);
    VelmoEngine_UI_Scrollbar_OnDrag(parts.bar, Pointer(180, 10), nullptr);
    EXPECT_EQ(Value(parts.bar), 0.0f);
    EXPECT_TRUE(std::isfinite(parts.bar->m_Value));
}

// Held on the track beside the handle: one page of `size` with the press and one a frame after, towards the pointer,
// until the handle covers it; release ends the paging.
TEST_F(UiScrollTest, HoldingTheTrackPagesTowardsThePointerUntilTheHandleCoversIt)
{
    struct Case
    {
        VelmoEngine_UI_ScrollbarDirection direction;
        float pointerX;
        float afterPress, afterTwoFrames, settled;
    } cases[] = {
        {VelmoEngine_UI_ScrollbarDirection_LeftToRight, 180, 0.2f, 0.6f, 1.0f},
        {VelmoEngine_UI_ScrollbarDirection_RightToLeft, 20, 0.2f, 0.6f, 1.0f},
        {VelmoEngine_UI_ScrollbarDirection_LeftToRight, 90, 0.2f, 0.4f, 0.4f}, // at 0.4 the handle spans 64..104
    };
    for (const Case& c : cases)
    {
        BarParts parts = Bar(200, 20, c.direction, 0.2f);
        auto* pointer = Pointer(c.pointerX, 10);
        VelmoEngine_UI_Scrollbar_OnPointerDown(parts.bar, pointer, nullptr);
        EXPECT_NEAR(Value(parts.bar), c.afterPress, 1e-5f) << c.pointerX;
        Frame(); // the rest of the press's own frame: no second page in it
        EXPECT_NEAR(Value(parts.bar), c.afterPress, 1e-5f) << c.pointerX;
        Frame();
        Frame();
        EXPECT_NEAR(Value(parts.bar), c.afterTwoFrames, 1e-5f) << c.pointerX;
        for (int i = 0; i < 6; ++i)
            Frame();
        EXPECT_NEAR(Value(parts.bar), c.settled, 1e-5f) << c.pointerX;
        VelmoEngine_UI_Scrollbar_OnPointerUp(parts.bar, pointer, nullptr);
        SetValue(parts.bar, 0.0f);
        Frame();
        EXPECT_EQ(Value(parts.bar), 0.0f) << "released: no more pages";
    }
}

TEST_F(UiScrollTest, AVerticalBarStepsOnUpAndDownAndPassesLeftAndRightOn)
{
    BarParts parts = Bar(20, 200, VelmoEngine_UI_ScrollbarDirection_BottomToTop, 0.2f);
    parts.bar->m_NumberOfSteps = 5;
    auto* move = corvan::vm::NewObject<VelmoEngine_EventSystems_AxisEventData>(ClassIn("VelmoEngine.UI", "VelmoEngine.EventSystems", "AxisEventData"));
    VelmoEngine_EventSystems_AxisEventData_ctor(move, nullptr, nullptr);
    auto send = [&](VelmoEngine_EventSystems_MoveDirection d) {
        VelmoEngine_EventSystems_AxisEventData_set_direction(move, d, nullptr);
        VelmoEngine_UI_Selectable_OnMove_Virtual(corvan::vm::AsBase<VelmoEngine_UI_Selectable>(parts.bar), move);
    };
    send(VelmoEngine_EventSystems_MoveDirection_Up);
    EXPECT_FLOAT_EQ(Value(parts.bar), 0.25f);
    send(VelmoEngine_EventSystems_MoveDirection_Up);
    send(VelmoEngine_EventSystems_MoveDirection_Down);
    EXPECT_FLOAT_EQ(Value(parts.bar), 0.25f);
    send(VelmoEngine_EventSystems_MoveDirection_Left);
    send(VelmoEngine_EventSystems_MoveDirection_Right);
    EXPECT_FLOAT_EQ(Value(parts.bar), 0.25f);
    EXPECT_EQ(VelmoEngine_UI_Selectable_FindNeighbourUp_Virtual(corvan::vm::AsBase<VelmoEngine_UI_Selectable>(parts.bar)), nullptr);

    VelmoEngine_UI_Scrollbar_SetDirection(parts.bar, VelmoEngine_UI_ScrollbarDirection_TopToBottom, false, nullptr);
    send(VelmoEngine_EventSystems_MoveDirection_Up);
    EXPECT_FLOAT_EQ(Value(parts.bar), 0.0f) << "reversed: up lowers the value";
}

// A scroll view 200 by 200 at the origin (its own rectangle is the view) over a content placed by its lower-left
// corner at the view's, moving in the view's units.
class UiScrollViewTest : public UiScrollTest
{
protected:
    struct View
    {
        UI::RectTransform* view = nullptr;
        UI::RectTransform* content = nullptr;
        VelmoEngine_UI_ScrollRect* scroll = nullptr;
    };
    View ScrollView(float contentWidth, float contentHeight, VelmoEngine_UI_ScrollLimit limit, float viewWidth = 200)
    {
        View v;
        v.view = Rect("Scroll", viewWidth, 200);
        v.content = Rect("Content", contentWidth, contentHeight, v.view);
        v.content->SetAnchorMin(Vector2f(0, 0));
        v.content->SetAnchorMax(Vector2f(0, 0));
        v.content->SetAnchoredPosition(Vector2f(0, 0));
        v.scroll = Add<VelmoEngine_UI_ScrollRect>(v.view, "ScrollRect");
        v.scroll->m_Content = ManagedRect(v.content);
        v.scroll->m_LimitMode = limit;
        v.view->GetGameObject()->Activate();
        return v;
    }
    static float X(const View& v) { return v.content->GetAnchoredPosition().x; }
    static float Y(const View& v) { return v.content->GetAnchoredPosition().y; }
    static float Horizontal(const View& v) { return VelmoEngine_UI_ScrollRect_get_horizontalScrollPosition(v.scroll, nullptr); }
};

TEST_F(UiScrollViewTest, TheScrollPositionIsTheHiddenShareLeftOfTheView)
{
    View v = ScrollView(600, 100, VelmoEngine_UI_ScrollLimit_Unlimited);
    EXPECT_FLOAT_EQ(Horizontal(v), 0.0f);
    v.content->SetAnchoredPosition(Vector2f(-400, 0));
    EXPECT_FLOAT_EQ(Horizontal(v), 1.0f);
    v.content->SetAnchoredPosition(Vector2f(-500, 0));
    EXPECT_FLOAT_EQ(Horizontal(v), 1.25f) << "overscroll is answered as it is";

    // A content narrower than the view: 0, or 1 once its left edge is left of the view's.
    View narrow = ScrollView(100, 100, VelmoEngine_UI_ScrollLimit_Unlimited, 300);
    EXPECT_FLOAT_EQ(Horizontal(narrow), 0.0f);
    narrow.content->SetAnchoredPosition(Vector2f(20, 0));
    EXPECT_FLOAT_EQ(Horizontal(narrow), 0.0f);
    narrow.content->SetAnchoredPosition(Vector2f(-20, 0));
    EXPECT_FLOAT_EQ(Horizontal(narrow), 1.0f);
}

TEST_F(UiScrollViewTest, ANarrowContentCountsAsTheViewGrownAwayFromItsPivot)
{
    View v = ScrollView(100, 100, VelmoEngine_UI_ScrollLimit_Unlimited, 300);
    VelmoEngine_UI_ScrollRect_RecomputeBounds(v.scroll, nullptr);
    EXPECT_FLOAT_EQ(v.scroll->m_ContentBounds.m_Extents.x, 150.0f);
    EXPECT_FLOAT_EQ(v.scroll->m_ContentBounds.m_Center.x, 150.0f) << "100 right of its own centre at 50";
}

TEST_F(UiScrollViewTest, SettingThePositionMovesTheContentUnlessTheMoveIsBelowAHundredth)
{
    View v = ScrollView(600, 100, VelmoEngine_UI_ScrollLimit_Elastic);
    v.scroll->m_Velocity = VelmoEngine_Vector2{50.0f, 7.0f};
    VelmoEngine_UI_ScrollRect_set_horizontalScrollPosition(v.scroll, 0.5f, nullptr);
    EXPECT_FLOAT_EQ(X(v), -200.0f);
    EXPECT_EQ(v.scroll->m_Velocity.x, 0.0f);
    EXPECT_EQ(v.scroll->m_Velocity.y, 7.0f) << "the other axis keeps its velocity";
    VelmoEngine_UI_ScrollRect_set_horizontalScrollPosition(v.scroll, 0.50001f, nullptr);
    EXPECT_FLOAT_EQ(X(v), -200.0f) << "0.004 units is no move";
    VelmoEngine_UI_ScrollRect_set_horizontalScrollPosition(v.scroll, std::nanf(""), nullptr);
    EXPECT_FLOAT_EQ(X(v), -200.0f);
}

// Dragged 100 right of where the content meets the view's left edge.
TEST_F(UiScrollViewTest, ADragPastTheEdgeStopsClampedResistsElasticAndFollowsUnlimited)
{
    struct Case
    {
        VelmoEngine_UI_ScrollLimit limit;
        float x;
    } cases[] = {
        {VelmoEngine_UI_ScrollLimit_Clamped, 0.0f},
        {VelmoEngine_UI_ScrollLimit_Elastic, (1.0f - 1.0f / (100.0f * 0.55f / 200.0f + 1.0f)) * 200.0f}, // about 43.1
        {VelmoEngine_UI_ScrollLimit_Unlimited, 100.0f},
    };
    for (const Case& c : cases)
    {
        View v = ScrollView(600, 100, c.limit);
        VelmoEngine_UI_ScrollRect_OnDragBegin(v.scroll, Pointer(100, 100), nullptr);
        VelmoEngine_UI_ScrollRect_OnDrag(v.scroll, Pointer(200, 100), nullptr);
        EXPECT_NEAR(X(v), c.x, 1e-3f) << int(c.limit);
        VelmoEngine_UI_ScrollRect_OnDrag(v.scroll, Pointer(40, 100), nullptr);
        EXPECT_FLOAT_EQ(X(v), -60.0f) << "inside the range every mode follows";
    }
}

TEST_F(UiScrollViewTest, AReleasedElasticContentSpringsBackAndStops)
{
    View v = ScrollView(600, 100, VelmoEngine_UI_ScrollLimit_Elastic);
    VelmoEngine_UI_ScrollRect_OnDragBegin(v.scroll, Pointer(100, 100), nullptr);
    VelmoEngine_UI_ScrollRect_OnDrag(v.scroll, Pointer(200, 100), nullptr);
    VelmoEngine_UI_ScrollRect_OnDragEnd(v.scroll, Pointer(200, 100), nullptr);
    v.scroll->m_Velocity = VelmoEngine_Vector2{0.0f, 0.0f};
    for (int i = 0; i < 6; ++i)
        Frame(1.0 / 60.0);
    EXPECT_GT(X(v), 0.0f) << "a tenth of a second in it is still on its way";
    EXPECT_LT(X(v), 43.0f);
    for (int i = 0; i < 60; ++i)
        Frame(1.0 / 60.0);
    // The spring's speed is cut to 0 below 1 unit a second, and a frame without velocity moves nothing: the content
    // rests within a tenth of a unit of the edge.
    EXPECT_NEAR(X(v), 0.0f, 0.1f);
    EXPECT_EQ(v.scroll->m_Velocity.x, 0.0f);
    const float rest = X(v);
    Frame(1.0 / 60.0);
    EXPECT_EQ(X(v), rest);
}

// 1000 units a second keeping 13.5 % a second: after one second 135 and about 425 units on, whatever the frame time.
// The frame time is the one the process installed first (another suite of this executable installs 0.02 s).
TEST_F(UiScrollViewTest, MomentumDecaysByTheRetentionPerSecondWhateverTheFrameRate)
{
    View v = ScrollView(600, 100, VelmoEngine_UI_ScrollLimit_Unlimited);
    Frame(1.0 / 60.0); // the first layout
    v.scroll->m_Velocity = VelmoEngine_Vector2{-1000.0f, 0.0f};
    const float dt = VelmoEngine_Time_get_unscaledDeltaTime(nullptr);
    ASSERT_GT(dt, 0.0f);
    const int frames = int(std::lround(1.0f / dt));
    for (int i = 0; i < frames; ++i)
        Frame(dt);
    EXPECT_NEAR(v.scroll->m_Velocity.x, -135.0f, 0.5f);
    EXPECT_NEAR(X(v), -425.0f, 3.0f);

    // A frame of no length measures nothing while dragging: the velocity stays finite.
    UnscaledStep() = 0.0f;
    VelmoEngine_UI_ScrollRect_OnDragBegin(v.scroll, Pointer(100, 100), nullptr);
    VelmoEngine_UI_ScrollRect_OnDrag(v.scroll, Pointer(150, 100), nullptr);
    Frame(0.0);
    EXPECT_TRUE(std::isfinite(v.scroll->m_Velocity.x));
}

TEST_F(UiScrollViewTest, AOneAxisViewTakesASidewaysWheelOnItsAxis)
{
    View v = ScrollView(100, 600, VelmoEngine_UI_ScrollLimit_Unlimited);
    v.scroll->m_ScrollHorizontally = false;
    v.scroll->m_ScrollWheelFactor = 2.0f;
    auto* wheel = Pointer(0, 0);
    wheel->scrollAmount = VelmoEngine_Vector2{3.0f, 0.0f};
    VelmoEngine_UI_ScrollRect_OnScroll(v.scroll, wheel, nullptr);
    EXPECT_FLOAT_EQ(Y(v), 6.0f);
    EXPECT_FLOAT_EQ(X(v), 0.0f);
    VelmoEngine_UI_ScrollRect_SetContentPosition_Virtual(v.scroll, VelmoEngine_Vector2{0.0f, 6.000001f});
    EXPECT_EQ(Y(v), 6.0f) << "a millionth is no move";

    // Clamped: a wheel step past the top edge is held at it.
    View clamped = ScrollView(100, 600, VelmoEngine_UI_ScrollLimit_Clamped);
    clamped.content->SetAnchoredPosition(Vector2f(0, -400)); // its top at the view's top
    wheel->scrollAmount = VelmoEngine_Vector2{0.0f, 50.0f};
    VelmoEngine_UI_ScrollRect_OnScroll(clamped.scroll, wheel, nullptr);
    EXPECT_FLOAT_EQ(Y(clamped), -400.0f);
}

// A bar of the scroll view that resizes the view: 20 wide and 5 apart, it takes 25 off the view and off the
// horizontal bar while the content is taller than the view; a view that is not a child of the scroll view stays.
TEST_F(UiScrollViewTest, AVerticalBarShownWhenNeededMakesRoomBesideTheContent)
{
    for (bool viewIsChild : {true, false})
    {
        UI::RectTransform* root = Rect("Scroll", 200, 200);
        UI::RectTransform* holder = viewIsChild ? root : Rect("Holder", 200, 200, root);
        UI::RectTransform* view = Rect("View", 200, 200, holder);
        UI::RectTransform* content = Rect("Content", 200, 600, view);
        UI::RectTransform* vertical = Rect("Vertical", 20, 200, root);
        UI::RectTransform* horizontal = Rect("Horizontal", 200, 20, root);
        auto* vbar = Add<VelmoEngine_UI_Scrollbar>(vertical, "Scrollbar");
        auto* hbar = Add<VelmoEngine_UI_Scrollbar>(horizontal, "Scrollbar");
        auto* scroll = Add<VelmoEngine_UI_ScrollRect>(root, "ScrollRect");
        scroll->m_Content = ManagedRect(content);
        scroll->m_Viewport = ManagedRect(view);
        scroll->m_VerticalScrollbar = vbar;
        scroll->m_HorizontalScrollbar = hbar;
        scroll->m_VerticalBarShowMode = VelmoEngine_UI_ScrollbarShowMode_WhenNeededResizeView;
        scroll->m_VerticalBarSpacing = 5;
        root->GetGameObject()->Activate();
        VelmoEngine_UI_LayoutRebuild_RebuildImmediate(ManagedRect(root), nullptr);
        EXPECT_EQ(view->GetSizeDelta().x, viewIsChild ? -25.0f : 200.0f) << viewIsChild;
        EXPECT_EQ(horizontal->GetSizeDelta().x, viewIsChild ? -25.0f : 200.0f) << viewIsChild;
        // The bars show the visible third of the content, at the top.
        EXPECT_NEAR(vbar->m_Size, 1.0f / 3.0f, 1e-5f);
    }
}
} // namespace
} // namespace game_scene_tests
