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
precision mediump float;
uniform lowp vec4 _Color;
out lowp vec4 fragColor;
void main()
{
#ifdef COLOR_INVERT
    fragColor = vec4(1.0 - _Color.rgb, _Color.a);
#else
    fragColor = _Color;
#endif
}
#endif
