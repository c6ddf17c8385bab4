/*
 * Turns stored or built-in Metal text into a shader function, and a pass's stream of floats into
 * the typed bytes that function reads. Both factories end in Compile, which makes a library
 * through CompileLibrary, takes one function out of it and drops the library. A failure on that
 * path marks the program not supported instead of returning null, so callers have to ask the
 * program. Constants take a separate path: ApplyMetalConstantBuffer walks the stream, checks each
 * entry against stream and block, and hands one element at a time to WriteMetalConstants, which
 * checks no bounds itself.
 */
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include <atomic>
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
    // Works at any alignment. Widening before the shift keeps a top byte of 0x80 or more out of a
    // signed int's sign bit.
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

uint16_t ReadU16(const uint8_t* bytes)
{
    return uint16_t(bytes[0] | (bytes[1] << 8));
}

uint64_t NextProgramSerial()
{
    static std::atomic<uint64_t> s_Next{1};
    // Relaxed order is enough: a serial only has to be unique, and the atomic add alone ensures
    // that.
    return s_Next.fetch_add(1, std::memory_order_relaxed);
}

// Float to integer without the undefined conversion of a value out of range or not a number.
int32_t TruncateToInt32(float value)
{
    // Only NaN compares unequal to itself.
    if (!(value == value))
        return 0;
    // As a float the literal rounds up to 2147483648, so the largest value that gets past this
    // test is 2147483520, which fits.
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}
}

GpuProgramMetal::GpuProgramMetal(int stage) : m_Serial(NextProgramSerial()), m_Stage(stage) {}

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
    // Tested apart from the library: a compile that yields both an error object and a library
    // prints the message and still returns the library.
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
    // Released before the function is tested, so neither outcome leaks the reference
    // CompileLibrary handed over.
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
    // The four offset bytes and at least one more must be there before ReadU32 may touch the blob.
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
    // The search stops at the source, so the name cannot run into the text: for "main" the source
    // offset must be at least 4 + 4 + 1 = 9. An empty name passes here and is left to the function
    // lookup.
    const void* end = memchr(name, 0, sourceOffset - kHeaderSize);
    if (end == nullptr)
    {
        ConsolePrintf("Metal: program blob's entry-point name is not ended before its source\n");
        program->SetNotSupported(true);
        return program;
    }
    // The text runs to the blob's end and needs no NUL there, since CompileLibrary copies it into
    // a std::string first.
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
                // Keeps the low 16 bits, so a value out of range wraps instead of clamping: 70000
                // is stored as 4464.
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
    // Must agree with what WriteMetalConstants returns for the same type and count, because the
    // block check below relies on this size before anything is written.
    return dataType == kMetalDataBool ? size_t(count) : (dataType == kMetalDataHalf || dataType == kMetalDataShort) ? 2 * size_t(count) : 4 * size_t(count);
}
}

bool ApplyMetalConstantBuffer(const ConstantBufferParameter& buffer, const uint8_t*& stream, const uint8_t* streamEnd, uint8_t* block,
                              size_t blockSize)
{
    float values[16];
    for (;;)
    {
        // Each entry starts with a 32-bit word: parameter index low, element count high; index 0xFFFF ends the block.
        if (streamEnd - stream < 4)
            return false;
        const uint16_t index = ReadU16(stream);
        const uint16_t count = ReadU16(stream + 2);
        stream += 4;
        // Has to come before the range test, which would otherwise take the end mark for a bad
        // parameter index.
        if (index == 0xFFFF)
            return true;
        if (index >= buffer.params.size())
            return false;
        const ValueParameter& parameter = buffer.params[index];
        const int elements = count < 1 ? 1 : count;
        // Bytes one element takes in the stream, which can exceed what is read from it: a
        // three-column vector occupies 16 bytes, but only its first 12 are converted.
        const size_t elementBytes = parameter.IsMatrix() ? 64 : parameter.columns <= 1 ? 4 : 16;
        const int perElement = parameter.IsMatrix() ? 16 : parameter.columns < 1 ? 1 : parameter.columns > 4 ? 4 : parameter.columns;
        const size_t dataBytes = elementBytes * size_t(elements);
        if (size_t(streamEnd - stream) < dataBytes)
            return false;
        // The stream holds a scalar array's elements 4 bytes apart; the block's 32-bit arrays keep every element 16
        // bytes apart (the programs' blocks are laid out std140), matrices 64. 8- and 16-bit values stay packed.
        const size_t converted = ConvertedSize(parameter.dataType, perElement);
        const bool wide = converted >= size_t(perElement) * 4;
        // Two float3 elements convert to 12 bytes each and are wide, so the stride is 16 and 16 +
        // 12 = 28 bytes are spanned. Two half4 elements convert to 8 each, are not wide, and span
        // 16.
        const size_t destinationStride = parameter.IsMatrix() ? 64 : elements > 1 && wide ? (converted > 16 ? converted : 16) : converted;
        const size_t written = destinationStride * size_t(elements - 1) + converted;
        // The offset is compared with blockSize first so that the subtraction cannot wrap below
        // zero. In a 64-byte block, offset 48 leaves room for 16 bytes.
        if (parameter.index < 0 || size_t(parameter.index) > blockSize || written > blockSize - size_t(parameter.index))
            return false;
        for (int e = 0; e < elements; ++e)
        {
            // Copied into a local array because the stream need not be aligned for floats; 16
            // values, a whole matrix, is the most one element holds.
            memcpy(values, stream + elementBytes * size_t(e), sizeof(float) * size_t(perElement));
            WriteMetalConstants(block + parameter.index + destinationStride * size_t(e), parameter.dataType, values, perElement);
        }
        stream += dataBytes;
    }
}
