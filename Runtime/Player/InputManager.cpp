/*
 * Turns key, touch and joystick state into the named axes and buttons that callers query. Setters
 * record raw state, ProcessInput merges the joysticks and updates the axes, and EndFrame clears
 * the key edges and mouse deltas. SimulateMouseWithTouches has to run before ProcessInput for the
 * axes to see that frame's pointer, and it also queues the matching GUI events. The axis list
 * starts from a built-in table, and stored settings are transferred through the same list.
 */
#include "Runtime/Player/InputManager.h"
#include <cfloat>
#include <cmath>
#include <cstring>
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Player/GameManagerAccess.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

VELMO_DEFINE_NATIVE_CLASS(InputManager, 13, &ProduceNativeObject<InputManager>, nullptr, nullptr, nullptr)

namespace
{
struct DefaultAxis
{
    const char* name;
    int32_t type;
    const char* positive;
    const char* negative;
    const char* altPositive;
    const char* altNegative;
    float gravity;
    float dead;
    float sensitivity;
    int32_t axis;
    bool snap;
    bool invert;
};

// Names may repeat: "Horizontal" has a key row and a joystick row, and a query by name considers
// both. An empty button string stands for no button.
const DefaultAxis kDefaultAxes[] = {
    {"Horizontal", kAxisKeyOrButton, "right", "left", "d", "a", 3, 0.001f, 3, 0, true, false},
    {"Vertical", kAxisKeyOrButton, "up", "down", "w", "s", 3, 0.001f, 3, 0, true, false},
    {"Fire1", kAxisKeyOrButton, "left ctrl", "", "mouse 0", "", 1000, 0.001f, 1000, 0, false, false},
    {"Fire2", kAxisKeyOrButton, "left alt", "", "mouse 1", "", 1000, 0.001f, 1000, 0, false, false},
    {"Fire3", kAxisKeyOrButton, "left shift", "", "mouse 2", "", 1000, 0.001f, 1000, 0, false, false},
    {"Jump", kAxisKeyOrButton, "space", "", "", "", 1000, 0.001f, 1000, 0, false, false},
    {"Mouse X", kAxisMouseMovement, "", "", "", "", 0, 0, 0.1f, 0, false, false},
    {"Mouse Y", kAxisMouseMovement, "", "", "", "", 0, 0, 0.1f, 1, false, false},
    {"Mouse ScrollWheel", kAxisMouseMovement, "", "", "", "", 0, 0, 0.1f, 2, false, false},
    {"Horizontal", kAxisJoystick, "", "", "", "", 0, 0.19f, 1, 0, false, false},
    {"Vertical", kAxisJoystick, "", "", "", "", 0, 0.19f, 1, 1, false, true},
    {"Fire1", kAxisKeyOrButton, "joystick button 0", "", "", "", 1000, 0.001f, 1000, 0, false, false},
    {"Fire2", kAxisKeyOrButton, "joystick button 1", "", "", "", 1000, 0.001f, 1000, 0, false, false},
    {"Fire3", kAxisKeyOrButton, "joystick button 2", "", "", "", 1000, 0.001f, 1000, 0, false, false},
    {"Jump", kAxisKeyOrButton, "joystick button 3", "", "", "", 1000, 0.001f, 1000, 0, false, false},
    {"Submit", kAxisKeyOrButton, "return", "", "joystick button 0", "", 1000, 0.001f, 1000, 0, false, false},
    {"Submit", kAxisKeyOrButton, "enter", "", "space", "", 1000, 0.001f, 1000, 0, false, false},
    {"Cancel", kAxisKeyOrButton, "escape", "", "joystick button 1", "", 1000, 0.001f, 1000, 0, false, false},
};
// Index of the first "Submit" row. AddDefaultAxes(true) copies from here to the end of the table,
// so the Submit and Cancel rows must stay last and this index must move when a row is inserted
// before them.
constexpr size_t kFirstSubmitCancelAxis = 15;

// A button stored by name: the name is written, the code is read back (unknown names give 0).
template<class TransferFunction>
void TransferButton(TransferFunction& transfer, const char* name, int32_t& code)
{
    core::string keyName(KeyNameFromCode(code));
    TransferField(transfer, name, keyName);
    if constexpr (TransferFunction::kIsReading)
        code = KeyCodeFromName(keyName.c_str());
}

float Length2(const float v[2])
{
    return v[0] * v[0] + v[1] * v[1];
}
}

