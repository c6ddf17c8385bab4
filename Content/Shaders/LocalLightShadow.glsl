// A spot or point light's shadow for the fragment stage of an additive pass (included by the lit shader): the share
// of the light that reaches a world point, in shadow weighed down to 1 - strength ("velmo_LocalShadowData".x).
// A spot light ("SPOT" with "SHADOWS_DEPTH") reads its depth map through its perspective matrix, 3 x 3 texels (5 x 5
// with "SHADOWS_SOFT"); what lies outside its view is lit. A point light ("POINT" with "SHADOWS_CUBE") reads its cube
// of distances over range in the direction from the light, one texel (with "SHADOWS_SOFT" four around it, averaged),
// through DrawnCubeDirection.glsl, which the including shader includes first.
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
#ifdef VELMO_UV_STARTS_AT_TOP
    // The Metal device's textures start at the top: the map's rows run the other way.
    s.y = 1.0 - s.y;
#endif
    highp vec2 texel = 1.0 / vec2(textureSize(velmo_SpotShadowMap, 0));
#ifdef SHADOWS_SOFT
    const int reach = 2;
#else
    const int reach = 1;
#endif
    float lit = 0.0;
    for (int y = -reach; y <= reach; ++y)
        for (int x = -reach; x <= reach; ++x)
        {
            highp float depth = texture(velmo_SpotShadowMap, s.xy + vec2(float(x), float(y)) * texel).r;
#ifdef VELMO_REVERSED_Z
            // The Metal device's depth range is reversed: its depth textures hold 1 - depth.
            depth = 1.0 - depth;
#endif
            lit += s.z <= depth ? 1.0 : 0.0;
        }
    return mix(velmo_LocalShadowData.x, 1.0, lit / float((2 * reach + 1) * (2 * reach + 1)));
}
#elif defined(POINT) && defined(SHADOWS_CUBE)
uniform highp samplerCube velmo_PointShadowMap;
uniform highp vec4 _LightPositionRange;
uniform vec4 velmo_LocalShadowData;
float LocalLightShadow(highp vec3 worldPosition)
{
    highp vec3 direction = worldPosition - _LightPositionRange.xyz;
    highp float depth = length(direction) * _LightPositionRange.w;
#ifdef SHADOWS_SOFT
    // Four directions around the point's, about a texel of a 256-texel face apart.
    highp float d = length(direction) * (1.0 / 128.0);
    float lit = 0.0;
    lit += depth <= texture(velmo_PointShadowMap, DrawnCubeDirection(direction + vec3(d, d, d))).r ? 0.25 : 0.0;
    lit += depth <= texture(velmo_PointShadowMap, DrawnCubeDirection(direction + vec3(-d, -d, d))).r ? 0.25 : 0.0;
    lit += depth <= texture(velmo_PointShadowMap, DrawnCubeDirection(direction + vec3(-d, d, -d))).r ? 0.25 : 0.0;
    lit += depth <= texture(velmo_PointShadowMap, DrawnCubeDirection(direction + vec3(d, -d, -d))).r ? 0.25 : 0.0;
    return mix(velmo_LocalShadowData.x, 1.0, lit);
#else
    return depth <= texture(velmo_PointShadowMap, DrawnCubeDirection(direction)).r ? 1.0 : velmo_LocalShadowData.x;
#endif
}
#else
float LocalLightShadow(highp vec3 worldPosition)
{
    return 1.0;
}
#endif
