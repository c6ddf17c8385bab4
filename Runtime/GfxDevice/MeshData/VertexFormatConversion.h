// Conversion of vertex channels between layouts: for each channel of a mask every vertex's components go
// from the source channel's format and dimension to the destination's. Missing components are filled
// (w = 1 for positions of the floating and normalised formats, 0 otherwise); pairs without a conversion
// are reported and leave the destination channel as it was.
#pragma once
#include <cstdint>
#include "Runtime/GfxDevice/MeshData/VertexChannelInfo.h"

void ConvertVertexChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* sourceStreams, const ChannelInfo* sourceChannels,
                           const uint8_t* sourceData, const StreamInfo* destinationStreams, const ChannelInfo* destinationChannels,
                           uint8_t* destinationData);

// Whether a component conversion exists from one format to another (same formats always do).
bool CanConvertVertexFormat(int sourceFormat, int destinationFormat);

// Exact half to float.
float HalfBitsToFloat(uint16_t half);

// count floats to halves with the engine's rounding (nearest, ties away from zero), vectorised where the
// machine allows; the strides are in bytes, dimension components per vertex.
void ConvertFloatToHalfStrided(const uint8_t* source, uint32_t sourceStride, uint8_t* destination, uint32_t destinationStride,
                               uint32_t vertexCount, int dimension);
