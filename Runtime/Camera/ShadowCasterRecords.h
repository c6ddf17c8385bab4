// The draw records of a light's shadow casters for one camera pass: the renderer registry's nodes culled against
// the light's caster volume (PrepareShadowCasterCulling: the shadow frustum swept along the light, the light's and
// the camera's layers), not the camera's visible list, so a caster outside the view still shadows what it sees.
#pragma once
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/ShadowCasterCulling.h"

class Camera;

// Fills out (cleared first) with the casters' render nodes and draw records, distances measured from the
// camera; their number of nodes. The scene must have been brought up to date for rendering (the camera's own
// culling did).
int CullShadowCasterRecords(const Camera& camera, const ShadowCasterLight& light, int shadowProjection, float shadowDistance, CullResults& out);
