// The slider over real rect transforms: its value constrained to the range and to whole numbers, the fill and handle
// anchors it drives for each direction, a filled image's fraction, pressing on the track and grabbing the handle, and
// stepping by navigation. The slider is 200 by 20 units with its lower-left corner at the world's origin; without a
// camera a screen point is the world point straight ahead, so x = 150 is three quarters along.
#include "Managed/Game/Tests/UiTestSupport.h"

#include "Runtime/BaseClasses/Transform/RectTransform.h"

#include <cmath>

namespace game_scene_tests
{
namespace
{
using Trace = std::vector<std::string>;

// The fixture shared by the slider tests. Build makes the slider and its rectangles, Pointer and
// Move make event records that the tests hand straight to the slider's handlers, and Listen with
// Take turns raised change events into strings that can be compared. No frame is stepped here:
// what a setter or handler does is checked right after the call.
class UiSliderTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartUiTestRuntime()); }
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // The trace is reached through a function and outlives a test, so lines left by an earlier
        // one would show up in the first Take.
        SceneTrace().clear();
    }

    // Makes a game object with one rectangle. A child is made active here but waits for its root,
    // which stays inactive until the caller activates it, so components can still be attached
    // before they are enabled. A root is recorded by instance id in `nodes`; children are reached
    // through their parent.
    UI::RectTransform* Rect(const char* name, UI::RectTransform* parent, Vector2f anchorMin, Vector2f anchorMax, Vector2f size, Vector2f pivot)
    {
        GameObject* go = Make<GameObject>();
        go->SetObjectName(name);
        auto* rect = Make<UI::RectTransform>();
        go->AttachComponentQuiet(rect);
        if (parent != nullptr)
            rect->SetParent(parent, Transform::kLocalPositionStays);
        rect->SetAnchorMin(anchorMin);
        rect->SetAnchorMax(anchorMax);
        rect->SetPivot(pivot);
        rect->SetSizeDelta(size);
        // Written last, so that nothing the parenting or the anchor, pivot and size changes did to
        // the position remains. For a root with pivot (0, 0) this puts the lower-left corner at
        // the origin, which the pointer coordinates in the tests count on.
        rect->SetAnchoredPosition(Vector2f(0, 0));
        if (parent != nullptr)
            go->Activate();
        else
            nodes.push_back(go->GetInstanceID());
        return rect;
    }
    // Anchors over the whole parent with a size delta of 0 make the rectangle exactly as large as
    // its parent. Both areas are therefore 200 by 20 like the slider, and a fraction along an area
    // is the same fraction along the track.
    UI::RectTransform* Stretched(const char* name, UI::RectTransform* parent)
    {
        return Rect(name, parent, Vector2f(0, 0), Vector2f(1, 1), Vector2f(0, 0), Vector2f(0.5f, 0.5f));
    }
    static VelmoEngine_GameObject* GameObjectWrapper(GameObject* go) { return reinterpret_cast<VelmoEngine_GameObject*>(ScriptingWrapperForObject(go)); }
    static VelmoEngine_RectTransform* ManagedRect(UI::RectTransform* rect)
    {
        return reinterpret_cast<VelmoEngine_RectTransform*>(ScriptingWrapperForObject(rect));
    }

    // Slider > Fill Area > Fill, Slider > Handle Area > Handle (20 wide); a filled image on the fill when asked.
    struct Parts
    {
        VelmoEngine_UI_Slider* slider = nullptr;
        UI::RectTransform* root = nullptr;
        UI::RectTransform* fill = nullptr;
        // Null when Build is told to leave out the handle; the fill area is then what a press is
        // measured on.
        UI::RectTransform* handle = nullptr;
        // Null unless Build is asked for a filled image.
        VelmoEngine_UI_ImageGraphic* fillImage = nullptr;
    };
    // Builds an active slider with the range 0 to 1 and the value 0. The handle's pivot is its
    // middle and its area is the full track, so its middle lies at 200 times the shown fraction:
    // at 0.25 it is at x = 50, and the 20 units of width reach from 40 to 60.
    Parts Build(VelmoEngine_UI_SliderDirection direction = VelmoEngine_UI_SliderDirection_LeftToRight, bool filledImage = false, bool withHandle = true)
    {
        Parts parts;
        parts.root = Rect("Slider", nullptr, Vector2f(0.5f, 0.5f), Vector2f(0.5f, 0.5f), Vector2f(200, 20), Vector2f(0, 0));
        parts.fill = Stretched("Fill", Stretched("Fill Area", parts.root));
        if (filledImage)
        {
            parts.fillImage = Managed<VelmoEngine_UI_ImageGraphic>(Attach(*parts.fill->GetGameObject(), "ImageGraphic", "VelmoEngine.UI"));
            // The image is in filled mode before the slider is given the fill rectangle, so the
            // slider never drives the anchors of this fill.
            VelmoEngine_UI_ImageGraphic_set_drawMode(parts.fillImage, VelmoEngine_UI_ImageDrawMode_Filled, nullptr);
        }
        if (withHandle)
            parts.handle = Rect("Handle", Stretched("Handle Area", parts.root), Vector2f(0, 0), Vector2f(0, 1), Vector2f(20, 0), Vector2f(0.5f, 0.5f));
        parts.slider = Managed<VelmoEngine_UI_Slider>(Attach(*parts.root->GetGameObject(), "Slider", "VelmoEngine.UI"));
        parts.root->GetGameObject()->Activate();
        // The direction and the rectangles go through the setters on the already active slider, so
        // the layout follows from these calls and a test need not step a frame first.
        VelmoEngine_UI_Slider_set_direction(parts.slider, direction, nullptr);
        VelmoEngine_UI_Slider_set_fillRect(parts.slider, ManagedRect(parts.fill), nullptr);
        if (withHandle)
            VelmoEngine_UI_Slider_set_handleRect(parts.slider, ManagedRect(parts.handle), nullptr);
        return parts;
    }
    // Adds a listener that writes "s" and the new value to the trace, for example "s 0.5". Tests
    // call it after their own setup, so the changes made while preparing are not recorded.
    static void Listen(VelmoEngine_UI_Slider* slider) { GameTests_Scenes_UiControlListener_ListenToSlider(slider, corvan::vm::NewStringFromUtf8("s"), nullptr); }
    // Hands over the trace and empties it, so a comparison sees only what was raised since the
    // last Take. An empty result means that no change was raised.
    static Trace Take()
    {
        Trace trace = SceneTrace();
        SceneTrace().clear();
        return trace;
    }
    // The value as a caller reads it, through the virtual getter. Tests that care about what is
    // stored read `m_Value` instead.
    static float Value(VelmoEngine_UI_Slider* slider) { return VelmoEngine_UI_Slider_get_value_Virtual(slider); }
    static void SetValue(VelmoEngine_UI_Slider* slider, float v) { VelmoEngine_UI_Slider_set_value_Virtual(slider, v); }

    // A pointer record at a screen point. NewObject is followed by an explicit constructor call,
    // and only then are the button and position written, so the constructor cannot overwrite them.
    static VelmoEngine_EventSystems_PointerEventData* Pointer(float x, float y, VelmoEngine_EventSystems_PointerButton button = VelmoEngine_EventSystems_PointerButton_Left)
    {
        auto* record = corvan::vm::NewObject<VelmoEngine_EventSystems_PointerEventData>(ClassIn("VelmoEngine.UI", "VelmoEngine.EventSystems", "PointerEventData"));
        VelmoEngine_EventSystems_PointerEventData_ctor_0(record, nullptr);
        record->pointerButton = button;
        record->pointerPosition = VelmoEngine_Vector2{x, y};
        return record;
    }
    void TearDown() override
    {
        GameSceneTest::TearDown();
        // The active event system is static state, so it would otherwise carry over from a
        // navigation test into the next test.
        VelmoEngine_EventSystems_EventSystem_set_activeSystem(nullptr, nullptr);
    }
    // Makes the event system at the first call and returns the same one for the rest of the test.
    // Tests without navigation never have one. The records from Move and the later question for
    // the selected object must share it, since the selection is kept there.
    VelmoEngine_EventSystems_EventSystem* EventSystem()
    {
        if (events == nullptr)
        {
            GameObject* go = Node("Events");
            ZiviDozavadod* system = Attach(*go, "EventSystem", "VelmoEngine.EventSystems");
            go->Activate();
            events = Managed<VelmoEngine_EventSystems_EventSystem>(system);
        }
        return events;
    }
    VelmoEngine_EventSystems_AxisEventData* Move(VelmoEngine_EventSystems_MoveDirection direction)
    {
        auto* record = corvan::vm::NewObject<VelmoEngine_EventSystems_AxisEventData>(ClassIn("VelmoEngine.UI", "VelmoEngine.EventSystems", "AxisEventData"));
        VelmoEngine_EventSystems_AxisEventData_ctor(record, EventSystem(), nullptr);
        VelmoEngine_EventSystems_AxisEventData_set_direction(record, direction, nullptr);
        return record;
    }
    // Null at the start of a test, because the test framework makes a new fixture object for each
    // one.
    VelmoEngine_EventSystems_EventSystem* events = nullptr;
};

