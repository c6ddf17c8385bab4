// Level-of-detail groups: per group a world reference point, a world size and up to 8 levels with
// their switch distances and fade words; per camera the level each group shows and a fade fraction.
// Cameras evaluate the groups once per frame (with cross-fades by distance or animated over time);
// renderers read their fade from the camera's selection. Nothing in the game registers a group, so
// the manager holds only its reserved entry 0 and every renderer belongs to no group. Main thread.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

enum { kMaximumLODLevels = 8 };

// Fade words: 0 no fade, a positive float a fade width in distance, -0.0 a percentage fade; these two
// bit patterns animate the cross-fade (the second also fades in from the previous level).
enum : uint32_t
{
    kLODFadeAnimated = 0x80000001u,
    kLODFadeAnimatedFromPrevious = 0x80000003u,
    kLODFadePercentage = 0x80000000u,
};

enum LODFadeMode
{
    kLODFadeNone = 0,
    kLODFadeCrossFade = 1,
    kLODFadeSpeedTree = 2,   // the percentage fade
};

struct LODGroupRecord
{
    Vector3f referencePoint = Vector3f::zero;
    float worldSize = 0.0f;
    float maximumDistance = 0.0f;
    uint32_t levelCount = 0;
    float switchDistances[kMaximumLODLevels] = {};
    uint32_t fadeWords[kMaximumLODLevels] = {};
    int32_t groupObject = 0;   // instance id of the component the record belongs to
    uint8_t forcedMask = 0;
};

// A level as the group component describes it.
struct LODLevelDescription
{
    float screenRelativeHeight = 0.0f;
    float fadeTransitionWidth = 0.0f;
    bool hasRenderers = false;
};

// What a camera evaluates with.
struct LODCameraParameters
{
    const void* camera = nullptr;
    Vector3f position = Vector3f::zero;
    bool orthographic = false;
    float fieldOfView = 60.0f;   // degrees
    float orthographicSize = 5.0f;
};

struct LODCameraData
{
    const void* camera = nullptr;
    double lastEvaluation = 0.0;
    dynamic_array<uint8_t> states{kMemRenderer};
    dynamic_array<float> fades{kMemRenderer};
};

class LODGroupManager
{
public:
    LODGroupManager();
    ~LODGroupManager();
    LODGroupManager(const LODGroupManager&) = delete;
    LODGroupManager& operator=(const LODGroupManager&) = delete;

    // The process-wide manager of start-up, made on first use; Destroy frees it at shutdown.
    static LODGroupManager& Instance();
    // The manager when it exists (null before start-up and after shutdown).
    static LODGroupManager* Find();
    static void Destroy();

    // A new group record (its index, from 1); Rebuild fills it.
    uint32_t AddGroup();
    void RemoveGroup(uint32_t index);
    LODGroupRecord& GetGroup(uint32_t index) { return m_Groups[index]; }
    uint32_t GetGroupCount() const { return uint32_t(m_Groups.size()); }
    // The record from the component's levels, world size and fade mode (animated: the cross-fade runs
    // over time instead of across a distance band); levels past 8 are left out.
    void RebuildGroup(uint32_t index, const LODLevelDescription* levels, uint32_t levelCount, float worldSize, int fadeMode, bool animated);

    // Selects every group's level for the camera at time now (seconds), the fade advancing by
    // timeStep; a camera evaluated less than 0.001 s ago keeps its selection. Answers its record.
    const LODCameraData& Evaluate(const LODCameraParameters& camera, double now, float timeStep);
    // Camera data not evaluated for the cross-fade time goes.
    void DropStaleCameraData(double now);
    void RemoveCamera(const void* camera);
    const LODCameraData* FindCameraData(const void* camera) const;
    size_t GetCameraDataCount() const { return m_CameraData.size(); }

    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    void SetMaximumLODLevel(uint32_t level) { m_MaximumLODLevel = level; }
    float GetCrossFadeTime() const { return m_CrossFadeTime; }

private:
    void SelectGroup(const LODGroupRecord& group, float distance, float fadeStep, uint8_t& state, float& fade) const;

    dynamic_array<LODGroupRecord> m_Groups{kMemRenderer};
    float m_LODBias = 1.0f;
    uint32_t m_MaximumLODLevel = 0;
    float m_CrossFadeTime = 0.5f;
    dynamic_array<LODCameraData*> m_CameraData{kMemRenderer};
};

// The fade a renderer's node carries for its level mask, given the camera's state and fade of its group.
float ComputeLODFade(uint8_t rendererMask, uint8_t state, float fade);

class Camera;
// The frame's evaluation for a camera that renders (its position and projection, the frame's time and
// step), then the camera data of cameras that stopped rendering goes.
void EvaluateLODGroupsForCamera(const Camera& camera);
