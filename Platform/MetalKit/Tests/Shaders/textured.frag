#version 450
// Fragment texture index 0 at the layer's binding of the fragment stage's first texture.
layout(set = 0, binding = 32) uniform sampler2D tex;
layout(location = 0) in vec2 vUV;
layout(location = 0) out vec4 outColor;
void main()
{
    outColor = texture(tex, vUV);
}
