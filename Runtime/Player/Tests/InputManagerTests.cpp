#include <gtest/gtest.h>
#include <cfloat>
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Player/GameManagerAccess.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/InputManagerHooks.h"
#include "Runtime/Player/PlayerCoreHooks.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

namespace
{
class InputManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsurePlayerTypesRegistered();
        GetGUIEventManager().Clear();
    }
    void TearDown() override
    {
        for (InputManager* input : made)
            DeleteObjectNow(input);
        GetGUIEventManager().Clear();
    }
    InputManager& Make()
    {
        made.push_back(static_cast<InputManager*>(Object::Produce(InputManager::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register)));
        return *made.back();
    }
    // One frame as the player runs it: keys set before the axes' update, the frame's end after.
    static void Frame(InputManager& input, float dt)
    {
        input.ProcessInput(dt);
        input.EndFrame();
    }
    static const InputAxis& Axis(InputManager& input, size_t index) { return input.GetAxes()[index]; }
    std::vector<InputManager*> made;
};

TEST(KeyCodes, NamesAndCodesBothWays)
{
    struct Case
    {
        int32_t code;
        const char* name;
    };
    for (const Case& c : {Case{8, "backspace"}, Case{32, "space"}, Case{33, "!"}, Case{48, "0"}, Case{91, "["}, Case{97, "a"}, Case{122, "z"},
                          Case{127, "delete"}, Case{160, "world 0"}, Case{255, "world 95"}, Case{256, "[0]"}, Case{270, "[+]"}, Case{273, "up"},
                          Case{296, "f15"}, Case{303, "right shift"}, Case{322, "undo"}, Case{323, "mouse 0"}, Case{330, "joystick button 0"},
                          Case{349, "joystick button 19"}, Case{350, "joystick 1 button 0"}, Case{569, "joystick 11 button 19"}})
    {
        EXPECT_STREQ(KeyNameFromCode(c.code), c.name) << c.code;
        EXPECT_EQ(KeyCodeFromName(c.name), c.code) << c.name;
    }
    for (int32_t unnamed : {0, 7, 10, 37, 65, 90, 123, 128, 159, 297, 299, 570, -1})
        EXPECT_STREQ(KeyNameFromCode(unnamed), "") << unnamed;
    for (const char* unknown : {"", "Space", "joystick 12 button 0", "mouse 7", "world 96"})
        EXPECT_EQ(KeyCodeFromName(unknown), 0) << unknown;
    EXPECT_EQ(JoystickButtonKeyCode(0, 0), 330);
    EXPECT_EQ(JoystickButtonKeyCode(11, 19), 569);
    EXPECT_EQ(JoystickButtonKeyCode(12, 0), 0);
    EXPECT_EQ(JoystickButtonKeyCode(3, 20), 0);
}

TEST_F(InputManagerTest, DefaultTableHoldsEighteenAxesWithTheirButtons)
{
    InputManager& input = Make();
    ASSERT_EQ(input.GetAxes().size(), 18u);
    EXPECT_EQ(Axis(input, 0).m_Name, core::string("Horizontal"));
    EXPECT_EQ(Axis(input, 0).positiveButton, KeyCodeFromName("right"));
    EXPECT_EQ(Axis(input, 0).altNegativeButton, KeyCodeFromName("a"));
    EXPECT_EQ(Axis(input, 2).altPositiveButton, kKeyCodeMouse0);
    EXPECT_EQ(Axis(input, 8).axis, 2);
    EXPECT_TRUE(Axis(input, 10).invert);
    EXPECT_FLOAT_EQ(Axis(input, 9).dead, 0.19f);
    EXPECT_EQ(Axis(input, 17).m_Name, core::string("Cancel"));
    EXPECT_EQ(Axis(input, 17).altPositiveButton, KeyCodeFromName("joystick button 1"));
}

