/*
 * Keeps the framework's controller list in step with the evdev devices of a folder. A scan opens
 * new event nodes and attaches one controller per pad; a poll drains each pad's source into its
 * controller, closes pads that fail and from time to time scans again. An open pad holds a plain
 * pointer to a controller owned by the framework's list, so that controller must stay listed until
 * its pad is closed. Nothing here locks, so scanning, polling and switching belong on one thread.
 */
#include "Platform/GameController/EvdevGamepads.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <libevdev/libevdev.h>

namespace
{
// -1 .. 1 across the axis's range (0 for a range of one value).
float Centred(const EvdevAxisRange& range, int32_t value)
{
    // Subtracted as doubles because the span of a full 32-bit range would overflow int32_t.
    const double span = static_cast<double>(range.maximum) - static_cast<double>(range.minimum);
    if (span <= 0.0)
        return 0.0f;
    const double t = (static_cast<double>(value) - static_cast<double>(range.minimum)) / span;
    // For a range of 0 to 255, 0 gives -1, 255 gives 1 and 128 gives about 0.004, so a stick at
    // rest need not read exactly 0. The clamp catches values outside the reported range.
    return static_cast<float>(std::clamp(t * 2.0 - 1.0, -1.0, 1.0));
}

// 0 .. 1 across the axis's range.
float Unit(const EvdevAxisRange& range, int32_t value)
{
    return std::clamp((Centred(range, value) + 1.0f) * 0.5f, 0.0f, 1.0f);
}

void SetButton(GCButtonInput& button, bool pressed)
{
    button.pressed = pressed;
    button.value = pressed ? 1.0f : 0.0f;
}

void SetAnalog(GCButtonInput& button, float value)
{
    button.value = value;
    button.pressed = value > 0.5f;
}

// Owns both the descriptor and the libevdev device; libevdev_free does not close the descriptor,
// so the destructor does both.
class LibevdevPad : public EvdevPadSource
{
public:
    LibevdevPad(int fd, libevdev* device) : m_Fd(fd), m_Device(device) {}
    ~LibevdevPad() override
    {
        libevdev_free(m_Device);
        close(m_Fd);
    }
    int Next(uint16_t& type, uint16_t& code, int32_t& value) override
    {
        input_event event{};
        int status = libevdev_next_event(m_Device, m_Syncing ? LIBEVDEV_READ_FLAG_SYNC : LIBEVDEV_READ_FLAG_NORMAL, &event);
        if (status == LIBEVDEV_READ_STATUS_SYNC)
        {
            // Events were dropped: the sync events that follow bring the state up to date.
            m_Syncing = true;
            // While syncing, libevdev answers every catch-up event with this same status, so they
            // are passed on like ordinary ones. The drop notice itself is of type EV_SYN, which
            // ApplyEvdevEvent ignores.
            status = LIBEVDEV_READ_STATUS_SUCCESS;
        }
        else if (status == -EAGAIN && m_Syncing)
        {
            // Here -EAGAIN means only that the catch-up events ran out, so normal reading resumes
            // at once. The call goes one level deep at most, because m_Syncing is now false.
            m_Syncing = false;
            return Next(type, code, value);
        }
        if (status == -EAGAIN)
            return 0;
        // Callers take only a negative answer as failure, so any other unexpected status is turned
        // into -EIO.
        if (status != LIBEVDEV_READ_STATUS_SUCCESS)
            return status < 0 ? status : -EIO;
        type = event.type;
        code = event.code;
        value = event.value;
        return 1;
    }
    std::string Name() const override
    {
        const char* name = libevdev_get_name(m_Device);
        return name != nullptr ? name : "evdev gamepad";
    }
    bool Wireless() const override { return libevdev_get_id_bustype(m_Device) == BUS_BLUETOOTH; }
    bool HasRightStick() const override { return libevdev_has_event_code(m_Device, EV_ABS, ABS_RX) != 0; }
    EvdevAxisRanges Axes() const override
    {
        EvdevAxisRanges axes;
        // Axes the device does not report keep the default range of EvdevAxisRange.
        for (unsigned code = 0; code < 0x18; ++code)
            if (const input_absinfo* info = libevdev_get_abs_info(m_Device, code))
                axes.ranges[code] = EvdevAxisRange{info->minimum, info->maximum};
        return axes;
    }

private:
    int m_Fd;
    libevdev* m_Device;
    bool m_Syncing = false;
};

// Null while the switch is off; EnableEvdevGamepads alone creates and deletes it.
EvdevGamepads* s_HostPads = nullptr;
}  // namespace

