/*
 * Turns a linked program's GL reflection into a parameter table, and later walks a byte stream
 * laid out after that table to send the values. BindProgramParameters decides each parameter's
 * name, type, array size and place: a uniform location for plain uniforms, a byte offset for block
 * members, a texture unit for samplers. ApplyProgramParameters reads the stream strictly in order:
 * plain uniforms, one block per constant buffer, textures, buffer pairs, tail. The stream carries
 * no record sizes, so both sides must agree on the table. Plain values go through the program's
 * shadow, which skips GL calls for unchanged values.
 */
#include "Runtime/GfxDevice/OpenGLES/ProgramParametersGLES.h"
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/OpenGLES/ConstantBufferSetGLES.h"
#include "Runtime/GfxDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/OpenGLES/TranslationTablesGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
// The shadow limit of 64 words holds sixteen float4 or four 4x4 matrices; a longer run is sent
// every time without being compared.
enum { kNameLength = 1024, kShadowLimitWords = 64 };

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool EndsWithIndex(const char* text, size_t length)
{
    // Needs length to be the exact string length. The minimum of 4 keeps at least one character of
    // name in front of the index, so stripping it cannot leave an empty name.
    return length >= 4 && std::strcmp(text + length - 3, "[0]") == 0;
}

struct TypeInfo
{
    GLenum type;
    int baseType;
    // GL names matrix types columns first, while these fields hold rows and columns apart:
    // GL_FLOAT_MAT2x3 has 2 columns of 3 and is listed as rows 3, columns 2. For vectors rows is 1
    // and columns is the component count.
    int rows;
    int columns;
    bool matrix;
};
// Base type 5 marks the unsigned types; ApplyValueRecord tests for the same 5 when it picks the
// glUniform*uiv calls, so the two must change together.
const TypeInfo kValueTypes[] = {
    {GL_FLOAT, kShaderParamFloat, 1, 1, false},        {GL_FLOAT_VEC2, kShaderParamFloat, 1, 2, false},
    {GL_FLOAT_VEC3, kShaderParamFloat, 1, 3, false},   {GL_FLOAT_VEC4, kShaderParamFloat, 1, 4, false},
    {GL_INT, kShaderParamInt, 1, 1, false},            {GL_INT_VEC2, kShaderParamInt, 1, 2, false},
    {GL_INT_VEC3, kShaderParamInt, 1, 3, false},       {GL_INT_VEC4, kShaderParamInt, 1, 4, false},
    {GL_UNSIGNED_INT, 5, 1, 1, false},                 {GL_UNSIGNED_INT_VEC2, 5, 1, 2, false},
    {GL_UNSIGNED_INT_VEC3, 5, 1, 3, false},            {GL_UNSIGNED_INT_VEC4, 5, 1, 4, false},
    {GL_BOOL, kShaderParamBool, 1, 1, false},          {GL_BOOL_VEC2, kShaderParamBool, 1, 2, false},
    {GL_BOOL_VEC3, kShaderParamBool, 1, 3, false},     {GL_BOOL_VEC4, kShaderParamBool, 1, 4, false},
    {GL_FLOAT_MAT2, kShaderParamFloat, 2, 2, true},    {GL_FLOAT_MAT3, kShaderParamFloat, 3, 3, true},
    {GL_FLOAT_MAT4, kShaderParamFloat, 4, 4, true},    {GL_FLOAT_MAT2x3, kShaderParamFloat, 3, 2, true},
    {GL_FLOAT_MAT2x4, kShaderParamFloat, 4, 2, true},  {GL_FLOAT_MAT3x2, kShaderParamFloat, 2, 3, true},
    {GL_FLOAT_MAT3x4, kShaderParamFloat, 4, 3, true},  {GL_FLOAT_MAT4x2, kShaderParamFloat, 2, 4, true},
    {GL_FLOAT_MAT4x3, kShaderParamFloat, 3, 4, true},
};

// The table has all nine shapes from 2x2 to 4x4, so the 0 result is not reached for the range the
// caller checks.
GLenum MatrixType(int rows, int columns)
{
    for (const TypeInfo& t : kValueTypes)
        if (t.matrix && t.rows == rows && t.columns == columns)
            return t.type;
    return 0;
}

