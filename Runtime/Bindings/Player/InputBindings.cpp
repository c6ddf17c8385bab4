// VelmoEngine.Input over the input manager's key sets and pointer and the frame's touch snapshot.
#include "Runtime/Bindings/Player/PlayerBindings.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/PlayerPlatform/TouchInput.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// Mouse button n is key 323 + n.
constexpr int32_t kFirstMouseButtonKey = 323;
// Buttons 0 to 6, which are keys 323 to 329.
constexpr uint32_t kMouseButtonCount = 7;

// Key code 0 is no key: it is never down and not an error.
int32_t CheckedKeyCode(int32_t key)
{
    // The unsigned comparison rejects negative codes in the same test: -1 becomes 4294967295, far
    // above the count. What passes is 0 to kKeyCodeCount - 1.
    if (static_cast<uint32_t>(key) >= static_cast<uint32_t>(kKeyCodeCount))
        RaiseArgumentException("Invalid KeyCode enum.");
    return key;
}

int32_t CheckedMouseButton(int32_t button)
{
    // Button 0 gives key 323 and button 6 gives 329; 7 raises, and so does -1, which turns into a
    // huge unsigned number.
    if (static_cast<uint32_t>(button) >= kMouseButtonCount)
        RaiseArgumentException("Invalid mouse button index.");
    return kFirstMouseButtonKey + button;
}

// Scripts read keys and buttons many times a frame, so these reads take the manager straight from the game-manager
// table (its address never changes) with the same slot and class test as InputManagerInstance, without its two calls.
GameManagerTable& s_Managers = GameManagerTableAddress();

const InputManager* CurrentInput()
{
    // Only the table's address is fixed; the slot is read again on each call, so a manager set or
    // removed later is noticed. The class test has to come before the static_cast, which checks
    // nothing itself.
    const GameManager* manager = s_Managers.instances[kInputManagerSlot];
    return manager != nullptr && manager->Is<InputManager>() ? static_cast<const InputManager*>(manager) : nullptr;
}

bool InputGetKeyDownInt(int32_t key)
{
    // Checked before the manager is looked up, so an invalid code raises even when there is no
    // input manager. The returned key is the one passed in and can be ignored here.
    CheckedKeyCode(key);
    const InputManager* input = CurrentInput();
    return input != nullptr && input->GetKeyDown(key);
}

bool InputGetKeyInt(int32_t key)
{
    CheckedKeyCode(key);
    const InputManager* input = CurrentInput();
    // Differs from InputGetKeyDownInt only in which of the manager's key sets is asked; with no
    // manager no key is down.
    return input != nullptr && input->GetKey(key);
}

float InputGetAxisRaw(ScriptingStringPtr name)
{
    const InputManager* input = InputManagerInstance();
    // The name is converted only when there is a manager to ask, and the temporary UTF-8 text
    // lives until GetAxisRaw returns. Without a manager the axis rests at 0.
    return input != nullptr ? input->GetAxisRaw(ManagedStringRefToUtf8(name).c_str()) : 0.0f;
}

bool InputGetButtonDown(ScriptingStringPtr name)
{
    const InputManager* input = InputManagerInstance();
    return input != nullptr && input->GetButtonDown(ManagedStringRefToUtf8(name).c_str());
}

bool InputGetMouseButton(int32_t button)
{
    // Mouse buttons live in the same key sets as the keyboard: button 1 is answered as key 324.
    // The check runs first, so a bad index raises with or without a manager.
    const int32_t key = CheckedMouseButton(button);
    const InputManager* input = CurrentInput();
    return input != nullptr && input->GetKey(key);
}

bool InputGetMouseButtonDown(int32_t button)
{
    const int32_t key = CheckedMouseButton(button);
    const InputManager* input = CurrentInput();
    return input != nullptr && input->GetKeyDown(key);
}

bool InputGetMouseButtonUp(int32_t button)
{
    const int32_t key = CheckedMouseButton(button);
    const InputManager* input = CurrentInput();
    // Without a manager this is false, as the other button reads are: a missing manager does not
    // count as a release.
    return input != nullptr && input->GetKeyUp(key);
}

// Fills three floats, so out needs room for all of them; the pointer has only x and y, and z is
// written as 0 so that the caller's old value does not remain.
void InputGetMousePosition(float* out)
{
    const InputManager* input = InputManagerInstance();
    out[0] = input != nullptr ? input->GetMousePosition()[0] : 0.0f;
    out[1] = input != nullptr ? input->GetMousePosition()[1] : 0.0f;
    out[2] = 0.0f;
}

// Two floats here, against three for the mouse position: writing a third would run past the
// caller's record.
void InputGetMouseScrollDelta(float* out)
{
    const InputManager* input = InputManagerInstance();
    out[0] = input != nullptr ? input->GetMouseScrollDelta()[0] : 0.0f;
    out[1] = input != nullptr ? input->GetMouseScrollDelta()[1] : 0.0f;
}

bool InputGetMousePresent()
{
    return IsMousePresent();
}

// Read in place: scripts read every touch every frame, and a call into the touch table from here cost a second call
// frame on each read, half as much again as the whole native read.
const TouchFrame& s_Touches = TouchFrameAddress();

