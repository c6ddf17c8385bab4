// Bodies of the raycaster base and its registry: a raycaster is listed exactly while it is enabled.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <climits>

using namespace velmo_ui;

// A fixed 0 that no state of the raycaster changes.
int32_t VelmoEngine_EventSystems_RaycasterBase_get_legacyPriority(VelmoEngine_EventSystems_RaycasterBase*, const VmMethodRecord*)
{
    return 0;
}
// The smallest int32, so any other value an override returns compares higher. The same holds for
// get_renderOrderPriority.
int32_t VelmoEngine_EventSystems_RaycasterBase_get_sortOrderPriority(VelmoEngine_EventSystems_RaycasterBase*, const VmMethodRecord*)
{
    return INT32_MIN;
}
int32_t VelmoEngine_EventSystems_RaycasterBase_get_renderOrderPriority(VelmoEngine_EventSystems_RaycasterBase*, const VmMethodRecord*)
{
    return INT32_MIN;
}
// Together with OnDisable this keeps the registry in step with the enabled state. A derived class
// that overrides either one has to call it, or it is never listed, or stays listed after being
// disabled.
void VelmoEngine_EventSystems_RaycasterBase_OnEnable(VelmoEngine_EventSystems_RaycasterBase* receiver, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_RaycasterRegistry_Register(receiver, nullptr);
}
void VelmoEngine_EventSystems_RaycasterBase_OnDisable(VelmoEngine_EventSystems_RaycasterBase* receiver, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_RaycasterRegistry_Unregister(receiver, nullptr);
}

// Creates the one list that all raycasters share; Register and Unregister change its contents and
// never replace it.
void VelmoEngine_EventSystems_RaycasterRegistry_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_EventSystems_RaycasterRegistry_cctor_Uses();
    static_cast<VelmoEngine_EventSystems_RaycasterRegistry_StaticFields*>(uses.RaycasterRegistry->static_data)->s_Raycasters =
        NewObjectList(uses.System_Collections_Generic_List_1_Object);
}
// Hands out the live list, not a copy. Enabling or disabling a raycaster while a caller walks the
// list changes it under that walk.
ObjectList* VelmoEngine_EventSystems_RaycasterRegistry_get_All(const VmMethodRecord*)
{
    return corvan::vm::StaticFieldsOf<VelmoEngine_EventSystems_RaycasterRegistry_StaticFields>(VelmoEngine_EventSystems_RaycasterRegistry_get_All_Uses().RaycasterRegistry)
        ->s_Raycasters;
}
void VelmoEngine_EventSystems_RaycasterRegistry_Register(VelmoEngine_EventSystems_RaycasterBase* raycaster, const VmMethodRecord*)
{
    ObjectList* all = VelmoEngine_EventSystems_RaycasterRegistry_get_All(nullptr);
    // Keeps each raycaster in the list once, so enabling twice does not make it cast twice and a
    // single removal in Unregister is enough.
    if (!Contains(all, raycaster))
        Append(all, raycaster);
}
void VelmoEngine_EventSystems_RaycasterRegistry_Unregister(VelmoEngine_EventSystems_RaycasterBase* raycaster, const VmMethodRecord*)
{
    RemoveItem(VelmoEngine_EventSystems_RaycasterRegistry_get_All(nullptr), raycaster);
}

ManagedStringHeader* VelmoEngine_EventSystems_RaycasterBase_ToString(VelmoEngine_EventSystems_RaycasterBase* receiver, const VmMethodRecord*)
{
    VelmoEngine_GameObject* owner = VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(corvan::vm::CodegenNullCheck(receiver)), nullptr);
    VelmoEngine_Camera* camera = VelmoEngine_EventSystems_RaycasterBase_get_rayCamera_Virtual(receiver);
    // Camera and priorities are read through the virtual getters, so a derived raycaster prints
    // its own values. With the base's, both priority lines show -2147483648.
    const std::string text = "Name: " + ObjectText(reinterpret_cast<VelmoEngine_Object*>(owner)) + "\neventCamera: " +
                             ObjectText(reinterpret_cast<VelmoEngine_Object*>(camera)) + "\nsortOrderPriority: " +
                             std::to_string(VelmoEngine_EventSystems_RaycasterBase_get_sortOrderPriority_Virtual(receiver)) + "\nrenderOrderPriority: " +
                             std::to_string(VelmoEngine_EventSystems_RaycasterBase_get_renderOrderPriority_Virtual(receiver));
    return NewText(text);
}
