// The on-screen keyboard through its wrappers and the player's shell table (the host's keyboard stand-in in the
// shell's place): opening hands the shell its request (a kind past the table as none of it), every handle reads the
// one keyboard, a handle without a record answers as no keyboard, and finalising a handle
// leaves the keyboard shown.
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Platform/Host/HostKeyboard.h"
#include "Runtime/Bindings/Tests/HostKeyboardShell.h"
#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"

namespace
{
// Initialised at namespace scope, so the player's calls are put in place once for the whole binary
// and not once per case. The result is kept so that SetUp can stop a case at once when the install
// failed.
const bool kPlayerBindingsInstalled = InstallPlayerBindings();

class TouchScreenKeyboardBindingsTest : public ScriptingRuntimeTest
{
protected:
    // The runtime comes up first because the cases make managed strings. The host keyboard is then
    // reset, so text, selection or a cancel left by an earlier case cannot leak in, and the shell
    // table is filled last.
    void SetUp() override
    {
        ASSERT_TRUE(kPlayerBindingsInstalled);
        ScriptingRuntimeTest::SetUp();
        ResetHostKeyboard();
        host_keyboard_shell::InstallHostKeyboardAsShellKeyboard();
    }
    // Undoes SetUp backwards: the shell table is emptied before the keyboard behind it is reset,
    // and the runtime goes last.
    void TearDown() override
    {
        host_keyboard_shell::RemoveShellKeyboard();
        ResetHostKeyboard();
        ScriptingRuntimeTest::TearDown();
    }
    // Takes a count instead of looking for a terminator, so a NUL or an unpaired surrogate can be
    // part of the string.
    static ManagedStringHeader* Text(const char16_t* units, int64_t count) { return corvan::vm::NewStringFromUtf16(units, count); }
    // The kind is a plain int so that a case can pass values the enum does not have, such as 11 or
    // -1. The fixed true and "hint" come back in the request as autocorrect and placeholder.
    static VelmoEngine_TouchScreenKeyboard* Open(const char* text, int kind, bool secure)
    {
        return VelmoEngine_TouchScreenKeyboard_Open_All(corvan::vm::NewStringFromUtf8(text), static_cast<VelmoEngine_TouchScreenKeyboardType>(kind), true, false, secure,
                                                        false, corvan::vm::NewStringFromUtf8("hint"), nullptr);
    }
};

TEST_F(TouchScreenKeyboardBindingsTest, OpeningHandsTheHostTheRequestAndEveryHandleReadsTheOneKeyboard)
{
    struct Case
    {
        int kind;
        int shellKind;
        int platformType;
    };
    // Kind 8 reaches the shell as 8 but ends as platform type 0, while 4 and 10 pass through both
    // steps unchanged. 11 and -1 lie outside the table on either side: the shell gets -1 and the
    // platform type is again 0.
    for (const Case& c : {Case{4, 4, 4}, Case{8, 8, 0}, Case{10, 10, 10}, Case{11, -1, 0}, Case{-1, -1, 0}})
    {
        Open("abc", c.kind, true);
        EXPECT_EQ(host_keyboard_shell::LastKind, c.shellKind) << "kind " << c.kind;
        const HostKeyboardRequest request = HostKeyboardLastRequest();
        EXPECT_EQ(request.type, c.platformType) << "kind " << c.kind;
        EXPECT_TRUE(request.secure);
        EXPECT_TRUE(request.autocorrect);
        EXPECT_EQ(request.placeholder, u"hint");
    }
    VelmoEngine_TouchScreenKeyboard* first = Open("one", 0, false);
    VelmoEngine_TouchScreenKeyboard* second = Open("two", 0, false);
    // The second opening replaced the text for both handles, so the older one reads "two" and not
    // its own "one".
    EXPECT_EQ(corvan::vm::StringToUtf8(VelmoEngine_TouchScreenKeyboard_get_text(first, nullptr)), "two");
    HostKeyboardUserCancel();
    EXPECT_TRUE(VelmoEngine_TouchScreenKeyboard_get_done(second, nullptr));
    EXPECT_TRUE(VelmoEngine_TouchScreenKeyboard_get_wasCanceled(first, nullptr));
    // Activating through one handle clears the done state that the other one reads.
    VelmoEngine_TouchScreenKeyboard_set_active(first, true, nullptr);
    EXPECT_TRUE(VelmoEngine_TouchScreenKeyboard_get_active(second, nullptr));
    EXPECT_FALSE(VelmoEngine_TouchScreenKeyboard_get_done(second, nullptr)) << "shown again";
}

TEST_F(TouchScreenKeyboardBindingsTest, TextsCrossAsTheirUnitsAndAFinalisedHandleLeavesTheKeyboardShown)
{
    VelmoEngine_TouchScreenKeyboard* keyboard = Open("", 0, false);
    // The NUL sits in the middle, so code that stopped at a terminator would return two units
    // instead of four.
    const char16_t typed[] = {u'x', 0xDBFF, 0, u'y'};
    HostKeyboardUserSetText(std::u16string(typed, 4));
    ManagedStringHeader* text = VelmoEngine_TouchScreenKeyboard_get_text(keyboard, nullptr);
    ASSERT_EQ(text->length, 4);
    EXPECT_EQ(std::u16string(text->chars, 4), std::u16string(typed, 4)) << "an unpaired surrogate and a NUL come through";
    VelmoEngine_TouchScreenKeyboard_set_text(keyboard, Text(typed, 2), nullptr);
    EXPECT_EQ(HostKeyboardText(), std::u16string(typed, 2));
    // Starts at -1 so that an output the call never wrote cannot pass for the expected 2 or 0.
    int32_t start = -1;
    int32_t length = -1;
    VelmoEngine_TouchScreenKeyboard_GetSelectionInternal(&start, &length, nullptr);
    EXPECT_EQ(start, 2) << "the caret kept inside the shorter text";
    EXPECT_EQ(length, 0);

    VelmoEngine_TouchScreenKeyboard_Destroy(keyboard, nullptr);
    EXPECT_TRUE(HostKeyboardIsActive()) << "the keyboard is not the handle's to hide";
    EXPECT_EQ(corvan::vm::StringToUtf8(VelmoEngine_TouchScreenKeyboard_get_text(keyboard, nullptr)), "") << "a handle without a record";
    EXPECT_FALSE(VelmoEngine_TouchScreenKeyboard_get_active(keyboard, nullptr));
    VelmoEngine_TouchScreenKeyboard_set_text(keyboard, Text(u"z", 1), nullptr);
    EXPECT_EQ(HostKeyboardText(), std::u16string(typed, 2)) << "nothing reaches the keyboard through it";
    // Destroying a handle that has already lost its record must pass quietly.
    VelmoEngine_TouchScreenKeyboard_Destroy(keyboard, nullptr);
}
} // namespace
