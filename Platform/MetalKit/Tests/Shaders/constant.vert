#version 450
// A position and a colour per vertex; a scale and offset from the constant buffer at Metal index 0, as the
// bundle's programs keep their block.
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec4 inColor;
layout(binding = 0) uniform VGlobals
{
    vec4 scaleOffset;
};
layout(location = 0) out vec4 vColor;
void main()
{
    gl_Position = vec4(inPosition * scaleOffset.xy + scaleOffset.zw, 0.5, 1.0);
    vColor = inColor;
}
