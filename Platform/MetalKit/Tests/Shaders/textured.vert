#version 450
// A position and a texture coordinate per vertex, passed through.
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inUV;
layout(location = 0) out vec2 vUV;
void main()
{
    gl_Position = vec4(inPosition, 0.5, 1.0);
    vUV = inUV;
}
