// What the controls' bodies share: the graphic's fades through their slots and the event system's selection.
#pragma once

#include "Managed/VelmoEngine.UI/UISupport.h"

namespace velmo_ui
{
// Gives the control bodies short names for the engine calls they share: the virtual colour and
// alpha fades of a graphic, the active event system, and the two questions a control asks before
// it reacts. The helpers keep no state and return the engine's answers unchanged.
inline void FadeColor(VelmoEngine_UI_Graphic* graphic, VelmoEngine_Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB)
{
    VelmoEngine_UI_Graphic_FadeColorTo_VelmoEngine_Color_System_Single_System_Boolean_System_Boolean_System_Boolean_Virtual(graphic, target, duration, ignoreTimeScale,
                                                                                                                        useAlpha, useRGB);
}

inline void FadeAlpha(VelmoEngine_UI_Graphic* graphic, float alpha, float duration, bool ignoreTimeScale)
{
    VelmoEngine_UI_Graphic_FadeAlphaTo_Virtual(graphic, alpha, duration, ignoreTimeScale);
}

inline VelmoEngine_EventSystems_EventSystem* ActiveEventSystem()
{
    return VelmoEngine_EventSystems_EventSystem_get_activeSystem(nullptr);
}

template <typename T>
inline bool IsActiveBehaviour(T* behaviour)
{
    return VelmoEngine_EventSystems_UIBehaviourBase_IsActive_Virtual(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(behaviour));
}

// AsBase supplies the pointer type the virtual call takes, so a derived control can be passed
// directly and its own override answers.
template <typename T>
inline bool CanInteract(T* selectable)
{
    return VelmoEngine_UI_Selectable_CanInteract_Virtual(corvan::vm::AsBase<VelmoEngine_UI_Selectable>(selectable));
}
} // namespace velmo_ui
