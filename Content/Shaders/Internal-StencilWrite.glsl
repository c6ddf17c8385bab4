// Marks the stencil where a light volume stands in front of the scene: position only, no colour.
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
out vec4 fragColor;
void main()
{
    fragColor = vec4(0.0);
}
#endif
