#version 450
// The solid colour, and a 1 into word (x + 16 y) of the buffer the fragment stage writes at Metal buffer index 2
// (a random-write target: the layer's set 1, binding 2).
layout(set = 1, binding = 2, std430) buffer Hits
{
    uint hits[];
};
layout(location = 0) in vec4 vColor;
layout(location = 0) out vec4 outColor;
void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    uint index = uint(pixel.y * 16 + pixel.x);
    if (index < uint(hits.length()))
        hits[index] = 1u;
    outColor = vColor;
}
