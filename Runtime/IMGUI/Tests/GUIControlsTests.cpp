// Native style drawing and the native label, button and toggle, drawn into a recording renderer: which state a style
// draws, how its content is placed, and how presses, releases and keys become clicks.
#include <gtest/gtest.h>
#include "Runtime/IMGUI/Tests/GuiStatesFixture.h"
#include "Runtime/IMGUI/Tests/GuiTestEvent.h"
#include <string>
#include <vector>
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIManagedCalls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"

namespace
{
// Instance ids below 100 name "textures" of that many pixels square; text is 7 pixels a unit, 10 high.
class RecordingRenderer final : public GuiStyleRenderer
{
public:
    // Text is recorded by its length only, so "OK" appears as "text 2" and a texture with id 1 as
    // "texture 1".
    struct Draw
    {
        std::string what;
        GuiRect rect;
        ColorRGBAf color;
    };
    Texture* ResolveTexture(int32_t id) override
    {
        // The id itself is disguised as a pointer so DrawTexture can turn it back into a number.
        // Such a pointer must never be dereferenced.
        return id > 0 && id < 100 ? reinterpret_cast<Texture*>(static_cast<uintptr_t>(id)) : nullptr;
    }
    Vector2f ImageSize(int32_t id) override { return id > 0 && id < 100 ? Vector2f(float(id), float(id)) : Vector2f(); }
    // The width argument is ignored, so text never wraps: "OK" is 14 by 10 whatever space it is
    // given.
    Vector2f TextSize(const GUIStyle&, const GuiContent& content, float) override { return Vector2f(7.0f * float(content.text.size()), 10.0f); }
    float LineHeight(const GUIStyle&) override { return 13.0f; }
    void DrawTexture(const GuiRect& rect, Texture* texture, const ColorRGBAf& color, const GUITextureBorders&) override
    {
        draws.push_back(Draw{"texture " + std::to_string(reinterpret_cast<uintptr_t>(texture)), rect, color});
    }
    void DrawText(const GuiRect& rect, const GUIStyle&, const GuiContent& content, const ColorRGBAf& color) override
    {
        draws.push_back(Draw{"text " + std::to_string(content.text.size()), rect, color});
    }
    // Clip changes are not recorded, which lets tests count draws without allowing for them.
    void SetClipRect(const GuiRect&) override {}

    // Kept in call order, so an index tells what was drawn first. It builds up over a whole test
    // unless the test clears it.
    std::vector<Draw> draws;
};

// The default image 0 resolves to no texture, so such content draws text alone.
GuiContent Content(const char16_t* text, int32_t image = 0, const char16_t* tooltip = u"")
{
    GuiContent content;
    for (const char16_t* c = text; *c != 0; ++c)
        content.text.push_back(*c);
    for (const char16_t* c = tooltip; *c != 0; ++c)
        content.tooltip.push_back(*c);
    content.image = image;
    return content;
}

class GUIControlsTest : public GuiStatesFixture
{
protected:
    void SetUp() override
    {
        GuiStatesFixture::SetUp();
        SetGuiStyleRenderer(&renderer);
        // Gives the normal state a background, so drawing this style yields "texture 1" ahead of
        // the content.
        style.states[GUIStyle::kNormal].background = 1;
    }
    void TearDown() override
    {
        // The renderer is a member of this fixture, so the global pointer to it must be cleared
        // before the fixture is destroyed.
        SetGuiStyleRenderer(nullptr);
        GuiStatesFixture::TearDown();
    }
    // One event of a pass: the clip stack and control ids begin anew, as in an OnGUI call.
    void Event(int64_t type, float x, float y, uint16_t character = 0, uint16_t keyCode = 0)
    {
        // The event is filled in before BeginOnGUI, which starts the pass on it. The same id list
        // is handed over each time, which is what lets a control keep its id from the press to the
        // release.
        GuiEventData& event = SetTestEvent(*state, type, x, y);
        event.character = character;
        event.keyCode = keyCode;
        state->BeginOnGUI(ids);
    }
    void EndEvent() { state->EndOnGUI(); }
    // Runs one whole pass holding a single button that covers x 10 to 110 and y 10 to 30. A mouse
    // click therefore takes two calls, one for the press and one for the release, and only the
    // second can return true.
    bool Button(int64_t type, float x, float y, uint16_t character = 0)
    {
        Event(type, x, y, character);
        const bool clicked = DoButton(*state, GuiRect{10, 10, 100, 20}, content, style);
        EndEvent();
        return clicked;
    }

