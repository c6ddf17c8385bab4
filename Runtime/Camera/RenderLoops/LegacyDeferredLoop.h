// The light pre-pass loop of a camera whose effective path is 2: a base pass writes normals and specular power of the
// records with a legacy base pass into "Deferred NormalsSpec" (with the G-buffer's stencil bits in the camera's
// stencil); each light adds into the "Light Buffer" with the legacy deferred shader; a final pass draws the same
// records again into the camera's target, reading "_LightBuffer". Camera events 4 and 5 bracket the base pass, 6 and
// 7 the lights, 8 and 9 the final pass. Records without a legacy base pass are left to the forward loop.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Camera;
class GfxDevice;
class Material;
struct CullResults;

constexpr int32_t kLegacyBasePassType = 6;
constexpr int32_t kLegacyFinalPassType = 7;
// The built-in temporaries of the loop (CameraStacks.h).
enum { kLegacyNormalsSpecTemporary = 7, kLegacyLightBufferTemporary = 8 };
constexpr int32_t kFakeLightBufferSize = 16;

// The whole loop over the opaque records [begin, end); the indices of the records the forward loop must draw go into
// forward. False (forward untouched, nothing drawn) when the base pass target cannot be made. A missing legacy
// deferred shader skips the lights only: the final pass then reads white in low and black in high dynamic range.
bool RunLegacyDeferred(GfxDevice& device, Camera& camera, CullResults& results, size_t begin, size_t end, dynamic_array<int32_t>& forward);

// The legacy deferred material (built-in shader setting 2, at least two passes: LDR and HDR light), made once; null
// (reported by the graphics settings) when missing.
Material* LegacyDeferredMaterial();
