#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include <cmath>
#include <cstring>
#include <vector>
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKError.h"
#include "Platform/MetalKit/MTKLibrary.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Math/Half.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"

namespace
{
const size_t kHeaderSize = 4;

uint32_t ReadU32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

uint16_t ReadU16(const uint8_t* bytes)
{
    return uint16_t(bytes[0] | (bytes[1] << 8));
}

// Float to integer without the undefined conversion of a value out of range or not a number.
int32_t TruncateToInt32(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}
}

GpuProgramMetal::~GpuProgramMetal()
{
    MTKReleaseAndClear(m_Function);
}

MTKLibrary* GpuProgramMetal::CompileLibrary(MTKDevice* device, const char* source, size_t length, bool)
{
    // Fast math is a compile option of the platform's compiler; the registered SPIR-V is already compiled.
    const std::string text(source, length);
    MTKError* error = nullptr;
    MTKLibrary* library = device->newLibraryWithSource(text.c_str(), &error);
    if (error != nullptr)
    {
        ConsolePrintf("%s\n%s\n\n", error->localizedDescription() != nullptr ? error->localizedDescription() : "<unknown>",
                      error->localizedFailureReason() != nullptr ? error->localizedFailureReason() : "");
        PrintLongText(text.c_str());
    }
    return library;
}

void GpuProgramMetal::Compile(MTKDevice* device, const char* source, size_t length, const char* entryPoint)
{
    MTKLibrary* library = device != nullptr ? CompileLibrary(device, source, length, true) : nullptr;
    if (library == nullptr)
    {
        SetNotSupported(true);
        return;
    }
    m_Function = library->newFunctionWithName(entryPoint);
    library->release();
    if (m_Function == nullptr)
    {
        ConsolePrintf("Metal: Failed to get shader entry point '%s'\n", entryPoint);
        SetNotSupported(true);
    }
}

GpuProgramMetal* GpuProgramMetal::CreateFromSource(MTKDevice* device, int stage, const char* source, size_t length, const char* entryPoint)
{
    GpuProgramMetal* program = VELMO_NEW(GpuProgramMetal, kMemShader)(stage == kMetalStageVertex ? kMetalStageVertex : kMetalStageFragment);
    program->Compile(device, source, length, entryPoint != nullptr ? entryPoint : "");
    return program;
}

GpuProgramMetal* GpuProgramMetal::CreateFromBlob(MTKDevice* device, int programType, const uint8_t* blob, size_t length)
{
    GpuProgramMetal* program = VELMO_NEW(GpuProgramMetal, kMemShader)(programType == kProgramTypeMetalVertex ? kMetalStageVertex : kMetalStageFragment);
    if (blob == nullptr || length < kHeaderSize + 1)
    {
        ConsolePrintf("Metal: program blob of %zu bytes is too short\n", length);
        program->SetNotSupported(true);
        return program;
    }
    const uint32_t sourceOffset = ReadU32(blob);
    // The source must start after the header and a NUL-ended name, and leave a text of at least one byte.
    if (sourceOffset <= kHeaderSize || sourceOffset >= length)
    {
        ConsolePrintf("Metal: program blob's source offset %u lies outside its %zu bytes\n", sourceOffset, length);
        program->SetNotSupported(true);
        return program;
    }
    const char* name = reinterpret_cast<const char*>(blob + kHeaderSize);
    const void* end = memchr(name, 0, sourceOffset - kHeaderSize);
    if (end == nullptr)
    {
        ConsolePrintf("Metal: program blob's entry-point name is not ended before its source\n");
        program->SetNotSupported(true);
        return program;
    }
    program->Compile(device, reinterpret_cast<const char*>(blob + sourceOffset), length - sourceOffset, name);
    return program;
}

size_t WriteMetalConstants(uint8_t* destination, int dataType, const float* values, int count)
{
    switch (dataType)
    {
        case kMetalDataFloat:
            memcpy(destination, values, sizeof(float) * size_t(count));
            return sizeof(float) * size_t(count);
        case kMetalDataBool:
            for (int i = 0; i < count; ++i)
                destination[i] = values[i] != 0.0f ? 1 : 0;
            return size_t(count);
        case kMetalDataHalf:
            for (int i = 0; i < count; ++i)
            {
                const Half half = FloatToHalf(values[i]);
                memcpy(destination + 2 * i, &half, 2);
            }
            return 2 * size_t(count);
        case kMetalDataShort:
            for (int i = 0; i < count; ++i)
            {
                const int16_t value = static_cast<int16_t>(TruncateToInt32(values[i]) & 0xFFFF);
                memcpy(destination + 2 * i, &value, 2);
            }
            return 2 * size_t(count);
        default:
            for (int i = 0; i < count; ++i)
            {
                const int32_t value = TruncateToInt32(values[i]);
                memcpy(destination + 4 * i, &value, 4);
            }
            return 4 * size_t(count);
    }
}

namespace
{
size_t ConvertedSize(int dataType, int count)
{
    return dataType == kMetalDataBool ? size_t(count) : (dataType == kMetalDataHalf || dataType == kMetalDataShort) ? 2 * size_t(count) : 4 * size_t(count);
}
}

bool ApplyMetalConstantBuffer(const ConstantBufferParameter& buffer, const uint8_t*& stream, const uint8_t* streamEnd, uint8_t* block,
                              size_t blockSize)
{
    std::vector<float> values;
    for (;;)
    {
        if (streamEnd - stream < 2)
            return false;
        const uint16_t index = ReadU16(stream);
        stream += 2;
        if (index == 0xFFFF)
            return true;
        if (streamEnd - stream < 2 || index >= buffer.params.size())
            return false;
        const uint16_t elements = ReadU16(stream);
        stream += 2;
        const ValueParameter& parameter = buffer.params[index];
        const size_t elementBytes = parameter.IsMatrix() ? 64 : parameter.columns <= 1 ? 4 : 16;
        const int perElement = parameter.IsMatrix() ? 16 : parameter.columns <= 1 ? 1 : parameter.columns == 2 ? 2 : 4;
        const size_t dataBytes = elementBytes * elements;
        if (size_t(streamEnd - stream) < dataBytes)
            return false;
        const int count = perElement * elements;
        const size_t written = ConvertedSize(parameter.dataType, count);
        // The values are one run of floats from the start of the entry's data.
        if (parameter.index < 0 || size_t(parameter.index) > blockSize || written > blockSize - size_t(parameter.index) ||
            sizeof(float) * size_t(count) > dataBytes)
            return false;
        values.resize(size_t(count));
        memcpy(values.data(), stream, sizeof(float) * size_t(count));
        WriteMetalConstants(block + parameter.index, parameter.dataType, values.data(), count);
        stream += dataBytes;
    }
}