// Null means the type is not a plain value; BindProgramParameters then tries it as a sampler.
const TypeInfo* FindValueType(GLenum type)
{
    for (const TypeInfo& t : kValueTypes)
        if (t.type == type)
            return &t;
    return nullptr;
}
}

void BindProgramParameters(GLInterfaceGLES& glInterface, uint32_t program, GpuProgramParamTable& table, dynamic_array<int32_t>* names)
{
    auto& gl = glInterface.gl;
    const GraphicsCaps& caps = GraphicsCapsInstance();
    char name[kNameLength];
    const bool uniformBuffers = caps.gles.hasUniformBuffers && gl.glGetActiveUniformBlockiv != nullptr;
    // Maps GL's block index to the index AddConstantBuffer returned. Exactly one entry is pushed
    // per block, in block order, so the uniform loop can look a member's buffer up directly.
    dynamic_array<int> blockToBuffer(kMemTempAlloc);
    if (uniformBuffers)
    {
        GLint blocks = 0;
        gl.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
        for (GLint i = 0; i < blocks; ++i)
        {
            GLsizei length = 0;
            gl.glGetActiveUniformBlockName(program, GLuint(i), kNameLength, &length, name);
            // The length is clamped at both ends so that the terminator lands inside the array.
            name[length < kNameLength ? (length < 0 ? 0 : length) : kNameLength - 1] = 0;
            GLint size = 0;
            gl.glGetActiveUniformBlockiv(program, GLuint(i), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            const int kind = StartsWith(name, "VelmoInstancing") ? kConstantBufferInstancing : kConstantBufferOrdinary;
            blockToBuffer.push_back(table.AddConstantBuffer(name, i, size, kind));
            // Block i reads from binding point i, the same number handed to AddConstantBuffer
            // above.
            gl.glUniformBlockBinding(program, GLuint(i), GLuint(i));
        }
    }

    GLint uniforms = 0;
    gl.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    int nextUnit = 0;
    for (GLint u = 0; u < uniforms; ++u)
    {
        GLsizei length = 0;
        GLint arraySize = 0;
        GLenum type = 0;
        gl.glGetActiveUniform(program, GLuint(u), kNameLength, &length, &arraySize, &type, name);
        length = length < 0 ? 0 : (length >= kNameLength ? kNameLength - 1 : length);
        name[length] = 0;
        if (StartsWith(name, "gl_"))
            continue;
        GLint location = gl.glGetUniformLocation(program, name);
        int block = -1;
        // A member of a uniform block has no location, so its byte offset takes that place and
        // block names its buffer. A plain uniform keeps block at -1.
        if (location == -1 && uniformBuffers)
        {
            const GLuint index = GLuint(u);
            GLint offset = -1, blockIndex = -1;
            gl.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &offset);
            gl.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &blockIndex);
            location = offset;
            block = blockIndex >= 0 && size_t(blockIndex) < blockToBuffer.size() ? blockToBuffer[size_t(blockIndex)] : -1;
        }
        uint8_t flags = 0;
        const char* bare = name;
        size_t bareLength = size_t(length);
        char trimmed[kNameLength];
        // The prefix is ten characters, so in "hlslcc_mtx4x4Foo[0]" the digits sit at 10 and 12
        // and the real name starts at 13.
        if (StartsWith(name, "hlslcc_mtx") && bareLength >= 13 && name[11] == 'x')
        {
            const int rows = name[10] - '0', columns = name[12] - '0';
            if (rows >= 2 && rows <= 4 && columns >= 2 && columns <= 4)
            {
                type = MatrixType(rows, columns);
                // Such a matrix is declared as an array of vectors, one per column, so GL's count
                // is divided back into matrices. For a 4x4, size 4 becomes one matrix and size 8
                // becomes an array of two.
                arraySize /= columns;
                std::memcpy(trimmed, name + 13, bareLength - 13 + 1);
                bareLength -= 13;
                // A single matrix loses its "[0]" here, because that index came from its vectors
                // and must not make it look like an array below. With two or more matrices the
                // index stays and the array branch strips it.
                if (bareLength > 3 && arraySize == 1 && EndsWithIndex(trimmed, bareLength))
                {
                    bareLength -= 3;
                    trimmed[bareLength] = 0;
                }
                bare = trimmed;
                // Bit 2 tells ApplyValueRecord to upload with vector calls instead of matrix
                // calls. Native matrices get flags 1 further down.
                flags = 3;
            }
        }
        const bool endsWithIndex = EndsWithIndex(bare, bareLength);
        if (endsWithIndex || arraySize > 1)
        {
            if (!endsWithIndex)
            {
                VELMO_LOG_ERROR_FORMAT("GLSL: unsupported array parameter '%s'", bare);
                continue;
            }
            // The index is cut off in trimmed, so a name still in the GL buffer is copied over
            // first, terminator included.
            if (bare != trimmed)
            {
                std::memcpy(trimmed, bare, bareLength + 1);
                bare = trimmed;
            }
            bareLength -= 3;
            trimmed[bareLength] = 0;
        }
        else if (flags != 3)
        {
            // Size 0 marks a parameter that is not an array, which keeps "foo" apart from a
            // one-element "foo[0]". The comparison-sampler prefix is eleven characters, so
            // "hlslcc_zcmp_ShadowMap" is entered as "_ShadowMap".
            arraySize = 0;
            if (StartsWith(bare, "hlslcc_zcmp"))
                bare += 11;
        }
        if (const TypeInfo* info = FindValueType(type))
        {
            if (info->matrix)
                table.AddValueParam(bare, location, arraySize, info->baseType, info->rows, info->columns, flags == 0 ? uint8_t(1) : flags, block, names);
            else
                table.AddVectorParam(bare, location, arraySize, info->baseType, info->columns, block, names);
            continue;
        }
        const int32_t dimension = TranslationTablesGLES::GetSamplerDimension(type);
        if (dimension > 0)
        {
            // Units are handed out in reflection order and only recognised samplers use one up, so
            // they stay consecutive from 0. glUniform1i acts on the program in use, which is why
            // the program has to be current here.
            gl.glUniform1i(location, nextUnit);
            // A buffer sampler shares the same run of units, and the top bit of its index marks it
            // as a unit.
            if (dimension == 7)
                table.AddBufferParam(bare, nextUnit | int(0x80000000u), -1, -1, names);
            else
                table.AddTextureParam(bare, nextUnit, -1, dimension, names);
            ++nextUnit;
        }
    }
    // Storage blocks enter as buffer parameters in binding order; a binding no block uses still takes
    // its place (without a property), so parameter i is binding i.
    if ((caps.shaderCaps & kShaderCapsCompute) != 0 && gl.glGetProgramInterfaceiv != nullptr)
    {
        GLint blocks = 0;
        gl.glGetProgramInterfaceiv(program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &blocks);
        struct StorageBlock
        {
            std::string name;
            bool used = false;
        };
        std::vector<StorageBlock> byBinding;
        for (GLint i = 0; i < blocks; ++i)
        {
            GLsizei length = 0;
            gl.glGetProgramResourceName(program, GL_SHADER_STORAGE_BLOCK, GLuint(i), kNameLength, &length, name);
            name[length < 0 ? 0 : (length >= kNameLength ? kNameLength - 1 : length)] = 0;
            const GLenum property = GL_BUFFER_BINDING;
            GLint binding = -1;
            gl.glGetProgramResourceiv(program, GL_SHADER_STORAGE_BLOCK, GLuint(i), 1, &property, 1, nullptr, &binding);
            // Bindings come from shader texts: a block table never grows past the device's points.
            if (binding < 0 || binding >= kGLMaxStoragePoints)
                continue;
            if (size_t(binding) >= byBinding.size())
                byBinding.resize(size_t(binding) + 1);
            // Two blocks with one binding leave the later one in the table. Bindings 0 and 3 make
            // four entries, with 1 and 2 left unnamed.
            byBinding[size_t(binding)] = StorageBlock{name, true};
        }
        for (size_t binding = 0; binding < byBinding.size(); ++binding)
        {
            if (byBinding[binding].used)
                table.AddBufferParam(byBinding[binding].name.c_str(), int(binding), -1, 0, names);
            else
                table.AddUnnamedBufferParam(int(binding), -1, 0);
        }
    }
    // Runs last, once every parameter has been added.
    table.ComputeStreamSize();
}