uint32_t InputAxisNameHash(const char* name, size_t length)
{
    // This is 32-bit FNV-1a; the unsigned multiplication is meant to wrap, and an empty name
    // yields the starting value.
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < length; ++i)
    {
        hash ^= static_cast<uint8_t>(name[i]);
        hash *= 16777619u;
    }
    return hash;
}

void InputAxis::SetName(const char* name)
{
    m_Name = name;
    // Name and hash must change together: GetAxisRaw compares the hash first and would pass over
    // an axis whose hash is stale.
    nameHash = InputAxisNameHash(m_Name.c_str(), m_Name.size());
}

template<class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    TransferField(transfer, "m_Name", m_Name);
    // The hash is not part of the stored form, so it is rebuilt as soon as the name has been read.
    if constexpr (TransferFunction::kIsReading)
        nameHash = InputAxisNameHash(m_Name.c_str(), m_Name.size());
    TransferField(transfer, "descriptiveName", descriptiveName);
    TransferField(transfer, "descriptiveNegativeName", descriptiveNegativeName);
    TransferButton(transfer, "negativeButton", negativeButton);
    TransferButton(transfer, "positiveButton", positiveButton);
    TransferButton(transfer, "altNegativeButton", altNegativeButton);
    TransferButton(transfer, "altPositiveButton", altPositiveButton);
    TransferField(transfer, "gravity", gravity);
    TransferField(transfer, "dead", dead);
    TransferField(transfer, "sensitivity", sensitivity);
    TransferField(transfer, "snap", snap);
    TransferField(transfer, "invert", invert);
    transfer.Align();
    TransferField(transfer, "type", type);
    TransferField(transfer, "axis", axis);
    TransferField(transfer, "joyNum", joyNum);
}

void InputAxis::Update(const InputManager& input, float dt)
{
    // The value kept from the last update has the inversion applied. Undoing it lets the code
    // below work in uninverted terms, and the end of the function applies it again: a kept -0.4 is
    // processed as 0.4.
    if (invert)
        value = -value;
    switch (type)
    {
        case kAxisKeyOrButton:
        {
            const bool pos = input.GetKey(positiveButton) || input.GetKey(altPositiveButton);
            const bool neg = input.GetKey(negativeButton) || input.GetKey(altNegativeButton);
            rawValue = 0;
            // Opposite buttons cancel out: the raw value is 0 and the smoothed value stays where
            // it was, without gravity.
            if (pos && neg)
                break;
            if (pos)
            {
                // Snapping uses up this update: from -0.5 the value becomes 0, and it starts to
                // grow on the next one, by 0.06 for a sensitivity of 3 and a step of 0.02 s. The
                // raw value is 1 at once.
                if (snap && value < 0)
                    value = 0;
                else
                {
                    // While the value is still on the opposite side, gravity helps it back. With
                    // sensitivity and gravity both 3 and a step of 0.1 s, -0.5 becomes -0.2 and
                    // then 0.1.
                    value += dt * sensitivity;
                    if (value < 0)
                        value += dt * gravity;
                }
                value = std::fmin(value, 1.0f);
                rawValue = 1;
            }
            else if (neg)
            {
                if (snap && value > 0)
                    value = 0;
                else
                {
                    value -= dt * sensitivity;
                    if (value > 0)
                        value -= dt * gravity;
                }
                value = std::fmax(value, -1.0f);
                rawValue = -1;
            }
            else if (gravity != 0)
            {
                // The value decays towards 0, and the clamp keeps a long step from carrying it
                // past. With zero gravity this branch is not entered and the value holds after
                // release.
                if (value > 0)
                    value = std::fmax(value - gravity * dt, 0.0f);
                else if (value < 0)
                    value = std::fmin(value + gravity * dt, 0.0f);
            }
            break;
        }
        case kAxisMouseMovement:
        {
            const float* delta = input.GetMouseDelta();
            const float* scroll = input.GetMouseScrollDelta();
            // Axis 3 reads the first scroll component; 2 and other values read the second. The
            // delta is already an amount per frame, so it is not multiplied by dt.
            const float d = axis == 0 ? delta[0] : axis == 1 ? delta[1] : axis == 3 ? scroll[0] : scroll[1];
            rawValue = d;
            value = d * sensitivity;
            break;
        }
        case kAxisJoystick:
        {
            const float c = input.GetJoystickAxis(joyNum, axis);
            rawValue = c;
            // Sensitivity is applied before the dead zone. What lies beyond the zone is stretched
            // to start from 0, so there is no jump at its edge: with dead 0.19, an input of 0.595
            // gives (0.595 - 0.19) / 0.81 = 0.5.
            const float s = c * sensitivity;
            if (s > 1)
                value = 1;
            else if (s < -1)
                value = -1;
            else if (-dead < s && s < dead)
                value = 0;
            else if (s > 0)
                value = (s - dead) / (1 - dead);
            else
                value = -((-s - dead) / (1 - dead));
            break;
        }
        default: break;
    }
    if (invert)
    {
        value = -value;
        rawValue = -rawValue;
    }
}

