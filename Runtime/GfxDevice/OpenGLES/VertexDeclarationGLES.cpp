/*
 * Turns a mesh's channel layout and the bound streams into GL attribute pointers for one draw. One
 * pass over the channels numbers the locations, picks each channel's stream and sets its pointer,
 * noting the index in a bit mask. A closing pass disables the attributes from 1 up that the mask
 * lacks, so arrays left enabled by an earlier draw do not stay on.
 */
#include "Runtime/GfxDevice/OpenGLES/VertexDeclarationGLES.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

void BindVertexAttributesGLES(GLInterfaceGLES& gl, uint32_t channelMask, const VertexDeclaration& declaration,
                              const VertexStreamGLES* streams, uint32_t firstVertex, uint32_t streamCount,
                              uint32_t defaultVertexCount, DefaultVertexStreamGLES defaultStream, uint32_t programMask)
{
    int maximum = GraphicsCapsInstance().gles.maxVertexAttributes;
    if (maximum > kGLMaxVertexAttributes)
        maximum = kGLMaxVertexAttributes;
    const VertexChannelLayout& layout = declaration.GetLayout();
    uint32_t enabled = 0;
    int attribute = 0;
    const uint32_t locations = programMask == 0xFFFFFFFFu ? channelMask : programMask;
    for (uint32_t channel = 0, bit = 1; channel < kVertexChannelCount && bit <= locations; ++channel, bit <<= 1)
    {
        if (!(locations & bit))
            continue;
        // The number is taken before the draw's own mask is tested, so a channel the draw lacks
        // still uses up its location. With programMask 0b1011 and channelMask 0b1001, channel 3
        // gets index 2, not 1.
        const int index = attribute++;
        if (!(channelMask & bit))
            continue;
        const ChannelInfo& info = layout.channels[channel];
        if (info.dimension == 0 || info.stream > streamCount)
            continue;
        VertexStreamGLES stream = {0, 0};
        if (info.stream == streamCount)
        {
            if (defaultVertexCount == 0 || defaultStream == nullptr)
                continue;
            const int kind = channel == kVertexChannelNormal || channel == kVertexChannelTangent ? 1 : 0;
            stream = defaultStream(kind, defaultVertexCount);
        }
        else if (streams != nullptr)
            stream = streams[info.stream];
        if (stream.buffer == 0)
            continue;
        if (index >= maximum)
        {
            ConsolePrintf("OpenGL warning: Trying to bind too many vertex attributes (got %i max is %i).\n", index, maximum);
            continue;
        }
        // The first vertex is folded into the byte offset: offset 12, stride 32 and first vertex
        // 10 give 332.
        const uintptr_t offset = info.offset + uintptr_t(firstVertex) * stream.stride;
        gl.SetVertexAttribute(index, stream.buffer, info.format, info.dimension, static_cast<int>(stream.stride), offset);
        enabled |= 1u << index;
    }
    for (int index = 1; index < maximum; ++index)
        if (!(enabled & (1u << index)))
            gl.DisableVertexAttribute(index);
}
