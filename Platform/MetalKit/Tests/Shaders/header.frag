#version 450
// As write.frag, into a buffer whose runtime array follows 16 bytes of fixed words: a 1 into the first of them and
// into word (x + 16 y) of the array.
layout(set = 1, binding = 2, std430) buffer Hits
{
    uint header[4];
    uint hits[];
};
layout(location = 0) in vec4 vColor;
layout(location = 0) out vec4 outColor;
void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    uint index = uint(pixel.y * 16 + pixel.x);
    header[0] = 1u;
    if (index < uint(hits.length()))
        hits[index] = 1u;
    outColor = vColor;
}
