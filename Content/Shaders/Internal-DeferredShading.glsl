// Deferred shading. The light pass adds one light to the light buffer with the lit shader's terms: albedo x light
// colour x N.L x the lamps' attenuation curve x the main light's shadow, for the share of direct light the surface
// takes; the position comes back from the camera's depth texture. In low dynamic range the buffer holds
// exp2(-light) and lights multiply into it (DstColor x Zero); the final pass decodes it and fades it into the fog
// by the factor the surface stored, so a deferred picture matches the forward one.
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
in highp vec2 vTexcoord;
out vec4 fragColor;
#ifdef LIGHT_PASS
uniform highp sampler2D _CameraGBufferTexture0;
uniform highp sampler2D _CameraGBufferTexture1;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ScreenParams;
uniform highp mat4 velmo_CameraInvProjection;
uniform highp mat4 velmo_CameraToWorld;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform vec4 _LightColor;
#ifdef SHADOWS_DEPTH
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 velmo_WorldToShadow0;
uniform vec4 _LightShadowData;
float MainLightShadow(highp vec3 worldPosition)
{
    highp vec4 coord = velmo_WorldToShadow0 * vec4(worldPosition, 1.0);
    highp vec3 s = coord.xyz / coord.w;
    if (s.z >= 1.0)
        return 1.0;
    highp vec2 texel = 1.0 / vec2(textureSize(_ShadowMapTexture, 0));
#ifdef SHADOWS_SOFT
    const int reach = 2;
#else
    const int reach = 1;
#endif
    float lit = 0.0;
    float count = 0.0;
    for (int y = -reach; y <= reach; ++y)
        for (int x = -reach; x <= reach; ++x)
        {
            float depth = texture(_ShadowMapTexture, s.xy + vec2(float(x), float(y)) * texel).r;
            lit += s.z - 0.002 <= depth ? 1.0 : 0.0;
            count += 1.0;
        }
    return mix(_LightShadowData.x, 1.0, lit / count);
}
#else
float MainLightShadow(highp vec3 worldPosition)
{
    return 1.0;
}
#endif
float Attenuation(float x)
{
    float a = 1.0 / (1.0 + 25.0 * x);
    if (x < 0.64000005)
        return a;
    if (x > 1.0)
        return 0.0;
    return a * (1.0 + (x - 0.64000005) / -0.35999995);
}
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp vec4 view = velmo_CameraInvProjection * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    // The projection's view space looks down -z, the camera-to-world matrix's camera space down +z.
    highp vec3 viewPosition = view.xyz / view.w;
    highp vec3 world = (velmo_CameraToWorld * vec4(viewPosition.xy, -viewPosition.z, 1.0)).xyz;
    vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
    float direct = texture(_CameraGBufferTexture1, uv).r;
    vec3 n = normalize(texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);
#ifdef DIRECTIONAL
    vec3 l = -_LightDir.xyz;
    float attenuation = MainLightShadow(world);
#else
    highp vec3 toLight = _LightPos.xyz - world;
    vec3 l = normalize(toLight);
    float attenuation = Attenuation(dot(toLight, toLight) * _LightPos.w);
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
#endif
