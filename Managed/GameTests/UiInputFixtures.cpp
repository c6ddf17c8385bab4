// Bodies of the test's input source (answers from UiFakeInput()) and the navigation and tick probes.
#include "Managed/GameTests/SceneTrace.h"
#include "Managed/GameTests/UiFakeInput.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

// Holds the one input state that the input source's getters answer from, and notes what the
// navigation and tick probes receive in the scene trace. The state is a function-local static,
// built on first use and kept for the life of the process. The getters only read it and nothing
// here resets it, so a button marked as down stays down on every query until the test clears it.
// The probes do not touch this state; they work from the event data and their own fields.
UiFakeInputState& UiFakeInput()
{
    static UiFakeInputState s_State;
    return s_State;
}

namespace
{
using Source = GameTests_Scenes_UiFakeInput;
// Guards the three-element button arrays. Callers test it on the left of &&, so a number such as
// -1 or 3 answers false without the array being read.
bool InRange(int32_t button)
{
    return button >= 0 && button < 3;
}
// Lets the name lookups below accept a null string, which they then treat as an empty name.
std::string Text(ManagedStringHeader* text)
{
    return text == nullptr ? std::string() : corvan::vm::StringToUtf8(text);
}
// The cast to Component is unchecked, so Probe must be a component type. An object named "Start"
// that receives a move to the left traces "Nav.Move:Start:Left".
template <typename Probe>
void Note(Probe* probe, const char* kind, const std::string& extra = std::string())
{
    VelmoEngine_GameObject* go = VelmoEngine_Component_get_gameObject(reinterpret_cast<VelmoEngine_Component*>(probe), nullptr);
    const std::string name = corvan::vm::StringToUtf8(VelmoEngine_Object_get_name(corvan::vm::AsBase<VelmoEngine_Object>(go), nullptr));
    SceneTrace().push_back(std::string("Nav.") + kind + ":" + name + extra);
}
} // namespace

bool GameTests_Scenes_UiFakeInput_get_mousePresent(Source*, const VmMethodRecord*)
{
    return UiFakeInput().mousePresent;
}
bool GameTests_Scenes_UiFakeInput_GetMouseButtonDown(Source*, int32_t button, const VmMethodRecord*)
{
    return InRange(button) && UiFakeInput().down[button];
}
bool GameTests_Scenes_UiFakeInput_GetMouseButtonUp(Source*, int32_t button, const VmMethodRecord*)
{
    return InRange(button) && UiFakeInput().up[button];
}
bool GameTests_Scenes_UiFakeInput_GetMouseButton(Source*, int32_t button, const VmMethodRecord*)
{
    return InRange(button) && UiFakeInput().held[button];
}
VelmoEngine_Vector2 GameTests_Scenes_UiFakeInput_get_mousePosition(Source*, const VmMethodRecord*)
{
    return UiFakeInput().mousePosition;
}
VelmoEngine_Vector2 GameTests_Scenes_UiFakeInput_get_mouseScrollDelta(Source*, const VmMethodRecord*)
{
    return UiFakeInput().scroll;
}
bool GameTests_Scenes_UiFakeInput_get_touchSupported(Source*, const VmMethodRecord*)
{
    return UiFakeInput().touchSupported;
}
int32_t GameTests_Scenes_UiFakeInput_get_touchCount(Source*, const VmMethodRecord*)
{
    return int32_t(UiFakeInput().touches.size());
}
VelmoEngine_Touch GameTests_Scenes_UiFakeInput_GetTouch(Source*, int32_t index, const VmMethodRecord*)
{
    const auto& touches = UiFakeInput().touches;
    // The range is checked while index is still signed; a negative one cast to size_t first would
    // become a huge number. An index outside the list gives a zero-initialised touch instead of an
    // error.
    return index >= 0 && index < int32_t(touches.size()) ? touches[size_t(index)] : VelmoEngine_Touch{};
}
float GameTests_Scenes_UiFakeInput_GetAxisRaw(Source*, ManagedStringHeader* axisName, const VmMethodRecord*)
{
    // No axis set (most frames of a test, every frame of the benchmark): no name to convert.
    const auto& axes = UiFakeInput().axes;
    if (axes.empty())
        return 0.0f;
    // find leaves the map as it is, where operator[] would insert the missing name and defeat the
    // empty check above for later calls. An axis that was not set reads 0, and a set one is
    // returned unclamped.
    const auto found = axes.find(Text(axisName));
    return found == axes.end() ? 0.0f : found->second;
}
bool GameTests_Scenes_UiFakeInput_GetButtonDown(Source*, ManagedStringHeader* buttonName, const VmMethodRecord*)
{
    const auto& down = UiFakeInput().buttonsDown;
    // As with the axes, an empty set answers before the name is converted.
    return !down.empty() && down.count(Text(buttonName)) != 0;
}

