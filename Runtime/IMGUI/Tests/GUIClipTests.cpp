/*
 * Checks the GUI clip stack by pushing rects for a hand-made event and reading back the top entry,
 * the scroll offset and the event's mouse position. Each stack test begins with ResetClipStack,
 * which leaves one root entry, because a push on an empty stack is refused. PushClip changes the
 * scroll vector and the event passed to it, so the assertions read those variables after the call.
 * The last tests cover the clip texture, its matrix and the default font lookup, which need no
 * stack.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/Player/GUIEventManager.h"

namespace
{
// Fields other than type and mouse position keep their defaults; tests that need a delta set it
// afterwards.
GuiEventData EventAt(float x, float y, int64_t type = kGuiMouseDown)
{
    GuiEventData event;
    event.type = type;
    event.mousePosition[0] = x;
    event.mousePosition[1] = y;
    return event;
}
}  // namespace

TEST(GUIClip, AChildThatStartsLeftOfItsParentIsCutAndItsScrollOffsetShrinksByTheOverhang)
{
    GuiClipStack stack;
    GuiEventData event = EventAt(50, 50);
    ResetClipStack(stack, event);
    Vector2f noScroll(0, 0);
    PushClip(stack, event, GuiRect{20, 20, 100, 100}, noScroll, Vector2f(0, 0), false);
    Vector2f scroll(0, 0);
    // The child spans x 15 to 45 and y 12 to 42 in absolute terms. Cut at the parent's corner (20,
    // 20) it keeps 45 - 20 = 25 by 42 - 20 = 22, and the 5 and 8 units cut off turn up as the
    // scroll offset (-5, -8).
    PushClip(stack, event, GuiRect{-5, -8, 30, 30}, scroll, Vector2f(0, 0), false);
    const GuiClipEntry& top = stack.entries.back();
    EXPECT_EQ(top.rect, (GuiRect{20, 20, 25, 22}));
    EXPECT_FLOAT_EQ(scroll.x, -5.0f);
    EXPECT_FLOAT_EQ(scroll.y, -8.0f);
    // Content keeps its place: local (0, 0) of the child is still absolute (15, 12).
    EXPECT_FLOAT_EQ(event.mousePosition[0], 50.0f - 15.0f);
    EXPECT_FLOAT_EQ(event.mousePosition[1], 50.0f - 12.0f);
}

TEST(GUIClip, AChildOutsideItsParentHasSizeZeroAndTheMouseIsOutside)
{
    GuiClipStack stack;
    GuiEventData event = EventAt(30, 30);
    ResetClipStack(stack, event);
    Vector2f scroll(0, 0);
    PushClip(stack, event, GuiRect{10, 10, 50, 50}, scroll, Vector2f(0, 0), false);
    // The mouse at (30, 30) lies within the parent's 10 to 60 on both axes, which reads as -1
    // here, not 1.
    EXPECT_EQ(stack.mouseInsideClip, -1);
    Vector2f inner(0, 0);
    // The child's offset is relative to the parent, so it starts at (210, 310), well past the
    // parent's far corner (60, 60). The size must come out as exactly zero, never negative.
    PushClip(stack, event, GuiRect{200, 300, 40, 40}, inner, Vector2f(0, 0), false);
    EXPECT_EQ(stack.entries.back().rect.width, 0.0f);
    EXPECT_EQ(stack.entries.back().rect.height, 0.0f);
    EXPECT_EQ(stack.mouseInsideClip, 0);
}

TEST(GUIClip, ResetOffsetUnderScaleTwoHalvesTheClipAroundItsCentreAndTakesTheMatrixTranslation)
{
    GuiClipStack stack;
    GuiEventData event = EventAt(0, 0);
    ResetClipStack(stack, event);
    Matrix4x4f scaled;
    scaled.SetScale(Vector3f(2, 2, 1));
    scaled.SetPosition(Vector3f(40, 60, 0));
    SetGUIMatrix(stack, event, scaled);
    Vector2f scroll(0, 0);
    // The final true asks for the offset reset. The centre of the rect is (50, 40) and scale 2
    // halves its size to 50 by 40, so the corner lands at (50 - 25, 40 - 20) = (25, 20). The
    // matrix translation (40, 60), divided by the same scale, becomes the scroll (20, 30).
    PushClip(stack, event, GuiRect{0, 0, 100, 80}, scroll, Vector2f(0, 0), true);
    const GuiRect& r = stack.entries.back().rect;
    EXPECT_NEAR(r.x, 25.0f, 1e-3f);
    EXPECT_NEAR(r.y, 20.0f, 1e-3f);
    EXPECT_NEAR(r.width, 50.0f, 1e-3f);
    EXPECT_NEAR(r.height, 40.0f, 1e-3f);
    EXPECT_NEAR(scroll.x, 20.0f, 1e-3f);
    EXPECT_NEAR(scroll.y, 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(stack.entries.back().scale, 2.0f);
    // The scale is also readable without the stack, through a global getter that must agree with
    // the top entry.
    EXPECT_FLOAT_EQ(GetGUIScale(), 2.0f);
}

TEST(GUIClip, APassGivesTheEventItsAbsoluteMouseBackAndScrollWheelsKeepTheirDelta)
{
    GuiClipStack stack;
    GuiEventData wheel = EventAt(70, 40, kGuiScrollWheel);
    wheel.delta[0] = 0;
    wheel.delta[1] = 3;
    ResetClipStack(stack, wheel);
    Vector2f scroll(0, 0);
    PushClip(stack, wheel, GuiRect{10, 10, 100, 100}, scroll, Vector2f(0, 0), false);
    // Only the position is made local, 70 - 10 = 60. A wheel delta is an amount, not a difference
    // of two positions, so neither push nor pop may shift it.
    EXPECT_FLOAT_EQ(wheel.mousePosition[0], 60.0f);
    EXPECT_FLOAT_EQ(wheel.delta[1], 3.0f);
    PopClip(stack, wheel);
    EXPECT_FLOAT_EQ(wheel.delta[1], 3.0f);
    // This call ends the pass, and the absolute position (70, 40) is expected back after it.
    CheckClipBalance(stack, wheel);
    EXPECT_FLOAT_EQ(wheel.mousePosition[0], 70.0f);
    EXPECT_FLOAT_EQ(wheel.mousePosition[1], 40.0f);

    GuiEventData drag = EventAt(70, 40, kGuiMouseDrag);
    drag.delta[0] = 5;
    ResetClipStack(stack, drag);
    PushClip(stack, drag, GuiRect{10, 10, 100, 100}, scroll, Vector2f(0, 0), false);
    // The clip is deliberately still pushed here, so the drag delta has to survive the end of a
    // pass that was never popped.
    CheckClipBalance(stack, drag);
    EXPECT_FLOAT_EQ(drag.delta[0], 5.0f);
}

TEST(GUIClip, MisuseIsLoggedAndIgnored)
{
    struct Case
    {
        const char* what;
        const char* message;
        void (*act)(GuiClipStack&, GuiEventData&);
    };
    // Every case runs on a freshly reset stack and must log its message exactly once. The texts
    // are compared with what the code logs, so their spelling has to stay in step with it.
    const Case cases[] = {
        {"push on an empty stack", "GUIClip pushing empty stack not allowed.",
         [](GuiClipStack& s, GuiEventData& e) {
             ClearClipStack(s);
             Vector2f scroll(0, 0);
             PushClip(s, e, GuiRect{0, 0, 10, 10}, scroll, Vector2f(0, 0), false);
             EXPECT_TRUE(s.entries.empty());
         }},
        {"pop of the root", "Invalid GUIClip stack popping",
         [](GuiClipStack& s, GuiEventData& e) {
             PopClip(s, e);
             // The root entry stays, so a surplus pop can't empty the stack.
             EXPECT_EQ(s.entries.size(), 1u);
         }},
        {"one push too many", "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)",
         [](GuiClipStack& s, GuiEventData& e) {
             Vector2f scroll(0, 0);
             PushClip(s, e, GuiRect{0, 0, 10, 10}, scroll, Vector2f(0, 0), false);
             CheckClipBalance(s, e);
             // The next pass starts clean.
             ResetClipStack(s, e);
             EXPECT_EQ(s.entries.size(), 1u);
         }},
        {"one pop too many", "GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)",
         [](GuiClipStack& s, GuiEventData& e) {
             // PopClip refuses to remove the root, so the stack is emptied directly to reach the
             // state with too few entries.
             ClearClipStack(s);
             CheckClipBalance(s, e);
         }},
        {"a singular matrix",
         "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on "
         "Z-axis?",
         [](GuiClipStack& s, GuiEventData& e) {
             Matrix4x4f flat;
             // A zero z scale makes the determinant 0, so the matrix has no inverse. The tolerance
             // of 0 below demands that the old identity is left untouched, not merely
             // approximated.
             flat.SetScale(Vector3f(1, 1, 0));
             SetGUIMatrix(s, e, flat);
             EXPECT_TRUE(MatricesNearlyEqual(s.matrix, Matrix4x4f::identity, 0.0f));
         }},
    };
    for (const Case& c : cases)
    {
        LogRecorder log;
        GuiClipStack stack;
        GuiEventData event = EventAt(1, 1);
        ResetClipStack(stack, event);
        c.act(stack, event);
        EXPECT_EQ(log.Count(c.message), 1) << c.what;
    }
}

TEST(GUIClip, IgnoredAndUsedEventsSkipTheBalanceCheck)
{
    for (int64_t type : {static_cast<int64_t>(kGuiIgnore), static_cast<int64_t>(kGuiUsed)})
    {
        LogRecorder log;
        GuiClipStack stack;
        GuiEventData event = EventAt(1, 1, type);
        ResetClipStack(stack, event);
        Vector2f scroll(0, 0);
        PushClip(stack, event, GuiRect{0, 0, 10, 10}, scroll, Vector2f(0, 0), false);
        CheckClipBalance(stack, event);
        EXPECT_TRUE(log.entries.empty()) << type;
        // The root and the unpopped clip are both still there: the check leaves the stack alone
        // for these event types and the next reset cleans it.
        EXPECT_EQ(stack.entries.size(), 2u);
    }
}

TEST(GUIClip, TheClipTextureMatrixMapsTheRectOntoTheInnerTexels)
{
    // The texture is 16 texels wide, so multiplying by 16 turns texture coordinates into texels.
    // The rect's corners (10, 20) and (110, 70) must land on texels 1 and 15, just inside the
    // one-texel rim.
    const Matrix4x4f m = GUIClipTextureMatrix(GuiRect{10, 20, 100, 50});
    const Vector3f topLeft = m.MultiplyPoint3(Vector3f(10, 20, 0));
    const Vector3f bottomRight = m.MultiplyPoint3(Vector3f(110, 70, 0));
    EXPECT_NEAR(topLeft.x * 16, 1.0f, 1e-4f);
    EXPECT_NEAR(topLeft.y * 16, 1.0f, 1e-4f);
    EXPECT_NEAR(bottomRight.x * 16, 15.0f, 1e-4f);
    EXPECT_NEAR(bottomRight.y * 16, 15.0f, 1e-4f);
    // A zero width divides by zero, and the infinite scale is the accepted result rather than an
    // error.
    EXPECT_TRUE(std::isinf(GUIClipTextureMatrix(GuiRect{0, 0, 0, 5}).Get(0, 0)));
    SetGUIClipRect(GuiRect{1, 2, 3, 4});
    EXPECT_EQ(GetGUIClipRect(), (GuiRect{1, 2, 3, 4}));
}

TEST(GUIClip, TheClipTextureIsZeroOnItsRimAndFullInTheFourteenByFourteenInside)
{
    int full = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // The rim takes 256 - 196 = 60 of the 256 texels; the total below confirms the other
            // 196.
            const bool rim = x == 0 || y == 0 || x == 15 || y == 15;
            EXPECT_EQ(GUIClipTexel(x, y), rim ? 0 : 255) << x << " " << y;
            full += GUIClipTexel(x, y) == 255 ? 1 : 0;
        }
    EXPECT_EQ(full, 14 * 14);
}

TEST(GUIResources, WithoutABuiltInFontEachAttemptIsLoggedAndStylesFallBackToNothing)
{
    LogRecorder log;
    EXPECT_EQ(GetGUIDefaultFont(), nullptr);
    EXPECT_EQ(GetStyleFont(0), nullptr);
    // An id that names no object is no font either.
    EXPECT_EQ(GetStyleFont(123456789), nullptr);
    // One direct request and two style lookups that fall back to the default font make three
    // messages, so a failed load is not remembered and silenced.
    EXPECT_EQ(log.Count("Couldn't load default font or font material!"), 3);
}