TEST_F(InputManagerTest, KeyAxisRampsWithSensitivityReturnsWithGravityAndSnaps)
{
    InputManager& input = Make();
    const int32_t right = KeyCodeFromName("right"), left = KeyCodeFromName("left");
    const float dt = 1.0f / 60.0f;
    input.SetKeyState(right, true);
    int frames = 0;
    while (Axis(input, 0).value < 1.0f && frames < 100)
    {
        Frame(input, dt);
        ++frames;
    }
    EXPECT_GE(frames, 20) << "1/3 s at sensitivity 3";
    EXPECT_LE(frames, 21) << "1/3 s at sensitivity 3";
    EXPECT_FLOAT_EQ(Axis(input, 0).rawValue, 1.0f);
    input.SetKeyState(right, false);
    Frame(input, 0.1f);
    EXPECT_NEAR(Axis(input, 0).value, 0.7f, 1e-5f) << "gravity 3 pulls it back";
    input.SetKeyState(left, true);
    Frame(input, dt);
    EXPECT_EQ(Axis(input, 0).value, 0.0f) << "the opposite direction snaps to 0 first";
    EXPECT_FLOAT_EQ(Axis(input, 0).rawValue, -1.0f);
    input.SetKeyState(right, true);
    const float before = Axis(input, 0).value;
    Frame(input, dt);
    EXPECT_EQ(Axis(input, 0).value, before) << "both directions keep the value";
    EXPECT_EQ(Axis(input, 0).rawValue, 0.0f);
}

TEST_F(InputManagerTest, DownAndUpInOneFrameReadsPressedForThatFrame)
{
    InputManager& input = Make();
    const int32_t space = KeyCodeFromName("space");
    input.SetKeyState(space, true);
    input.SetKeyState(space, false);
    EXPECT_TRUE(input.GetKeyDown(space));
    EXPECT_TRUE(input.GetKeyUp(space));
    EXPECT_FALSE(input.IsKeyHeld(space));
    EXPECT_TRUE(input.GetKey(space));
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    EXPECT_TRUE(input.GetButtonDown("Submit"));
    input.ProcessInput(0.01f);
    EXPECT_FLOAT_EQ(Axis(input, 5).rawValue, 1.0f);
    input.EndFrame();
    EXPECT_FALSE(input.GetKey(space));
    EXPECT_FALSE(input.GetButtonDown("Jump"));
}

TEST_F(InputManagerTest, KeyCodeZeroIsNeverPressed)
{
    InputManager& input = Make();
    input.SetKeyState(0, true);
    input.SetKeyState(570, true);
    input.SetKeyState(-4, true);
    EXPECT_FALSE(input.GetKey(0));
    Frame(input, 0.1f);
    for (const InputAxis& axis : input.GetAxes())
        EXPECT_EQ(axis.rawValue, 0.0f) << axis.m_Name.c_str() << ": an axis without a button must not read pressed";
}

TEST_F(InputManagerTest, JoystickAxesApplyDeadZoneClampAndInvert)
{
    struct Case
    {
        float stick;
        float horizontal;
    };
    InputManager& input = Make();
    for (const Case& c : {Case{0.1f, 0.0f}, Case{0.595f, 0.5f}, Case{1.5f, 1.0f}, Case{-0.595f, -0.5f}, Case{-3.0f, -1.0f}})
    {
        input.SetJoystickAxis(2, 0, c.stick);
        input.SetJoystickAxis(2, 1, c.stick);
        input.ProcessInput(0.01f);
        EXPECT_NEAR(Axis(input, 9).value, c.horizontal, 1e-5f) << c.stick;
        EXPECT_NEAR(Axis(input, 10).value, -c.horizontal, 1e-5f) << "Vertical is inverted: " << c.stick;
        EXPECT_EQ(Axis(input, 9).rawValue, c.stick) << "row 0 merges the joysticks";
    }
    input.SetJoystickAxis(12, 0, 1.0f);
    input.SetJoystickAxis(0, 28, 1.0f);
    EXPECT_EQ(input.GetJoystickAxis(12, 0), 0.0f);
    EXPECT_EQ(input.GetJoystickAxis(-1, 0), 0.0f);
}

