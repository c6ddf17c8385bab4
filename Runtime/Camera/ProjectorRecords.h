// Projectors as the camera pass reads them: a material cast onto the render records inside the projector's
// frustum, with the matrices that map world positions into the projector's texture space, its depth along its
// axis and its clip range. Projectors enter the camera registry's projector map by key; no component of this build
// makes them (tests do).
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Plane.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Material;
struct RenderNode;

struct ProjectorRecord
{
    float nearClip = 0.1f;
    float farClip = 100.0f;
    float fieldOfView = 60.0f;
    float aspect = 1.0f;
    bool orthographic = false;
    float orthographicSize = 10.0f;
    uint32_t ignoreLayers = 0;
    Material* material = nullptr;
    int32_t layer = 0;
    // The projector transform's world-to-local rigid matrix (rotation and translation only).
    Matrix4x4f worldToProjector;
};

struct ProjectorMatrices
{
    Matrix4x4f projector;  // "velmo_Projector"
    Matrix4x4f distance;   // "velmo_ProjectorDistance"
    Matrix4x4f clip;       // "velmo_ProjectorClip"
    Matrix4x4f frustum;    // culls the records
};

Matrix4x4f ComputeProjectorProjection(const ProjectorRecord& projector);
void ComputeProjectorMatrices(const ProjectorRecord& projector, ProjectorMatrices& out);
// The prepared records the projector touches: bounds meeting the frustum, layer not ignored. Their number.
int CollectProjectedRecords(const ProjectorMatrices& matrices, uint32_t ignoreLayers, const RenderNode* records, int preparedCount,
                            dynamic_array<int32_t>& out);

// The camera registry's projector map, ordered by key.
void AddProjector(int32_t key, ProjectorRecord* projector);
void RemoveProjector(int32_t key);
struct ProjectorEntry
{
    int32_t key;
    ProjectorRecord* projector;
};
const dynamic_array<ProjectorEntry>& GetProjectors();