// Kept out of line and marked cold so that the raise adds little to InputGetTouch, which runs for
// every touch. noreturn is a promise to the compiler: the raise inside must never come back.
[[noreturn, gnu::cold, gnu::noinline]] void RaiseTouchIndexOutOfBounds()
{
    RaiseArgumentException("Index out of bounds.");
}

// The managed Touch has the record's layout: the frame's record is copied once, straight into it. An index the frame
// has no touch for writes nothing.
void InputGetTouch(int32_t index, TouchRecord* out)
{
    // With two touches in the frame, indices 0 and 1 pass and 2 raises; -1 becomes a huge unsigned
    // number and raises as well. The raise comes before the copy, so out is untouched.
    if (static_cast<uint32_t>(index) >= s_Touches.count)
        RaiseTouchIndexOutOfBounds();
    *out = s_Touches.records[index];
}

int32_t InputGetTouchCount()
{
    return GetTouchCount();
}

bool InputGetTouchSupported()
{
    // A constant: neither the platform nor the touch table is asked.
    return true;
}

int32_t InputGetImeCompositionMode()
{
    const InputManager* input = InputManagerInstance();
    // Without a manager the mode reads as 0 and the setter drops its value, so a mode set that
    // early does not read back.
    return input != nullptr ? input->m_ImeCompositionMode : 0;
}

void InputSetImeCompositionMode(int32_t mode)
{
    if (InputManager* input = InputManagerInstance())
        input->m_ImeCompositionMode = mode;
}

ScriptingStringPtr InputGetCompositionString()
{
    const InputManager* input = InputManagerInstance();
    // Still a managed string, only empty, so scripts need no separate null case for a missing
    // manager.
    if (input == nullptr)
        return ScriptingStringFromUtf8("");
    return ScriptingStringFromUtf8WithLength(input->m_CompositionString.c_str(), uint32_t(input->m_CompositionString.size()));
}

void InputGetCompositionCursorPos(float* out)
{
    const InputManager* input = InputManagerInstance();
    // The position is kept in whole numbers and widened to float for the managed vector.
    out[0] = input != nullptr ? float(input->m_CompositionCursorPos[0]) : 0.0f;
    out[1] = input != nullptr ? float(input->m_CompositionCursorPos[1]) : 0.0f;
}

void InputSetCompositionCursorPos(const float* value)
{
    if (InputManager* input = InputManagerInstance())
    {
        // The conversion cuts toward zero: 10.9 is stored as 10 and reads back as 10.0, and -0.5
        // becomes 0. A script therefore may not get back exactly what it set.
        input->m_CompositionCursorPos[0] = int32_t(value[0]);
        input->m_CompositionCursorPos[1] = int32_t(value[1]);
    }
}
} // namespace

void RegisterInputInternalCalls()
{
    // The INTERNAL_ entries pass their vector or touch by address, so those functions take a
    // pointer to fill or read instead of returning a value. The names are matched as text and must
    // stay equal to the managed declarations.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.Input::GetKeyDownInt", corvan::vm::InternalCallOf<&InputGetKeyDownInt>()},
        {"VelmoEngine.Input::GetKeyInt", corvan::vm::InternalCallOf<&InputGetKeyInt>()},
        {"VelmoEngine.Input::GetAxisRaw", corvan::vm::InternalCallOf<&InputGetAxisRaw>()},
        {"VelmoEngine.Input::GetButtonDown", corvan::vm::InternalCallOf<&InputGetButtonDown>()},
        {"VelmoEngine.Input::GetMouseButton", corvan::vm::InternalCallOf<&InputGetMouseButton>()},
        {"VelmoEngine.Input::GetMouseButtonDown", corvan::vm::InternalCallOf<&InputGetMouseButtonDown>()},
        {"VelmoEngine.Input::GetMouseButtonUp", corvan::vm::InternalCallOf<&InputGetMouseButtonUp>()},
        {"VelmoEngine.Input::INTERNAL_get_mousePosition", corvan::vm::InternalCallOf<&InputGetMousePosition>()},
        {"VelmoEngine.Input::INTERNAL_get_mouseScrollDelta", corvan::vm::InternalCallOf<&InputGetMouseScrollDelta>()},
        {"VelmoEngine.Input::get_mousePresent", corvan::vm::InternalCallOf<&InputGetMousePresent>()},
        {"VelmoEngine.Input::INTERNAL_CALL_GetTouch", corvan::vm::InternalCallOf<&InputGetTouch>()},
        {"VelmoEngine.Input::get_touchCount", corvan::vm::InternalCallOf<&InputGetTouchCount>()},
        {"VelmoEngine.Input::get_touchSupported", corvan::vm::InternalCallOf<&InputGetTouchSupported>()},
        {"VelmoEngine.Input::get_imeCompositionMode", corvan::vm::InternalCallOf<&InputGetImeCompositionMode>()},
        {"VelmoEngine.Input::set_imeCompositionMode", corvan::vm::InternalCallOf<&InputSetImeCompositionMode>()},
        {"VelmoEngine.Input::get_compositionString", corvan::vm::InternalCallOf<&InputGetCompositionString>()},
        {"VelmoEngine.Input::INTERNAL_get_compositionCursorPos", corvan::vm::InternalCallOf<&InputGetCompositionCursorPos>()},
        {"VelmoEngine.Input::INTERNAL_set_compositionCursorPos", corvan::vm::InternalCallOf<&InputSetCompositionCursorPos>()},
    };
    RegisterInternalCalls(kCalls);
}
