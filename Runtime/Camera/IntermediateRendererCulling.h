// The intermediate renderers a camera pass sees: those of the camera's own list and of the global list on a layer of
// the pass's mask, in one of its scenes, drawn by cameras, with finite bounds inside the culling planes. Each writes
// its record after the scene renderers' and gets one draw record per material, so they sort with the rest.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"

struct CullingParameters;
struct CullResults;

// Appends the records (nodes and draw records) of the visible intermediate renderers; their number.
int EmitIntermediateRenderNodes(const CullingParameters& parameters, const Matrix4x4f& worldToCamera, int32_t cameraInstanceID,
                                CullResults& results);
