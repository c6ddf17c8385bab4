// What the VR device asks of the modules around it (the screen, the player's pause, the audio system, the cameras).
// The engine installs them when the VR module starts; each answers its neutral value until then, so the device
// runs alone in tests.
#pragma once
#include <cstdint>

struct VRDeviceHooks
{
    int (*screenWidth)() = nullptr;
    int (*screenHeight)() = nullptr;
    int (*requestedOrientation)() = nullptr;
    int (*currentOrientation)() = nullptr;
    void (*requestOrientation)(int orientation) = nullptr;
    // The player setting "runInBackground", and the player's pause (1 paused, 0 running).
    bool (*runInBackground)() = nullptr;
    void (*setPlayerPause)(int state) = nullptr;
    void (*sleepSeconds)(double seconds) = nullptr;
    // The audio system: present and enabled; output driver and input device by 16-byte identifier (false refused).
    bool (*audioAvailable)() = nullptr;
    bool (*setAudioOutputDriver)(const uint8_t* identifier) = nullptr;
    void (*setAudioInputDevice)(const uint8_t* identifier) = nullptr;
    void (*resetAudioOutput)() = nullptr;
    // Every camera puts back the field of view it kept while VR drove it.
    void (*restoreCameraFieldsOfView)() = nullptr;
    // The application's quit request (the input manager's quit flags).
    void (*requestQuit)() = nullptr;
    // Stereo cameras follow the centre-eye node (the camera module walks its cameras).
    void (*updateTrackedCameras)() = nullptr;
    // Transforms by instance id: local pose (false when the id does not resolve), writing it (notifying), and the
    // world pose built through the parents with their scale applied to positions.
    bool (*getLocalPose)(int32_t transformId, float* position, float* rotation) = nullptr;
    void (*setLocalPose)(int32_t transformId, const float* position, const float* rotation) = nullptr;
    bool (*getWorldPose)(int32_t transformId, float* position, float* rotation) = nullptr;
    // The managed "InputTracking.InvokeTrackingEvent" (event type, node type, unique id, tracked); false while the
    // managed runtime cannot take calls.
    bool (*invokeTrackingEvent)(int eventType, int nodeType, uint64_t uniqueId, bool tracked) = nullptr;
    // The input manager: key states by key code, a joystick's axis, key codes by name (-1 unknown), and the
    // joystick numbers of controller names (added when new) with their connection.
    bool (*getKey)(int32_t keyCode) = nullptr;
    void (*setKey)(int32_t keyCode, bool down) = nullptr;
    void (*setJoystickAxis)(int32_t joystick, int32_t axis, float value) = nullptr;
    int32_t (*keyCodeFromName)(const char* name) = nullptr;
    int32_t (*joystickNumber)(const char* name) = nullptr;
    void (*setJoystickConnected)(const char* name, bool connected) = nullptr;
    // The player setting "m_StereoRenderingPath" (null: read from the player settings).
    int (*stereoRenderingPath)() = nullptr;
    // The current quality level's anti-aliasing.
    int (*qualityAntiAliasing)() = nullptr;
};

VRDeviceHooks& GetVRDeviceHooks();
