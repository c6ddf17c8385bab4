/*
 * Fills the input records of shader variants and converts between names and the table indices that
 * stand for them. The Add methods append to a SerializedSubProgram, where vector and matrix
 * parameters follow the constant buffer opened last. For a whole pass, BuildNameIndices derives
 * the name table and the indices from the held names, and ResolveNameIndices goes the other way.
 * Both walk the records through VisitNamedRecords and skip program kinds whose bit in
 * m_ProgramMask is clear.
 */
#include "Runtime/Shaders/SerializedShader.h"
#include <map>

int32_t PropertyIdFromStoredName(const core::string& name)
{
    // This marker yields -1, the value that SerializedShaderFloatValue::name uses for "no
    // property", so it must not reach the id lookup.
    if (name == "<noninit>")
        return -1;
    return ShaderPropertyIdForName(name.c_str());
}

void ParserBindChannels::AddBinding(int32_t source, int32_t target)
{
    if (target == -1)
        return;
    bool replaced = false;
    for (ShaderBindChannel& channel : m_Channels)
    {
        if (channel.target == target)
        {
            channel.source = source;
            replaced = true;
            break;
        }
    }
    // A replaced target keeps its place in the list, so order follows the first binding of each
    // target. Sources 0 and 3 set bits 1 and 8, giving a map of 9. The shift is done unsigned so
    // that source 31 does not overflow a signed int.
    if (!replaced)
        m_Channels.push_back(ShaderBindChannel{source, target});
    // Only sources 0..31 have a bit; readers refuse others before they are used.
    if (source >= 0 && source < 32)
        m_SourceMap |= int32_t(1u << source);
}

SerializedSubProgram::SerializedSubProgram()
{
    // Only capacity is set aside; the lists start empty.
    m_VectorParams.reserve(8);
    m_MatrixParams.reserve(4);
    m_TextureParams.reserve(4);
}

// Opens a buffer that receives the vector and matrix parameters added after it. Nothing closes it
// again, so parameters meant for the record's own lists must be added before the first buffer.
void SerializedSubProgram::AddConstantBuffer(const char* name, int32_t size)
{
    SerializedConstantBuffer buffer;
    buffer.name = name;
    buffer.m_Size = size;
    m_ConstantBuffers.push_back(buffer);
}

void SerializedSubProgram::AddConstantBufferBinding(const char* name, int32_t index)
{
    SerializedBufferBinding binding;
    binding.name = name;
    binding.m_Index = index;
    m_ConstantBufferBindings.push_back(binding);
}

void SerializedSubProgram::AddBufferBinding(const char* name, int32_t index)
{
    SerializedBufferBinding binding;
    binding.name = name;
    binding.m_Index = index;
    m_BufferParams.push_back(binding);
}

void SerializedSubProgram::AddVectorParam(const char* name, int32_t index, int32_t arraySize, int32_t type, int32_t dimension)
{
    SerializedVectorParameter param;
    param.name = name;
    param.m_Index = index;
    param.m_ArraySize = arraySize;
    param.m_Type = type;
    // Only the low byte is kept: 4 stays 4, while 260 also becomes 4 and -1 becomes 255.
    param.m_Dim = int32_t(uint8_t(dimension));
    (m_ConstantBuffers.empty() ? m_VectorParams : m_ConstantBuffers.back().m_VectorParams).push_back(param);
}

void SerializedSubProgram::AddMatrixParam(const char* name, int32_t index, int32_t arraySize, int32_t type, int32_t rowCount)
{
    SerializedMatrixParameter param;
    param.name = name;
    param.m_Index = index;
    param.m_ArraySize = arraySize;
    param.m_Type = type;
    param.m_RowCount = int32_t(uint8_t(rowCount));
    (m_ConstantBuffers.empty() ? m_MatrixParams : m_ConstantBuffers.back().m_MatrixParams).push_back(param);
}

// Textures go to the record's own list even while a constant buffer is open, unlike vectors and
// matrices.
void SerializedSubProgram::AddTextureParam(const char* name, int32_t index, int32_t samplerIndex, int32_t dimension)
{
    SerializedTextureParameter param;
    param.name = name;
    param.m_Index = index;
    param.m_SamplerIndex = samplerIndex;
    param.m_Dim = dimension;
    m_TextureParams.push_back(param);
}

void SerializedSubProgram::AddUAVParam(const char* name, int32_t index, int32_t originalIndex)
{
    SerializedUAVParameter param;
    param.name = name;
    param.m_Index = index;
    param.m_OriginalIndex = originalIndex;
    m_UAVParams.push_back(param);
}

