// A one-pass sky: the ground colour below the horizon blending into the sky colour above it, by the direction from
// the camera (the sphere's texture coordinates), at the far plane.
#ifdef VERTEX
#version 300 es
in vec4 in_POSITION0;
in vec3 in_TEXCOORD0;
uniform highp mat4 velmo_ObjectToWorld;
uniform highp mat4 velmo_MatrixVP;
out mediump vec3 direction;
void main()
{
    direction = in_TEXCOORD0;
    highp vec4 clip = velmo_MatrixVP * (velmo_ObjectToWorld * in_POSITION0);
    gl_Position = clip.xyww;
#ifdef VELMO_REVERSED_Z
    // The Metal device's depth range is reversed: its far plane is depth 0.
    gl_Position.z = 0.0;
#endif
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform vec4 _SkyColor;
uniform vec4 _GroundColor;
in mediump vec3 direction;
out vec4 fragColor;
void main()
{
    float up = clamp(normalize(direction).y * 4.0 + 0.5, 0.0, 1.0);
    fragColor = vec4(mix(_GroundColor.rgb, _SkyColor.rgb, up), 1.0);
}
#endif
