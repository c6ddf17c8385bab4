// Real gamepads through evdev: events into the controller's state, pads opened and attached by a scan, and a pad
// whose device goes closed and detached at once, never read again. A virtual pad made through uinput drives the whole
// path where the machine offers /dev/uinput.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>
#include <unistd.h>

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>

#include "Platform/GameController/EvdevGamepads.h"

namespace
{
// The controller list is shared by the whole process, so it is emptied on both sides of each test;
// a leftover controller would upset the counts and indexes of the next one.
struct EvdevFixture : ::testing::Test
{
    void SetUp() override { DetachAllGameControllers(); }
    void TearDown() override { DetachAllGameControllers(); }
};

// Ranges whose ends map to exactly -1 and 1, so the expected values need no tolerance for scaling:
// 0 to 255 for the sticks and triggers, -1 to 1 for the first hat.
EvdevAxisRanges StickRanges()
{
    EvdevAxisRanges axes;
    for (EvdevAxisRange& range : axes.ranges)
        range = EvdevAxisRange{0, 255};
    axes.ranges[ABS_HAT0X] = axes.ranges[ABS_HAT0Y] = EvdevAxisRange{-1, 1};
    return axes;
}

// The cases share one controller and run in order, so some rest on earlier ones: the release of A
// follows its press, and the unknown key is judged by B, still 1 from the second case.
TEST_F(EvdevFixture, EventsSetTheButtonsSticksTriggersAndPadByPosition)
{
    GCController controller;
    const EvdevAxisRanges axes = StickRanges();
    const auto state = [&] { return controller.gamepad; };
    struct Expect
    {
        const char* what;
        uint16_t type, code;
        int32_t value;
        // The readers capture nothing, so they convert to plain function pointers and the table
        // stays a simple aggregate.
        float (*read)(const GCGamepadState&);
        float expected;
    };
    const Expect cases[] = {
        {"south is A", EV_KEY, BTN_SOUTH, 1, [](const GCGamepadState& s) { return s.buttonA.value; }, 1.0f},
        {"east is B", EV_KEY, BTN_EAST, 1, [](const GCGamepadState& s) { return s.buttonB.value; }, 1.0f},
        {"west is X", EV_KEY, BTN_WEST, 1, [](const GCGamepadState& s) { return s.buttonX.value; }, 1.0f},
        {"north is Y", EV_KEY, BTN_NORTH, 1, [](const GCGamepadState& s) { return s.buttonY.value; }, 1.0f},
        {"A released", EV_KEY, BTN_SOUTH, 0, [](const GCGamepadState& s) { return s.buttonA.pressed ? 1.0f : 0.0f; }, 0.0f},
        {"left shoulder", EV_KEY, BTN_TL, 1, [](const GCGamepadState& s) { return s.leftShoulder.value; }, 1.0f},
        {"right trigger axis", EV_ABS, ABS_RZ, 255, [](const GCGamepadState& s) { return s.rightTrigger.value; }, 1.0f},
        {"left trigger axis half", EV_ABS, ABS_Z, 0, [](const GCGamepadState& s) { return s.leftTrigger.value; }, 0.0f},
        {"left stick right", EV_ABS, ABS_X, 255, [](const GCGamepadState& s) { return s.leftThumbstick.x; }, 1.0f},
        {"left stick down is y -1", EV_ABS, ABS_Y, 255, [](const GCGamepadState& s) { return s.leftThumbstick.y; }, -1.0f},
        {"right stick up is y +1", EV_ABS, ABS_RY, 0, [](const GCGamepadState& s) { return s.rightThumbstick.y; }, 1.0f},
        {"hat left", EV_ABS, ABS_HAT0X, -1, [](const GCGamepadState& s) { return s.dpad.XAxis(); }, -1.0f},
        {"hat up", EV_ABS, ABS_HAT0Y, -1, [](const GCGamepadState& s) { return s.dpad.YAxis(); }, 1.0f},
        {"hat centred", EV_ABS, ABS_HAT0Y, 0, [](const GCGamepadState& s) { return s.dpad.YAxis(); }, 0.0f},
        {"d-pad button right", EV_KEY, BTN_DPAD_RIGHT, 1, [](const GCGamepadState& s) { return s.dpad.right.value; }, 1.0f},
        {"an unknown key changes nothing", EV_KEY, KEY_A, 1, [](const GCGamepadState& s) { return s.buttonB.value; }, 1.0f},
    };
    for (const Expect& c : cases)
    {
        // Two cases traced: left stick y at 255 is centred to 1 and negated to -1; hat x at -1
        // sets left to 1 and right to 0, so XAxis gives 0 - 1 = -1.
        ApplyEvdevEvent(controller, axes, c.type, c.code, c.value);
        EXPECT_FLOAT_EQ(c.read(state()), c.expected) << c.what;
    }
    int pauses = 0;
    controller.controllerPausedHandler = [&](GCController*) { ++pauses; };
    ApplyEvdevEvent(controller, axes, EV_KEY, BTN_START, 1);
    ApplyEvdevEvent(controller, axes, EV_KEY, BTN_START, 2);  // held: a repeat, no new press
    ApplyEvdevEvent(controller, axes, EV_KEY, BTN_START, 0);
    ApplyEvdevEvent(controller, axes, EV_KEY, BTN_MODE, 1);
    // The start press and the mode press count; the repeat (2) and the release (0) do not.
    EXPECT_EQ(pauses, 2);
}

// A scripted pad: its events, then the error it fails with (0: it never fails); it counts reads after failing.
struct ScriptedPad : EvdevPadSource
{
    std::deque<std::tuple<uint16_t, uint16_t, int32_t>> events;
    // A positive errno, which Next negates to keep the source's contract.
    int failure = 0;
    bool failed = false;
    // Both pointers lead to variables of the test, which must outlive the pad: the destructor
    // writes through one of them, and the test reads the results after the pad is gone.
    int* readsAfterFailure;
    bool* destroyed;
    std::string name;
    ScriptedPad(std::string padName, int* reads, bool* gone) : readsAfterFailure(reads), destroyed(gone), name(std::move(padName)) {}
    ~ScriptedPad() override { *destroyed = true; }
    int Next(uint16_t& type, uint16_t& code, int32_t& value) override
    {
        // The read that reports the failure is not counted, because failed is set later in that
        // same call.
        if (failed)
            ++*readsAfterFailure;
        if (!events.empty())
        {
            std::tie(type, code, value) = events.front();
            events.pop_front();
            return 1;
        }
        // The failure shows only once the queue is empty, like a device that is unplugged with
        // events still waiting.
        if (failure != 0)
        {
            failed = true;
            return -failure;
        }
        return 0;
    }
    std::string Name() const override { return name; }
    // The name alone decides the traits, so a test picks a kind of pad by naming it.
    bool Wireless() const override { return name == "Wireless Pad"; }
    bool HasRightStick() const override { return name != "Basic Pad"; }
    EvdevAxisRanges Axes() const override { return StickRanges(); }
};

TEST_F(EvdevFixture, AScanAttachesEveryPadAndAPadThatGoesIsDetachedAndNeverReadAgain)
{
    // mkdtemp writes the final name into its argument, so this has to be a writable array.
    char pattern[] = "/tmp/velmo-evdev-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    // Plain text order would put event10 before event2, and mouse0 must be passed over. The
    // contents do not matter, as the scripted opener never reads the files.
    for (const char* file : {"event10", "event2", "mouse0", "event3"})
        std::ofstream(folder + "/" + file).put('x');
    int readsAfterFailure = 0;
    // Declared before gamepads and so destroyed after it; the pads still write here when gamepads
    // closes them at the end of the test.
    bool destroyed[3] = {false, false, false};
    // Borrowed pointers for scripting the pads after the scan. The manager owns the pads, so
    // pads[1] must not be used once its pad is closed.
    ScriptedPad* pads[3] = {};
    const char* names[3] = {"Wired Pad", "Wireless Pad", "Basic Pad"};
    std::vector<std::string> asked;
    EvdevGamepads gamepads(folder, [&](const std::string& path) -> std::unique_ptr<EvdevPadSource> {
        // The count of paths asked so far picks the name: event2 becomes the wired pad, event3 the
        // wireless one and event10 the basic one. There are names for three openings only.
        const int index = static_cast<int>(asked.size());
        asked.push_back(path.substr(folder.size() + 1));
        auto pad = std::make_unique<ScriptedPad>(names[index], &readsAfterFailure, &destroyed[index]);
        pads[index] = pad.get();
        return pad;
    });
    ASSERT_EQ(gamepads.Scan(), 3u);
    // In the kernel's numbering, and only event files.
    EXPECT_EQ(asked, (std::vector<std::string>{"event2", "event3", "event10"}));
    ASSERT_EQ(AttachedGameControllerCount(), 3u);
    EXPECT_EQ(AttachedGameController(0)->vendorName, "Wired Pad");
    EXPECT_TRUE(AttachedGameController(0)->attachedToDevice);
    EXPECT_FALSE(AttachedGameController(1)->attachedToDevice);
    EXPECT_FALSE(AttachedGameController(2)->extendedGamepad);
    EXPECT_EQ(gamepads.Scan(), 3u) << "a pad open already is not opened again";

    pads[0]->events.push_back({EV_KEY, BTN_SOUTH, 1});
    pads[1]->events.push_back({EV_KEY, BTN_EAST, 1});
    // The queued press is handed out first and the error after it, so one poll both applies the
    // event and closes the pad.
    pads[1]->failure = ENODEV;  // the second pad is unplugged after its press
    // Remembered by address, because the detach moves this controller from index 2 to index 1.
    const GCController* third = AttachedGameController(2);
    gamepads.Poll();
    EXPECT_TRUE(destroyed[1]);
    EXPECT_FALSE(destroyed[0]);
    EXPECT_EQ(gamepads.OpenCount(), 2u);
    ASSERT_EQ(AttachedGameControllerCount(), 2u);
    EXPECT_TRUE(AttachedGameController(0)->gamepad.buttonA.pressed);
    EXPECT_EQ(AttachedGameController(1), third);
    // If the failed pad were still held, this poll would read it again and raise the counter.
    gamepads.Poll();
    EXPECT_EQ(readsAfterFailure, 0);
    std::filesystem::remove_all(folder);
}

// Through the kernel: a virtual pad made with uinput is found by a scan of /dev/input, its press read, and its
// removal detaches it. Machines without /dev/uinput (containers, CI) skip, saying so.
TEST_F(EvdevFixture, AVirtualPadIsReadAndItsRemovalDetachesIt)
{
    // Opened only to learn whether uinput may be used; libevdev opens its own descriptor for the
    // device below.
    const int probe = open("/dev/uinput", O_RDWR | O_CLOEXEC);
    if (probe < 0)
        GTEST_SKIP() << "no virtual pads here: /dev/uinput cannot be opened (" << std::strerror(errno) << ")";
    close(probe);
    libevdev* description = libevdev_new();
    libevdev_set_name(description, "Velmo Virtual Pad");
    libevdev_set_id_bustype(description, BUS_USB);
    libevdev_enable_event_type(description, EV_KEY);
    // BTN_SOUTH is what makes OpenEvdevPad accept the device as a gamepad.
    for (unsigned code : {BTN_SOUTH, BTN_EAST, BTN_WEST, BTN_NORTH, BTN_START})
        libevdev_enable_event_code(description, EV_KEY, code, nullptr);
    // The fields are value, minimum, maximum, fuzz, flat and resolution. The jump from 0 to 32767
    // made below is far larger than the fuzz of 16, so the kernel does not smooth it.
    input_absinfo stick{0, -32768, 32767, 16, 128, 0};
    libevdev_enable_event_type(description, EV_ABS);
    for (unsigned code : {ABS_X, ABS_Y, ABS_RX, ABS_RY})
        libevdev_enable_event_code(description, EV_ABS, code, &stick);
    libevdev_uinput* virtualPad = nullptr;
    const int made = libevdev_uinput_create_from_device(description, LIBEVDEV_UINPUT_OPEN_MANAGED, &virtualPad);
    // The created device does not depend on its description, which is freed before the check so
    // that the skip does not leak it.
    libevdev_free(description);
    if (made != 0)
        GTEST_SKIP() << "no virtual pads here: uinput refused the device (" << std::strerror(-made) << ")";
    const char* node = libevdev_uinput_get_devnode(virtualPad);
    ASSERT_NE(node, nullptr);
    // Copied because the node's string belongs to the uinput device, while the opener compares
    // against path even in scans made after that device is destroyed.
    const std::string path = node;
    const std::string folder = path.substr(0, path.rfind('/'));
    // Only the virtual pad: other devices of the machine stay out of the count.
    EvdevGamepads gamepads(folder, [&](const std::string& candidate) { return candidate == path ? OpenEvdevPad(candidate) : nullptr; });
    // Up to 100 tries 10 ms apart, about a second in all. Repeating works because a scan tries
    // refused nodes again.
    for (int tries = 0; tries < 100 && gamepads.Scan() == 0; ++tries)
        usleep(10000);  // the node may appear (and become readable) a moment after the device
    ASSERT_EQ(gamepads.OpenCount(), 1u);
    ASSERT_EQ(AttachedGameControllerCount(), 1u);
    EXPECT_EQ(AttachedGameController(0)->vendorName, "Velmo Virtual Pad");
    libevdev_uinput_write_event(virtualPad, EV_KEY, BTN_SOUTH, 1);
    libevdev_uinput_write_event(virtualPad, EV_ABS, ABS_X, 32767);
    // evdev hands events to readers in packets, and SYN_REPORT closes the packet; without it the
    // press and the stick move could stay unseen.
    libevdev_uinput_write_event(virtualPad, EV_SYN, SYN_REPORT, 0);
    for (int tries = 0; tries < 100 && !AttachedGameController(0)->gamepad.buttonA.pressed; ++tries)
    {
        usleep(10000);
        gamepads.Poll();
    }
    EXPECT_TRUE(AttachedGameController(0)->gamepad.buttonA.pressed);
    // The stick move shares the packet with the press, and a poll drains all that is pending, so
    // it has arrived too: 32767 is the axis's maximum and gives 1.
    EXPECT_FLOAT_EQ(AttachedGameController(0)->gamepad.leftThumbstick.x, 1.0f);
    libevdev_uinput_destroy(virtualPad);
    // The pad's reads fail once the device is gone, and Poll answers by closing it. The loop
    // leaves time for the removal to reach the reader.
    for (int tries = 0; tries < 100 && gamepads.OpenCount() != 0; ++tries)
    {
        usleep(10000);
        gamepads.Poll();
    }
    EXPECT_EQ(gamepads.OpenCount(), 0u);
    EXPECT_EQ(AttachedGameControllerCount(), 0u);
}
}  // namespace