InputManager::InputManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    AddDefaultAxes(false);
}

void InputManager::AddDefaultAxes(bool submitAndCancelOnly)
{
    // Rows are appended to whatever the list holds, so a caller that wants just the defaults
    // clears it first, as RestoreDefaults does.
    for (size_t i = submitAndCancelOnly ? kFirstSubmitCancelAxis : 0; i < sizeof(kDefaultAxes) / sizeof(kDefaultAxes[0]); ++i)
    {
        const DefaultAxis& d = kDefaultAxes[i];
        InputAxis axis(d.name);
        axis.type = d.type;
        axis.positiveButton = KeyCodeFromName(d.positive);
        axis.negativeButton = KeyCodeFromName(d.negative);
        axis.altPositiveButton = KeyCodeFromName(d.altPositive);
        axis.altNegativeButton = KeyCodeFromName(d.altNegative);
        axis.gravity = d.gravity;
        axis.dead = d.dead;
        axis.sensitivity = d.sensitivity;
        axis.axis = d.axis;
        axis.snap = d.snap;
        axis.invert = d.invert;
        m_Axes.push_back(axis);
    }
}

void InputManager::RestoreDefaults()
{
    m_Axes.clear_elements();
    m_CompositionString.clear();
    AddDefaultAxes(false);
}

template<class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kClassVersion);
    TransferField(transfer, "m_Axes", m_Axes);
    if constexpr (TransferFunction::kReadsByName)
    {
        // Data stored at version 1 or lower gets the Submit and Cancel rows. This has to follow
        // the transfer of m_Axes so that they are added after the stored axes.
        if (transfer.IsStoredVersionAtMost(1))
            AddDefaultAxes(true);
    }
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(InputManager)

void InputManager::SetKeyState(int32_t key, bool down)
{
    if (!InRange(key))
        return;
    if (down)
    {
        // The down edge is recorded just on a change, so repeating a held key does not trigger it
        // again. A press and release within one frame leave both edges set and the key not held.
        if (!m_KeyHeld[key])
            m_KeyDown[key] = true;
        m_KeyHeld[key] = true;
    }
    else
    {
        if (m_KeyHeld[key])
            m_KeyUp[key] = true;
        m_KeyHeld[key] = false;
    }
}

void InputManager::SetJoystickAxis(int32_t row, int32_t axis, float value)
{
    if (row >= 0 && row < kJoystickRows && axis >= 0 && axis < kJoystickAxes)
        m_JoystickAxes[row][axis] = value;
}

float InputManager::GetJoystickAxis(int32_t row, int32_t axis) const
{
    return row >= 0 && row < kJoystickRows && axis >= 0 && axis < kJoystickAxes ? m_JoystickAxes[row][axis] : 0.0f;
}

