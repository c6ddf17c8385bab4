#ifdef VERTEX
#version 300 es
in vec4 in_POSITION0;
in vec4 in_COLOR0;
uniform highp mat4 velmo_ObjectToWorld;
uniform highp mat4 velmo_MatrixVP;
out lowp vec4 vColor;
void main()
{
    gl_Position = velmo_MatrixVP * (velmo_ObjectToWorld * in_POSITION0);
    vColor = in_COLOR0;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
in lowp vec4 vColor;
out vec4 fragColor;
void main()
{
    fragColor = vColor;
}
#endif