// A new axis with the layouts turns the slider's own pivot and size in place (its anchors and position stay) and
// its children whole; a new reversal mirrors the own pivot and the children's layouts along the new axis.
TEST_F(UiSliderTest, ChangingTheDirectionWithTheLayoutsTurnsTheOwnRectangleInPlaceAndItsChildrenWhole)
{
    Parts parts = Build();
    parts.root->SetPivot(Vector2f(0.2f, 0.7f));
    // The area is used because the slider drives the handle's own anchors, while the area is an
    // ordinary child whose layout changes only by the turn.
    auto* area = static_cast<UI::RectTransform*>(parts.handle->GetParent()); // the handle area
    ASSERT_NE(area, nullptr);
    area->SetPivot(Vector2f(0.1f, 0.9f));
    area->SetSizeDelta(Vector2f(-4, -6));
    area->SetAnchoredPosition(Vector2f(3, 5));

    // Only the axis changes, as neither direction is reversed: x and y swap and nothing is
    // mirrored. The area's position goes from (3, 5) to (5, 3), its size from (-4, -6) to (-6,
    // -4).
    VelmoEngine_UI_Slider_SetDirection(parts.slider, VelmoEngine_UI_SliderDirection_BottomToTop, true, nullptr);
    EXPECT_EQ(parts.root->GetPivot(), Vector2f(0.7f, 0.2f));
    EXPECT_EQ(parts.root->GetSizeDelta(), Vector2f(20, 200));
    EXPECT_EQ(parts.root->GetAnchorMin(), Vector2f(0.5f, 0.5f)) << "the own anchors stay";
    EXPECT_EQ(parts.root->GetAnchoredPosition(), Vector2f(0, 0));
    EXPECT_EQ(area->GetPivot(), Vector2f(0.9f, 0.1f));
    EXPECT_EQ(area->GetSizeDelta(), Vector2f(-6, -4));
    EXPECT_EQ(area->GetAnchoredPosition(), Vector2f(5, 3));

    // The axis stays vertical and only the reversal is new, so only y changes. The own pivot goes
    // from 0.2 to 1 - 0.2 = 0.8, the area's from 0.1 to 0.9, and the area's position from 3 to -3.
    VelmoEngine_UI_Slider_SetDirection(parts.slider, VelmoEngine_UI_SliderDirection_TopToBottom, true, nullptr);
    EXPECT_FLOAT_EQ(parts.root->GetPivot().y, 0.8f);
    EXPECT_FLOAT_EQ(parts.root->GetPivot().x, 0.7f);
    EXPECT_EQ(parts.root->GetAnchoredPosition(), Vector2f(0, 0)) << "kept in place";
    EXPECT_FLOAT_EQ(area->GetPivot().y, 0.9f);
    EXPECT_FLOAT_EQ(area->GetAnchoredPosition().y, -3.0f);

    // This changes both the axis and the reversal, yet the size stays upright because the last
    // flag leaves the layouts alone.
    VelmoEngine_UI_Slider_SetDirection(parts.slider, VelmoEngine_UI_SliderDirection_LeftToRight, false, nullptr);
    EXPECT_EQ(parts.root->GetSizeDelta(), Vector2f(20, 200)) << "without the layouts only the direction changes";
}

