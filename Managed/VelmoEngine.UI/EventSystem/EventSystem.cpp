// Bodies of the event system: the one active system ticks its modules, picks the one that processes input, runs every
// registered raycaster for a pointer and sorts the hits; selection changes send deselect and select events.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <algorithm>

using namespace velmo_ui;

namespace
{
using System = VelmoEngine_EventSystems_EventSystem;
using InputModule = VelmoEngine_EventSystems_InputModuleBase;
} // namespace

void VelmoEngine_EventSystems_EventSystem_ctor(System* receiver, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_UIBehaviourBase_ctor(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr);
    receiver->modules = NewObjectList(VelmoEngine_EventSystems_EventSystem_ctor_Uses().System_Collections_Generic_List_1_Object);
    receiver->m_NavigationEnabled = true;
    receiver->m_DragThresholdPixels = 5;
    receiver->m_HasFocus = true;
}

System* VelmoEngine_EventSystems_EventSystem_get_activeSystem(const VmMethodRecord*)
{
    return corvan::vm::StaticFieldsOf<VelmoEngine_EventSystems_EventSystem_StaticFields>(VelmoEngine_EventSystems_EventSystem_get_activeSystem_Uses().EventSystem)
        ->s_ActiveSystem;
}

void VelmoEngine_EventSystems_EventSystem_set_activeSystem(System* value, const VmMethodRecord*)
{
    corvan::vm::StaticFieldsOf<VelmoEngine_EventSystems_EventSystem_StaticFields>(VelmoEngine_EventSystems_EventSystem_set_activeSystem_Uses().EventSystem)
        ->s_ActiveSystem = value;
}

InputModule* VelmoEngine_EventSystems_EventSystem_get_activeModule(System* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_ActiveModule;
}
VelmoEngine_GameObject* VelmoEngine_EventSystems_EventSystem_get_selectedObject(System* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_SelectedObject;
}
VelmoEngine_GameObject* VelmoEngine_EventSystems_EventSystem_get_initialSelection(System* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_InitialSelection;
}
void VelmoEngine_EventSystems_EventSystem_set_initialSelection(System* receiver, VelmoEngine_GameObject* value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_InitialSelection = value;
}
bool VelmoEngine_EventSystems_EventSystem_get_navigationEnabled(System* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_NavigationEnabled;
}
void VelmoEngine_EventSystems_EventSystem_set_navigationEnabled(System* receiver, bool value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_NavigationEnabled = value;
}
int32_t VelmoEngine_EventSystems_EventSystem_get_dragThresholdPixels(System* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_DragThresholdPixels;
}
void VelmoEngine_EventSystems_EventSystem_set_dragThresholdPixels(System* receiver, int32_t value, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_DragThresholdPixels = value;
}
bool VelmoEngine_EventSystems_EventSystem_get_hasFocus(System* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_HasFocus;
}
bool VelmoEngine_EventSystems_EventSystem_get_isChangingSelection(System* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_IsChangingSelection;
}
VelmoEngine_EventSystems_EventDataBase* VelmoEngine_EventSystems_EventSystem_get_selectionEventData(System* receiver, const VmMethodRecord*)
{
    if (corvan::vm::CodegenNullCheck(receiver)->m_SelectionEventData == nullptr)
    {
        auto* record = corvan::vm::NewObject<VelmoEngine_EventSystems_EventDataBase>(VelmoEngine_EventSystems_EventSystem_get_selectionEventData_Uses().EventDataBase);
        VelmoEngine_EventSystems_EventDataBase_ctor_1(record, receiver, nullptr);
        receiver->m_SelectionEventData = record;
    }
    return receiver->m_SelectionEventData;
}
VelmoEngine_GameObject* VelmoEngine_EventSystems_EventSystem_get_lastSelectedGameObject(System*, const VmMethodRecord*)
{
    return nullptr;
}

void VelmoEngine_EventSystems_EventSystem_OnEnable(System* receiver, const VmMethodRecord*)
{
    if (!IsAlive(VelmoEngine_EventSystems_EventSystem_get_activeSystem(nullptr)))
        VelmoEngine_EventSystems_EventSystem_set_activeSystem(receiver, nullptr);
}

void VelmoEngine_EventSystems_EventSystem_OnDisable(System* receiver, const VmMethodRecord*)
{
    if (IsAlive(receiver->m_ActiveModule))
        VelmoEngine_EventSystems_InputModuleBase_OnModuleDeactivated_Virtual(receiver->m_ActiveModule);
    receiver->m_ActiveModule = nullptr;
    if (VelmoEngine_EventSystems_EventSystem_get_activeSystem(nullptr) == receiver)
        VelmoEngine_EventSystems_EventSystem_set_activeSystem(nullptr, nullptr);
}

void VelmoEngine_EventSystems_EventSystem_OnApplicationFocus(System* receiver, bool focus, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->m_HasFocus = focus;
}

