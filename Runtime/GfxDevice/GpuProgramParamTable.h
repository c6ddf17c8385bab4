// GpuProgramParamTable: what one GPU program reads (loose values, constant buffers with their values,
// textures, buffers, the six per-draw matrices) and the per-draw parameter value stream written in the
// table's order. The stream format is defined here and nowhere else:
//   loose value block:  per parameter int32 (n << 16 | i), then n elements of 4, 16 or 64 bytes; int32 0xFFFF
//   per constant buffer: a block as above for its own parameters, or only 0xFFFF for an engine-filled buffer
//   texture block:       int32 T, then T x {int32 bind index, int32 sampler index, int32 texture ID}
//   buffer block:        per buffer parameter int32 j, int32 buffer value; then int32 -1
//   tail block:          int32 N, then N 8-byte entries
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class GfxDevice;
class ShaderPropertySheet;
struct BuiltinShaderValues;

enum ShaderParamType
{
    kShaderParamFloat = 0,
    kShaderParamInt = 1,
    kShaderParamHalf = 2,
    kShaderParamBool = 5,
};

enum
{
    kValueParamMatrixFlag = 1,
    kValueParamBuilderFlag = 2,
    kStreamTerminator = 0x0000FFFF,
    kConstantBufferOrdinary = 0,
    kConstantBufferInstancing = 1,
    kConstantBufferEngine = 2,
};

struct ValueParameter
{
    int32_t nameID;
    int32_t index;       // uniform location, or byte offset inside the constant buffer
    int32_t arraySize;   // 0: not an array
    int32_t dataType;
    uint8_t rows;
    uint8_t columns;
    uint8_t flags;

    bool IsMatrix() const { return (flags & kValueParamMatrixFlag) != 0; }
    int ElementCount() const { return arraySize > 0 ? arraySize : 1; }
};

typedef dynamic_array<ValueParameter> ValueParameterArray;

struct ConstantBufferParameter
{
    int32_t nameID = -1;
    ValueParameterArray params{kMemDynamicArray};
    int32_t bindIndex = 0;
    int32_t byteSize = 0;
    int32_t kind = kConstantBufferOrdinary;
    int32_t scalarCount = 0;
    int32_t vectorCount = 0;
    int32_t matrixCount = 0;
};

struct TextureParameter
{
    int32_t nameID;
    int32_t bindIndex;
    int32_t samplerIndex;
    int32_t dimension;
};

struct BufferParameter
{
    int32_t nameID;
    int32_t bindIndex;
    int32_t value1;
    int32_t value2;
};

struct SerializedParamRecord
{
    int32_t nameID;
    int32_t index;
    int32_t value;
};

struct BuiltinMatrixBinding
{
    int32_t location = -1;
    int16_t rows = 0;
    int16_t columns = 0;
    int32_t constantBufferBinding = 0;   // buffer name id in the low 16 bits, bind index in the high 16
    bool flag = false;
};

// Where a streamed value came from.
enum ValueSource
{
    kValueSourceLocal = 0,
    kValueSourceGlobal = 1,
    kValueSourceBuiltin = 2,
    kValueSourceMissing = 4,
};

// A stream position whose value comes from global, built-in or missing data, so a recorded stream can be
// refreshed later.
struct GpuProgramPatchRecord
{
    int32_t streamOffset;
    int32_t nameID;
    int32_t indexOrType;
    int32_t elementCount;
    int32_t source;
};

struct GpuProgramPatchList
{
    dynamic_array<GpuProgramPatchRecord> values{kMemDynamicArray};
    dynamic_array<GpuProgramPatchRecord> textures{kMemDynamicArray};
    dynamic_array<GpuProgramPatchRecord> buffers{kMemDynamicArray};
};

struct GpuProgramStreamPlan;
class GpuProgramStreamPlans;

class GpuProgramParamTable
{
public:
    GpuProgramParamTable();
    ~GpuProgramParamTable();
    GpuProgramParamTable(const GpuProgramParamTable&) = delete;
    GpuProgramParamTable& operator=(const GpuProgramParamTable&) = delete;

    // Builders; names collects the ordinary name ids seen (may be null). A negative cbIndex adds to the
    // loose list.
    void AddValueParam(const char* name, int index, int arraySize, int dataType, int rows, int columns, uint8_t flags, int cbIndex,
                       dynamic_array<int32_t>* names);
    void AddVectorParam(const char* name, int index, int arraySize, int dataType, int columns, int cbIndex, dynamic_array<int32_t>* names);
    void AddMatrixParam(const char* name, int index, int arraySize, int dataType, int rows, int columns, int cbIndex, dynamic_array<int32_t>* names);
    void AddTextureParam(const char* name, int bindIndex, int samplerIndex, int dimension, dynamic_array<int32_t>* names);
    void AddBufferParam(const char* name, int bindIndex, int value1, int value2, dynamic_array<int32_t>* names);
    // A buffer parameter no property names (name id -1): it keeps the places of the ones after it.
    void AddUnnamedBufferParam(int bindIndex, int value1, int value2) { m_Buffers.push_back(BufferParameter{-1, bindIndex, value1, value2}); }
    void AddSerializedRecord(const char* name, int index, int value, dynamic_array<int32_t>* names);
    // Returns the new buffer's index.
    int AddConstantBuffer(const char* name, int bindIndex, int byteSize, int kind);
    void AddTailEntry(uint64_t entry) { m_TailEntries.push_back(entry); }

