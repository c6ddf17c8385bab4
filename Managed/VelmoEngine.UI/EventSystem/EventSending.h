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

// The press and release steps the touch and mouse paths share (bodies in InputModules.cpp).
void PressPointer(VelmoEngine_EventSystems_PointerInputModuleBase* module, VelmoEngine_EventSystems_PointerEventData* record, VelmoEngine_GameObject* current,
                  bool moveHover);
void ReleasePointer(VelmoEngine_EventSystems_PointerEventData* record, VelmoEngine_GameObject* current);
} // namespace velmo_ui
