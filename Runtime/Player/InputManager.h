// InputManager: the project's input state as game code reads it: 570 key codes (held, went down,
// went up this frame), named virtual axes with gravity, sensitivity, dead zone, snap and invert,
// per-joystick axis values, the pointer (simulated from the touches) and the two quit flags.
#pragma once
#include <bitset>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Player/KeyCodes.h"
#include "Runtime/Player/TouchRecord.h"
#include "Runtime/Serialize/ObjectTransfer.h"

class InputManager;

enum InputAxisType : int32_t { kAxisKeyOrButton = 0, kAxisMouseMovement = 1, kAxisJoystick = 2 };

struct InputAxis
{
    InputAxis() = default;
    explicit InputAxis(const char* name) { SetName(name); }

    core::string m_Name;
    uint32_t nameHash = 0;
    core::string descriptiveName;
    core::string descriptiveNegativeName;
    int32_t positiveButton = 0;
    int32_t negativeButton = 0;
    int32_t altPositiveButton = 0;
    int32_t altNegativeButton = 0;
    int32_t joyNum = 0;
    int32_t type = kAxisKeyOrButton;
    float value = 0;
    float rawValue = 0;
    int32_t axis = 0;
    float gravity = 0;
    float dead = 0.001f;
    float sensitivity = 0.1f;
    bool snap = false;
    bool invert = false;

    void SetName(const char* name);
    void Update(const InputManager& input, float deltaTime);

    static const char* GetTypeString() { return "InputAxis"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

uint32_t InputAxisNameHash(const char* name, size_t length);

class InputManager : public GlobalGameManager
{
    VELMO_NATIVE_CLASS(InputManager)
public:
    static constexpr int kClassVersion = 2;
    static constexpr int kJoystickRows = 12;
    static constexpr int kJoystickAxes = 28;

    InputManager(MemoryLabel label, ObjectCreationMode mode);
    const char* GetObjectName() const override { return "InputManager"; }
    void CheckConsistency() override { ResetInputState(); }
    void RestoreDefaults() override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    void ProcessInput(float deltaTime);
    void EndFrame();
    void ResetInputState();

    void SetKeyState(int32_t key, bool down);
    bool GetKey(int32_t key) const { return InRange(key) && (m_KeyHeld[key] || m_KeyDown[key]); }
    bool GetKeyDown(int32_t key) const { return InRange(key) && m_KeyDown[key]; }
    bool GetKeyUp(int32_t key) const { return InRange(key) && m_KeyUp[key]; }
    bool IsKeyHeld(int32_t key) const { return InRange(key) && m_KeyHeld[key]; }

    void SetJoystickAxis(int32_t row, int32_t axis, float value);
    float GetJoystickAxis(int32_t row, int32_t axis) const;

    float GetAxisRaw(const char* name) const;
    bool GetButtonDown(const char* name) const;

    // The pointer from the frame's touches: the first three active touches hold mouse buttons 0 to
    // 2, their average position is the pointer; GUI pointer events are queued for the display.
    void SimulateMouseWithTouches(int32_t displayIndex, const TouchRecord* touches, int32_t touchCount, int32_t activeCount, float screenHeight);

    const float* GetMousePosition() const { return m_MousePosition; }
    const float* GetMouseDelta() const { return m_MouseDelta; }
    const float* GetMouseScrollDelta() const { return m_MouseScrollDelta; }

    dynamic_array<InputAxis>& GetAxes() { return m_Axes; }
    const dynamic_array<InputAxis>& GetAxes() const { return m_Axes; }

    bool m_TextFieldInput = false;
    bool m_QuitRequested = false;
    bool m_QuitApplication = false;
    int32_t m_ImeCompositionMode = 0;
    int32_t m_CompositionCursorPos[2] = {0, 0};
    core::string m_CompositionString;

private:
    // Code 0 means "no button": it is never pressed, or every axis without a button would read held.
    static bool InRange(int32_t key) { return key > 0 && key < kKeyCodeCount; }
    void AddDefaultAxes(bool submitAndCancelOnly);

    dynamic_array<InputAxis> m_Axes{kMemInput};
    std::bitset<kKeyCodeCount> m_KeyHeld;
    std::bitset<kKeyCodeCount> m_KeyDown;
    std::bitset<kKeyCodeCount> m_KeyUp;
    float m_MouseDelta[2] = {0, 0};
    float m_MouseScrollDelta[2] = {0, 0};
    float m_MousePosition[2] = {0, 0};
    float m_JoystickAxes[kJoystickRows][kJoystickAxes] = {};
    // The touch-to-pointer step's memory of the previous frame.
    int32_t m_PreviousActiveTouches = 0;
    float m_PreviousAverage[2] = {0, 0};
    bool m_PreviousPressed[3] = {false, false, false};
};

// The manager in game-manager slot 1, or null.
InputManager* InputManagerInstance();