    // Sorts, counts and sizes the stream. A table whose stream would not fit the int32 size field, or
    // whose array sizes do not fit a block header, is refused with an error and streams nothing.
    bool ComputeStreamSize();
    bool IsValid() const { return m_Valid; }
    int32_t GetStreamSize() const { return m_StreamSize; }

    // Appends one complete stream. patchList and outUsedDefault may be null. False for a refused table.
    bool WriteValueStream(const ShaderPropertySheet* localSheet, const ShaderPropertySheet* globalSheet, const BuiltinShaderValues& builtins,
                          dynamic_array<uint8_t>& outBuffer, int32_t patchBase, GpuProgramPatchList* patchList, bool* outUsedDefault) const;
    // Appends a stream of only the parameters one sheet holds.
    bool WritePropertySheetStream(const ShaderPropertySheet& sheet, dynamic_array<uint8_t>& outBuffer) const;

    const ValueParameterArray& GetLooseParams() const { return m_Loose; }
    const dynamic_array<ConstantBufferParameter>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const dynamic_array<TextureParameter>& GetTextureParams() const { return m_Textures; }
    const dynamic_array<BufferParameter>& GetBufferParams() const { return m_Buffers; }
    const BuiltinMatrixBinding& GetBuiltinMatrix(int which) const { return m_BuiltinMatrices[which]; }
    int32_t GetLooseScalarCount() const { return m_ScalarCount; }
    int32_t GetLooseVectorCount() const { return m_VectorCount; }
    int32_t GetLooseMatrixCount() const { return m_MatrixCount; }

private:
    bool WriteFromPlan(const ShaderPropertySheet* localSheet, const ShaderPropertySheet* globalSheet, const BuiltinShaderValues& builtins,
                       dynamic_array<uint8_t>& outBuffer, bool* outUsedDefault) const;
    void BuildPlan(GpuProgramStreamPlan& plan, const ShaderPropertySheet* localSheet, const ShaderPropertySheet* globalSheet,
                   const BuiltinShaderValues& builtins) const;
    void WriteLookedUpStream(const ShaderPropertySheet* localSheet, const ShaderPropertySheet* globalSheet, const BuiltinShaderValues& builtins,
                             dynamic_array<uint8_t>& outBuffer, int32_t patchBase, GpuProgramPatchList* patchList, bool* outUsedDefault) const;

    // The finished streams for the last few pairs of sheet layouts and where their changing bytes come
    // from (GpuProgramStreamPlan.h). Owned by the first thread that writes a stream from the table.
    GpuProgramStreamPlans* m_Plans;
    ValueParameterArray m_Loose;
    dynamic_array<ConstantBufferParameter> m_ConstantBuffers;
    dynamic_array<TextureParameter> m_Textures;
    dynamic_array<BufferParameter> m_Buffers;
    dynamic_array<SerializedParamRecord> m_Records;
    dynamic_array<uint64_t> m_TailEntries;
    BuiltinMatrixBinding m_BuiltinMatrices[6];
    int32_t m_ScalarCount;
    int32_t m_VectorCount;
    int32_t m_MatrixCount;
    int32_t m_StreamSize;
    int32_t m_SheetStreamSize;   // the reserve of a property-sheet stream, which fills instancing buffers
    bool m_Valid;
};

// How many finished streams the tables have built in this process (once per pair of sheet layouts a
// table meets, and again after a layout changes): tests and benchmarks read it around a stretch of draws.
uint64_t GpuProgramValueStreamPlanBuilds();

// Float offsets of every value parameter (loose first, then each constant buffer's) and an upload cache
// of the total length filled with quiet NaN, so the first upload of each value never matches.
struct GpuProgramValueOffsets
{
    dynamic_array<int32_t> offsets{kMemDynamicArray};
    dynamic_array<float> cache{kMemDynamicArray};
};
void BuildValueOffsets(GpuProgramValueOffsets& out, const GpuProgramParamTable& table);

// Whether a parameter name ends in "[0]" (names of at least 4 characters); true for such names or when
// arraySize is above 1.
bool IsArrayParameterName(const char* name, int length, int arraySize, bool* outEndsWithIndex);

// Reader helpers of the back ends: each returns the position after its block.
const uint8_t* ApplyTextureBlock(const uint8_t* block, GfxDevice& device, int stage);
const uint8_t* ApplyTailBlock(const uint8_t* block, GfxDevice& device, int stage);