void VelmoEngine_EventSystems_EventSystem_RefreshModules(System* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_EventSystems_EventSystem_RefreshModules_Uses();
    ClearList(corvan::vm::CodegenNullCheck(receiver)->modules);
    ManagedArrayHeader* found = ComponentsOf(GameObjectOf(receiver), TypeObjectOf(uses.InputModuleBaseType));
    const int32_t n = found == nullptr ? 0 : static_cast<int32_t>(corvan::vm::ArrayLength(found));
    for (int32_t i = 0; i < n; ++i)
    {
        auto* module = reinterpret_cast<InputModule*>(static_cast<VelmoEngine_Component**>(ManagedArrayElements(found))[i]);
        if (IsAlive(module) && VelmoEngine_EventSystems_UIBehaviourBase_IsActive_Virtual(module))
            Append(receiver->modules, module);
    }
}

void VelmoEngine_EventSystems_EventSystem_TickAllModules(System* receiver, const VmMethodRecord*)
{
    for (int32_t i = 0; i < CountOf(corvan::vm::CodegenNullCheck(receiver)->modules); ++i)
    {
        InputModule* module = ItemOf<InputModule>(receiver->modules, i);
        if (IsAlive(module))
            VelmoEngine_EventSystems_InputModuleBase_TickModule_Virtual(module);
    }
}

void VelmoEngine_EventSystems_EventSystem_SwitchModule(System* receiver, InputModule* module, const VmMethodRecord*)
{
    if (SameObject(corvan::vm::CodegenNullCheck(receiver)->m_ActiveModule, module))
        return;
    if (IsAlive(receiver->m_ActiveModule))
        VelmoEngine_EventSystems_InputModuleBase_OnModuleDeactivated_Virtual(receiver->m_ActiveModule);
    if (IsAlive(module))
        VelmoEngine_EventSystems_InputModuleBase_OnModuleActivated_Virtual(module);
    receiver->m_ActiveModule = module;
}

// The frame in which a module becomes active processes no input.
void VelmoEngine_EventSystems_EventSystem_Update(System* receiver, const VmMethodRecord*)
{
    if (VelmoEngine_EventSystems_EventSystem_get_activeSystem(nullptr) != receiver)
        return;
    VelmoEngine_EventSystems_EventSystem_TickAllModules(receiver, nullptr);
    bool changed = false;
    for (int32_t i = 0; i < CountOf(receiver->modules); ++i)
    {
        InputModule* module = ItemOf<InputModule>(receiver->modules, i);
        if (IsAlive(module) && VelmoEngine_EventSystems_InputModuleBase_IsSupportedHere_Virtual(module) &&
            VelmoEngine_EventSystems_InputModuleBase_WantsActivation_Virtual(module))
        {
            if (!SameObject(receiver->m_ActiveModule, module))
            {
                VelmoEngine_EventSystems_EventSystem_SwitchModule(receiver, module, nullptr);
                changed = true;
            }
            break;
        }
    }
    if (!IsAlive(receiver->m_ActiveModule))
        for (int32_t i = 0; i < CountOf(receiver->modules); ++i)
        {
            InputModule* module = ItemOf<InputModule>(receiver->modules, i);
            if (IsAlive(module) && VelmoEngine_EventSystems_InputModuleBase_IsSupportedHere_Virtual(module))
            {
                VelmoEngine_EventSystems_EventSystem_SwitchModule(receiver, module, nullptr);
                changed = true;
                break;
            }
        }
    if (!changed && IsAlive(receiver->m_ActiveModule))
        VelmoEngine_EventSystems_InputModuleBase_ProcessInput_Virtual(receiver->m_ActiveModule);
}

// A select or deselect handler asking for another change is refused: the first change completes.
void VelmoEngine_EventSystems_EventSystem_SelectObject_0(System* receiver, VelmoEngine_GameObject* selection, VelmoEngine_EventSystems_EventDataBase* eventData,
                                                       const VmMethodRecord*)
{
    if (corvan::vm::CodegenNullCheck(receiver)->m_IsChangingSelection)
    {
        LogError(Format(literals::kNestedSelection, NameOf(reinterpret_cast<VelmoEngine_Object*>(selection))));
        return;
    }
    receiver->m_IsChangingSelection = true;
    if (SameObject(selection, receiver->m_SelectedObject))
    {
        receiver->m_IsChangingSelection = false;
        return;
    }
    VelmoEngine_EventSystems_EventDispatch_SendToHandlers(receiver->m_SelectedObject, eventData, VelmoEngine_EventSystems_HandlerKind_Deselect, nullptr);
    receiver->m_SelectedObject = selection;
    VelmoEngine_EventSystems_EventDispatch_SendToHandlers(selection, eventData, VelmoEngine_EventSystems_HandlerKind_Select, nullptr);
    receiver->m_IsChangingSelection = false;
}

