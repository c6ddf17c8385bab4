// Vertex channels a shader reads that the vertices do not carry are fed from the device's default
// streams (white colour, a default normal and tangent, zeros), sized for the vertices drawn.
#pragma once
#include <cstdint>

class GfxDevice;
struct VertexStreamSource;

// Appends to streams (count entries used, room for capacity) one default stream shared by normal and
// tangent and one for the other channels, for the channels in requested that present lacks and the
// device offers as defaults, in the order the vertex format's declarations number them. An absent texture
// coordinate above a present one shares that one's data and needs none.
void AppendDefaultVertexStreams(GfxDevice& device, VertexStreamSource* streams, int& count, int capacity, uint32_t vertexCount,
                                uint32_t requested, uint32_t present);
