// One face of a six-sided sky in its own colour, drawn at the far plane (depth 1) behind everything.
#ifdef VERTEX
#version 300 es
in vec4 in_POSITION0;
uniform highp mat4 velmo_ObjectToWorld;
uniform highp mat4 velmo_MatrixVP;
void main()
{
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
#if defined(FACE_FRONT)
uniform vec4 _FrontColor;
#define FACE_COLOR _FrontColor
#elif defined(FACE_BACK)
uniform vec4 _BackColor;
#define FACE_COLOR _BackColor
#elif defined(FACE_LEFT)
uniform vec4 _LeftColor;
#define FACE_COLOR _LeftColor
#elif defined(FACE_RIGHT)
uniform vec4 _RightColor;
#define FACE_COLOR _RightColor
#elif defined(FACE_UP)
uniform vec4 _UpColor;
#define FACE_COLOR _UpColor
#else
uniform vec4 _DownColor;
#define FACE_COLOR _DownColor
#endif
out vec4 fragColor;
void main()
{
    fragColor = vec4(FACE_COLOR.rgb, 1.0);
}
#endif