void VelmoEngine_EventSystems_EventSystem_SelectObject_1(System* receiver, VelmoEngine_GameObject* selection, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_EventSystem_SelectObject_0(receiver, selection, VelmoEngine_EventSystems_EventSystem_get_selectionEventData(receiver, nullptr), nullptr);
}

void VelmoEngine_EventSystems_EventSystem_RaycastEverything(System*, VelmoEngine_EventSystems_PointerEventData* eventData, HitList* results,
                                                            const VmMethodRecord*)
{
    ClearHits(results);
    ObjectList* raycasters = VelmoEngine_EventSystems_RaycasterRegistry_get_All(nullptr);
    for (int32_t i = 0; i < CountOf(raycasters); ++i)
    {
        auto* raycaster = ItemOf<VelmoEngine_EventSystems_RaycasterBase>(raycasters, i);
        if (!IsAlive(raycaster))
            continue;
        if (VelmoEngine_EventSystems_UIBehaviourBase_IsActive_Virtual(raycaster))
            VelmoEngine_EventSystems_RaycasterBase_Raycast_Virtual(raycaster, eventData, results);
    }
    VelmoEngine_EventSystems_RaycastResult* hits = HitsOf(results);
    if (hits != nullptr)
        std::sort(hits, hits + CountOf(results), [](const auto& a, const auto& b) {
            return VelmoEngine_EventSystems_EventSystem_CompareHits(a, b, nullptr) < 0;
        });
}

namespace
{
int32_t CompareInts(int32_t a, int32_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}
} // namespace

int32_t VelmoEngine_EventSystems_EventSystem_CompareHits(VelmoEngine_EventSystems_RaycastResult a, VelmoEngine_EventSystems_RaycastResult b, const VmMethodRecord*)
{
    if (a.raycaster != b.raycaster)
    {
        VelmoEngine_Camera* ca = VelmoEngine_EventSystems_RaycasterBase_get_rayCamera_Virtual(a.raycaster);
        VelmoEngine_Camera* cb = VelmoEngine_EventSystems_RaycasterBase_get_rayCamera_Virtual(b.raycaster);
        if (IsAlive(ca) && IsAlive(cb))
        {
            const float da = VelmoEngine_Camera_get_depth(ca, nullptr), db = VelmoEngine_Camera_get_depth(cb, nullptr);
            if (da != db)
                return da < db ? 1 : -1;
        }
        const int32_t sa = VelmoEngine_EventSystems_RaycasterBase_get_sortOrderPriority_Virtual(a.raycaster);
        const int32_t sb = VelmoEngine_EventSystems_RaycasterBase_get_sortOrderPriority_Virtual(b.raycaster);
        if (sa != sb)
            return CompareInts(sb, sa);
        const int32_t ra = VelmoEngine_EventSystems_RaycasterBase_get_renderOrderPriority_Virtual(a.raycaster);
        const int32_t rb = VelmoEngine_EventSystems_RaycasterBase_get_renderOrderPriority_Virtual(b.raycaster);
        if (ra != rb)
            return CompareInts(rb, ra);
    }
    if (a.sortingLayer != b.sortingLayer)
        return CompareInts(VelmoEngine_SortingLayer_GetLayerValueFromID(b.sortingLayer, nullptr), VelmoEngine_SortingLayer_GetLayerValueFromID(a.sortingLayer, nullptr));
    if (a.sortingOrder != b.sortingOrder)
        return CompareInts(b.sortingOrder, a.sortingOrder);
    if (a.depth != b.depth)
        return CompareInts(b.depth, a.depth);
    if (a.distance != b.distance)
        return a.distance < b.distance ? -1 : 1;
    return a.insertionIndex < b.insertionIndex ? -1 : (a.insertionIndex > b.insertionIndex ? 1 : 0);
}

bool VelmoEngine_EventSystems_EventSystem_IsPointerOverObject_0(System* receiver, const VmMethodRecord*)
{
    return VelmoEngine_EventSystems_EventSystem_IsPointerOverObject_1(receiver, -1, nullptr);
}

bool VelmoEngine_EventSystems_EventSystem_IsPointerOverObject_1(System* receiver, int32_t pointerKey, const VmMethodRecord*)
{
    InputModule* module = corvan::vm::CodegenNullCheck(receiver)->m_ActiveModule;
    return IsAlive(module) && VelmoEngine_EventSystems_InputModuleBase_IsPointerOverObject_Virtual(module, pointerKey);
}

// The selection, two empty lines, then what the active module writes of itself.
ManagedStringHeader* VelmoEngine_EventSystems_EventSystem_ToString(System* receiver, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver);
    std::string text = Format(literals::kSelectedText, ObjectText(reinterpret_cast<VelmoEngine_Object*>(receiver->m_SelectedObject))) + "\n\n\n";
    text += receiver->m_ActiveModule != nullptr ? TextOf(System_Object_ToString_Virtual(receiver->m_ActiveModule)) : std::string(literals::kNoModuleText);
    return NewText(text);
}