namespace
{
// A run of temporary words on the stack while small, else on the heap.
struct TempWords
{
    // 500 words hold 125 float4 or 55 packed 3x3 matrices. The memory is not cleared, so a caller
    // that leaves gaps must zero it, and the pointer is good only while this object lives.
    uint32_t small[500];
    std::vector<uint32_t> large;
    uint32_t* Get(size_t n)
    {
        if (n <= sizeof(small) / 4)
            return small;
        large.resize(n);
        return large.data();
    }
};

// Compares count words with the shadow and takes them in; true when something changed (or the run is
// too long to be worth shadowing).
bool ShadowChanged(GlslGpuProgramGLES& program, int looseIndex, const uint32_t* words, size_t count)
{
    const int32_t offset = program.ShadowOffset(looseIndex);
    dynamic_array<uint32_t>& shadow = program.UniformShadow();
    // Without a usable shadow place the answer is true, so the value is always sent.
    if (offset < 0 || count > kShadowLimitWords || size_t(offset) + count > shadow.size())
        return true;
    if (std::memcmp(shadow.data() + offset, words, count * 4) == 0)
        return false;
    // The shadow is updated before the GL call, so a caller that gets true must send the value.
    // Otherwise the shadow would claim a value GL never received, and later equal values would be
    // skipped.
    std::memcpy(shadow.data() + offset, words, count * 4);
    return true;
}

// One parameter record of n elements at data, for a plain uniform or a constant-buffer member.
void ApplyValueRecord(GfxDeviceGLES& device, GlslGpuProgramGLES& program, const ValueParameter& p, int index, const uint8_t* data, int n,
                      int constantBuffer, bool plain)
{
    auto& gl = device.GL().gl;
    ConstantBufferSetGLES& buffers = device.ConstantBuffers();
    TempWords temp;
    const bool matrix = p.IsMatrix();
    const bool isFloat = p.dataType == kShaderParamFloat || p.dataType == kShaderParamHalf;
    {
        if (matrix)
        {
            if (p.rows == 3 && p.columns == 3)
            {
                float* out = reinterpret_cast<float*>(temp.Get(size_t(9) * n));
                // The stream gives each matrix 64 bytes with its vectors 16 bytes apart; three
                // floats are taken from each and packed to nine. Matrix 1, vector 2 is read from
                // byte 96 and lands at float 15.
                for (int m = 0; m < n; ++m)
                    for (int c = 0; c < 3; ++c)
                        std::memcpy(out + 9 * m + 3 * c, data + 64 * m + 16 * c, 12);
                if (!plain)
                    buffers.WriteValue(constantBuffer, uint32_t(p.index), out, uint32_t(36 * n));
                else if (ShadowChanged(program, index, reinterpret_cast<uint32_t*>(out), size_t(9) * n))
                {
                    // A uniform declared as a vector array rejects glUniformMatrix calls, so n
                    // matrices go out as 3n vectors.
                    if (p.flags & 2)
                        gl.glUniform3fv(p.index, 3 * n, out);
                    else
                        gl.glUniformMatrix3fv(p.index, n, GL_FALSE, out);
                }
            }
            else if (p.rows == 4 && p.columns == 4)
            {
                // A 4x4 already fills its 64 bytes, so stream data is used without repacking.
                if (!plain)
                    buffers.WriteValue(constantBuffer, uint32_t(p.index), data, uint32_t(64 * n));
                else if (ShadowChanged(program, index, reinterpret_cast<const uint32_t*>(data), size_t(16) * n))
                {
                    if (p.flags & 2)
                        gl.glUniform4fv(p.index, 4 * n, reinterpret_cast<const float*>(data));
                    else
                        gl.glUniformMatrix4fv(p.index, n, GL_FALSE, reinterpret_cast<const float*>(data));
                }
            }
            return;
        }
        const int columns = p.columns < 1 ? 1 : (p.columns > 4 ? 4 : p.columns);
        // Scalars are 4 bytes apart in the stream and vectors 16, the same spacing ApplyValueBlock
        // steps by.
        const size_t stride = columns == 1 ? 4 : 16;
        if (!plain)
        {
            // Array elements in the buffer are 16 bytes apart, so a scalar array is spread out:
            // three floats become 48 bytes with values at 0, 16 and 32. A lone vector writes only
            // its own components; a float3 writes 12 bytes and leaves alone a member that follows
            // in the same 16.
            if (isFloat && (n > 1 || columns > 1))
            {
                if (columns == 1)
                {
                    uint32_t* out = temp.Get(size_t(4) * n);
                    std::memset(out, 0, size_t(16) * n);
                    for (int e = 0; e < n; ++e)
                        std::memcpy(out + 4 * e, data + 4 * e, 4);
                    buffers.WriteValue(constantBuffer, uint32_t(p.index), out, uint32_t(16 * n));
                }
                else
                    buffers.WriteValue(constantBuffer, uint32_t(p.index), data, n == 1 ? uint32_t(4 * columns) : uint32_t(16 * n));
                return;
            }
            uint32_t* out = temp.Get(size_t(4) * n);
            std::memset(out, 0, size_t(16) * n);
            for (int e = 0; e < n; ++e)
                for (int c = 0; c < columns; ++c)
                {
                    float f;
                    std::memcpy(&f, data + stride * e + 4 * c, 4);
                    // Non-float parameters also arrive as floats and are converted by truncation,
                    // 2.7 to 2. A lone float comes through here too and has its bits copied
                    // unchanged.
                    int32_t v = isFloat ? 0 : int32_t(f);
                    if (isFloat)
                        std::memcpy(&v, &f, 4);
                    out[(n == 1 ? 0 : 4 * e) + c] = uint32_t(v);
                }
            buffers.WriteValue(constantBuffer, uint32_t(p.index), out, n == 1 ? uint32_t(4 * columns) : uint32_t(16 * n));
            return;
        }
        // Plain uniforms: pack the used components, compare with the shadow, send on change.
        uint32_t* packed = temp.Get(size_t(columns) * n);
        // GL's vector calls want tightly packed elements: two float3 at stream bytes 0 and 16
        // become six consecutive words. Comparing the packed form also keeps unused padding from
        // counting as a change.
        for (int e = 0; e < n; ++e)
            for (int c = 0; c < columns; ++c)
            {
                float f;
                std::memcpy(&f, data + stride * e + 4 * c, 4);
                if (isFloat)
                    std::memcpy(&packed[columns * e + c], &f, 4);
                else
                    packed[columns * e + c] = uint32_t(int32_t(f));
            }
        if (!ShadowChanged(program, index, packed, size_t(columns) * n))
            return;
        const GLint location = p.index;
        if (isFloat)
        {
            const float* f = reinterpret_cast<const float*>(packed);
            switch (columns)
            {
                case 1: gl.glUniform1fv(location, n, f); break;
                case 2: gl.glUniform2fv(location, n, f); break;
                case 3: gl.glUniform3fv(location, n, f); break;
                default: gl.glUniform4fv(location, n, f); break;
            }
        }
        else if (p.dataType == 5 && gl.glUniform1uiv != nullptr)
        {
            const GLuint* u = packed;
            switch (columns)
            {
                case 1: gl.glUniform1uiv(location, n, u); break;
                case 2: gl.glUniform2uiv(location, n, u); break;
                case 3: gl.glUniform3uiv(location, n, u); break;
                default: gl.glUniform4uiv(location, n, u); break;
            }
        }
        else
        {
            const GLint* i = reinterpret_cast<const GLint*>(packed);
            switch (columns)
            {
                case 1: gl.glUniform1iv(location, n, i); break;
                case 2: gl.glUniform2iv(location, n, i); break;
                case 3: gl.glUniform3iv(location, n, i); break;
                default: gl.glUniform4iv(location, n, i); break;
            }
        }
    }
}

// One block of the stream: parameter records until the terminator. Returns the position after it, or
// null when the block names a parameter the table does not have.
const uint8_t* ApplyValueBlock(GfxDeviceGLES& device, GlslGpuProgramGLES& program, const ValueParameterArray& params, const uint8_t* at,
                               int constantBuffer, bool plain)
{
    auto& gl = device.GL().gl;
    uint32_t* shadow = program.UniformShadow().data();
    const size_t shadowWords = program.UniformShadow().size();
    for (;;)
    {
        int32_t header;
        std::memcpy(&header, at, 4);
        at += 4;
        // The low 16 bits are the parameter index and the high 16 the element count: 0x00030002 is
        // three elements of parameter 2. Index 0xFFFF is kept for the terminator, and a count of 0
        // is read as 1.
        if ((header & 0xFFFF) == 0xFFFF)
            return at;
        const int index = header & 0xFFFF;
        const int count = (header >> 16) & 0xFFFF;
        // A record's size follows from its parameter, so after an unknown index there is no way to
        // find the next record and the walk has to stop.
        if (index >= int(params.size()))
            return nullptr;
        const ValueParameter& p = params[size_t(index)];
        const int n = count < 1 ? 1 : count;
        const uint8_t* data = at;
        // Moves past the data before it is used, so every path below can simply continue. Two
        // float3 elements advance by 32 bytes.
        at += (p.IsMatrix() ? 64 : (p.columns == 1 ? 4 : 16)) * size_t(n);
        // The common case, a plain float4 (array), is compared with its shadow straight from the stream.
        if (plain && p.columns == 4 && !p.IsMatrix() && (p.dataType == kShaderParamFloat || p.dataType == kShaderParamHalf))
        {
            const size_t words = size_t(4) * n;
            const int32_t offset = program.ShadowOffset(index);
            // When the shadow cannot hold the run, the comparison is skipped and the upload below
            // always happens.
            if (offset >= 0 && words <= kShadowLimitWords && size_t(offset) + words <= shadowWords)
            {
                // Compared 64 bits at a time: a float4 is two loads per side, no library call.
                uint64_t difference = 0;
                const uint8_t* mine = reinterpret_cast<const uint8_t*>(shadow + offset);
                for (size_t b = 0; b < words * 4; b += 8)
                {
                    // The copies through memcpy matter because the stream advances in 4-byte
                    // steps, so data need not be 8-byte aligned. The run is a multiple of 16
                    // bytes, so steps of 8 end exactly on it.
                    uint64_t x, y;
                    std::memcpy(&x, mine + b, 8);
                    std::memcpy(&y, data + b, 8);
                    difference |= x ^ y;
                }
                if (difference == 0)
                    continue;
                std::memcpy(shadow + offset, data, words * 4);
            }
            gl.glUniform4fv(p.index, n, reinterpret_cast<const float*>(data));
            continue;
        }
        ApplyValueRecord(device, program, p, index, data, n, constantBuffer, plain);
    }
}
}

