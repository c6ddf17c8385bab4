// Lens flares of lights: the process-wide list of flare entries (reused by index) and, per camera with
// a flare layer, a visibility per entry that fades towards whether the flare is on screen and not
// occluded. The occlusion update runs on the job workers in batches of 10 entries. Lights register
// their flares; DrawFlares (FlareDrawing.h) draws them. Main thread, apart from the occlusion jobs.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Transform;

struct LensFlareEntry
{
    ColorRGBAf color = ColorRGBAf(0, 0, 0, 0);
    Vector3f position = Vector3f::zero;   // world position, or the world direction of a directional light
    int32_t flare = 0;                    // instance id of the Flare asset
    const Transform* transform = nullptr;
    int32_t stored = -1;
    uint32_t ignoreLayers = ~0u;
    float brightness = 0.0f;
    float fadeSpeed = 3.0f;
    bool directional = false;
    bool inUse = true;
};

// What occludes flares: a ray from the camera that hits anything on the layers. Null: nothing does.
class FlareRaycast
{
public:
    virtual ~FlareRaycast() = default;
    virtual bool Raycast(const Vector3f& origin, const Vector3f& direction, float distance, uint32_t layerMask) const = 0;
};

// The camera an occlusion update is made for.
struct FlareCamera
{
    const void* camera = nullptr;
    Vector3f position = Vector3f::zero;
    float farClip = 1000.0f;
    Matrix4x4f worldToView = Matrix4x4f::identity;
    Matrix4x4f worldToClip = Matrix4x4f::identity;
    // The frame's delta time while the player runs; 1 otherwise.
    float timeStep = 1.0f;
};

class FlareManager
{
public:
    // Made on first use; FindInstance answers null until then and after Destroy.
    static FlareManager& Instance();
    static FlareManager* FindInstance();
    static void Destroy();

    int32_t AddFlare();
    void UpdateFlare(int32_t index, int32_t flare, const Transform* transform, bool directional, const ColorRGBAf& color, int32_t stored,
                     uint32_t ignoreLayers, float brightness, float fadeSpeed);
    void RemoveFlare(int32_t index);
    const LensFlareEntry* FindFlare(int32_t index) const;
    dynamic_array<LensFlareEntry>& GetFlares() { return m_Flares; }
    size_t CountInUse() const;

    void AddCamera(const void* camera);
    void RemoveCamera(const void* camera);
    // The camera's visibilities (one per entry), null without a flare layer.
    const dynamic_array<float>* GetVisibility(const void* camera) const;

    // Refreshes the entries' positions and moves the camera's visibilities one step towards their
    // targets. raycast null: nothing occludes.
    void UpdateOcclusion(const FlareCamera& camera, const FlareRaycast* raycast);

    static void SetRaycast(const FlareRaycast* raycast) { s_Raycast = raycast; }
    static const FlareRaycast* GetRaycast() { return s_Raycast; }

private:
    struct CameraVisibility
    {
        const void* camera;
        dynamic_array<float> values{kMemRenderer};
    };
    CameraVisibility* Find(const void* camera);

    dynamic_array<LensFlareEntry> m_Flares{kMemRenderer};
    dynamic_array<CameraVisibility*> m_Cameras{kMemRenderer};
    static inline const FlareRaycast* s_Raycast = nullptr;

public:
    FlareManager() = default;
    ~FlareManager();
    FlareManager(const FlareManager&) = delete;
    FlareManager& operator=(const FlareManager&) = delete;
};