    RecordingRenderer renderer;
    GUIStyle style;
    GuiControlIdList ids;
    GuiContent content = Content(u"OK");
};

TEST_F(GUIControlsTest, TheStateDrawnIsTheStrongestOneWithABackground)
{
    // Any non-zero id counts as a background; 5 merely differs from the 1 that the normal state
    // always has.
    enum : int32_t { kNone = 0, kHasBackground = 5 };
    struct Case
    {
        const char* name;
        int32_t hoverBackground, activeBackground, focusedBackground, onNormalBackground;
        bool hover, active, on, focus, enabled, hoverAllowed;
        // The rows show the fall-back: a state without a background gives way to the next weaker
        // one. A pressed control with only a hover background draws hover, and one with neither
        // would draw normal.
        int32_t expected;
    } const kCases[] = {
        {"hover without background keeps normal", kNone, kNone, kNone, kNone, true, false, false, false, true, true, GUIStyle::kNormal},
        {"hover", kHasBackground, kNone, kNone, kNone, true, false, false, false, true, true, GUIStyle::kHover},
        {"hover not allowed (a window in front)", kHasBackground, kNone, kNone, kNone, true, false, false, false, true, false, GUIStyle::kNormal},
        {"pressed under the mouse", kHasBackground, kHasBackground, kNone, kNone, true, true, false, false, true, true, GUIStyle::kActive},
        {"pressed, active without background: hover", kHasBackground, kNone, kNone, kNone, true, true, false, false, true, true, GUIStyle::kHover},
        {"focused", kNone, kNone, kHasBackground, kNone, false, false, false, true, true, true, GUIStyle::kFocused},
        {"disabled: normal whatever the inputs", kHasBackground, kHasBackground, kHasBackground, kNone, true, true, false, true, false, true, GUIStyle::kNormal},
        {"on without on normal: normal", kNone, kNone, kNone, kNone, false, false, true, false, true, true, GUIStyle::kNormal},
        {"on", kNone, kNone, kNone, kHasBackground, false, false, true, false, true, true, GUIStyle::kOnNormal},
    };
    for (const Case& c : kCases)
    {
        // A new style per row, so no background carries over from the row before.
        GUIStyle s;
        s.states[GUIStyle::kNormal].background = 1;
        s.states[GUIStyle::kHover].background = c.hoverBackground;
        s.states[GUIStyle::kActive].background = c.activeBackground;
        s.states[GUIStyle::kFocused].background = c.focusedBackground;
        s.states[GUIStyle::kOnNormal].background = c.onNormalBackground;
        state->enabled = c.enabled ? 1 : 0;
        state->shared->hoverAllowed = c.hoverAllowed;
        EXPECT_EQ(ChooseStyleState(s, *state, c.hover, c.active, c.on, c.focus), c.expected) << c.name;
    }
    // Set explicitly so that the shared flag's final value does not depend on which row comes
    // last.
    state->shared->hoverAllowed = true;
}

TEST_F(GUIControlsTest, ADisabledStyleDrawsAtHalfAlphaAndAnOverlongImageLeftContentGetsNoImage)
{
    Event(kGuiRepaint, 0, 0);
    state->enabled = 0;
    DrawStyle(style, *state, GuiRect{0, 0, 100, 20}, content, true, true, false, true);
    // The background comes first and the text second; the content has no image, so there is no
    // third draw. "texture 1" also shows that a disabled control ignores the hover, press and
    // focus passed in.
    ASSERT_EQ(renderer.draws.size(), 2u);
    EXPECT_EQ(renderer.draws[0].what, "texture 1");
    EXPECT_FLOAT_EQ(renderer.draws[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(renderer.draws[1].color.a, 0.5f) << "the text too";
    state->enabled = 1;

    // 20 units of text (140 pixels) beside a 16-pixel image in a 100-pixel rect: the image scales to nothing.
    renderer.draws.clear();
    GuiContent wide = Content(u"abcdefghijklmnopqrst", 16);
    DrawStyle(style, *state, GuiRect{0, 0, 100, 20}, wide, false, false, false, false);
    // Only the image's absence is checked; the background and the text may still be drawn.
    for (const RecordingRenderer::Draw& draw : renderer.draws)
        EXPECT_NE(draw.what, "texture 16") << "an image of size 0 is not drawn";
    EndEvent();
    // A fixed height alone still measures the width from the content.
    GUIStyle fixedHeight;
    fixedHeight.fixedHeight = 40;
    fixedHeight.padding = RectOffset{2, 3, 0, 0};
    // The width is the 14 units of "OK" plus the paddings 2 and 3, giving 19. The fixed 40
    // replaces the measured height of 10.
    const Vector2f size = CalcStyleSize(fixedHeight, content);
    EXPECT_FLOAT_EQ(size.x, 14.0f + 5.0f);
    EXPECT_FLOAT_EQ(size.y, 40.0f);
}

TEST_F(GUIControlsTest, AButtonClicksOnAReleaseInsideOnlyAndSpaceClicksTheFocusedButton)
{
    EXPECT_FALSE(Button(kGuiMouseDown, 20, 15));
    EXPECT_EQ(state->CurrentEvent().type, kGuiUsed);
    // Read while the button holds the mouse, and used again below to give it keyboard focus. That
    // works because the button is the first control of every pass on the same id list and so gets
    // the same id.
    const int32_t id = state->shared->hotControl;
    EXPECT_NE(id, 0) << "the press captures the mouse";
    EXPECT_FALSE(Button(kGuiMouseUp, 300, 300)) << "released outside";
    EXPECT_EQ(state->CurrentEvent().type, kGuiUsed);
    // A release outside still ends the capture, and the event still counts as used; only the click
    // is withheld.
    EXPECT_EQ(state->shared->hotControl, 0);

    EXPECT_FALSE(Button(kGuiMouseDown, 20, 15));
    // The release is one unit away from the press: it only has to fall inside the rect, not on the
    // same point.
    EXPECT_TRUE(Button(kGuiMouseUp, 21, 16));
    EXPECT_EQ(state->changed, 1);

    state->keyboardControl = id;
    // The mouse at (0, 0) is outside the button, so this click can come only from the keyboard
    // focus. Both keys are sent as characters with key code 0.
    EXPECT_TRUE(Button(kGuiKeyDown, 0, 0, u' '));
    EXPECT_FALSE(Button(kGuiKeyDown, 0, 0, 13)) << "return does not click";
}

TEST_F(GUIControlsTest, ATogglePassesItsValueAndFlipsOncePerRelease)
{
    // The toggle keeps no value of its own: each call gets the current one and returns the next,
    // so the result has to be fed back in.
    bool value = false;
    const GuiRect rect{0, 0, 50, 50};
    // The press in this loop captures the mouse for id 42, and the drag keeps it, so the release
    // after the loop can flip the value. None of the three flips it alone.
    for (int64_t type : {kGuiMouseMove, kGuiMouseDown, kGuiMouseDrag})
    {
        Event(type, 5, 5);
        value = DoToggle(*state, rect, 42, value, content, style);
        EndEvent();
        EXPECT_FALSE(value) << type;
    }
    Event(kGuiMouseUp, 5, 5);
    value = DoToggle(*state, rect, 42, value, content, style);
    EndEvent();
    EXPECT_TRUE(value);
    // The first release gave the capture up, so this one belongs to no press and the value comes
    // back as it went in.
    Event(kGuiMouseUp, 5, 5);
    value = DoToggle(*state, rect, 42, value, content, style);
    EndEvent();
    EXPECT_TRUE(value) << "no second flip without a press";
}

TEST_F(GUIControlsTest, TheCaptureIsTakenForAPressAndReleasedForTheRelease)
{
    // The callbacks are plain function pointers, so the lambdas can't capture anything and the
    // list has to be static. It outlives the test, hence the clear before use.
    static std::vector<std::string> s_Calls;
    s_Calls.clear();
    GetGuiManagedCalls().takeCapture = [] { s_Calls.push_back("take"); };
    GetGuiManagedCalls().removeCapture = [] { s_Calls.push_back("remove"); };
    Button(kGuiMouseDown, 20, 15);
    Button(kGuiMouseUp, 20, 15);
    // The exact list is compared, so a second take or a missing remove fails as well as a wrong
    // order.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"take", "remove"}));
}

TEST_F(GUIControlsTest, ALabelDrawsOnRepaintOnlyAndLeavesItsTooltipUnderTheMouse)
{
    const GuiContent tipped = Content(u"Label", 0, u"tip");
    Event(kGuiMouseMove, 5, 5);
    DoLabel(*state, GuiRect{0, 0, 50, 20}, tipped, style);
    // The mouse is over the label, yet an event other than a repaint draws nothing, not even the
    // background.
    EXPECT_TRUE(renderer.draws.empty());
    EndEvent();
    Event(kGuiRepaint, 5, 5);
    DoLabel(*state, GuiRect{0, 0, 50, 20}, tipped, style);
    // Checked before EndEvent, since ending the pass empties the tooltip. The 3 units are those of
    // "tip".
    EXPECT_EQ(state->mouseTooltip.size(), 3u);
    ASSERT_EQ(renderer.draws.size(), 2u);
    // Index 0 is the style's background, and the 5 is the length of "Label".
    EXPECT_EQ(renderer.draws[1].what, "text 5");
    EndEvent();
    EXPECT_TRUE(state->mouseTooltip.empty()) << "freed with the end of the call";
}
} // namespace