void ApplyProgramParameters(GfxDeviceGLES& device, GlslGpuProgramGLES& program, const GpuProgramParamTable& table, const uint8_t* stream)
{
    if (program.GLProgram() == 0 || stream == nullptr || !table.IsValid())
        return;
    // Comes before any value is sent, because glUniform calls act on the program in use.
    device.SetProgram(program.GLProgram(), program.HasTessellation(), program.PatchVertices(), program.ClipDistanceMask());
    ConstantBufferSetGLES& buffers = device.ConstantBuffers();
    buffers.UnbindAll();
    // Plain uniforms have no constant buffer, hence the -1.
    const uint8_t* at = ApplyValueBlock(device, program, table.GetLooseParams(), stream, -1, true);
    for (const ConstantBufferParameter& cb : table.GetConstantBuffers())
    {
        // Catches a failure in the plain block or the previous buffer. Values already sent stay in
        // effect, while the remaining buffers, textures and tail are not applied.
        if (at == nullptr)
            return;
        buffers.FindOrCreate(cb.nameID, uint32_t(cb.byteSize), nullptr);
        // The index returned here is what ApplyValueRecord passes to WriteValue, so the buffer
        // must be found and bound before its block is read. Blocks follow the table's
        // constant-buffer order.
        const int index = buffers.SetBindingPoint(cb.nameID, cb.bindIndex, uint32_t(cb.byteSize));
        at = ApplyValueBlock(device, program, cb.params, at, index, false);
    }
    if (at == nullptr)
        return;
    at = ApplyTextureBlock(at, device, kShaderStageVertex);
    // Buffer pairs: compute buffers are bound by the compute side of the device.
    for (;;)
    {
        // Each pair is two 4-byte words ended by a lone -1. They are still stepped over one by
        // one, since the tail block starts right after the terminator.
        int32_t index;
        std::memcpy(&index, at, 4);
        at += 4;
        if (index == -1)
            break;
        at += 4;
    }
    ApplyTailBlock(at, device, kShaderStageVertex);
}