TEST_F(UiSliderTest, WholeNumbersRoundHalvesToEvenAndOnlyAChangeRaises)
{
    Parts parts = Build();
    VelmoEngine_UI_Slider* slider = parts.slider;
    VelmoEngine_UI_Slider_set_maxValue(slider, 10.0f, nullptr);
    EXPECT_FLOAT_EQ(VelmoEngine_UI_Slider_get_moveStep(slider, nullptr), 1.0f) << "a tenth of the range";
    VelmoEngine_UI_Slider_set_wholeNumbers(slider, true, nullptr);
    Listen(slider);
    struct Case
    {
        float input, stored;
        Trace raised;
    };
    // The cases run on one slider and their order matters, as each starts from the value the one
    // before stored. 2.5 is a tie and goes to the even 2, so the 2.0 after it changes nothing; 3.5
    // goes to 4. -3 and 12 are held at the ends of 0 to 10, and 9.6 rounds to the 10 already
    // stored, so it raises nothing.
    for (const Case& c : {Case{2.5f, 2.0f, {"s 2"}}, Case{2.0f, 2.0f, {}}, Case{3.5f, 4.0f, {"s 4"}}, Case{-3.0f, 0.0f, {"s 0"}},
                          Case{12.0f, 10.0f, {"s 10"}}, Case{9.6f, 10.0f, {}}})
    {
        SetValue(slider, c.input);
        EXPECT_FLOAT_EQ(slider->m_Value, c.stored) << c.input;
        EXPECT_EQ(Take(), c.raised) << c.input;
    }
    EXPECT_FLOAT_EQ(VelmoEngine_UI_Slider_get_moveStep(slider, nullptr), 1.0f);
    // A minimum raised above the value clamps it, and the listeners hear it.
    SetValue(slider, 3.0f);
    // Drops the "s 3" of the line above, so the next Take holds only what the new minimum causes.
    Take();
    VelmoEngine_UI_Slider_set_minValue(slider, 5.0f, nullptr);
    EXPECT_FLOAT_EQ(slider->m_Value, 5.0f);
    EXPECT_EQ(Take(), (Trace{"s 5"}));
}

