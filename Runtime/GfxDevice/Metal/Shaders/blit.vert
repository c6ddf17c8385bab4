#version 450
// The final blit's quad: each vertex carries its clip-space position (x, y) and the texture coordinate (z, w).
layout(location = 0) in vec4 in_POSITION0;
layout(location = 0) out vec2 vs_TEXCOORD0;
void main()
{
    gl_Position = vec4(in_POSITION0.xy, 0.0, 1.0);
    vs_TEXCOORD0 = in_POSITION0.zw;
}