TEST_F(InputManagerTest, AxisRawAnswersTheLargestMagnitudeOfTheNamedAxes)
{
    InputManager& input = Make();
    input.SetJoystickAxis(1, 0, -0.595f);
    input.ProcessInput(0.01f);
    EXPECT_NEAR(input.GetAxisRaw("Horizontal"), -0.5f, 1e-5f) << "the joystick's processed value";
    input.SetKeyState(KeyCodeFromName("d"), true);
    input.ProcessInput(0.01f);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1.0f) << "the key axis' raw value";
    EXPECT_EQ(input.GetAxisRaw("Nothing"), 0.0f);
}

TEST_F(InputManagerTest, TwoFingersHoldTwoButtonsAtTheirMidpointAndLiftingQueuesButtonUps)
{
    InputManager& input = Make();
    TouchRecord touches[2] = {};
    touches[0].position[0] = 100;
    touches[0].position[1] = 200;
    touches[0].tapCount = 1;
    touches[1].position[0] = 300;
    touches[1].position[1] = 400;
    touches[1].tapCount = 2;
    input.SimulateMouseWithTouches(0, touches, 2, 2, 960);
    EXPECT_TRUE(input.IsKeyHeld(kKeyCodeMouse0));
    EXPECT_TRUE(input.IsKeyHeld(kKeyCodeMouse0 + 1));
    EXPECT_FALSE(input.IsKeyHeld(kKeyCodeMouse0 + 2));
    EXPECT_EQ(input.GetMousePosition()[0], 200.0f);
    EXPECT_EQ(input.GetMousePosition()[1], 300.0f);
    GUIEventManager& queue = GetGUIEventManager();
    ASSERT_EQ(queue.Count(), 3u) << "a move, then two button-downs";
    EXPECT_EQ(queue.At(0).type, kGuiMouseMove);
    EXPECT_EQ(queue.At(1).type, kGuiMouseDown);
    EXPECT_EQ(queue.At(1).button, 0);
    EXPECT_EQ(queue.At(2).button, 1);
    EXPECT_EQ(queue.At(2).mousePosition[1], 660.0f) << "GUI y runs from the top";
    EXPECT_EQ(queue.At(2).clickCount, 2);
    queue.Clear();
    input.EndFrame();

    touches[0].phase = touches[1].phase = kTouchEnded;
    input.SimulateMouseWithTouches(0, touches, 2, 0, 960);
    EXPECT_FALSE(input.IsKeyHeld(kKeyCodeMouse0));
    EXPECT_TRUE(input.GetKeyUp(kKeyCodeMouse0 + 1));
    ASSERT_EQ(queue.Count(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(queue.At(i).type, kGuiMouseUp) << i;
        EXPECT_EQ(queue.At(i).button, static_cast<int32_t>(i / 2)) << i;
        EXPECT_EQ(queue.At(i).mousePosition[0] == FLT_MAX, i % 2 == 1) << i;
    }
    EXPECT_EQ(queue.At(1).mousePosition[1], FLT_MAX);
}

TEST_F(InputManagerTest, PointerAveragesOnlyTheTouchesItSums)
{
    InputManager& input = Make();
    TouchRecord touches[2] = {};
    touches[0].position[0] = 100;
    touches[0].position[1] = 100;
    touches[1].position[0] = 900;
    touches[1].position[1] = 900;
    touches[1].type = kTouchIndirect;
    input.SimulateMouseWithTouches(0, touches, 2, 1, 960);
    EXPECT_EQ(input.GetMousePosition()[0], 100.0f) << "an indirect touch neither adds nor divides";
    input.SimulateMouseWithTouches(0, touches, 0, 0, 960);
    EXPECT_EQ(input.GetMousePosition()[0], 100.0f) << "without touches the pointer stays";
    EXPECT_EQ(input.GetMouseDelta()[0], 0.0f);
}

TEST_F(InputManagerTest, StoredAxesRoundTripAndVersionOneGainsSubmitAndCancel)
{
    InputManager& original = Make();
    original.GetAxes().erase(original.GetAxes().begin() + 15, original.GetAxes().end());
    original.GetAxes()[0].SetName("Steer");
    original.GetAxes()[0].altNegativeButton = 900;  // no name: stored empty, read back as none
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectBytes(original, bytes));
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(original), tree, 0u);
    EXPECT_EQ(tree.GetNode(0).m_Version, 2);

    for (int16_t version : {2, 1})
    {
        tree.GetNode(0).m_Version = version;
        InputManager& read = Make();
        MemoryCacheReader cache(bytes);
        ASSERT_TRUE(ReadObjectByName(read, tree.Root(), cache, 0, bytes.size(), 0, kMemDefault));
        ASSERT_EQ(read.GetAxes().size(), version == 1 ? 18u : 15u) << version;
        EXPECT_EQ(read.GetAxes()[0].m_Name, core::string("Steer"));
        EXPECT_EQ(read.GetAxes()[0].nameHash, InputAxisNameHash("Steer", 5));
        EXPECT_EQ(read.GetAxes()[0].altNegativeButton, 0);
        EXPECT_EQ(read.GetAxes()[0].altPositiveButton, KeyCodeFromName("d"));
        EXPECT_EQ(read.GetAxes()[10].invert, true);
    }
    InputManager& plain = Make();
    ASSERT_TRUE(ReadObjectBytes(plain, bytes));
    EXPECT_EQ(plain.GetAxes().size(), 15u);
}