TEST_F(UiSliderTest, TheFillAndHandleAnchorsFollowTheValueInEachDirection)
{
    struct Case
    {
        VelmoEngine_UI_SliderDirection direction;
        Vector2f fillMin, fillMax, handleMin, handleMax;
    };
    // Along the axis the fill reaches from the end where the value is 0 to the value, and the
    // handle's two anchors meet at the value; across it both cover 0 to 1. A reversed direction
    // measures from the far end: 1 - 0.25 = 0.75, so the fill covers 0.75 to 1.
    for (const Case& c : {Case{VelmoEngine_UI_SliderDirection_LeftToRight, {0, 0}, {0.25f, 1}, {0.25f, 0}, {0.25f, 1}},
                          Case{VelmoEngine_UI_SliderDirection_RightToLeft, {0.75f, 0}, {1, 1}, {0.75f, 0}, {0.75f, 1}},
                          Case{VelmoEngine_UI_SliderDirection_BottomToTop, {0, 0}, {1, 0.25f}, {0, 0.25f}, {1, 0.25f}},
                          Case{VelmoEngine_UI_SliderDirection_TopToBottom, {0, 0.75f}, {1, 1}, {0, 0.75f}, {1, 0.75f}}})
    {
        Parts parts = Build(c.direction);
        SetValue(parts.slider, 0.25f);
        EXPECT_EQ(parts.fill->GetAnchorMin(), c.fillMin) << c.direction;
        EXPECT_EQ(parts.fill->GetAnchorMax(), c.fillMax) << c.direction;
        EXPECT_EQ(parts.handle->GetAnchorMin(), c.handleMin) << c.direction;
        EXPECT_EQ(parts.handle->GetAnchorMax(), c.handleMax) << c.direction;
    }
}

TEST_F(UiSliderTest, AnEmptyRangeShowsZeroAndAFilledImageTakesTheFractionInsteadOfTheAnchors)
{
    Parts empty = Build();
    // Minimum and maximum are now both 0, where the fraction would be 0 divided by 0. It is
    // answered as 0, and the fill has no width.
    VelmoEngine_UI_Slider_set_maxValue(empty.slider, 0.0f, nullptr);
    EXPECT_EQ(VelmoEngine_UI_Slider_get_normalizedValue(empty.slider, nullptr), 0.0f);
    EXPECT_EQ(empty.fill->GetAnchorMax().x, 0.0f);
    // Setting the normalized value over an empty range cannot divide: it lands on the one value.
    VelmoEngine_UI_Slider_set_normalizedValue(empty.slider, 0.5f, nullptr);
    EXPECT_EQ(empty.slider->m_Value, 0.0f);

    Parts filled = Build(VelmoEngine_UI_SliderDirection_LeftToRight, true);
    // The anchors keep the full stretch they were built with, and the 0.6 goes to the image's
    // fraction alone.
    SetValue(filled.slider, 0.6f);
    EXPECT_EQ(filled.fill->GetAnchorMin(), Vector2f(0, 0));
    EXPECT_EQ(filled.fill->GetAnchorMax(), Vector2f(1, 1));
    EXPECT_FLOAT_EQ(VelmoEngine_UI_ImageGraphic_get_fillFraction(filled.fillImage, nullptr), 0.6f);
}

