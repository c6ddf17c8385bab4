#version 450
// Two textures at one binding, as the bundle's programs leave a texture they do not sample at index 0.
layout(set = 0, binding = 32) uniform sampler2D used;
layout(set = 0, binding = 32) uniform sampler2D unused;
layout(location = 0) in vec4 vColor;
layout(location = 0) out vec4 outColor;
void main()
{
    outColor = vColor * texture(used, vec2(0.5)) + texture(unused, vec2(0.5)) * 0.0;
}
