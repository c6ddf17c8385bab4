// Spot and point lights' shadow maps for a camera pass. Every spot or point light with shadows that can light the
// camera's layers draws the shadow-caster passes of the camera's visible opaque records its range touches: a spot
// light into a depth texture from a perspective view down its cone, a point light into a cube of distances (the
// distance from the light over its range, one float channel) through six 90-degree faces. The maps and their
// records go into the camera's shadow cache, which owns them until the camera's render ends; each additive pass
// of such a light binds its map ("velmo_SpotShadowMap" with "velmo_WorldToSpotShadow", or "velmo_PointShadowMap"
// with "_LightPositionRange") and the light's strength ("velmo_LocalShadowData"), with "SHADOWS_DEPTH" (spot) or
// "SHADOWS_CUBE" (point). These names are not the main light's, because an additive pass may come between two base
// passes that still read the main light's map.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Camera;
class GfxDevice;
class RenderTexture;
struct PassShaderState;
class SharedLightData;
struct CullResults;
struct ShaderKeywordSet;

// The spot light's shadow camera: view (the light's world-to-local with z negated), perspective projection from
// its spot cotangent between the shadow near plane and the range, and the world-to-texture matrix. False for a
// light whose range or cotangent is not a positive finite number.
struct SpotShadowView
{
    Matrix4x4f view;
    Matrix4x4f projection;
    Matrix4x4f worldToShadow;
};
bool ComputeSpotShadowView(const SharedLightData& light, SpotShadowView& out);
// The fraction of the view a light's range sphere covers (at most 1), for the shadow map's size.
float LocalLightProjectedSize(const Vector3f& lightPosition, float range, const Vector3f& cameraPosition, float fieldOfViewDegrees, bool orthographic,
                              float orthographicSize);

// One light's map drawn from the casters (record indices of results) into a pooled texture of edge texels, null when
// the light has no finite shadow camera or no texture is had. The light's command buffers run at the light events
// around the map and each of its passes (LightEvents.h). The casters draw in the device's jobs (ShadowCasterJobs.h),
// nearer the camera (seen through its culling view-projection) first within one material; a cube face draws only
// those whose bounds meet its side planes.
RenderTexture* RenderSpotShadowMap(GfxDevice& device, const SharedLightData& light, const CullResults& results, const dynamic_array<int32_t>& casters,
                                   int32_t edge, PassShaderState& passState, Matrix4x4f& worldToShadow,
                                   const Matrix4x4f& cullingViewProjection = Matrix4x4f::identity);
RenderTexture* RenderPointShadowMap(GfxDevice& device, const SharedLightData& light, const CullResults& results, const dynamic_array<int32_t>& casters,
                                    int32_t edge, PassShaderState& passState, const Matrix4x4f& cullingViewProjection = Matrix4x4f::identity);

void RenderLocalShadows(GfxDevice& device, Camera& camera, const CullResults& results);
// An additive pass of the light: its shadow keywords and values when it has a map in this camera render, else
// every shadow keyword off (the main light's keywords would pick a shadowed variant of the additive pass).
void BindLocalLightShadow(GfxDevice& device, ShaderKeywordSet& keywords, const SharedLightData& light);
// The receivers stop reading the maps (they stay in the camera's cache).
void EndLocalShadows();
void InstallLocalShadows();
