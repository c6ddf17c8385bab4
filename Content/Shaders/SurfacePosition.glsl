// The world position of the surface under a pixel, from the camera's depth texture, for the fragment stage (included
// by the deferred shading and the motion vector shaders).
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ScreenParams;
uniform highp mat4 velmo_CameraInvProjection;
uniform highp mat4 velmo_CameraToWorld;
// The depth the camera's depth texture holds under the pixel, in the OpenGL range.
highp float SurfaceDepth(highp vec2 uv)
{
    highp float depth = texture(_CameraDepthTexture, uv).r;
#ifdef VELMO_REVERSED_Z
    // The Metal device's depth range is reversed: its depth textures hold 1 - depth.
    depth = 1.0 - depth;
#endif
    return depth;
}
// The position for a depth read already (SurfaceDepth): a shader that tests the depth first reads it once, since a
// software rasteriser pays every texture read in full.
highp vec3 SurfacePositionAtDepth(highp vec2 uv, highp float depth)
{
    highp vec2 ndc = uv * 2.0 - 1.0;
#ifdef VELMO_UV_STARTS_AT_TOP
    // Its rows, and so the pixel's place in the camera's textures, run from the top of the view.
    ndc.y = -ndc.y;
#endif
    highp vec4 view = velmo_CameraInvProjection * vec4(ndc, depth * 2.0 - 1.0, 1.0);
    // The projection's view space looks down -z, the camera-to-world matrix's camera space down +z.
    highp vec3 viewPosition = view.xyz / view.w;
    return (velmo_CameraToWorld * vec4(viewPosition.xy, -viewPosition.z, 1.0)).xyz;
}
highp vec3 SurfacePosition(highp vec2 uv)
{
    return SurfacePositionAtDepth(uv, SurfaceDepth(uv));
}