void SerializedSubProgram::AddSampler(uint32_t sampler, int32_t bindPoint)
{
    m_Samplers.push_back(SerializedSamplerParameter{sampler, bindPoint});
}

namespace
{
// Calls visit(name, nameIndex) for every name-carrying record of a sub-program, in the writer's order.
template<class Visit>
void VisitNamedRecords(SerializedSubProgram& program, Visit visit)
{
    // BuildNameIndices numbers names as it meets them, so changing the order of these loops
    // changes the indices it hands out. The visitor gets references and may rewrite both name and
    // index.
    for (auto& p : program.m_VectorParams)
        visit(p.name, p.m_NameIndex);
    for (auto& p : program.m_MatrixParams)
        visit(p.name, p.m_NameIndex);
    for (auto& p : program.m_TextureParams)
        visit(p.name, p.m_NameIndex);
    for (auto& p : program.m_UAVParams)
        visit(p.name, p.m_NameIndex);
    for (auto& buffer : program.m_ConstantBuffers)
    {
        visit(buffer.name, buffer.m_NameIndex);
        for (auto& p : buffer.m_VectorParams)
            visit(p.name, p.m_NameIndex);
        for (auto& p : buffer.m_MatrixParams)
            visit(p.name, p.m_NameIndex);
    }
    for (auto& p : program.m_ConstantBufferBindings)
        visit(p.name, p.m_NameIndex);
    for (auto& p : program.m_BufferParams)
        visit(p.name, p.m_NameIndex);
}
}  // namespace

void SerializedPass::ResolveNameIndices()
{
    std::map<int32_t, const core::string*> byIndex;
    // The map points at strings inside m_NameIndices, so that table must not change during the
    // loops below. If two entries share an index, emplace keeps the first.
    for (const StoredNameIndex& entry : m_NameIndices)
        byIndex.emplace(entry.second, &entry.first);
    for (int kind = 0; kind < kSerializedProgramKindCount; ++kind)
    {
        if ((m_ProgramMask & (1u << kind)) == 0)
            continue;
        for (SerializedSubProgram& program : programs[kind].m_SubPrograms)
        {
            VisitNamedRecords(program, [&](core::string& name, int32_t& index) {
                // An index of -1 means no table entry, and the record keeps the name it holds. The
                // same happens for an index the table lacks.
                if (index == -1)
                    return;
                auto found = byIndex.find(index);
                if (found != byIndex.end())
                    name = *found->second;
            });
            // The set is rebuilt from nothing, so keywords enabled earlier do not linger; an index
            // without a table entry enables nothing.
            program.m_Keywords.Clear();
            for (uint16_t keywordIndex : program.m_KeywordIndices)
            {
                auto found = byIndex.find(keywordIndex);
                if (found != byIndex.end())
                    program.m_Keywords.Enable(ShaderKeywordNames::IndexForName(found->second->c_str()));
            }
        }
    }
}

void SerializedPass::BuildNameIndices()
{
    m_NameIndices.clear_elements();
    EngineStringLess less;
    auto intern = [&](const core::string& name) {
        StoredNameIndex* at = m_NameIndices.begin();
        while (at != m_NameIndices.end() && less(at->first, name))
            ++at;
        // The scan stopped at the first entry not less than name; if name is not less than it
        // either, the two are equal and its index is reused.
        if (at != m_NameIndices.end() && !less(name, at->first))
            return at->second;
        // The index is the table size before insertion, not the position. Meeting "b", "a", "b"
        // gives 0, 1, 0, while the sorted table reads a:1, b:0.
        const int32_t index = int32_t(m_NameIndices.size());
        m_NameIndices.insert(at, StoredNameIndex{name, index});
        return index;
    };
    for (int kind = 0; kind < kSerializedProgramKindCount; ++kind)
    {
        if ((m_ProgramMask & (1u << kind)) == 0)
            continue;
        for (SerializedSubProgram& program : programs[kind].m_SubPrograms)
        {
            VisitNamedRecords(program, [&](core::string& name, int32_t& index) { index = intern(name); });
            program.m_KeywordIndices.clear();
            for (int32_t keyword = 0; keyword < kMaxShaderKeywords; ++keyword)
            {
                // Keywords share the table with parameter names. Their indices are held in 16
                // bits, so they must stay at or below 65535.
                if (program.m_Keywords.IsEnabled(keyword))
                    program.m_KeywordIndices.push_back(uint16_t(intern(ShaderKeywordNames::NameForIndex(keyword))));
            }
        }
    }
}
