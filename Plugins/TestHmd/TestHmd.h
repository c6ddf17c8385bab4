// The test headset: a head-mounted display without hardware. It registers the device "testhmd" with the engine's
// VR registration interface and, when the engine starts it, fills the configuration from its settings (eye size,
// eye-texture sets, mirror and synchronisation modes, tracked eye nodes and controllers), so stereo rendering runs
// end to end on a desktop. Settings come from the file named by the "-testhmdSettings" argument ("key = value"
// lines); without one, the defaults below.
#pragma once
#include <cstdint>
#include <string>

struct PluginInterfaceRegistry;

struct TestHmdSettings
{
    uint32_t eyeWidth = 0;   // 0: half the screen width
    uint32_t eyeHeight = 0;  // 0: the screen height
    uint32_t setCount = 1;
    uint32_t layoutMask = 1;
    int32_t mirrorMode = 3;
    int32_t syncMode = 1;
    float renderScaleOffset = 0.0f;
    bool trackedNodes = false;
    float eyeOffset = 0.032f;  // metres from the centre eye, with tracked nodes
    std::string controller;    // a controller's name (none when empty)
    bool occlusionMesh = false; // masks each eye's lower-left corner (below the line from (0, 0.25) to (0.25, 0))
};

// Reads "key = value" lines; false with the line in error for a line it cannot read or an unknown key.
bool ReadTestHmdSettings(const std::string& path, TestHmdSettings& settings, std::string& error);
// Registers the device through the registry's VR registration interface; false when the interface is missing.
bool TestHmdPluginLoad(PluginInterfaceRegistry* registry);
// The settings the next start of the device takes.
TestHmdSettings& TestHmdCurrentSettings();
