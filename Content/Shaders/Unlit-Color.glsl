// One colour over the geometry: the GI debug view's frames and outlines.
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
uniform vec4 _Color;
out vec4 fragColor;
void main()
{
    fragColor = _Color;
}
#endif
