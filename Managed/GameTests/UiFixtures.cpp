// Bodies of the UI event probes (one switching behaviours on its hover exit), the test raycaster and the disabling and
// raycasting raycast filters.
#include "GameTests.gen.h"
#include "Managed/GameTests/SceneTrace.h"
#include "Managed/GameTests/UiFixtureHits.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

UiFixtureHitSource& UiFixtureHits()
{
    static UiFixtureHitSource s_Source;
    return s_Source;
}

namespace
{
template <typename Probe>
void Note(Probe* probe, const char* probeName, const char* kind, const std::string& extra = std::string())
{
    VelmoEngine_GameObject* go = VelmoEngine_Component_get_gameObject(reinterpret_cast<VelmoEngine_Component*>(probe), nullptr);
    const std::string name = corvan::vm::StringToUtf8(VelmoEngine_Object_get_name(corvan::vm::AsBase<VelmoEngine_Object>(go), nullptr));
    SceneTrace().push_back(std::string(probeName) + "." + kind + ":" + name + extra);
}
} // namespace

void GameTests_Scenes_UiPressProbe_OnPointerDown(GameTests_Scenes_UiPressProbe* receiver, VelmoEngine_EventSystems_PointerEventData*, const VmMethodRecord*)
{
    Note(receiver, "Press", "Down");
}
void GameTests_Scenes_UiPressProbe_OnPointerUp(GameTests_Scenes_UiPressProbe* receiver, VelmoEngine_EventSystems_PointerEventData*, const VmMethodRecord*)
{
    Note(receiver, "Press", "Up");
}
void GameTests_Scenes_UiPressProbe_OnClick(GameTests_Scenes_UiPressProbe* receiver, VelmoEngine_EventSystems_PointerEventData* eventData, const VmMethodRecord*)
{
    Note(receiver, "Press", "Click", ":" + std::to_string(eventData->clickStreak));
}
void GameTests_Scenes_UiThrowingProbe_OnPointerDown(GameTests_Scenes_UiThrowingProbe* receiver, VelmoEngine_EventSystems_PointerEventData*, const VmMethodRecord*)
{
    Note(receiver, "Throwing", "Down");
    corvan::vm::RaiseNullReferenceException();
}
void GameTests_Scenes_UiHoverProbe_OnHoverEnter(GameTests_Scenes_UiHoverProbe* receiver, VelmoEngine_EventSystems_PointerEventData*, const VmMethodRecord*)
{
    Note(receiver, "Hover", "Enter");
}
void GameTests_Scenes_UiHoverProbe_OnHoverExit(GameTests_Scenes_UiHoverProbe* receiver, VelmoEngine_EventSystems_PointerEventData*, const VmMethodRecord*)
{
    Note(receiver, "Hover", "Exit");
}
// Left by the pointer: one behaviour switched off and another on (the first time only), as a hover handler with side
// effects on the widget the pointer moves to may do.
void GameTests_Scenes_UiSwitchingHoverProbe_OnHoverExit(GameTests_Scenes_UiSwitchingHoverProbe* receiver, VelmoEngine_EventSystems_PointerEventData*,
                                                        const VmMethodRecord*)
{
    Note(receiver, "Switching", "Exit");
    VelmoEngine_Behaviour* off = receiver->switchOff;
    VelmoEngine_Behaviour* on = receiver->switchOn;
    receiver->switchOff = receiver->switchOn = nullptr;
    if (off != nullptr)
        VelmoEngine_Behaviour_set_enabled(off, false, nullptr);
    if (on != nullptr)
        VelmoEngine_Behaviour_set_enabled(on, true, nullptr);
}
#define UI_DRAG_PROBE(Kind)                                                                                                                          \
    void GameTests_Scenes_UiDragProbe_On##Kind(GameTests_Scenes_UiDragProbe* receiver, VelmoEngine_EventSystems_PointerEventData*, const VmMethodRecord*) \
    {                                                                                                                                                \
        Note(receiver, "Drag", #Kind);                                                                                                               \
    }
UI_DRAG_PROBE(PotentialDrag)
UI_DRAG_PROBE(DragBegin)
UI_DRAG_PROBE(Drag)
UI_DRAG_PROBE(DragEnd)
UI_DRAG_PROBE(Drop)
#undef UI_DRAG_PROBE

// The objects the test placed under the pointer's position, front-most first.
void GameTests_Scenes_UiRayProbe_Raycast(GameTests_Scenes_UiRayProbe* receiver, VelmoEngine_EventSystems_PointerEventData* eventData,
                                         System_Collections_Generic_List_1_VelmoEngine_EventSystems_RaycastResult* results, const VmMethodRecord*)
{
    const UiFixtureHitSource& source = UiFixtureHits();
    if (!source)
        return;
    for (int32_t id : source(eventData->pointerPosition.x, eventData->pointerPosition.y))
    {
        VelmoEngine_EventSystems_RaycastResult hit{};
        hit.m_GameObject = reinterpret_cast<VelmoEngine_GameObject*>(ScriptingWrapperForInstanceID(id));
        hit.raycaster = corvan::vm::AsBase<VelmoEngine_EventSystems_RaycasterBase>(receiver);
        hit.insertionIndex = float(results->_size);
        System_Collections_Generic_List_1_VelmoEngine_EventSystems_RaycastResult_Add(results, hit, nullptr);
    }
}
VelmoEngine_Camera* GameTests_Scenes_UiRayProbe_get_rayCamera(GameTests_Scenes_UiRayProbe*, const VmMethodRecord*)
{
    return nullptr;
}

// Asked about a graphic under the pointer: the given raycaster's raycast runs inside this one (the first time only),
// as a filter that asks what else lies under the point may do, its hits noted by name ("Nested.Hit:<object>"), and
// the point is accepted.
bool GameTests_Scenes_UiRaycastingFilter_AcceptsRaycastAt(GameTests_Scenes_UiRaycastingFilter* receiver, VelmoEngine_Vector2, VelmoEngine_Camera*,
                                                          const VmMethodRecord*)
{
    if (receiver->raycaster == nullptr)
        return true;
    VelmoEngine_EventSystems_RaycasterBase* raycaster = receiver->raycaster;
    receiver->raycaster = nullptr;
    VelmoEngine_EventSystems_RaycasterBase_Raycast_Virtual(raycaster, receiver->eventData, receiver->results);
    const auto* hits = static_cast<VelmoEngine_EventSystems_RaycastResult*>(ManagedArrayElements(receiver->results->_items));
    for (int32_t i = 0; i < receiver->results->_size; ++i)
        SceneTrace().push_back("Nested.Hit:" + corvan::vm::StringToUtf8(VelmoEngine_Object_get_name(corvan::vm::AsBase<VelmoEngine_Object>(hits[i].m_GameObject), nullptr)));
    return true;
}

// Asked about a graphic under the pointer: the named behaviour is switched off (the first time only) while the
// raycast runs, as a filter with side effects may do, and the point is accepted.
bool GameTests_Scenes_UiDisablingFilter_AcceptsRaycastAt(GameTests_Scenes_UiDisablingFilter* receiver, VelmoEngine_Vector2, VelmoEngine_Camera*, const VmMethodRecord*)
{
    Note(receiver, "Filter", "Asked");
    if (receiver->disable != nullptr)
    {
        VelmoEngine_Behaviour* behaviour = receiver->disable;
        receiver->disable = nullptr;
        VelmoEngine_Behaviour_set_enabled(behaviour, false, nullptr);
    }
    return true;
}

void GameTests_Scenes_UiTriggerListener_Heard(GameTests_Scenes_UiTriggerListener* receiver, VelmoEngine_EventSystems_EventDataBase*, const VmMethodRecord*)
{
    SceneTrace().push_back("Trigger." + corvan::vm::StringToUtf8(receiver->label));
    if (receiver->addTo != nullptr)
    {
        VelmoEngine_EventSystems_EventTrigger* trigger = receiver->addTo;
        receiver->addTo = nullptr;
        GameTests_Scenes_UiTriggerListener_AddEntry(trigger, VelmoEngine_EventSystems_TriggerKind_Click, corvan::vm::NewStringFromUtf8("added"), false, nullptr);
    }
}

// An entry of the kind whose callbacks note the label; with addOnHear its first call adds a click entry "added".
void GameTests_Scenes_UiTriggerListener_AddEntry(VelmoEngine_EventSystems_EventTrigger* trigger, VelmoEngine_EventSystems_TriggerKind kind, ManagedStringHeader* label,
                                                 bool addOnHear, const VmMethodRecord*)
{
    const auto uses = GameTests_Scenes_UiTriggerListener_AddEntry_Uses();
    auto* entry = corvan::vm::NewObject<VelmoEngine_EventSystems_EventTrigger_TriggerEntry>(uses.TriggerEntry);
    VelmoEngine_EventSystems_EventTrigger_TriggerEntry_ctor(entry, nullptr);
    entry->eventKind = kind;
    auto* listener = corvan::vm::NewObject<GameTests_Scenes_UiTriggerListener>(uses.UiTriggerListener);
    listener->label = label;
    listener->addTo = addOnHear ? trigger : nullptr;
    CorvanObject* callback = corvan::vm::AllocateManagedObject(uses.VelmoEngine_EventCallback_1_VelmoEngine_EventSystems_EventDataBase);
    corvan::vm::CallMethod<void>(uses.VelmoEngine_EventCallback_1_VelmoEngine_EventSystems_EventDataBase_ctor, callback, &listener->object,
                                 reinterpret_cast<intptr_t>(uses.UiTriggerListener_Heard));
    corvan::vm::CallMethod<void>(uses.VelmoEngine_Events_VelmoEvent_1_VelmoEngine_EventSystems_EventDataBase_Subscribe, reinterpret_cast<CorvanObject*>(entry->callbacks),
                                 callback);
    System_Collections_Generic_List_1_Object_Add(VelmoEngine_EventSystems_EventTrigger_get_triggers(trigger, nullptr), &entry->object, nullptr);
}
