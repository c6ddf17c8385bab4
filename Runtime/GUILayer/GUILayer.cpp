/*
 * Draws the enabled GUI elements for a camera and finds the one under a screen point. Both paths
 * begin in CollectPlaces, which applies the pending enable and disable changes and then notes each
 * element's id, z, layer and rect. Ordering and picking work on those plain values alone, so they
 * run without live objects. Drawing goes by ascending z and picking prefers the largest z, so a
 * hit favours what is drawn later. The camera code reaches the drawing through a hook that
 * InitializeClass installs.
 */
#include "Runtime/GUILayer/GUILayer.h"
#include <algorithm>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/CameraGUILayer.h"
#include "Runtime/GUILayer/GUIElement.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"

VELMO_DEFINE_NATIVE_CLASS(GUILayer, 92, &ProduceNativeObject<GUILayer>, &GUILayer::InitializeClass, nullptr, nullptr)

namespace
{
bool InMask(uint32_t layer, uint32_t mask)
{
    // The range test must come first, since shifting a 32-bit value by 32 or more is undefined.
    return layer < 32 && (mask & (1u << layer)) != 0;
}

// The live elements of the set with their places for a camera's pixel rect.
void CollectPlaces(const CameraRect& pixelRect, dynamic_array<GUIElementPlace>& places, dynamic_array<GUIElement*>& elements)
{
    for (int32_t id : GUIElement::ApplyPendingChanges())
    {
        // An id that resolves to nothing or to another type gives null here and is skipped, as is
        // an element with no game object.
        GUIElement* element = dynamic_cast<GUIElement*>(PPtrBase::Resolve(id));
        GameObject* gameObject = element != nullptr ? element->GetGameObject() : nullptr;
        if (gameObject == nullptr)
            continue;
        const Transform* transform = static_cast<const Transform*>(gameObject->GetTransformComponent());
        places.push_back(GUIElementPlace{id, transform != nullptr ? transform->ReadLocalPosition().z : 0.0f, gameObject->GetLayer(),
                                         element->GetScreenRect(pixelRect)});
        elements.push_back(element);
    }
}

void RenderLayerOfCamera(Camera& camera, uint32_t cullingMask, const CameraRect& pixelRect)
{
    GameObject* gameObject = camera.GetGameObject();
    GUILayer* layer = gameObject != nullptr ? gameObject->FindComponent<GUILayer>() : nullptr;
    if (layer != nullptr && layer->GetEnabled())
        layer->Render(cullingMask, gPassShaderState, pixelRect);
}
}  // namespace

void OrderGUIElementsForRender(dynamic_array<GUIElementPlace>& elements, uint32_t cullingMask)
{
    elements.erase(std::remove_if(elements.begin(), elements.end(), [&](const GUIElementPlace& e) { return !InMask(e.layer, cullingMask); }),
                   elements.end());
    // std::sort is not stable, so elements of equal z have no fixed order among themselves.
    std::sort(elements.begin(), elements.end(), [](const GUIElementPlace& a, const GUIElementPlace& b) { return a.z < b.z; });
}

int32_t PickGUIElement(const dynamic_array<GUIElementPlace>& elements, float x, float y, uint32_t cullingMask)
{
    const GUIElementPlace* best = nullptr;
    for (const GUIElementPlace& e : elements)
    {
        // Layer 2 is drawn but never hit.
        if (!InMask(e.layer, cullingMask & ~(1u << 2)))
            continue;
        const CameraRect& r = e.screenRect;
        // The low edges count as inside and the high edges do not, so a point where two rects
        // adjoin hits just one of them. A NaN coordinate fails the comparisons and hits nothing.
        if (!(x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height))
            continue;
        // The strict comparison keeps the earlier of two equal z, which in id order is the lower
        // id.
        if (best == nullptr || e.z > best->z)
            best = &e;
    }
    return best != nullptr ? best->instanceID : -1;
}

void GUILayer::InitializeClass()
{
    // Static storage keeps the address passed below valid after this function returns.
    static const CameraGUILayerHooks hooks = {&RenderLayerOfCamera};
    SetCameraGUILayerHooks(&hooks);
}

void GUILayer::Render(uint32_t cullingMask, PassShaderState* passState, const CameraRect& pixelRect)
{
    dynamic_array<GUIElementPlace> places(kMemTempAlloc);
    dynamic_array<GUIElement*> elements(kMemTempAlloc);
    CollectPlaces(pixelRect, places, elements);
    if (places.empty())
        return;
    OrderGUIElementsForRender(places, cullingMask);
    // The elements write their colours as they are, whatever the framebuffer's sRGB conversion.
    GfxDevice* device = HasGfxDevice() ? &GetGfxDevice() : nullptr;
    const bool srgb = device != nullptr && device->GetSRGBWrite();
    if (device != nullptr)
        device->SetSRGBWrite(false);
    // Each id is resolved again just before its draw, so one that no longer resolves by its turn
    // is skipped.
    for (const GUIElementPlace& place : places)
        if (GUIElement* element = dynamic_cast<GUIElement*>(PPtrBase::Resolve(place.instanceID)))
            element->RenderGUIElement(pixelRect, passState);
    if (device != nullptr)
        device->SetSRGBWrite(srgb);
}

GUIElement* GUILayer::HitTest(const Vector3f& screenPosition)
{
    GameObject* gameObject = GetGameObject();
    Camera* camera = gameObject != nullptr ? gameObject->FindComponent<Camera>() : nullptr;
    if (camera == nullptr)
        return nullptr;
    const Vector3f viewport = camera->ScreenToViewportPoint(Vector3f(screenPosition.x, screenPosition.y, camera->GetNear()));
    if (viewport.x < 0.0f || viewport.x >= 1.0f || viewport.y < 0.0f || viewport.y >= 1.0f)
        return nullptr;
    int width = 0, height = 0;
    camera->ComputeTargetSize(width, height);
    dynamic_array<GUIElementPlace> places(kMemTempAlloc);
    dynamic_array<GUIElement*> elements(kMemTempAlloc);
    CollectPlaces(camera->ComputeRoundedPixelRect(), places, elements);
    // The 0..1 viewport position becomes pixels of the target: 0.25 on a target 800 wide is x 200.
    const int32_t hit = PickGUIElement(places, viewport.x * float(width), viewport.y * float(height), camera->GetCullingMask());
    return hit != -1 ? dynamic_cast<GUIElement*>(PPtrBase::Resolve(hit)) : nullptr;
}
