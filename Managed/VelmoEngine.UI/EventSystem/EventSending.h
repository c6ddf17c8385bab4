// What the input modules' bodies share: sending one kind of event to an object, up its hierarchy, and finding the
// object that would take a kind; the press and release steps of a pointer.
#pragma once

#include "Managed/VelmoEngine.UI/UISupport.h"

namespace velmo_ui
{
template <typename Record>
inline bool Send(VelmoEngine_GameObject* target, Record* record, VelmoEngine_EventSystems_HandlerKind kind)
{
    return VelmoEngine_EventSystems_EventDispatch_SendToHandlers(target, corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(record), kind, nullptr);
}
template <typename Record>
inline VelmoEngine_GameObject* SendUp(VelmoEngine_GameObject* root, Record* record, VelmoEngine_EventSystems_HandlerKind kind)
{
    return VelmoEngine_EventSystems_EventDispatch_SendUpHierarchy(root, corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(record), kind, nullptr);
}
inline VelmoEngine_GameObject* HandlerTarget(VelmoEngine_GameObject* root, VelmoEngine_EventSystems_HandlerKind kind)
{
    return VelmoEngine_EventSystems_EventDispatch_FindHandlerTarget(root, kind, nullptr);
}

// The receivers of the recorded kinds (EventComponents.h) for `count` objects in one engine call, asked as
// SendToHandlers asks them (none for a missing or inactive object): written one object after the other to `found`
// (room for `capacity`), each object's number to `counts` (-1: it must be asked on its own). False where the record
// does not answer (a kind it has no bit for, an engine without the record): each object is then sent to as before.
// The answers stand only until outside code runs (a handler may add, remove or switch off a receiver). An object
// found with no receiver of its kind is answered so again without the engine call while the engine's structure stamp
// stands (EventDispatch.cpp, KeptByObject.h).
bool FindRecordedHandlersOfEach(VelmoEngine_GameObject* const* targets, const VelmoEngine_EventSystems_HandlerKind* kinds, int32_t count,
                                VelmoEngine_Component** found, int32_t capacity, int32_t* counts);
// The receivers found for an object called with the record, each error logged (SendToHandlers's calls); whether there
// was any.
bool SendToFound(VelmoEngine_Component* const* found, int32_t count, VelmoEngine_EventSystems_EventDataBase* eventData,
                 VelmoEngine_EventSystems_HandlerKind kind);

// The press and release steps the touch and mouse paths share (bodies in InputModules.cpp).
void PressPointer(VelmoEngine_EventSystems_PointerInputModuleBase* module, VelmoEngine_EventSystems_PointerEventData* record, VelmoEngine_GameObject* current,
                  bool moveHover);
void ReleasePointer(VelmoEngine_EventSystems_PointerEventData* record, VelmoEngine_GameObject* current);

// A pointer over something the event system's raycasters find, or held since a press that began on such an object,
// is the event system's: the frame loop's mouse-event pass, which raycasts the scenes' colliders on its own and runs
// before the event system each frame, casts no rays on its next call. So a tap a widget takes (and a press that began
// on one and was dragged off it) never also reaches the collider under the widget. `held`: the pointer is down this
// frame (a touch's record, which lasts from its press to its release, always is).
void KeepFromMouseEvents(VelmoEngine_EventSystems_PointerEventData* record, bool held);
} // namespace velmo_ui
