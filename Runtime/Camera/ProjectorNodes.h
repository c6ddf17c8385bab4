// Projectors as render records: each projector of the registry's map becomes one record after a pass's prepared
// records, holding the projector's matrices and the indices of the records its frustum touches; its draw callback
// draws those records again with the projector's material. Main thread.
#pragma once
#include <cstdint>
#include "Runtime/Camera/ProjectorRecords.h"

class Camera;
class GfxDevice;
class SharedMaterialData;
struct RenderNodeQueue;

// What a projector record points at (in the queue's scratch).
struct ProjectorCustomData
{
    SharedMaterialData* sharedMaterialData = nullptr;  // one reference held until the record's clean-up
    ProjectorMatrices matrices;
    Material* material = nullptr;
    int32_t unused = 0;
    int32_t passCount = 0;
    int32_t recordCount = 0;
    int32_t* records = nullptr;
};

// Writes record `index` of the queue for the projector (1) or nothing (0): no material, a layer outside the
// camera's culling mask (no camera: every layer), or no prepared record touched.
int AppendProjectorNode(int32_t key, int32_t index, const ProjectorRecord& projector, RenderNodeQueue& queue, const Camera* camera);
void ProjectorDrawCallback(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, int subMesh);
void ProjectorCleanupCallback(RenderNodeQueue& queue, int nodeIndex);
// Draws the queue's projector records (after its prepared ones), each through its callback.
void DrawProjectorNodes(GfxDevice& device, const RenderNodeQueue& queue);
