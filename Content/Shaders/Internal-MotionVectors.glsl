// Motion vectors: how far the surface under each pixel moved on the screen since the last frame, in texture units
// (this frame's place minus last frame's), in red and green. CAMERA_PASS takes the camera's own motion from the depth
// texture: the world position under the pixel seen through last frame's and this frame's view-projection
// ("_PreviousVP", "_NonJitteredVP"); with OWN_DEPTH it also writes that depth, so the objects drawn after it are
// tested against the scene. OBJECT_PASS draws an object's motion between its last frame's world matrix
// ("_PreviousM") and its current one, nudged towards the camera ("_MotionVectorDepthBias") so that it wins over its
// own depth; "_ForceNoMotion" writes zero motion. With "_HasLastPositionData" 1 the object's vertices moved too: last
// frame's positions come in texture coordinate set 3.
#ifdef VERTEX
#version 300 es
in vec4 in_POSITION0;
uniform highp mat4 velmo_ObjectToWorld;
uniform highp mat4 velmo_MatrixVP;
#ifdef OBJECT_PASS
uniform highp mat4 _PreviousM;
uniform highp mat4 _PreviousVP;
uniform highp mat4 _NonJitteredVP;
uniform highp float _MotionVectorDepthBias;
uniform highp float _HasLastPositionData;
in highp vec3 in_TEXCOORD3;
out highp vec4 currentClip;
out highp vec4 previousClip;
#endif
void main()
{
    highp vec4 world = velmo_ObjectToWorld * in_POSITION0;
    gl_Position = velmo_MatrixVP * world;
#ifdef OBJECT_PASS
    gl_Position.z += _MotionVectorDepthBias * gl_Position.w;
    currentClip = _NonJitteredVP * world;
    highp vec4 last = _HasLastPositionData > 0.5 ? vec4(in_TEXCOORD3, 1.0) : in_POSITION0;
    previousClip = _PreviousVP * (_PreviousM * last);
#endif
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
out vec4 fragColor;
// The screen motion in texture units between two clip positions.
vec2 Motion(highp vec4 current, highp vec4 previous)
{
    return (current.xy / current.w - previous.xy / previous.w) * 0.5;
}
#ifdef CAMERA_PASS
#include "SurfacePosition.glsl"
uniform highp mat4 _PreviousVP;
uniform highp mat4 _NonJitteredVP;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp vec4 world = vec4(SurfacePosition(uv), 1.0);
    fragColor = vec4(Motion(_NonJitteredVP * world, _PreviousVP * world), 0.0, 1.0);
#ifdef OWN_DEPTH
    gl_FragDepth = texture(_CameraDepthTexture, uv).r;
#endif
}
#endif
#ifdef OBJECT_PASS
uniform float _ForceNoMotion;
in highp vec4 currentClip;
in highp vec4 previousClip;
void main()
{
    fragColor = _ForceNoMotion > 0.5 ? vec4(0.0, 0.0, 0.0, 1.0) : vec4(Motion(currentClip, previousClip), 0.0, 1.0);
}
#endif
#endif
