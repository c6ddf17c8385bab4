// The screen-space shadow collection ("Hidden/Internal-ScreenSpaceShadows"): a full-screen quad over the camera's
// pixels writes, for the surface the camera's depth texture holds under each pixel, the share of the main directional
// light that reaches it, read from the cascaded shadow map exactly as a receiver reads it (MainLightShadow.glsl: the
// cascade by split spheres, 3 x 3 texels, 5 x 5 in the "PCF_SOFT" subshader). The lit shader's "SHADOWS_SCREEN"
// receivers then read that mask at their own pixel. The position comes back through the camera's inverse projection
// (SurfacePosition.glsl), which holds for the cameras with their own projection matrix too, so the
// "_FORCE_INV_PROJECTION_IN_PS" filters need no subshaders of their own.
#ifdef VERTEX
#version 300 es
in vec4 in_POSITION0;
uniform highp mat4 velmo_ObjectToWorld;
uniform highp mat4 velmo_MatrixVP;
void main()
{
    gl_Position = velmo_MatrixVP * (velmo_ObjectToWorld * in_POSITION0);
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
#include "SurfacePosition.glsl"
out vec4 fragColor;
#ifdef COVERED_PASS
// The pixels a surface covers, marked in the mask's stencil (the pass writes no colour): the collection is drawn
// only there, since a software rasteriser runs a fragment shader in full wherever it runs it, and skips it where an
// early stencil test fails. The rest keeps the mask's clear value, the collection's own value there.
void main()
{
    if (SurfaceDepth(gl_FragCoord.xy / _ScreenParams.xy) >= 1.0)
        discard;
    fragColor = vec4(1.0);
}
#else
#include "MainLightShadow.glsl"
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    // Pixels no surface covers (the far plane) are lit.
    highp float depth = SurfaceDepth(uv);
    if (depth >= 1.0)
    {
        fragColor = vec4(1.0);
        return;
    }
    fragColor = vec4(MainLightShadow(SurfacePositionAtDepth(uv, depth)));
}
#endif
#endif
