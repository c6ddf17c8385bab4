// A spot or point light's shadow for the fragment stage of an additive pass (included by the lit shader): the share
// of the light that reaches a world point, in shadow weighed down to 1 - strength ("velmo_LocalShadowData".x).
// A spot light ("SPOT" with "SHADOWS_DEPTH") reads its depth map through its perspective matrix, 3 x 3 texels; what
// lies outside its view is lit. A point light ("POINT" with "SHADOWS_CUBE") reads its cube of distances over range
// in the direction from the light.
#if defined(SPOT) && defined(SHADOWS_DEPTH)
uniform highp sampler2D velmo_SpotShadowMap;
uniform highp mat4 velmo_WorldToSpotShadow;
uniform vec4 velmo_LocalShadowData;
float LocalLightShadow(highp vec3 worldPosition)
{
    highp vec4 coord = velmo_WorldToSpotShadow * vec4(worldPosition, 1.0);
    if (coord.w <= 0.0)
        return 1.0;
    highp vec3 s = coord.xyz / coord.w;
    if (s.x < 0.0 || s.x > 1.0 || s.y < 0.0 || s.y > 1.0 || s.z >= 1.0)
        return 1.0;
    highp vec2 texel = 1.0 / vec2(textureSize(velmo_SpotShadowMap, 0));
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += s.z <= texture(velmo_SpotShadowMap, s.xy + vec2(float(x), float(y)) * texel).r ? 1.0 : 0.0;
    return mix(velmo_LocalShadowData.x, 1.0, lit / 9.0);
}
#elif defined(POINT) && defined(SHADOWS_CUBE)
uniform highp samplerCube velmo_PointShadowMap;
uniform highp vec4 _LightPositionRange;
uniform vec4 velmo_LocalShadowData;
float LocalLightShadow(highp vec3 worldPosition)
{
    highp vec3 direction = worldPosition - _LightPositionRange.xyz;
    highp float stored = texture(velmo_PointShadowMap, direction).r;
    return length(direction) * _LightPositionRange.w <= stored ? 1.0 : velmo_LocalShadowData.x;
}
#else
float LocalLightShadow(highp vec3 worldPosition)
{
    return 1.0;
}
#endif
