// The main directional light's shadow for the fragment stage of a receiving shader (included by the lit and the
// deferred shading shaders, and by the screen-space collection): with "SHADOWS_DEPTH" the share of the light that
// reaches a world point, read from the shadow map of its cascade; with "SHADOWS_SCREEN" that share as the collection
// wrote it into the screen-space mask at the pixel; else 1.
#ifdef SHADOWS_DEPTH
uniform highp sampler2D _ShadowMapTexture;
// The cascades' matrices as one array (the engine's "velmo_WorldToShadow0" ... "velmo_WorldToShadow3"): the picked
// cascade's matrix is read by its index, since a software rasteriser reads a fragment's uniforms pixel by pixel and
// picking among four read all four.
uniform highp mat4 velmo_WorldToShadow[4];
uniform highp vec4 velmo_ShadowSplitSpheres0;
uniform highp vec4 velmo_ShadowSplitSpheres1;
uniform highp vec4 velmo_ShadowSplitSpheres2;
uniform highp vec4 velmo_ShadowSplitSpheres3;
uniform highp vec4 velmo_ShadowSplitSqRadii;
uniform highp vec4 _LightSplitsFar;
uniform highp mat4 velmo_WorldToCamera;
uniform vec4 _LightShadowData;
// The point in the map's texture space. With cascades (a second split sphere is set) the first sphere holding the
// point (close fit: the first split whose far distance lies beyond the point's view depth) picks the cascade, whose
// matrix carries its tile of the map; beyond the last sphere nothing is in shadow (a depth of 2 is never in front of
// the map). One cascade's map covers the whole shadow range. Both ways end in the one product with the picked matrix,
// so a software rasteriser, which runs every side of a branch, reads one matrix per pixel.
highp vec3 ShadowCoord(highp vec3 worldPosition)
{
    int cascade = 0;
    if (velmo_ShadowSplitSqRadii.y > 0.0)
    {
        highp vec4 distances = vec4(dot(worldPosition - velmo_ShadowSplitSpheres0.xyz, worldPosition - velmo_ShadowSplitSpheres0.xyz),
                                    dot(worldPosition - velmo_ShadowSplitSpheres1.xyz, worldPosition - velmo_ShadowSplitSpheres1.xyz),
                                    dot(worldPosition - velmo_ShadowSplitSpheres2.xyz, worldPosition - velmo_ShadowSplitSpheres2.xyz),
                                    dot(worldPosition - velmo_ShadowSplitSpheres3.xyz, worldPosition - velmo_ShadowSplitSpheres3.xyz));
        bvec4 inside = lessThan(distances, velmo_ShadowSplitSqRadii);
        // Close-fit cascades' spheres hold everything (squared radius 1e18): the view depth against the splits' far
        // distances picks the cascade, among those that were fitted.
        if (velmo_ShadowSplitSqRadii.x > 1e17)
        {
            highp float depth = (velmo_WorldToCamera * vec4(worldPosition, 1.0)).z;
            inside = lessThan(vec4(depth), _LightSplitsFar);
            inside = bvec4(inside.x && velmo_ShadowSplitSqRadii.x > 0.0, inside.y && velmo_ShadowSplitSqRadii.y > 0.0,
                           inside.z && velmo_ShadowSplitSqRadii.z > 0.0, inside.w && velmo_ShadowSplitSqRadii.w > 0.0);
        }
        if (!any(inside))
            return vec3(0.0, 0.0, 2.0);
        cascade = inside.x ? 0 : inside.y ? 1 : inside.z ? 2 : 3;
    }
    highp vec4 coord = velmo_WorldToShadow[cascade] * vec4(worldPosition, 1.0);
    return coord.xyz / coord.w;
}
// The share of the main light that reaches the point: the map's depths compared over a square of texels around
// it, in shadow weighed down to 1 - strength.
float MainLightShadow(highp vec3 worldPosition)
{
    highp vec3 s = ShadowCoord(worldPosition);
    if (s.z >= 1.0)
        return 1.0;
#ifdef VELMO_UV_STARTS_AT_TOP
    // The Metal device's textures start at the top: the map's rows run the other way.
    s.y = 1.0 - s.y;
#endif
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
#ifdef VELMO_REVERSED_Z
            // The Metal device's depth range is reversed: its depth textures hold 1 - depth.
            depth = 1.0 - depth;
#endif
            lit += s.z - 0.002 <= depth ? 1.0 : 0.0;
            count += 1.0;
        }
    return mix(_LightShadowData.x, 1.0, lit / count);
}
#elif defined(SHADOWS_SCREEN)
// The screen-space collection's mask (Internal-ScreenSpaceShadows.glsl) in place of the map, read at the pixel: it
// has the camera's pixel size.
uniform highp sampler2D _ShadowMapTexture;
float MainLightShadow(highp vec3 worldPosition)
{
    return texture(_ShadowMapTexture, gl_FragCoord.xy / vec2(textureSize(_ShadowMapTexture, 0))).r;
}
#else
float MainLightShadow(highp vec3 worldPosition)
{
    return 1.0;
}
#endif
