// FlareLayer: the component that lets its camera see lens flares. While it is in the update lists its camera has a
// visibility per flare entry in the flare manager; it has no fields of its own.
#pragma once
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/NativeClass.h"

class Camera;

class FlareLayer : public Behaviour
{
    VELMO_NATIVE_CLASS(FlareLayer)
public:
    FlareLayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;

private:
    // The camera the layer registered, so leaving removes that one even when the game object no longer has it.
    const Camera* m_Registered = nullptr;
};

// Whether the camera's game object has an enabled flare layer.
bool CameraHasEnabledFlareLayer(const Camera& camera);