void GameTests_Scenes_UiNavigationProbe_OnMove(GameTests_Scenes_UiNavigationProbe* receiver, VelmoEngine_EventSystems_AxisEventData* eventData, const VmMethodRecord*)
{
    // The order has to follow the numeric values of the direction enum, which is used directly as
    // the index: 2 gives "Right". A value outside 0 to 4 is traced as "?" and never reaches the
    // table.
    static const char* const kDirections[] = {"Left", "Up", "Right", "Down", "None"};
    const int direction = int(VelmoEngine_EventSystems_AxisEventData_get_direction(eventData, nullptr));
    Note(receiver, "Move", std::string(":") + (direction >= 0 && direction < 5 ? kDirections[direction] : "?"));
}
// A submit may move the selection (a button opening a window that selects its first control).
void GameTests_Scenes_UiNavigationProbe_OnSubmit(GameTests_Scenes_UiNavigationProbe* receiver, VelmoEngine_EventSystems_EventDataBase*, const VmMethodRecord*)
{
    // Noted before the selection moves, so any select or deselect lines that follow from the move
    // come after "Submit". The target is not cleared, so every submit selects it again.
    Note(receiver, "Submit");
    if (receiver->selectOnSubmit != nullptr)
        VelmoEngine_EventSystems_EventSystem_SelectObject_1(VelmoEngine_EventSystems_EventSystem_get_activeSystem(nullptr), receiver->selectOnSubmit, nullptr);
}
void GameTests_Scenes_UiNavigationProbe_OnCancel(GameTests_Scenes_UiNavigationProbe* receiver, VelmoEngine_EventSystems_EventDataBase*, const VmMethodRecord*)
{
    Note(receiver, "Cancel");
}
void GameTests_Scenes_UiNavigationProbe_OnSelect(GameTests_Scenes_UiNavigationProbe* receiver, VelmoEngine_EventSystems_EventDataBase*, const VmMethodRecord*)
{
    Note(receiver, "Select");
}
void GameTests_Scenes_UiNavigationProbe_OnDeselect(GameTests_Scenes_UiNavigationProbe* receiver, VelmoEngine_EventSystems_EventDataBase*, const VmMethodRecord*)
{
    Note(receiver, "Deselect");
}
void GameTests_Scenes_UiNavigationProbe_OnScroll(GameTests_Scenes_UiNavigationProbe* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    // Only the vertical amount is traced, and the cast drops the fraction towards zero: 1.5 gives
    // ":1", -1.5 gives ":-1" and 0.9 gives ":0".
    Note(receiver, "Scroll", ":" + std::to_string(int(eventData->scrollAmount.y)));
}
// The selection's tick, used: the frame's navigation is left out.
void GameTests_Scenes_UiTickProbe_OnSelectedTick(GameTests_Scenes_UiTickProbe* receiver, VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    Note(receiver, "Tick");
    // The mark goes on the event data that was passed in, not on a copy, so the sender can read it
    // once this handler returns.
    VelmoEngine_EventSystems_UsableEventData_MarkUsed_Virtual(corvan::vm::AsBase<VelmoEngine_EventSystems_UsableEventData>(eventData));
}
