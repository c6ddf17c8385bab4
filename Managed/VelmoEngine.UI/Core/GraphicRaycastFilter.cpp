// Body of the graphic's raycast filter walk: every raycast location filter on the graphic's object and its parents
// is asked, up to the first canvas that sorts on its own; a canvas group that ignores its parent groups is the last
// group asked.
#include "Managed/VelmoEngine.UI/UISupport.h"

using namespace velmo_ui;

bool VelmoEngine_UI_Graphic_AcceptsRaycast(VelmoEngine_UI_Graphic* receiver, VelmoEngine_Vector2 sp, VelmoEngine_Camera* eventCamera, const VmMethodRecord*)
{
    if (!IsActiveAndEnabled(receiver))
        return false;
    const auto uses = VelmoEngine_UI_Graphic_AcceptsRaycast_Uses();
    bool ignoreParentGroups = false, climb = true;
    for (VelmoEngine_Transform* t = TransformOf(receiver); climb && IsAlive(t); t = VelmoEngine_Transform_get_parent(t, nullptr))
    {
        PooledComponents components;
        components.Fill(corvan::vm::AsBase<VelmoEngine_Component>(t), TypeObjectOf(uses.ComponentType));
        for (int32_t i = 0; i < components.Count(); ++i)
        {
            auto* component = reinterpret_cast<CorvanObject*>(components[i]);
            if (component == nullptr)
                continue;
            if (corvan::vm::IsInstClass(component, uses.Canvas) != nullptr &&
                VelmoEngine_Canvas_get_overrideSorting(reinterpret_cast<VelmoEngine_Canvas*>(component), nullptr))
                climb = false;
            if (corvan::vm::IsInstClass(component, uses.IRaycastLocationFilter) == nullptr)
                continue;
            if (corvan::vm::IsInstClass(component, uses.CanvasGroup) != nullptr)
            {
                if (ignoreParentGroups)
                    continue;
                ignoreParentGroups = VelmoEngine_CanvasGroup_get_ignoreParentGroups(reinterpret_cast<VelmoEngine_CanvasGroup*>(component), nullptr);
            }
            if (!VelmoEngine_IRaycastLocationFilter_AcceptsRaycastAt_Interface(component, sp, eventCamera))
                return false;
        }
    }
    return true;
}
