// What the dropdown's bodies share: its option list, components looked up or added by type, names given as
// UTF-16 text, and the rows it keeps.
#pragma once

#include "Managed/VelmoEngine.UI/Controls/ControlSupport.h"

#include <string>

namespace velmo_ui::dropdown
{
using Dropdown = VelmoEngine_UI_Dropdown;
using Option = VelmoEngine_UI_DropdownOption;
using Row = VelmoEngine_UI_DropdownItemView;

// The list inside the dropdown's option record (List<DropdownOption> runs List<object>'s code); none when a stored
// dropdown came without one.
inline ObjectList* OptionsOf(Dropdown* dropdown)
{
    VelmoEngine_UI_DropdownOptionList* record = corvan::vm::CodegenNullCheck(dropdown)->m_Options;
    return record != nullptr ? reinterpret_cast<ObjectList*>(record->m_Options) : nullptr;
}

inline int32_t OptionCount(Dropdown* dropdown)
{
    ObjectList* options = OptionsOf(dropdown);
    return options != nullptr ? CountOf(options) : 0;
}

inline int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : (value > high ? high : value);
}

template <typename T = VelmoEngine_Component>
inline T* ComponentOn(VelmoEngine_GameObject* gameObject, const TypeDescriptor* type)
{
    if (!IsAlive(gameObject))
        return nullptr;
    VelmoEngine_Component* found = VelmoEngine_GameObject_GetComponent(gameObject, TypeObjectOf(type), nullptr);
    return IsAlive(found) ? reinterpret_cast<T*>(found) : nullptr;
}

template <typename T = VelmoEngine_Component>
inline T* AddTo(VelmoEngine_GameObject* gameObject, const TypeDescriptor* type)
{
    return reinterpret_cast<T*>(VelmoEngine_GameObject_AddComponent(gameObject, TypeObjectOf(type), nullptr));
}

// A graphic draws, and is hit by raycasts, through the canvas renderer on its object, which nothing adds for it: a
// graphic is added after a renderer (its type as the graphic's own renderer query names it). Without one a control
// drew nothing and a tap on it raised in the raycaster.
template <typename T = VelmoEngine_Component>
inline T* AddGraphic(VelmoEngine_GameObject* gameObject, const TypeDescriptor* graphicType)
{
    const TypeDescriptor* rendererType = VelmoEngine_UI_Graphic_get_canvasRenderer_Uses().CanvasRendererType;
    if (ComponentOn(gameObject, rendererType) == nullptr)
        AddTo(gameObject, rendererType);
    return AddTo<T>(gameObject, graphicType);
}

template <typename T>
inline VelmoEngine_RectTransform* RectOf(T* component, const TypeDescriptor* rectType)
{
    return ComponentOn<VelmoEngine_RectTransform>(GameObjectOf(component), rectType);
}

inline void SetName(VelmoEngine_GameObject* gameObject, const std::u16string& name)
{
    VelmoEngine_Object_set_name(reinterpret_cast<VelmoEngine_Object*>(gameObject),
                                corvan::vm::NewStringFromUtf16(name.data(), static_cast<int64_t>(name.size())), nullptr);
}

inline void SetActive(VelmoEngine_GameObject* gameObject, bool active)
{
    if (IsAlive(gameObject))
        VelmoEngine_GameObject_SetActive(gameObject, active, nullptr);
}

template <typename T>
inline void SetEnabled(T* behaviour, bool enabled)
{
    VelmoEngine_Behaviour_set_enabled(reinterpret_cast<VelmoEngine_Behaviour*>(behaviour), enabled, nullptr);
}

inline void DestroyAtFrameEnd(void* engineObject)
{
    VelmoEngine_Object_Destroy(static_cast<VelmoEngine_Object*>(engineObject), 0.0f, nullptr);
}

// The rows of the open list and the list itself go (the blocker is the caller's).
void DestroyRowsAndList(Dropdown* dropdown);
} // namespace velmo_ui::dropdown
