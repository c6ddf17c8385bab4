// GUIElement: a component drawn in screen space by the cameras that carry a GUI layer (GUILayer.h).
// Enabled elements join the process-wide element set, disabled ones leave it; the changes wait in a
// list that is applied, in order, before every render and hit test.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct PassShaderState;

class GUIElement : public Behaviour
{
    VELMO_NATIVE_CLASS(GUIElement)
public:
    GUIElement(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;

    virtual void RenderGUIElement(const CameraRect& pixelRect, PassShaderState* passState) = 0;
    // Where the element lies on the screen for a camera's pixel rect.
    virtual CameraRect GetScreenRect(const CameraRect& pixelRect) const = 0;

    // The enabled elements by instance id, after the pending changes.
    static const dynamic_array<int32_t>& ApplyPendingChanges();
    static void ClearAll();
};
