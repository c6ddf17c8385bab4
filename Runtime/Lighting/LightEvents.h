// Where a light's shadow rendering runs the command buffers scripts gave the light, and the masks that pick the
// passes a buffer runs for: bits 0..5 a point light's cube faces (+x, -x, +y, -y, +z, -z), bits 6..9 a directional
// light's cascades 0..3, bit 10 a spot light's map.
#pragma once
#include <cstdint>

enum LightEvent
{
    kLightEventBeforeShadowMap = 0,
    kLightEventAfterShadowMap = 1,
    kLightEventBeforeScreenspaceMask = 2,
    kLightEventAfterScreenspaceMask = 3,
    kLightEventBeforeShadowMapPass = 4,
    kLightEventAfterShadowMapPass = 5,
    kLightEventCount = 6
};

constexpr uint32_t kShadowPassMaskPointFaces = 63;
constexpr uint32_t kShadowPassMaskCascades = 960;
constexpr uint32_t kShadowPassMaskSpot = 1024;
constexpr uint32_t kShadowPassMaskAll = 0xFFFFFFFFu;
// One pass's mask: a point light's face, a directional light's cascade.
constexpr uint32_t ShadowPassMaskOfFace(int face) { return 1u << face; }
constexpr uint32_t ShadowPassMaskOfCascade(int cascade) { return 64u << cascade; }
