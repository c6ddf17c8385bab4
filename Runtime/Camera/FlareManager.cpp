/*
 * Keeps the lens flare entries in one list addressed by index and, for each registered camera, a
 * parallel array of visibilities from 0 to 1. An entry is added, filled and released by its index,
 * and a camera has to be added before an update moves anything for it. An update refreshes the
 * positions from the transforms on the calling thread, then job batches test each used entry
 * against the viewport and the raycast and move its visibility by one fade step. Entries and
 * visibilities are matched by index alone, so their lengths have to agree.
 */
#include "Runtime/Camera/FlareManager.h"
#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/JobSystem.h"

namespace
{
FlareManager* s_Manager = nullptr;

enum { kFlaresPerJob = 10 };

// Borrowed pointers to what UpdateOcclusion holds while it waits for the jobs. Batches write
// separate index ranges of visibility, so they need no lock.
struct OcclusionJob
{
    const FlareCamera* camera;
    const FlareRaycast* raycast;
    const dynamic_array<LensFlareEntry>* flares;
    float* visibility;
};

// The viewport point of a world point: x and y over the view from 0 to 1, z the distance in front.
Vector3f ViewportPoint(const FlareCamera& camera, const Vector3f& world)
{
    const Vector4f clip = camera.worldToClip.MultiplyVector4(Vector4f(world.x, world.y, world.z, 1.0f));
    // Replaces a w of exactly 0 so the divisions below stay defined.
    const float w = clip.w != 0.0f ? clip.w : 1e-20f;
    const Vector3f view = camera.worldToView.MultiplyPoint3(world);
    // View space looks down negative z, so the sign is flipped to make distances in front
    // positive. A clip x of 2 with w 4 gives (0.5 + 1) * 0.5 = 0.75, three quarters across the
    // view.
    return Vector3f((clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -view.z);
}

void UpdateOne(const FlareCamera& camera, const FlareRaycast* raycast, const LensFlareEntry& flare, float& visibility)
{
    const Vector3f point = flare.directional ? camera.position + flare.position : flare.position;
    const Vector3f vp = ViewportPoint(camera, point);
    bool visible = (flare.directional || vp.z < camera.farClip) && vp.x > 0.0f && vp.x < 1.0f && vp.y > 0.0f && vp.y < 1.0f;
    if (visible && raycast != nullptr)
    {
        // ignoreLayers names the layers that cannot hide the flare, so its inverse is the ray's
        // mask. The default of all bits leaves a mask of 0.
        const uint32_t layers = ~flare.ignoreLayers;
        if (flare.directional)
            visible = !raycast->Raycast(camera.position, flare.position * -1.0f, 10000.0f, layers);
        else
        {
            const Vector3f toFlare = flare.position - camera.position;
            const float distance = Magnitude(toFlare);
            // A flare exactly at the camera has no direction to divide out, so it counts as
            // unoccluded. Otherwise the ray ends at the flare, and geometry behind it cannot hide
            // it.
            visible = distance <= 0.0f || !raycast->Raycast(camera.position, toFlare / distance, distance, layers);
        }
    }
    const float target = visible ? 1.0f : 0.0f;
    // With fadeSpeed 3 and a timeStep of 0.02 the step is 0.06: a full fade in takes 17 updates, a
    // full fade out at 0.03 takes 34. With a timeStep of 1 the same speed reaches either end in
    // one update.
    const float step = flare.fadeSpeed * camera.timeStep;
    // Fading out takes twice as long as fading in.
    if (target > visibility)
        visibility = std::min(1.0f, visibility + step);
    else if (target < visibility)
        visibility = std::max(0.0f, visibility - step * 0.5f);
}

void RunOcclusionBatch(void* userData, unsigned batch)
{
    const OcclusionJob& job = *static_cast<const OcclusionJob*>(userData);
    const size_t first = size_t(batch) * kFlaresPerJob;
    // The last batch stops at the end of the list: with 23 entries, batch 2 covers 20 to 22.
    const size_t last = std::min(first + kFlaresPerJob, job.flares->size());
    for (size_t i = first; i < last; ++i)
        if ((*job.flares)[i].inUse)
            UpdateOne(*job.camera, job.raycast, (*job.flares)[i], job.visibility[i]);
}
}  // namespace

FlareManager& FlareManager::Instance()
{
    if (s_Manager == nullptr)
        s_Manager = VELMO_NEW(FlareManager, kMemRenderer)();
    return *s_Manager;
}

FlareManager* FlareManager::FindInstance()
{
    return s_Manager;
}

void FlareManager::Destroy()
{
    VELMO_DELETE(s_Manager, kMemRenderer);
    // With the pointer cleared, a later Instance call makes a new, empty manager.
    s_Manager = nullptr;
}

FlareManager::~FlareManager()
{
    // The array holds plain pointers, so the records it owns have to be deleted one by one.
    for (CameraVisibility* visibility : m_Cameras)
        VELMO_DELETE(visibility, kMemRenderer);
}

int32_t FlareManager::AddFlare()
{
    // The lowest free index is taken first, and no other entry moves. Apart from inUse, a reused
    // entry keeps its former fields until UpdateFlare fills it.
    for (size_t i = 0; i < m_Flares.size(); ++i)
        if (!m_Flares[i].inUse)
        {
            // A reused entry starts unseen by every camera.
            m_Flares[i].inUse = true;
            for (CameraVisibility* visibility : m_Cameras)
                visibility->values[i] = 0.0f;
            return int32_t(i);
        }
    m_Flares.push_back(LensFlareEntry());
    for (CameraVisibility* visibility : m_Cameras)
        visibility->values.push_back(0.0f);
    return int32_t(m_Flares.size() - 1);
}

void FlareManager::UpdateFlare(int32_t index, int32_t flare, const Transform* transform, bool directional, const ColorRGBAf& color, int32_t stored,
                               uint32_t ignoreLayers, float brightness, float fadeSpeed)
{
    if (index < 0 || size_t(index) >= m_Flares.size())
        return;
    LensFlareEntry& entry = m_Flares[size_t(index)];
    entry.inUse = true;
    entry.flare = flare;
    entry.transform = transform;
    entry.directional = directional;
    entry.color = color;
    entry.stored = stored;
    entry.ignoreLayers = ignoreLayers;
    entry.brightness = brightness;
    entry.fadeSpeed = fadeSpeed;
}

void FlareManager::RemoveFlare(int32_t index)
{
    // Only the flag is cleared; erasing the entry would shift the indices others hold.
    if (index >= 0 && size_t(index) < m_Flares.size())
        m_Flares[size_t(index)].inUse = false;
}

const LensFlareEntry* FlareManager::FindFlare(int32_t index) const
{
    // The pointer goes into the list's own storage, so it should not be kept across an AddFlare
    // that may grow the list.
    return index >= 0 && size_t(index) < m_Flares.size() && m_Flares[size_t(index)].inUse ? &m_Flares[size_t(index)] : nullptr;
}

size_t FlareManager::CountInUse() const
{
    size_t count = 0;
    for (const LensFlareEntry& entry : m_Flares)
        count += entry.inUse ? 1 : 0;
    return count;
}

FlareManager::CameraVisibility* FlareManager::Find(const void* camera)
{
    for (CameraVisibility* visibility : m_Cameras)
        if (visibility->camera == camera)
            return visibility;
    return nullptr;
}

void FlareManager::AddCamera(const void* camera)
{
    CameraVisibility* visibility = Find(camera);
    if (visibility == nullptr)
    {
        visibility = VELMO_NEW(CameraVisibility, kMemRenderer)();
        visibility->camera = camera;
        m_Cameras.push_back(visibility);
    }
    // Adding a camera that is already known resets its visibilities, so its flares fade in from 0
    // again.
    visibility->values.clear();
    visibility->values.resize_initialized(m_Flares.size(), 0.0f);
}

void FlareManager::RemoveCamera(const void* camera)
{
    for (size_t i = 0; i < m_Cameras.size(); ++i)
        if (m_Cameras[i]->camera == camera)
        {
            VELMO_DELETE(m_Cameras[i], kMemRenderer);
            m_Cameras.erase(m_Cameras.begin() + i);
            return;
        }
}

const dynamic_array<float>* FlareManager::GetVisibility(const void* camera) const
{
    for (const CameraVisibility* visibility : m_Cameras)
        if (visibility->camera == camera)
            return &visibility->values;
    return nullptr;
}

void FlareManager::UpdateOcclusion(const FlareCamera& camera, const FlareRaycast* raycast)
{
    for (LensFlareEntry& entry : m_Flares)
    {
        // An entry without a transform keeps its last position and is still tested by the jobs.
        if (!entry.inUse || entry.transform == nullptr)
            continue;
        Vector3f position;
        Quaternionf rotation;
        entry.transform->ComputeWorldPositionAndRotation(position, rotation);
        entry.position = entry.directional ? RotateVectorByQuat(rotation, Vector3f(0, 0, 1)) : position;
    }
    // Looked up after the refresh, so the entries' positions are current even for a camera that
    // has no record.
    CameraVisibility* visibility = Find(camera.camera);
    if (visibility == nullptr || m_Flares.empty())
        return;
    visibility->values.resize_initialized(m_Flares.size(), 0.0f);
    OcclusionJob job{&camera, raycast, &m_Flares, visibility->values.data()};
    JobWaitHandle handle;
    // The division rounds up, so 21 entries make 3 batches. The job data lives on this stack
    // frame, which is why the wait below must come before returning.
    SubmitJobForEach(handle, &RunOcclusionBatch, &job, int((m_Flares.size() + kFlaresPerJob - 1) / kFlaresPerJob), nullptr);
    WaitForJobCompletion(handle);
}
