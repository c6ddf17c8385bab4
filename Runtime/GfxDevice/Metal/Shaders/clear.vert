#version 450
// The device's clear quad: a position and a colour per vertex, placed by the two per-draw matrices.
layout(location = 0) in vec4 in_POSITION0;
layout(location = 1) in vec4 in_COLOR0;
layout(binding = 0, std140) uniform Globals
{
    mat4 velmo_ObjectToWorld;
    mat4 velmo_MatrixVP;
};
layout(location = 0) out vec4 vs_COLOR0;
void main()
{
    gl_Position = velmo_MatrixVP * (velmo_ObjectToWorld * in_POSITION0);
    vs_COLOR0 = in_COLOR0;
}
