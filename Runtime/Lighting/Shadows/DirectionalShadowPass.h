// The main directional light's shadow map for a camera pass: the first listed directional light that casts
// shadows and can light the camera's layers renders the shadow-caster passes of the camera's visible opaque
// records into a depth texture, from an orthographic view along the light fitted to those records within the
// shadow distance; the receivers get the texture ("_ShadowMapTexture"), its matrix ("velmo_WorldToShadow0"), the
// strength ("_LightShadowData") and the shadow keywords. With cascades (a perspective camera, the tier's
// cascaded shadow maps and 2 or 4 quality cascades) each cascade is a stable-fit view drawn into its tile of the
// map, and the receivers pick theirs by the split spheres. The map and its record go into the camera's shadow
// cache, which gives the map back to the pool when the camera's render ends (after both eyes of a stereo render:
// the second eye draws with the first eye's map).
#pragma once
#include "Runtime/Foundation/Math/Matrix4x4.h"

class Camera;
class GfxDevice;
class Light;
class SharedLightData;
struct CullResults;

struct DirectionalShadowView
{
    Matrix4x4f view;        // world to the light's view (looking down -z)
    Matrix4x4f projection;  // orthographic
    Matrix4x4f worldToShadow;
};
// The light's view fitted to world boxes (min, max corners); false for no boxes.
bool FitDirectionalShadowView(const Vector3f& lightForward, const Vector3f* boxMin, const Vector3f* boxMax, int count, DirectionalShadowView& out);

void RenderMainDirectionalShadow(GfxDevice& device, Camera& camera, const CullResults& results);
// The receivers stop reading the map (it stays in the camera's cache) and the shadow keywords go off.
void EndMainDirectionalShadow();
// The light whose map the camera's receivers read now (null: none).
const SharedLightData* MainDirectionalShadowLight();
void InstallDirectionalShadows();