TEST_F(UiSliderTest, PressingTheTrackJumpsThereAndTheRightToLeftMaximumIsOnTheLeft)
{
    struct Case
    {
        VelmoEngine_UI_SliderDirection direction;
        bool withHandle;
        float x, expected;
    };
    // A press at 150 of 200 is 0.75, or 1 - 0.75 = 0.25 from right to left. Points beyond the
    // track, -40 and 900, are held at 0 and 1.
    for (const Case& c : {Case{VelmoEngine_UI_SliderDirection_LeftToRight, true, 150.0f, 0.75f}, Case{VelmoEngine_UI_SliderDirection_RightToLeft, true, 150.0f, 0.25f},
                          Case{VelmoEngine_UI_SliderDirection_LeftToRight, false, 50.0f, 0.25f},  // the fill area measures without a handle
                          Case{VelmoEngine_UI_SliderDirection_LeftToRight, true, -40.0f, 0.0f}, Case{VelmoEngine_UI_SliderDirection_LeftToRight, true, 900.0f, 1.0f}})
    {
        Parts parts = Build(c.direction, false, c.withHandle);
        // At 0.5 the handle spans 90 to 110, so none of the presses lands on it and takes the
        // grabbing path. 0.5 also differs from every expected value, so a press must raise exactly
        // one change.
        SetValue(parts.slider, 0.5f);
        Listen(parts.slider);
        VelmoEngine_UI_Slider_OnPointerDown(parts.slider, Pointer(c.x, 10.0f), nullptr);
        EXPECT_FLOAT_EQ(Value(parts.slider), c.expected) << c.direction << " at " << c.x;
        EXPECT_EQ(Take().size(), 1u);
    }
    // The right button neither presses nor moves the value.
    Parts parts = Build();
    // On a left press this point would give 0.75, so a value still at 0 shows that the button was
    // refused, by the press and by the drag.
    VelmoEngine_UI_Slider_OnPointerDown(parts.slider, Pointer(150.0f, 10.0f, VelmoEngine_EventSystems_PointerButton_Right), nullptr);
    VelmoEngine_UI_Slider_OnDrag(parts.slider, Pointer(150.0f, 10.0f, VelmoEngine_EventSystems_PointerButton_Right), nullptr);
    EXPECT_EQ(Value(parts.slider), 0.0f);
    EXPECT_FALSE(corvan::vm::AsBase<VelmoEngine_UI_Selectable>(parts.slider)->m_PointerDown);
}

TEST_F(UiSliderTest, GrabbingTheHandleKeepsTheValueAndTheGrabbedPointFollowsTheDrag)
{
    Parts parts = Build();
    SetValue(parts.slider, 0.25f);  // the handle spans x 40..60
    Listen(parts.slider);
    // 55 lies on the handle, 5 right of its middle at 50. The press stores that distance and
    // leaves the value alone; treated as a press on the track it would have jumped to 0.275.
    VelmoEngine_UI_Slider_OnPointerDown(parts.slider, Pointer(55.0f, 10.0f), nullptr);
    EXPECT_FLOAT_EQ(Value(parts.slider), 0.25f);
    EXPECT_TRUE(Take().empty());
    EXPECT_FLOAT_EQ(parts.slider->m_DragOffset.x, 5.0f);
    // The stored 5 is taken off first: 105 - 5 = 100 of 200 is 0.5. Without it the value would be
    // 0.525.
    VelmoEngine_UI_Slider_OnDrag(parts.slider, Pointer(105.0f, 10.0f), nullptr);
    EXPECT_FLOAT_EQ(Value(parts.slider), 0.5f) << "the point grabbed 5 right of the handle's middle stays under the pointer";
    EXPECT_EQ(Take(), (Trace{"s 0.5"}));
    // A potential drag starts at once.
    auto* record = Pointer(0, 0);
    // Set by hand, so the check below shows that the handler cleared it.
    record->applyDragThreshold = true;
    VelmoEngine_UI_Slider_OnPotentialDrag(parts.slider, record, nullptr);
    EXPECT_FALSE(record->applyDragThreshold);
}