void InputManager::ProcessInput(float deltaTime)
{
    // Row 0 is rebuilt here as the combination of the other rows, so a value set in it beforehand
    // is lost. Each axis takes the entry of greatest magnitude with its sign: 0.3 and -0.8 give
    // -0.8. This must precede the axis updates, because axes with joyNum 0 read this row.
    for (int a = 0; a < kJoystickAxes; ++a)
        m_JoystickAxes[0][a] = 0;
    for (int row = 1; row < kJoystickRows; ++row)
        for (int a = 0; a < kJoystickAxes; ++a)
            if (std::fabs(m_JoystickAxes[row][a]) > std::fabs(m_JoystickAxes[0][a]))
                m_JoystickAxes[0][a] = m_JoystickAxes[row][a];
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, deltaTime);
}

// Call it after the frame's queries, since GetKeyDown and the mouse deltas lose their answers
// here. Held keys stay held.
void InputManager::EndFrame()
{
    m_KeyDown.reset();
    m_KeyUp.reset();
    m_MouseDelta[0] = m_MouseDelta[1] = 0;
    m_MouseScrollDelta[0] = m_MouseScrollDelta[1] = 0;
}

void InputManager::ResetInputState()
{
    for (InputAxis& axis : m_Axes)
        axis.value = axis.rawValue = 0;
    // Held keys are dropped without recording an up edge, so a reset does not look like a release.
    m_KeyHeld.reset();
    m_KeyDown.reset();
    m_KeyUp.reset();
    memset(m_JoystickAxes, 0, sizeof(m_JoystickAxes));
    m_MouseDelta[0] = m_MouseDelta[1] = 0;
    m_MouseScrollDelta[0] = m_MouseScrollDelta[1] = 0;
}

float InputManager::GetAxisRaw(const char* name) const
{
    const size_t length = strlen(name);
    const uint32_t hash = InputAxisNameHash(name, length);
    // Among axes sharing the name, the value of greatest magnitude wins and the earlier axis keeps
    // a tie. A key axis at 1 beats a joystick axis at -0.4; an unknown name gives 0.
    float best = 0;
    for (const InputAxis& axis : m_Axes)
    {
        // The hash rejects most other names cheaply; length and bytes then settle a possible
        // collision.
        if (axis.nameHash != hash || axis.m_Name.size() != length || memcmp(axis.m_Name.c_str(), name, length) != 0)
            continue;
        // Mouse and joystick axes answer with the processed value, so sensitivity and the dead
        // zone apply to them even in this raw query.
        const float v = axis.type == kAxisKeyOrButton ? axis.rawValue : axis.value;
        if (std::fabs(v) > std::fabs(best))
            best = v;
    }
    return best;
}

bool InputManager::GetButtonDown(const char* name) const
{
    const size_t length = strlen(name);
    // The negative buttons count too, so pressing "left" also answers true for "Horizontal".
    for (const InputAxis& axis : m_Axes)
        if (axis.type == kAxisKeyOrButton && axis.m_Name.size() == length && memcmp(axis.m_Name.c_str(), name, length) == 0 &&
            (GetKeyDown(axis.positiveButton) || GetKeyDown(axis.negativeButton) || GetKeyDown(axis.altPositiveButton) ||
             GetKeyDown(axis.altNegativeButton)))
            return true;
    return false;
}

