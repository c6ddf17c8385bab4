// Real gamepads through Linux evdev (/dev/input/event*, read with libevdev): every device with a gamepad's south
// button is opened and attached as a controller of the framework's list, named by the device, wired over USB and
// wireless over Bluetooth, extended when it has a right stick. Each poll reads the pads' pending events into their
// controllers; a pad whose device went (a read that fails) is closed and its controller detached at once, so it is
// never read again and the shell's next frame lists it no more.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/GameController/GameController.h"

// The range of one absolute axis as the device reports it.
struct EvdevAxisRange
{
    int32_t minimum = -32768;
    int32_t maximum = 32767;
};

// The ranges of the axes a gamepad reports, by evdev code (ABS_X .. ABS_HAT3Y, 0x00 .. 0x17).
struct EvdevAxisRanges
{
    EvdevAxisRange ranges[0x18];
};

// One evdev event into the controller's state: the face buttons by position (south A, east B, west X, north Y), the
// shoulders, the triggers (buttons and their axes), the d-pad (buttons or the first hat), the two sticks (y up) and
// the start or mode button, which presses pause once on its press. Events of other types and codes change nothing.
void ApplyEvdevEvent(GCController& controller, const EvdevAxisRanges& axes, uint16_t type, uint16_t code, int32_t value);

// One open pad's events. Next answers 1 with an event, 0 when none is pending, and a negative errno once the device
// failed (ENODEV when it was unplugged).
class EvdevPadSource
{
public:
    virtual ~EvdevPadSource() = default;
    virtual int Next(uint16_t& type, uint16_t& code, int32_t& value) = 0;
    virtual std::string Name() const = 0;
    virtual bool Wireless() const = 0;
    virtual bool HasRightStick() const = 0;
    virtual EvdevAxisRanges Axes() const = 0;
};

// Opens the device at the path as a pad through libevdev: null (and nothing kept open) when it cannot be opened or
// is not a gamepad.
std::unique_ptr<EvdevPadSource> OpenEvdevPad(const std::string& path);

class EvdevGamepads
{
public:
    using Opener = std::function<std::unique_ptr<EvdevPadSource>(const std::string& path)>;
    // The folder's event* files are the candidates; the opener is libevdev's unless a test gives its own.
    explicit EvdevGamepads(std::string folder = "/dev/input", Opener opener = &OpenEvdevPad);
    // Closes every pad and detaches its controller.
    ~EvdevGamepads();
    EvdevGamepads(const EvdevGamepads&) = delete;
    EvdevGamepads& operator=(const EvdevGamepads&) = delete;

    // Opens the candidates not open yet; answers how many pads are open.
    size_t Scan();
    // Reads every pad's pending events; a pad that failed is closed and its controller detached. Every
    // kScanEveryPolls polls the folder is scanned again for pads plugged in since.
    void Poll();
    size_t OpenCount() const { return m_Pads.size(); }
    static constexpr int kScanEveryPolls = 30;

private:
    struct Pad
    {
        std::string path;
        std::unique_ptr<EvdevPadSource> source;
        GCController* controller;
        EvdevAxisRanges axes;
    };
    void Close(size_t index);

    std::string m_Folder;
    Opener m_Opener;
    std::vector<Pad> m_Pads;
    int m_PollsSinceScan = 0;
};

// The player's switch: while on, the framework's list is polled from the pads in /dev/input before each frame's read.
void EnableEvdevGamepads(bool enabled);
// The per-frame poll the shell makes before reading the controllers (nothing while the pads are off).
void PollGameControllerHost();