TEST_F(UiSliderTest, NavigationAlongTheAxisStepsAndAcrossItPassesOn)
{
    struct Case
    {
        VelmoEngine_UI_SliderDirection direction;
        VelmoEngine_EventSystems_MoveDirection move;
        float expected;
    };
    // A step is a tenth of the range, here 0.1, and goes up towards the end where the maximum
    // lies: right raises the value from left to right but lowers it from right to left, and down
    // raises it from top to bottom. Moves across the axis, and None, leave 0.5.
    for (const Case& c : {Case{VelmoEngine_UI_SliderDirection_LeftToRight, VelmoEngine_EventSystems_MoveDirection_Right, 0.6f},
                          Case{VelmoEngine_UI_SliderDirection_LeftToRight, VelmoEngine_EventSystems_MoveDirection_Left, 0.4f},
                          Case{VelmoEngine_UI_SliderDirection_RightToLeft, VelmoEngine_EventSystems_MoveDirection_Right, 0.4f},
                          Case{VelmoEngine_UI_SliderDirection_LeftToRight, VelmoEngine_EventSystems_MoveDirection_Up, 0.5f},
                          Case{VelmoEngine_UI_SliderDirection_BottomToTop, VelmoEngine_EventSystems_MoveDirection_Up, 0.6f},
                          Case{VelmoEngine_UI_SliderDirection_TopToBottom, VelmoEngine_EventSystems_MoveDirection_Down, 0.6f},
                          Case{VelmoEngine_UI_SliderDirection_BottomToTop, VelmoEngine_EventSystems_MoveDirection_Left, 0.5f},
                          Case{VelmoEngine_UI_SliderDirection_LeftToRight, VelmoEngine_EventSystems_MoveDirection_None, 0.5f}})
    {
        Parts parts = Build(c.direction);
        SetValue(parts.slider, 0.5f);
        VelmoEngine_UI_Selectable_OnMove_Virtual(corvan::vm::AsBase<VelmoEngine_UI_Selectable>(parts.slider), Move(c.move));
        // Compared with a tolerance because 0.1 has no exact binary form.
        EXPECT_NEAR(Value(parts.slider), c.expected, 1e-6f) << c.direction << " moved " << c.move;
    }
    // An explicit neighbour on the slider's own side wins over stepping; without one the key steps.
    Parts parts = Build();
    // Serves only as the neighbour to be selected.
    Parts other = Build();
    SetValue(parts.slider, 0.5f);
    // The navigation is a struct held by value: this is a copy, and the change takes effect only
    // when it is written back. No left neighbour is set, which the last step relies on.
    VelmoEngine_UI_Navigation navigation = corvan::vm::AsBase<VelmoEngine_UI_Selectable>(parts.slider)->m_Navigation;
    navigation.m_Mode = VelmoEngine_UI_NavigationMode_Explicit;
    navigation.m_SelectOnRight = corvan::vm::AsBase<VelmoEngine_UI_Selectable>(other.slider);
    corvan::vm::AsBase<VelmoEngine_UI_Selectable>(parts.slider)->m_Navigation = navigation;
    VelmoEngine_UI_Selectable_OnMove_Virtual(corvan::vm::AsBase<VelmoEngine_UI_Selectable>(parts.slider), Move(VelmoEngine_EventSystems_MoveDirection_Right));
    EXPECT_FLOAT_EQ(Value(parts.slider), 0.5f);
    EXPECT_EQ(VelmoEngine_EventSystems_EventSystem_get_selectedObject(EventSystem(), nullptr), GameObjectWrapper(other.root->GetGameObject()));
    // Sent straight to the first slider although the other one is selected by now. With no
    // neighbour on the left, the key steps from 0.5 to 0.4.
    VelmoEngine_UI_Selectable_OnMove_Virtual(corvan::vm::AsBase<VelmoEngine_UI_Selectable>(parts.slider), Move(VelmoEngine_EventSystems_MoveDirection_Left));
    EXPECT_FLOAT_EQ(Value(parts.slider), 0.4f);
}

TEST_F(UiSliderTest, EnablingConstrainsTheStoredValueSilently)
{
    Parts parts = Build();
    Listen(parts.slider);
    // Enabling is what is tested, so the slider has to be switched off and on again. The listener
    // was added before and would record a change raised on the way.
    parts.root->GetGameObject()->Deactivate(0);
    // Written to the field, past the setter, which would have held it at 1 and raised the change.
    parts.slider->m_Value = 7.0f;  // as a stored scene would hold it, beyond the range
    parts.root->GetGameObject()->Activate();
    EXPECT_EQ(parts.slider->m_Value, 1.0f);
    EXPECT_TRUE(Take().empty());
    // The handle stands at the constrained value, so enabling also lays the slider out, although
    // no change was raised.
    EXPECT_EQ(parts.handle->GetAnchorMin().x, 1.0f);
}
} // namespace
} // namespace game_scene_tests