void InputManager::SimulateMouseWithTouches(int32_t displayIndex, const TouchRecord* touches, int32_t touchCount, int32_t activeCount,
                                            float screenHeight)
{
    bool pressed[3];
    // The number of active touches decides which mouse buttons are held: going from two touches to
    // one releases button 1 and keeps button 0. A button that touches did not hold at the last
    // call is not released here, so state set elsewhere survives.
    for (int b = 0; b < 3; ++b)
    {
        pressed[b] = b < activeCount;
        if (b < activeCount)
            SetKeyState(kKeyCodeMouse0 + b, true);
        else if (b < m_PreviousActiveTouches)
            SetKeyState(kKeyCodeMouse0 + b, false);
    }
    m_PreviousActiveTouches = activeCount;

    // The average of the direct and stylus touches, divided by the number summed; without one the
    // pointer stays where it was.
    float average[2] = {m_PreviousAverage[0], m_PreviousAverage[1]};
    float sum[2] = {0, 0};
    int32_t summed = 0;
    for (int32_t i = 0; i < touchCount; ++i)
        if (touches[i].type != kTouchIndirect)
        {
            sum[0] += touches[i].position[0];
            sum[1] += touches[i].position[1];
            ++summed;
        }
    if (summed > 0)
    {
        average[0] = sum[0] / static_cast<float>(summed);
        average[1] = sum[1] / static_cast<float>(summed);
    }
    m_MousePosition[0] = average[0];
    m_MousePosition[1] = average[1];
    // Motion is the shift of the average: a finger at x = 100 joined by another at x = 300 moves
    // the pointer to 200, a delta of 100.
    m_MouseDelta[0] = average[0] - m_PreviousAverage[0];
    m_MouseDelta[1] = average[1] - m_PreviousAverage[1];
    m_MouseScrollDelta[0] = m_MouseScrollDelta[1] = 0;
    m_PreviousAverage[0] = average[0];
    m_PreviousAverage[1] = average[1];

    GuiEventData event;
    event.displayIndex = displayIndex;
    event.mousePosition[0] = m_MousePosition[0];
    // GUI events measure y from the opposite edge: on a screen 800 high, a pointer at y = 100 is
    // reported at 700.
    event.mousePosition[1] = screenHeight - m_MousePosition[1];
    event.delta[0] = m_MouseDelta[0];
    event.delta[1] = m_MouseDelta[1];
    event.pressure = 1.0f;
    // The click count is the highest tap count among the active touches and at least 1. Both
    // limits in the loop matter, since activeCount may exceed the number of records passed in.
    int32_t clicks = 1;
    for (int32_t i = 0; i < activeCount && i < touchCount; ++i)
        if (touches[i].tapCount > clicks)
            clicks = touches[i].tapCount;
    event.clickCount = clicks;
    GUIEventManager& queue = GetGUIEventManager();
    // The squared length is compared, so the threshold is a movement of 0.001.
    if (Length2(m_MouseDelta) + Length2(m_MouseScrollDelta) > 1e-6f)
    {
        event.type = kGuiMouseMove;
        event.button = 0;
        // A drag needs the button held both now and at the previous call, so motion arriving
        // together with a new press is queued as a plain move, ahead of the mouse down. Button 0
        // takes precedence over button 1.
        if (pressed[0] && m_PreviousPressed[0])
            event.type = kGuiMouseDrag;
        else if (pressed[1] && m_PreviousPressed[1])
        {
            event.type = kGuiMouseDrag;
            event.button = 1;
        }
        queue.Push(event);
    }
    // Buttons 0 and 1 produce GUI events; the third is tracked as a key state without one.
    for (int b = 0; b < 2; ++b)
    {
        if (pressed[b] != m_PreviousPressed[b])
        {
            event.type = pressed[b] ? kGuiMouseDown : kGuiMouseUp;
            event.button = b;
            queue.Push(event);
            if (!pressed[b])
            {
                // The true release is queued first, then a second mouse up at FLT_MAX, which puts
                // the pointer far outside ordinary rects. Working on a copy leaves the real
                // position in event for the next button.
                GuiEventData away = event;
                away.mousePosition[0] = away.mousePosition[1] = FLT_MAX;
                queue.Push(away);
            }
        }
        m_PreviousPressed[b] = pressed[b];
    }
    m_PreviousPressed[2] = pressed[2];
}

InputManager* InputManagerInstance()
{
    // The class is checked before the cast, so an empty slot or a manager of another class gives
    // null.
    Object* manager = GameManagerInSlot(kInputManagerSlot);
    return manager != nullptr && manager->Is<InputManager>() ? static_cast<InputManager*>(manager) : nullptr;
}
