// A lit surface of one colour: the base pass adds the flat ambient colour and the main directional light, each
// additive pass one more light with the lights' attenuation curve; linear fog fades the base towards the fog colour
// and the additive light towards nothing. With a shadow map the main light reaches only what its map sees first,
// filtered over 3 x 3 texels (5 x 5 for soft shadows); a spot or point light's additive pass reads its own map
// (LocalLightShadow.glsl). The caster pass writes depth alone, or in its "SHADOWS_CUBE" variant a point light's
// distance over its range. Materials with
// "PROBE_LIT" take the light probes' spherical harmonics alone in their base pass (inside a probe volume,
// "PROBE_VOLUME_ON", the volume's grid at the point instead, so that the light varies across the object); renderers
// with a realtime
// lightmap ("DYNAMICLIGHTMAP_ON") take its irradiance in place of the flat ambient colour (base, deferred and pre-pass
// final passes alike); renderers with a baked lightmap ("LIGHTMAP_ON") take its light the same way, found by their
// first lightmap UV set.
// The deferred pass stores the same terms for the deferred shading shader (Internal-DeferredShading.glsl), so that a
// deferred picture matches the forward one: albedo and fog factor, the share of direct light (none for "PROBE_LIT"),
// the normal, and the ambient (or probe) light, which in low dynamic range is stored as exp2(-light) so that lights
// multiply into it.
// The light pre-pass passes split the same terms the other way: the base pass stores the normal alone, the lights add
// the light that reaches it into the light buffer (Internal-DeferredShading.glsl's PREPASS_LIGHT_PASS, exp2(-light)
// in low dynamic range), and the final pass takes the colour times the ambient and that light, faded into the fog.
// Its motion vector pass is the motion vector shader's object pass (Internal-MotionVectors.glsl).
#ifdef VERTEX
#version 300 es
#ifdef META_PASS
// The meta pass lays the surface out by its lightmap UVs over the target (the realtime ones unless the control
// vector's x asks for the baked ones), for the global-illumination solver's albedo and emission.
in vec2 in_TEXCOORD1;
in vec2 in_TEXCOORD2;
uniform highp mat4 velmo_MatrixVP;
uniform vec4 velmo_LightmapST;
uniform vec4 velmo_DynamicLightmapST;
uniform vec4 velmo_MetaVertexControl;
void main()
{
    vec2 uv = velmo_MetaVertexControl.x > 0.0 ? in_TEXCOORD1 * velmo_LightmapST.xy + velmo_LightmapST.zw
                                              : in_TEXCOORD2 * velmo_DynamicLightmapST.xy + velmo_DynamicLightmapST.zw;
    gl_Position = velmo_MatrixVP * vec4(uv, 0.0, 1.0);
}
#else
in vec4 in_POSITION0;
uniform highp mat4 velmo_ObjectToWorld;
uniform highp mat4 velmo_MatrixVP;
in vec3 in_NORMAL0;
uniform highp mat4 velmo_WorldToObject;
uniform highp mat4 velmo_MatrixV;
#ifdef CASTER_PASS
uniform highp vec4 velmo_LightShadowBias;
#endif
out highp vec3 worldPosition;
out mediump vec3 worldNormal;
out highp float viewDepth;
#ifdef DYNAMICLIGHTMAP_ON
// A renderer with a realtime lightmap finds its texels there by its second UV set.
in vec2 in_TEXCOORD2;
uniform vec4 velmo_DynamicLightmapST;
out highp vec2 dynamicLightmapUV;
#endif
#ifdef LIGHTMAP_ON
// A renderer with a baked lightmap finds its texels there by its first lightmap UV set.
in vec2 in_TEXCOORD1;
uniform vec4 velmo_LightmapST;
out highp vec2 lightmapUV;
#endif
void main()
{
#ifdef DYNAMICLIGHTMAP_ON
    dynamicLightmapUV = in_TEXCOORD2 * velmo_DynamicLightmapST.xy + velmo_DynamicLightmapST.zw;
#endif
#ifdef LIGHTMAP_ON
    lightmapUV = in_TEXCOORD1 * velmo_LightmapST.xy + velmo_LightmapST.zw;
#endif
    highp vec4 world = velmo_ObjectToWorld * in_POSITION0;
    worldPosition = world.xyz;
    worldNormal = (vec4(in_NORMAL0, 0.0) * velmo_WorldToObject).xyz;
#ifdef CASTER_PASS
    // The caster moves in along its normal by the normal bias and back in depth by the bias, so that a receiver
    // does not shadow itself.
    highp float normalLength = length(worldNormal);
    if (normalLength > 0.0)
        world.xyz -= worldNormal * (velmo_LightShadowBias.z / normalLength);
#endif
    viewDepth = -(velmo_MatrixV * world).z;
    gl_Position = velmo_MatrixVP * world;
#if defined(CASTER_PASS) && !defined(SHADOWS_CUBE)
    // In clip depth, so that an orthographic view moves by the bias and a spot light's perspective view by the
    // bias over the distance.
#ifdef VELMO_REVERSED_Z
    // The Metal device's clip depth is -z / 2 + w / 2 of this one's: the same move in its depth.
    gl_Position.z -= 0.5 * velmo_LightShadowBias.x;
#else
    gl_Position.z += velmo_LightShadowBias.x;
#endif
#endif
}
#endif
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
#ifdef META_PASS
// Albedo (the colour raised to 1 / boost, at most the largest output value) when the control's x is set,
// else emission: this surface emits nothing. Alpha 1 marks the texel covered.
uniform vec4 _Color;
uniform vec4 velmo_MetaFragmentControl;
uniform float velmo_OneOverOutputBoost;
uniform float velmo_MaxOutputValue;
out vec4 fragColor;
void main()
{
    if (velmo_MetaFragmentControl.x > 0.0)
        fragColor = vec4(clamp(pow(_Color.rgb, vec3(velmo_OneOverOutputBoost)), vec3(0.0), vec3(velmo_MaxOutputValue)), 1.0);
    else
        fragColor = vec4(0.0, 0.0, 0.0, 1.0);
}
#elif defined(CASTER_PASS)
out vec4 fragColor;
#ifdef SHADOWS_CUBE
// A point light's cube holds the distance from the light over its range, pushed back by the bias.
uniform highp vec4 _LightPositionRange;
uniform highp vec4 velmo_LightShadowBias;
in highp vec3 worldPosition;
void main()
{
    fragColor = vec4(length(worldPosition - _LightPositionRange.xyz) * _LightPositionRange.w + velmo_LightShadowBias.x);
}
#else
void main()
{
    fragColor = vec4(0.0);
}
#endif
#else
uniform vec4 velmo_FogParams;
uniform vec4 velmo_FogColor;
#include "MainLightShadow.glsl"
#include "LightAttenuation.glsl"
#include "DrawnCubeDirection.glsl"
#include "LocalLightShadow.glsl"
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 velmo_AmbientSky;
uniform highp mat4 velmo_WorldToLight;
#ifdef PROBE_LIT
uniform vec4 velmo_SHAr;
uniform vec4 velmo_SHAg;
uniform vec4 velmo_SHAb;
uniform vec4 velmo_SHBr;
uniform vec4 velmo_SHBg;
uniform vec4 velmo_SHBb;
uniform vec4 velmo_SHC;
// The light probes' spherical harmonics at the normal.
vec3 ProbeLight(vec3 n)
{
    vec4 n4 = vec4(n, 1.0);
    vec4 b = n.xyzz * n.yzzx;
    return vec3(dot(velmo_SHAr, n4), dot(velmo_SHAg, n4), dot(velmo_SHAb, n4)) + vec3(dot(velmo_SHBr, b), dot(velmo_SHBg, b), dot(velmo_SHBb, b)) +
           velmo_SHC.rgb * (n.x * n.x - n.y * n.y);
}
#ifdef PROBE_VOLUME_ON
uniform highp sampler3D velmo_ProbeVolumeSH;
uniform vec4 velmo_ProbeVolumeParams;
uniform vec4 velmo_ProbeVolumeSizeInv;
uniform vec4 velmo_ProbeVolumeMin;
uniform highp mat4 velmo_ProbeVolumeWorldToObject;
// The volume's first-order harmonics at the point, filtered between the cells: each colour's texels fill a quarter of
// the texture's width (red, green, blue, then occlusion), so x stays half a texel inside its quarter and filtering
// never reads the next colour. The texels hold (c0 - c6, c3, c1, c2); the light is (c3, c1, c2, c0 - c6) . (n, 1).
vec3 VolumeLight(vec3 position, vec3 n)
{
    vec3 p = velmo_ProbeVolumeParams.y > 0.5 ? (velmo_ProbeVolumeWorldToObject * vec4(position, 1.0)).xyz : position;
    vec3 uvw = (p - velmo_ProbeVolumeMin.xyz) * velmo_ProbeVolumeSizeInv.xyz;
    float halfTexel = 0.5 * velmo_ProbeVolumeParams.z;
    float x = clamp(uvw.x * 0.25, halfTexel, 0.25 - halfTexel);
    vec4 n4 = vec4(n, 1.0);
    vec4 r = texture(velmo_ProbeVolumeSH, vec3(x, uvw.yz)).yzwx;
    vec4 g = texture(velmo_ProbeVolumeSH, vec3(x + 0.25, uvw.yz)).yzwx;
    vec4 b = texture(velmo_ProbeVolumeSH, vec3(x + 0.5, uvw.yz)).yzwx;
    return vec3(dot(r, n4), dot(g, n4), dot(b, n4));
}
#endif
#endif
in highp vec3 worldPosition;
in mediump vec3 worldNormal;
in highp float viewDepth;
#ifdef DYNAMICLIGHTMAP_ON
uniform highp sampler2D velmo_DynamicLightmap;
// 1 when the realtime lightmaps are RGBM bytes (colour × alpha × 5), 0 for shared-exponent floats read as they are.
uniform float velmo_DynamicLightmapRGBM;
in highp vec2 dynamicLightmapUV;
// The global-illumination solver's irradiance at the point: it takes the place of the flat ambient term.
vec3 RealtimeIrradiance()
{
    vec4 t = texture(velmo_DynamicLightmap, dynamicLightmapUV);
    return velmo_DynamicLightmapRGBM > 0.0 ? t.rgb * t.a * 5.0 : t.rgb;
}
#endif
#ifdef LIGHTMAP_ON
uniform highp sampler2D velmo_Lightmap;
in highp vec2 lightmapUV;
// The content builder's bake at the point (bytes of the light itself, at most 1): it takes the place of the flat
// ambient term.
vec3 BakedIrradiance()
{
    return texture(velmo_Lightmap, lightmapUV).rgb;
}
#endif
float FogFactor()
{
#ifdef FOG_LINEAR
    return clamp(viewDepth * velmo_FogParams.z + velmo_FogParams.w, 0.0, 1.0);
#else
    return 1.0;
#endif
}
#if defined(PREPASS_BASE_PASS)
out vec4 fragColor;
void main()
{
    fragColor = vec4(normalize(worldNormal) * 0.5 + 0.5, 0.0);
}
#elif defined(PREPASS_FINAL_PASS)
uniform highp sampler2D _LightBuffer;
uniform highp vec4 _ScreenParams;
out vec4 fragColor;
void main()
{
    vec3 n = normalize(worldNormal);
#ifdef PROBE_LIT
    vec3 c = _Color.rgb * ProbeLight(n);
#else
    vec3 stored = texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
#ifdef VELMO_HDR_ON
    vec3 light = stored;
#else
    vec3 light = -log2(max(stored, vec3(1.0 / 65536.0)));
#endif
#ifdef DYNAMICLIGHTMAP_ON
    vec3 c = _Color.rgb * (RealtimeIrradiance() + light);
#elif defined(LIGHTMAP_ON)
    vec3 c = _Color.rgb * (BakedIrradiance() + light);
#else
    vec3 c = _Color.rgb * (velmo_AmbientSky.rgb + light);
#endif
#endif
    fragColor = vec4(mix(velmo_FogColor.rgb, c, FogFactor()), _Color.a);
}
#elif defined(DEFERRED_PASS)
layout(location = 0) out vec4 gbuffer0;
layout(location = 1) out vec4 gbuffer1;
layout(location = 2) out vec4 gbuffer2;
layout(location = 3) out vec4 gbuffer3;
void main()
{
    vec3 n = normalize(worldNormal);
#ifdef PROBE_LIT
    vec3 ambient = ProbeLight(n);
    float direct = 0.0;
#elif defined(DYNAMICLIGHTMAP_ON)
    vec3 ambient = RealtimeIrradiance();
    float direct = 1.0;
#elif defined(LIGHTMAP_ON)
    vec3 ambient = BakedIrradiance();
    float direct = 1.0;
#else
    vec3 ambient = velmo_AmbientSky.rgb;
    float direct = 1.0;
#endif
    vec3 emission = _Color.rgb * ambient;
    gbuffer0 = vec4(_Color.rgb, FogFactor());
    gbuffer1 = vec4(direct, 0.0, 0.0, 0.0);
    gbuffer2 = vec4(n * 0.5 + 0.5, 1.0);
#ifdef VELMO_HDR_ON
    gbuffer3 = vec4(emission, 1.0);
#else
    gbuffer3 = vec4(exp2(-emission), 1.0);
#endif
}
#else
out vec4 fragColor;
void main()
{
    vec3 n = normalize(worldNormal);
#ifdef ADD_PASS
#if defined(POINT) || defined(SPOT)
    vec3 l = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec3 lightSpace = (velmo_WorldToLight * vec4(worldPosition, 1.0)).xyz;
    float attenuation = Attenuation(dot(lightSpace, lightSpace));
#else
    vec3 l = _WorldSpaceLightPos0.xyz;
    float attenuation = 1.0;
#endif
    vec3 c = _Color.rgb * _LightColor0.rgb * max(dot(n, l), 0.0) * attenuation * LocalLightShadow(worldPosition);
    fragColor = vec4(c * FogFactor(), 1.0);
#else
#if defined(PROBE_LIT) && defined(PROBE_VOLUME_ON)
    vec3 c = _Color.rgb * VolumeLight(worldPosition, n);
#elif defined(PROBE_LIT)
    vec3 c = _Color.rgb * ProbeLight(n);
#else
#ifdef DYNAMICLIGHTMAP_ON
    vec3 indirect = RealtimeIrradiance();
#elif defined(LIGHTMAP_ON)
    vec3 indirect = BakedIrradiance();
#else
    vec3 indirect = velmo_AmbientSky.rgb;
#endif
    vec3 c = _Color.rgb * (indirect + max(dot(n, _WorldSpaceLightPos0.xyz), 0.0) * _LightColor0.rgb * MainLightShadow(worldPosition));
#endif
    fragColor = vec4(mix(velmo_FogColor.rgb, c, FogFactor()), _Color.a);
#endif
}
#endif
#endif
#endif
