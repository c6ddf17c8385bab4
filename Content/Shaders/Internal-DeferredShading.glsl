// Deferred shading. The light pass adds one light to the light buffer with the lit shader's terms: albedo x light
// colour x N.L x the lamps' attenuation curve x the main light's shadow, for the share of direct light the surface
// takes; the position comes back from the camera's depth texture. In low dynamic range the buffer holds
// exp2(-light) and lights multiply into it (DstColor x Zero); the final pass decodes it and fades it into the fog
// by the factor the surface stored, so a deferred picture matches the forward one.
// The reflections ("Hidden/Internal-DeferredReflections") share this source: REFLECTION_PASS draws one reflection
// (the sky's or a probe's box) into the reflections target: the cube seen along the view ray mirrored about the
// stored normal (box-projected when the probe asks), scaled by the surface's reflectivity (RT1.g), with the probe's
// weight in alpha fading out over its blend distance outside the box. COMPOSITE_PASS adds that target into the
// light buffer in the buffer's encoding. The lit shader stores no reflectivity, so its surfaces reflect nothing and
// a deferred picture still equals the forward one.
// The light pre-pass lighting ("Hidden/Internal-LightPrePass") shares it too: PREPASS_LIGHT_PASS is the light pass
// without the surface's albedo (the pre-pass base target holds normals only, in "_CameraNormalsTexture"), so the light
// buffer holds the light that reaches each surface and the lit shader's final pass multiplies its own colour in.
// "Hidden/Internal-CombineDepthNormals" too: COMBINE_DEPTH_NORMALS_PASS makes a deferred camera's depth-normals
// texture from what its loop drew, the world normal of "_CameraNormalsTexture" (the G-buffer's RT2 or the pre-pass
// base target) turned into view space and the camera's depth texture, in Internal-DepthNormals.glsl's encoding, so
// forward and deferred cameras give image effects the same texture. Pixels no surface covers keep the clear.
#ifdef VERTEX
#version 300 es
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
uniform highp mat4 velmo_ObjectToWorld;
uniform highp mat4 velmo_MatrixVP;
out highp vec2 vTexcoord;
void main()
{
    gl_Position = velmo_MatrixVP * (velmo_ObjectToWorld * in_POSITION0);
    vTexcoord = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
#ifdef PREPASS_LIGHT_PASS
#define LIGHT_PASS
#endif
in highp vec2 vTexcoord;
out vec4 fragColor;
#if defined(LIGHT_PASS) || defined(REFLECTION_PASS)
uniform highp sampler2D _CameraGBufferTexture1;
uniform highp sampler2D _CameraGBufferTexture2;
#include "DrawnCubeDirection.glsl"
#include "SurfacePosition.glsl"
#endif
#ifdef LIGHT_PASS
uniform highp sampler2D _CameraGBufferTexture0;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform vec4 _LightColor;
#include "MainLightShadow.glsl"
#include "LocalLightShadow.glsl"
#include "LightAttenuation.glsl"
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp vec3 world = SurfacePosition(uv);
#ifdef PREPASS_LIGHT_PASS
    vec3 albedo = vec3(1.0);
    float direct = 1.0;
    vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
#else
    vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
    float direct = texture(_CameraGBufferTexture1, uv).r;
    vec3 n = normalize(texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);
#endif
#ifdef DIRECTIONAL
    vec3 l = -_LightDir.xyz;
    float attenuation = MainLightShadow(world);
#else
    highp vec3 toLight = _LightPos.xyz - world;
    vec3 l = normalize(toLight);
    float attenuation = Attenuation(dot(toLight, toLight) * _LightPos.w) * LocalLightShadow(world);
#endif
    vec3 c = albedo * _LightColor.rgb * max(dot(n, l), 0.0) * attenuation * direct;
#ifdef VELMO_HDR_ON
    fragColor = vec4(c, 0.0);
#else
    fragColor = vec4(exp2(-c), 1.0);
#endif
}
#endif
#ifdef FINAL_PASS
uniform highp sampler2D _LightBuffer;
uniform highp sampler2D _CameraGBufferTexture0;
uniform vec4 velmo_FogColor;
void main()
{
    vec3 light = -log2(max(texture(_LightBuffer, vTexcoord).rgb, vec3(1.0 / 65536.0)));
#ifdef FOG_LINEAR
    light = mix(velmo_FogColor.rgb, light, texture(_CameraGBufferTexture0, vTexcoord).a);
#endif
    fragColor = vec4(light, 1.0);
}
#endif
#ifdef REFLECTION_PASS
uniform highp samplerCube velmo_SpecCube0;
uniform vec4 velmo_SpecCube0_HDR;
uniform highp vec4 velmo_SpecCube0_BoxMin;
uniform highp vec4 velmo_SpecCube0_BoxMax;
uniform highp vec4 velmo_SpecCube0_ProbePosition;
uniform highp vec4 velmo_SpecCube1_ProbePosition;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp vec3 world = SurfacePosition(uv);
    highp vec3 eye = velmo_CameraToWorld[3].xyz;
    vec3 n = normalize(texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);
    float reflectivity = texture(_CameraGBufferTexture1, uv).g;
    highp vec3 r = reflect(normalize(world - eye), n);
    if (velmo_SpecCube0_ProbePosition.w > 0.0)
    {
        // Where the ray leaves the box, seen from the probe.
        highp vec3 toMax = (velmo_SpecCube0_BoxMax.xyz - world) / r;
        highp vec3 toMin = (velmo_SpecCube0_BoxMin.xyz - world) / r;
        highp vec3 leave = max(toMax, toMin);
        r = world + r * min(min(leave.x, leave.y), leave.z) - velmo_SpecCube0_ProbePosition.xyz;
    }
    vec4 sampled = texture(velmo_SpecCube0, DrawnCubeDirection(r));
    float alpha = velmo_SpecCube0_HDR.w == 1.0 ? sampled.a : 1.0;
    vec3 reflection = sampled.rgb * velmo_SpecCube0_HDR.x * pow(alpha, velmo_SpecCube0_HDR.y) * reflectivity;
    highp vec3 outside = max(max(velmo_SpecCube0_BoxMin.xyz - world, world - velmo_SpecCube0_BoxMax.xyz), vec3(0.0));
    float weight = 1.0 - clamp(length(outside) / velmo_SpecCube1_ProbePosition.w, 0.0, 1.0);
    fragColor = vec4(reflection, weight);
}
#endif
#ifdef COMPOSITE_PASS
uniform highp vec4 _ScreenParams;
uniform highp sampler2D _CameraReflectionsTexture;
void main()
{
    vec3 reflection = texture(_CameraReflectionsTexture, gl_FragCoord.xy / _ScreenParams.xy).rgb;
#ifdef VELMO_HDR_ON
    fragColor = vec4(reflection, 0.0);
#else
    fragColor = vec4(exp2(-reflection), 1.0);
#endif
}
#endif
#ifdef COMBINE_DEPTH_NORMALS_PASS
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp mat4 velmo_WorldToCamera;
void main()
{
    float depth = texture(_CameraDepthTexture, vTexcoord).r;
#ifdef VELMO_REVERSED_Z
    // The Metal device's depth range is reversed: its depth textures hold 1 - depth.
    depth = 1.0 - depth;
#endif
    if (depth >= 1.0)
        discard;
    vec3 world = normalize(texture(_CameraNormalsTexture, vTexcoord).xyz * 2.0 - 1.0);
    // The camera space looks down +z, the depth-normals' view space down -z.
    vec3 n = normalize((velmo_WorldToCamera * vec4(world, 0.0)).xyz * vec3(1.0, 1.0, -1.0));
    if (n.z < 0.0)
        n = -n;
    vec2 encoded = n.xy / (n.z + 1.0) * 0.5 + 0.5;
    float coarse = floor(depth * 255.0) / 255.0;
    fragColor = vec4(encoded, coarse, (depth - coarse) * 255.0);
}
#endif
#endif