void ApplyEvdevEvent(GCController& controller, const EvdevAxisRanges& axes, uint16_t type, uint16_t code, int32_t value)
{
    GCGamepadState& pad = controller.gamepad;
    if (type == EV_KEY)
    {
        const bool pressed = value != 0;
        switch (code)
        {
            case BTN_SOUTH: SetButton(pad.buttonA, pressed); break;
            case BTN_EAST: SetButton(pad.buttonB, pressed); break;
            case BTN_WEST: SetButton(pad.buttonX, pressed); break;
            case BTN_NORTH: SetButton(pad.buttonY, pressed); break;
            case BTN_TL: SetButton(pad.leftShoulder, pressed); break;
            case BTN_TR: SetButton(pad.rightShoulder, pressed); break;
            case BTN_TL2: SetButton(pad.leftTrigger, pressed); break;
            case BTN_TR2: SetButton(pad.rightTrigger, pressed); break;
            case BTN_DPAD_UP: SetButton(pad.dpad.up, pressed); break;
            case BTN_DPAD_RIGHT: SetButton(pad.dpad.right, pressed); break;
            case BTN_DPAD_DOWN: SetButton(pad.dpad.down, pressed); break;
            case BTN_DPAD_LEFT: SetButton(pad.dpad.left, pressed); break;
            case BTN_START:
            case BTN_MODE:
                // The framework's pause is a press, not a state: a key repeat (2) is no new press.
                if (value == 1)
                    controller.PressPause();
                break;
            default: break;
        }
        return;
    }
    // The bound protects the index into axes.ranges below; evdev has higher axis codes, such as
    // the multitouch ones.
    if (type != EV_ABS || code >= 0x18)
        return;
    const EvdevAxisRange& range = axes.ranges[code];
    switch (code)
    {
        case ABS_X: pad.leftThumbstick.x = Centred(range, value); break;
        // evdev's y grows downwards and the framework's upwards, hence the minus: 255 of 0 to 255
        // becomes -1.
        case ABS_Y: pad.leftThumbstick.y = -Centred(range, value); break;
        case ABS_RX: pad.rightThumbstick.x = Centred(range, value); break;
        case ABS_RY: pad.rightThumbstick.y = -Centred(range, value); break;
        // A pad that sends both a trigger button and a trigger axis writes the same element twice,
        // and the later event wins.
        case ABS_Z: SetAnalog(pad.leftTrigger, Unit(range, value)); break;
        case ABS_RZ: SetAnalog(pad.rightTrigger, Unit(range, value)); break;
        // One axis carries both directions, so both buttons are written each time: a jump from -1
        // to 1 without a 0 between still releases left.
        case ABS_HAT0X:
            SetButton(pad.dpad.left, value < 0);
            SetButton(pad.dpad.right, value > 0);
            break;
        case ABS_HAT0Y:
            SetButton(pad.dpad.up, value < 0);
            SetButton(pad.dpad.down, value > 0);
            break;
        default: break;
    }
}

std::unique_ptr<EvdevPadSource> OpenEvdevPad(const std::string& path)
{
    // Non-blocking, so that Next gets -EAGAIN from an idle pad instead of stalling the frame.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    libevdev* device = nullptr;
    if (libevdev_new_from_fd(fd, &device) != 0)
    {
        close(fd);
        return nullptr;
    }
    if (libevdev_has_event_code(device, EV_KEY, BTN_SOUTH) == 0)
    {
        libevdev_free(device);
        close(fd);
        return nullptr;
    }
    return std::make_unique<LibevdevPad>(fd, device);
}

