// GpuProgramMetal: one vertex or fragment function of a shader variant, made from the Metal program blob the
// shader stores (source offset, entry-point name, Metal text) through the layer's library-from-text, and the
// writing of a pass's constant values in the types the shader declares.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/Metal/MetalDataTypes.h"

class MTKDevice;
class MTKFunction;
class MTKLibrary;
struct ConstantBufferParameter;

enum { kGpuProgramKindMetal = 2 };
enum { kMetalStageVertex = 1, kMetalStageFragment = 2 };

class GpuProgramMetal : public GpuProgram
{
public:
    // Type 23 gives a vertex program, 24 a fragment one. A blob too short for its header, a source offset at or
    // past its end, an entry-point name not ended inside the header or an empty text gives a program that is
    // not supported (with a message); a compile error prints the error's two lines and the whole text.
    static GpuProgramMetal* CreateFromBlob(MTKDevice* device, int programType, const uint8_t* blob, size_t length);
    // The device's built-in programs: stage 1 vertex, any other value fragment.
    static GpuProgramMetal* CreateFromSource(MTKDevice* device, int stage, const char* source, size_t length, const char* entryPoint);
    // A new library of the text (owned by the caller), or null after printing why.
    static MTKLibrary* CompileLibrary(MTKDevice* device, const char* source, size_t length, bool fastMath);

    ~GpuProgramMetal() override;
    int ProgramKind() const override { return kGpuProgramKindMetal; }
    int Stage() const { return m_Stage; }
    MTKFunction* Function() const { return m_Function; }
    const std::string& Name() const { return m_Name; }
    // Never handed to another program of the process (from 1): caches key by it, since a freed program's address
    // can be given to the next one made.
    uint64_t Serial() const { return m_Serial; }
    void SetName(const char* name) { m_Name = name != nullptr ? name : ""; }
    // The vertex-input location of each of the eight vertex channels (-1 when the program does not read it).
    int32_t channelLocations[8] = {-1, -1, -1, -1, -1, -1, -1, -1};

private:
    explicit GpuProgramMetal(int stage);
    void Compile(MTKDevice* device, const char* source, size_t length, const char* entryPoint);

    std::string m_Name;
    MTKFunction* m_Function = nullptr;
    uint64_t m_Serial;
    int m_Stage;
};

// Writes count floats converted to the declared MetalDataType at destination (any number not listed a signed 32-bit
// integer). Returns the bytes written.
size_t WriteMetalConstants(uint8_t* destination, int dataType, const float* values, int count);

// Reads one constant buffer's value entries from the stream (parameter index, element count, element data,
// ended by 0xFFFF) and writes them converted into the buffer's block of blockSize bytes. False when the stream
// or a parameter would reach past its end or past the block: what was written stays, the rest is skipped.
bool ApplyMetalConstantBuffer(const ConstantBufferParameter& buffer, const uint8_t*& stream, const uint8_t* streamEnd, uint8_t* block,
                              size_t blockSize);