TEST_F(InputManagerTest, DamagedStoredManagersFailWithAMessageOrReadValidButtons)
{
    InputManager& original = Make();
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectBytes(original, bytes));
    for (size_t cut : {size_t(0), size_t(3), size_t(7), bytes.size() / 2, bytes.size() - 1})
    {
        dynamic_array<uint8_t> truncated(bytes);
        truncated.resize_uninitialized(cut);
        InputManager& read = Make();
        LogCapture log;
        EXPECT_FALSE(ReadObjectBytes(read, truncated)) << "cut at " << cut;
        ASSERT_FALSE(log.Lines().empty()) << "cut at " << cut;
        EXPECT_NE(log.Lines()[0].message.find("is corrupted"), std::string::npos) << log.Lines()[0].message;
    }
    uint32_t seed = 12345;
    for (int round = 0; round < 200; ++round)
    {
        dynamic_array<uint8_t> flipped(bytes);
        seed = seed * 1664525u + 1013904223u;
        flipped[(seed >> 8) % flipped.size()] ^= static_cast<uint8_t>(1u << ((seed >> 4) % 8));
        InputManager& read = Make();
        LogCapture log;
        if (!ReadObjectBytes(read, flipped))
        {
            EXPECT_FALSE(log.Lines().empty()) << "a refused read says why";
        }
        for (const InputAxis& axis : read.GetAxes())
            EXPECT_LT(static_cast<uint32_t>(axis.positiveButton), 570u);
    }
}
}

namespace
{
// The player's hooks over the manager in slot 1: the engine's quit sets both flags, which the frame routine reads.
TEST_F(InputManagerTest, TheQuitHooksSetAndReadBothFlags)
{
    const PlayerCoreHooks saved = GetPlayerCoreHooks();
    SetPlayerCoreHooks(nullptr);
    InstallInputManagerHooks();
    const PlayerCoreHooks& hooks = GetPlayerCoreHooks();
    EXPECT_FALSE(hooks.quitApplicationRequested()) << "no manager";
    hooks.setQuitFlags();  // nothing to set: no fault
    InputManager& input = Make();
    SetGameManagerInSlot(kInputManagerSlot, &input);
    EXPECT_FALSE(hooks.quitApplicationRequested());
    EXPECT_FALSE(hooks.stopDisplayLinkRequested());
    hooks.setQuitFlags();
    EXPECT_TRUE(input.m_QuitApplication);
    EXPECT_TRUE(hooks.quitApplicationRequested());
    EXPECT_TRUE(hooks.stopDisplayLinkRequested());
    SetGameManagerInSlot(kInputManagerSlot, nullptr);
    SetPlayerCoreHooks(&saved);
}
}