EvdevGamepads::EvdevGamepads(std::string folder, Opener opener) : m_Folder(std::move(folder)), m_Opener(std::move(opener)) {}

EvdevGamepads::~EvdevGamepads()
{
    // Closing from the back means that no remaining pad has to move.
    while (!m_Pads.empty())
        Close(m_Pads.size() - 1);
}

size_t EvdevGamepads::Scan()
{
    // Reset before the folder is opened, so an unreadable folder also waits a full round of polls
    // before the next try.
    m_PollsSinceScan = 0;
    DIR* folder = opendir(m_Folder.c_str());
    if (folder == nullptr)
        return m_Pads.size();
    std::vector<std::string> paths;
    while (const dirent* entry = readdir(folder))
        if (std::string(entry->d_name).rfind("event", 0) == 0)
            paths.push_back(m_Folder + "/" + entry->d_name);
    closedir(folder);
    // In the devices' order (event2 before event10), so the controllers' numbers follow the kernel's.
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) { return a.size() != b.size() ? a.size() < b.size() : a < b; });
    for (const std::string& path : paths)
    {
        if (std::any_of(m_Pads.begin(), m_Pads.end(), [&](const Pad& pad) { return pad.path == path; }))
            continue;
        // A refusal is not remembered, so a node that could not be opened yet is tried again at
        // the next scan.
        std::unique_ptr<EvdevPadSource> source = m_Opener(path);
        if (source == nullptr)
            continue;
        GCController& controller = AttachGameController();
        controller.vendorName = source->Name();
        controller.attachedToDevice = !source->Wireless();
        controller.extendedGamepad = source->HasRightStick();
        controller.hasMotion = false;
        const EvdevAxisRanges axes = source->Axes();
        m_Pads.push_back(Pad{path, std::move(source), &controller, axes});
    }
    return m_Pads.size();
}

void EvdevGamepads::Poll()
{
    // Backwards, because Close erases entry i and shifts only those after it, which were read
    // already.
    for (size_t i = m_Pads.size(); i-- > 0;)
    {
        Pad& pad = m_Pads[i];
        uint16_t type = 0;
        uint16_t code = 0;
        int32_t value = 0;
        int status = 0;
        // Events queued before a failure are still applied; the loop ends at 0 or at the error.
        while ((status = pad.source->Next(type, code, value)) > 0)
            ApplyEvdevEvent(*pad.controller, pad.axes, type, code, value);
        // Close destroys the entry that pad refers to, so pad must not be used after it.
        if (status < 0)
            Close(i);
    }
    // Scanning comes after the closing, so a device that came back under the same path is no
    // longer taken for an open one.
    if (++m_PollsSinceScan >= kScanEveryPolls)
        Scan();
}

// The pointer is copied first because the erase destroys the record and, with it, the source. The
// controller is then found by address, since other controllers may be attached and its index in
// the list need not be the pad's.
void EvdevGamepads::Close(size_t index)
{
    GCController* controller = m_Pads[index].controller;
    m_Pads.erase(m_Pads.begin() + static_cast<std::ptrdiff_t>(index));
    for (size_t i = 0; i < AttachedGameControllerCount(); ++i)
        if (AttachedGameController(i) == controller)
        {
            DetachGameController(i);
            break;
        }
}

void EnableEvdevGamepads(bool enabled)
{
    // Enabling while already on starts afresh: the old pads are closed and their controllers
    // detached before the new scan attaches them again.
    delete s_HostPads;
    s_HostPads = nullptr;
    if (!enabled)
        return;
    s_HostPads = new EvdevGamepads();
    s_HostPads->Scan();
}

void PollGameControllerHost()
{
    if (s_HostPads != nullptr)
        s_HostPads->Poll();
}
