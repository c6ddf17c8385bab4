// GUILayer: the component that makes its camera draw the GUI elements after the scene (elements on
// layers the camera's culling mask leaves out are skipped), nearest local z last, and that finds the
// element under a screen point.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class GUIElement;
struct PassShaderState;

// What the layer needs of an element: its id, local z, layer and screen rect.
struct GUIElementPlace
{
    int32_t instanceID;
    float z;
    uint32_t layer;
    CameraRect screenRect;
};
// The elements to draw for the mask, in drawing order (smallest local z first).
void OrderGUIElementsForRender(dynamic_array<GUIElementPlace>& elements, uint32_t cullingMask);
// The element hit at the point (x <= px < x + width, likewise y) on a layer of the mask other than
// layer 2, the largest z winning (the first met among equal ones); -1 for none. Elements are given
// in instance-id order.
int32_t PickGUIElement(const dynamic_array<GUIElementPlace>& elements, float x, float y, uint32_t cullingMask);

class GUILayer : public Behaviour
{
    VELMO_NATIVE_CLASS(GUILayer)
public:
    GUILayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    static void InitializeClass();
    void EnterUpdateLists() override {}
    void LeaveUpdateLists() override {}

    void Render(uint32_t cullingMask, PassShaderState* passState, const CameraRect& pixelRect);
    // The element under the screen position for this layer's camera, or null.
    GUIElement* HitTest(const Vector3f& screenPosition);
};
