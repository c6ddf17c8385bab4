/*
 * Turns the parameters one GPU program reads into a compact byte stream of their current values,
 * ready to be decoded block by block. The Add methods fill the lists, then ComputeStreamSize sorts
 * them, reserves sizes and makes the table valid; the stream writers return false before that.
 * WriteValueStream has two routes that must give identical bytes: a lookup of each value in the
 * local sheet, global sheet and built-ins, and a replay of a cached plan that remembers where
 * those bytes live. WritePropertySheetStream writes just what one sheet holds. Stream headers
 * carry positions in the sorted lists, so a reader has to use the same order.
 */
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include <algorithm>
#include <atomic>
#include <cstring>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GpuProgramStreamPlan.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"

namespace
{
// One element of the largest group, a 64-byte matrix. A missing value is read from here as a
// single element of the parameter's own size, so the array may not be smaller than the biggest
// size GroupElementSize returns.
const uint8_t kZeroValue[64] = {};

// Ids outside 0 to 0x3FFFFFFF, among them the -1 of an unnamed parameter, are dropped silently.
// Repeated ids are not filtered, so a name used by two parameters appears twice.
void NoteName(dynamic_array<int32_t>* names, int32_t id)
{
    if (names != nullptr && id >= 0 && id <= 0x3FFFFFFF)
        names->push_back(id);
}

// Element size of a parameter's group.
int GroupElementSize(const ValueParameter& p)
{
    if (p.IsMatrix())
        return 64;
    // Vectors of two to four columns share one 16-byte slot: a three-component vector still takes
    // 16 bytes in the stream.
    return p.columns == 1 ? 4 : 16;
}

// Splits parameters exactly as GroupElementSize does. A sheet value is copied with the parameter's
// element size and no stride of its own, so the two functions have to change together.
int SheetTypeForParam(const ValueParameter& p)
{
    if (p.IsMatrix())
        return kShaderPropMatrix;
    return p.columns == 1 ? kShaderPropFloat : kShaderPropVector;
}

// Rows weigh first, then columns, then the matrix flag. Values added through AddVectorParam have
// one row, so they come before matrices of several rows, with their single-column scalars in
// front.
bool ParamLess(const ValueParameter& a, const ValueParameter& b)
{
    if (a.rows != b.rows)
        return a.rows < b.rows;
    if (a.columns != b.columns)
        return a.columns < b.columns;
    return !a.IsMatrix() && b.IsMatrix();
}

// Sorts one list and counts its groups; returns its stream bytes (64-bit) or -1 when a header cannot
// carry an array size.
int64_t SortAndSizeList(ValueParameterArray& list, int32_t& scalars, int32_t& vectors, int32_t& matrices)
{
    // Stability keeps parameters of equal shape in the order they were added, so the indices
    // written in block headers are reproducible for the same sequence of Add calls.
    std::stable_sort(list.begin(), list.end(), ParamLess);
    scalars = vectors = matrices = 0;
    size_t i = 0;
    while (i < list.size() && list[i].columns == 1 && !list[i].IsMatrix())
        ++i, ++scalars;
    while (i < list.size() && !list[i].IsMatrix())
        ++i, ++vectors;
    matrices = int32_t(list.size() - i);
    // Starts with the 4 bytes of the block terminator. A float, a three-component vector and a
    // matrix array of two give 4 + (4+4) + (4+16) + (4+128) = 164 bytes.
    int64_t size = 4;
    for (const ValueParameter& p : list)
    {
        // The element count sits in the upper 16 bits of a header, and a limit of 0x7FFF keeps the
        // header a non-negative int32.
        if (p.arraySize < 0 || p.arraySize > 0x7FFF)
            return -1;
        size += 4 + int64_t(GroupElementSize(p)) * p.ElementCount();
    }
    return size;
}

// Result of a value search. Null data means not found, and only FindInSheet returns that;
// LookUpValue replaces it with the zero element, so its callers can copy without a check.
struct ValueLocation
{
    const uint8_t* data;
    int32_t count;        // elements available
    int32_t sourceStride; // bytes between elements at the source (0: use the parameter's size)
    int32_t source;
};

// Marks a hit as local whichever sheet was passed. LookUpValue corrects the source itself when the
// hit came from the global sheet.
ValueLocation FindInSheet(const ShaderPropertySheet* sheet, int32_t id, int type)
{
    if (sheet == nullptr)
        return ValueLocation{nullptr, 0, 0, kValueSourceMissing};
    int index = sheet->FindProperty(id, type);
    if (index < 0)
        return ValueLocation{nullptr, 0, 0, kValueSourceMissing};
    return ValueLocation{reinterpret_cast<const uint8_t*>(sheet->GetValuePtr(index)), sheet->GetArraySize(index), 0, kValueSourceLocal};
}

// Finds where a parameter's bytes live now: built-in ids go straight to the built-in arrays, dense
// ids try the local sheet and then the global one, and the rest read zero. BuildPlan repeats these
// same conditions, so a change to the order or the tests here has to be made there too.
ValueLocation LookUpValue(const ValueParameter& p, const ShaderPropertySheet* local, const ShaderPropertySheet* global,
                          const BuiltinShaderValues& builtins)
{
    int32_t id = p.nameID;
    if (id == -1)
        return ValueLocation{kZeroValue, 1, 0, kValueSourceMissing};
    ShaderPropertyIdKind kind = ShaderPropertyIdKindOf(id);
    int32_t index = ShaderPropertyIdIndex(id);
    // The stride of 16 is stated because the parameter may be of another size. A float bound to a
    // built-in vector then takes the first 4 bytes of each 16-byte element.
    if (kind == kPropertyIdBuiltinVector && index < kBuiltinVectorCount)
        return ValueLocation{reinterpret_cast<const uint8_t*>(&builtins.vectors[index]), GetBuiltinVectorCount(index), 16, kValueSourceBuiltin};
    if (kind == kPropertyIdBuiltinMatrix && index < kBuiltinMatrixCount)
        return ValueLocation{reinterpret_cast<const uint8_t*>(builtins.matrices[index].m_Data), GetBuiltinMatrixCount(index), 64,
                             kValueSourceBuiltin};
    if (kind == kPropertyIdDense)
    {
        int type = SheetTypeForParam(p);
        ValueLocation found = FindInSheet(local, id, type);
        // A local hit ends the search even if its array is shorter than the parameter's; the
        // remaining elements become zero and are not filled from the global sheet.
        if (found.data != nullptr)
            return found;
        found = FindInSheet(global, id, type);
        if (found.data != nullptr)
        {
            found.source = kValueSourceGlobal;
            return found;
        }
    }
    return ValueLocation{kZeroValue, 1, 0, kValueSourceMissing};
}

// Moving write position without any bounds check. The caller reserves the whole stream first, and
// must not resize the buffer while a cursor points into it. The memcpy calls make the writes
// independent of alignment.
struct StreamCursor
{
    uint8_t* p;
    void Int(int32_t v)
    {
        std::memcpy(p, &v, 4);
        p += 4;
    }
    void Bytes(const void* data, size_t n)
    {
        std::memcpy(p, data, n);
        p += n;
    }
    void Zero(size_t n)
    {
        std::memset(p, 0, n);
        p += n;
    }
};

// Writes exactly n elements of the parameter's size, however many the source has, because the
// reserved size and all later offsets depend on it. For a float array of 4 fed by one built-in
// vector, it copies 4 bytes and then adds 12 zero bytes.
void WriteElements(StreamCursor& out, const ValueParameter& p, const ValueLocation& value, int n)
{
    const int size = GroupElementSize(p);
    int copied = std::min(n, value.count);
    if (copied < 0)
        copied = 0;
    // Equal strides mean the elements are packed alike at both ends, so one copy does for all.
    // Otherwise each element is cut or zero-padded: a matrix parameter fed by 16-byte vectors gets
    // 16 bytes and 48 zeros per element.
    if (value.sourceStride == 0 || value.sourceStride == size)
        out.Bytes(value.data, size_t(copied) * size);
    else
        for (int e = 0; e < copied; ++e)
        {
            int take = std::min(size, value.sourceStride);
            out.Bytes(value.data + size_t(e) * value.sourceStride, size_t(take));
            if (take < size)
                out.Zero(size_t(size - take));
        }
    out.Zero(size_t(n - copied) * size);
}

void WriteFullValueBlock(StreamCursor& out, uint8_t* streamStart, const ValueParameterArray& list, const ShaderPropertySheet* local,
                         const ShaderPropertySheet* global, const BuiltinShaderValues& builtins, int32_t patchBase, GpuProgramPatchList* patches)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        const ValueParameter& p = list[i];
        int n = p.ElementCount();
        ValueLocation value = LookUpValue(p, local, global, builtins);
        // The record is taken before the header is written, so its offset points at the header and
        // the value begins 4 bytes later. Local values get no record.
        if (patches != nullptr && value.source != kValueSourceLocal)
            patches->values.push_back(
                GpuProgramPatchRecord{int32_t(out.p - streamStart) + patchBase, p.nameID, SheetTypeForParam(p), n, value.source});
        // Two elements for the parameter at position 3 give 0x00020003. ElementCount is at least
        // 1, so the upper half is never zero and a header cannot be mistaken for the terminator
        // 0x0000FFFF.
        out.Int(int32_t((uint32_t(n) << 16) | (uint32_t(i) & 0xFFFF)));
        WriteElements(out, p, value, n);
    }
    out.Int(kStreamTerminator);
}

// Parameters the sheet lacks leave no bytes at all, yet the headers keep the position in the full
// list, so a reader can tell which ones are present.
void WriteSheetValueBlock(StreamCursor& out, const ValueParameterArray& list, const ShaderPropertySheet& sheet)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        const ValueParameter& p = list[i];
        ValueLocation value = FindInSheet(&sheet, p.nameID, SheetTypeForParam(p));
        if (value.data == nullptr)
            continue;
        // Writes no more elements than the sheet has, without zero fill: a sheet array of 3 for a
        // parameter of 8 gives a header with n = 3. A full stream would write 8 elements instead.
        int n = std::min(value.count, p.ElementCount());
        out.Int(int32_t((uint32_t(n) << 16) | (uint32_t(i) & 0xFFFF)));
        WriteElements(out, p, value, n);
    }
    out.Int(kStreamTerminator);
}

// Texture ID of a texture parameter: sheets, then built-in slots, then the dimension's default.
int32_t LookUpTexture(const TextureParameter& t, const ShaderPropertySheet* local, const ShaderPropertySheet* global,
                      const BuiltinShaderValues& builtins, int32_t& source, bool& usedDefault)
{
    const ShaderPropertySheet* sheets[2] = {local, global};
    int32_t builtinID = -1;
    // The first sheet that knows the name decides, even when its record holds no texture. An empty
    // local record therefore hides a texture set in the global sheet, and at most supplies the
    // built-in slot to try next.
    for (int s = 0; s < 2; ++s)
    {
        if (sheets[s] == nullptr)
            continue;
        int offset = sheets[s]->FindTextureOffset(t.nameID);
        if (offset < 0)
            continue;
        const TexturePropertyRecord& record = sheets[s]->GetTextureRecordAt(offset);
        if (record.textureID != 0)
        {
            source = s == 0 ? kValueSourceLocal : kValueSourceGlobal;
            return record.textureID;
        }
        if (ShaderPropertyIdKindOf(record.defaultNameID) == kPropertyIdBuiltinTexture)
            builtinID = record.defaultNameID;
        break;
    }
    // The parameter's own built-in id takes precedence over a default named by a sheet record.
    if (ShaderPropertyIdKindOf(t.nameID) == kPropertyIdBuiltinTexture)
        builtinID = t.nameID;
    if (builtinID != -1)
    {
        int32_t index = ShaderPropertyIdIndex(builtinID);
        // A built-in slot whose texture ID is 0 counts as unset and falls through to the default
        // for the dimension.
        if (index < kBuiltinTextureCount && builtins.textures[index].textureID != 0)
        {
            source = kValueSourceBuiltin;
            return builtins.textures[index].textureID;
        }
    }
    source = kValueSourceMissing;
    // The flag is raised here and never cleared, so one variable can gather the result over a
    // whole texture list. The caller has to start it at false.
    usedDefault = true;
    return GfxDefaultTextureForDimension(t.dimension);
}

// A plan's general copies are mostly a few header or terminator words, the short texture, buffer and
// tail blocks and short arrays: copied inline (overlapping 16-, 8- or 4-byte moves; every size is a
// multiple of 4), with no call that would make the loop around it save and restore registers.
inline void CopyPlanBytes(uint8_t* destination, const uint8_t* source, uint32_t bytes)
{
    if (bytes >= 16)
    {
        // Full blocks stop before the end and one last block is aligned to it. For 20 bytes the
        // loop copies 0 to 15 and the final move 4 to 19; the overlap rewrites equal bytes, and
        // nothing past the count is touched.
        for (uint32_t at = 0; at + 16 < bytes; at += 16)
            std::memcpy(destination + at, source + at, 16);
        std::memcpy(destination + bytes - 16, source + bytes - 16, 16);
    }
    else if (bytes >= 8)
    {
        std::memcpy(destination, source, 8);
        std::memcpy(destination + bytes - 8, source + bytes - 8, 8);
    }
    else if (bytes >= 4)
    {
        std::memcpy(destination, source, 4);
        std::memcpy(destination + bytes - 4, source + bytes - 4, 4);
    }
}

// A plan's texture whose sheet record holds no texture: the built-in slots or the dimension's default.
// Kept out of line so the plan's texture loop stays small.
[[gnu::noinline]] int32_t FallbackTexture(const TextureParameter& t, const ShaderPropertySheet* local, const ShaderPropertySheet* global,
                                          const BuiltinShaderValues& builtins, bool& usedDefault)
{
    // The plan path collects no patch records, so the source is thrown away. The full search is
    // repeated because the default may come from the sheet record that held no texture.
    int32_t source = 0;
    return LookUpTexture(t, local, global, builtins, source, usedDefault);
}

// A buffer that neither sheet has yields 0 with a missing source. BuildPlan relies on this: it
// adds no copy for such a buffer and lets the 0 in the image stand.
int32_t LookUpBuffer(int32_t id, const ShaderPropertySheet* local, const ShaderPropertySheet* global, int32_t& source)
{
    const ShaderPropertySheet* sheets[2] = {local, global};
    for (int s = 0; s < 2; ++s)
    {
        if (sheets[s] == nullptr)
            continue;
        int index = sheets[s]->FindProperty(id, kShaderPropBuffer);
        if (index >= 0)
        {
            source = s == 0 ? kValueSourceLocal : kValueSourceGlobal;
            int32_t value;
            std::memcpy(&value, sheets[s]->GetValuePtr(index), 4);
            return value;
        }
    }
    source = kValueSourceMissing;
    return 0;
}
}  // namespace

namespace
{
// Target for plan textures that no sheet knows. Reading 0 through it sends them to
// FallbackTexture, so the write loop needs no null test.
const int32_t kNoSheetTexture = 0;
// A bare counter that orders no other data, so relaxed access is enough even when tables on
// several threads build plans.
std::atomic<uint64_t> s_PlanBuilds{0};
}  // namespace

uint64_t GpuProgramValueStreamPlanBuilds()
{
    return s_PlanBuilds.load(std::memory_order_relaxed);
}

GpuProgramParamTable::~GpuProgramParamTable()
{
    // Stays null until a ComputeStreamSize call succeeds.
    if (m_Plans != nullptr)
        VELMO_DELETE(m_Plans, kMemShader);
}

GpuProgramParamTable::GpuProgramParamTable()
    : m_Plans(nullptr), m_Loose(kMemDynamicArray), m_ConstantBuffers(kMemDynamicArray), m_Textures(kMemDynamicArray), m_Buffers(kMemDynamicArray),
      m_Records(kMemDynamicArray), m_TailEntries(kMemDynamicArray), m_ScalarCount(0), m_VectorCount(0), m_MatrixCount(0), m_StreamSize(0), m_SheetStreamSize(0),
      m_Valid(false)
{
}

// Adds one value, but first diverts matrices with a per-draw name into their binding slot. The
// constant buffer must already have been added: an index out of range puts the value in the loose
// list. Each call undoes the sort order and sizes, so ComputeStreamSize has to follow the last
// one.
void GpuProgramParamTable::AddValueParam(const char* name, int index, int arraySize, int dataType, int rows, int columns, uint8_t flags,
                                         int cbIndex, dynamic_array<int32_t>* names)
{
    int32_t perDraw = -1;
    if ((flags & kValueParamMatrixFlag) != 0 && FindPerDrawMatrixName(name, perDraw))
    {
        BuiltinMatrixBinding& binding = m_BuiltinMatrices[perDraw];
        binding.location = index;
        binding.rows = int16_t(rows);
        binding.columns = int16_t(columns);
        if (cbIndex >= 0 && size_t(cbIndex) < m_ConstantBuffers.size())
        {
            const ConstantBufferParameter& cb = m_ConstantBuffers[cbIndex];
            // Packs two numbers into one word: a buffer name id of 3 with bind index 2 gives
            // 0x00020003. The unsigned casts keep a negative id from spilling into the upper half.
            binding.constantBufferBinding = int32_t((uint32_t(cb.nameID) & 0xFFFF) | (uint32_t(cb.bindIndex) << 16));
        }
        binding.flag = (flags & kValueParamBuilderFlag) != 0;
        // These two matrices are reached through their binding alone: they get no stream entry and
        // their names are not noted. The other per-draw matrices go on and become ordinary value
        // parameters as well.
        if (perDraw == kPerDrawObjectToWorld || perDraw == kPerDrawWorldToObject)
            return;
    }
    ValueParameter p;
    p.nameID = ShaderPropertyIdForName(name);
    p.index = index;
    p.arraySize = arraySize;
    p.dataType = dataType;
    p.rows = uint8_t(rows);
    p.columns = uint8_t(columns);
    p.flags = flags;
    NoteName(names, p.nameID);
    if (cbIndex >= 0 && size_t(cbIndex) < m_ConstantBuffers.size())
        m_ConstantBuffers[cbIndex].params.push_back(p);
    else
        m_Loose.push_back(p);
}

void GpuProgramParamTable::AddVectorParam(const char* name, int index, int arraySize, int dataType, int columns, int cbIndex,
                                          dynamic_array<int32_t>* names)
{
    // One row and no flags: this is what makes the value sort ahead of the matrices and be stored
    // as a 4- or 16-byte element.
    AddValueParam(name, index, arraySize, dataType, 1, columns, 0, cbIndex, names);
}

void GpuProgramParamTable::AddMatrixParam(const char* name, int index, int arraySize, int dataType, int rows, int columns, int cbIndex,
                                          dynamic_array<int32_t>* names)
{
    AddValueParam(name, index, arraySize, dataType, rows, columns, kValueParamMatrixFlag, cbIndex, names);
}

void GpuProgramParamTable::AddTextureParam(const char* name, int bindIndex, int samplerIndex, int dimension, dynamic_array<int32_t>* names)
{
    TextureParameter t{ShaderPropertyIdForName(name), bindIndex, samplerIndex, dimension};
    NoteName(names, t.nameID);
    m_Textures.push_back(t);
}

void GpuProgramParamTable::AddBufferParam(const char* name, int bindIndex, int value1, int value2, dynamic_array<int32_t>* names)
{
    BufferParameter b{ShaderPropertyIdForName(name), bindIndex, value1, value2};
    NoteName(names, b.nameID);
    m_Buffers.push_back(b);
}

void GpuProgramParamTable::AddSerializedRecord(const char* name, int index, int value, dynamic_array<int32_t>* names)
{
    SerializedParamRecord r{ShaderPropertyIdForName(name), index, value};
    NoteName(names, r.nameID);
    m_Records.push_back(r);
}

// The returned index is what the value builders take as cbIndex. The kind settles which streams
// carry the buffer's values: ordinary ones are in both, instancing ones only in a property-sheet
// stream, engine ones in neither.
int GpuProgramParamTable::AddConstantBuffer(const char* name, int bindIndex, int byteSize, int kind)
{
    ConstantBufferParameter& cb = m_ConstantBuffers.emplace_back();
    cb.nameID = ShaderPropertyIdForName(name);
    cb.bindIndex = bindIndex;
    cb.byteSize = byteSize;
    cb.kind = kind;
    return int(m_ConstantBuffers.size() - 1);
}

bool GpuProgramParamTable::ComputeStreamSize()
{
    // Cleared first, so a table that is refused on a second call does not go on streaming with its
    // earlier sizes.
    m_Valid = false;
    m_StreamSize = 0;
    int64_t total = SortAndSizeList(m_Loose, m_ScalarCount, m_VectorCount, m_MatrixCount);
    bool headersFit = total >= 0;
    // A property-sheet stream also fills the instancing buffers that a full stream leaves bare.
    int64_t sheetExtra = 0;
    for (ConstantBufferParameter& cb : m_ConstantBuffers)
    {
        int64_t size = SortAndSizeList(cb.params, cb.scalarCount, cb.vectorCount, cb.matrixCount);
        if (size < 0)
            headersFit = false;
        // A full stream writes a lone 4-byte terminator for the other kinds. Their lists are
        // sorted and checked all the same, since sheet streams and BuildValueOffsets use them.
        total += cb.kind != kConstantBufferOrdinary ? 4 : size;
        // The terminator is already in the total, so just the remainder of the block is added.
        if (cb.kind == kConstantBufferInstancing)
            sheetExtra += size - 4;
    }
    // An upper bound, not the exact length: each buffer is counted with 20 bytes while the writers
    // emit 8, and they trim the surplus at the end. The last 12 bytes are the texture count, the
    // -1 that closes the buffer block and the tail count.
    total += 20 * int64_t(m_Buffers.size()) + 12 * int64_t(m_Textures.size()) + 8 * int64_t(m_TailEntries.size()) + 12;
    // Sums are kept in 64 bits so that this test sees the true size before it is narrowed. The
    // larger, sheet-stream size is tested, which covers both.
    if (!headersFit || total + sheetExtra > INT32_MAX)
    {
        VELMO_LOG_ERROR_FORMAT("GpuProgram parameter table refused: its value stream would need %lld bytes or an array of more than %d elements",
                               static_cast<long long>(total < 0 ? 0 : total), 0x7FFF);
        return false;
    }
    m_StreamSize = int32_t(total);
    m_SheetStreamSize = int32_t(total + sheetExtra);
    m_Valid = true;
    if (m_Plans == nullptr)
        m_Plans = VELMO_NEW(GpuProgramStreamPlans, kMemShader)();
    // Older plans hold images and offsets for the previous list order and would put values in the
    // wrong places after a new sort.
    m_Plans->Forget();
    return true;
}


namespace
{
// A value copy found while building a plan; atValueStart marks one that begins right after its header.
struct PlanCopy
{
    const uint8_t* source;
    uint32_t destination;
    uint32_t bytes;
    uint32_t header;
    bool atValueStart;
};

// Sorts the plan's value copies into the fixed-size lists (header carried along) and the general one,
// after the image segments the copies leave uncovered; the buffer words (inside those segments) last.
void SortPlanCopies(GpuProgramStreamPlan& plan, const dynamic_array<PlanCopy>& copies, const dynamic_array<GpuProgramPlanFill>& bufferWords)
{
    dynamic_array<std::pair<uint32_t, uint32_t>> covered(kMemShader);
    for (const PlanCopy& copy : copies)
    {
        // Size alone decides, not type: an array of four floats is also 16 bytes and joins the
        // vectors, and an array of four vectors joins the matrices.
        const bool fixedSize = copy.atValueStart && (copy.bytes == 16 || copy.bytes == 64);
        if (fixedSize)
            (copy.bytes == 16 ? plan.vectors : plan.matrices).push_back(GpuProgramPlanValue{copy.source, copy.header, copy.destination});
        // Fixed-size entries write their own header, so their range begins 4 bytes earlier. A lone
        // vector at the start of the stream has its value at 4 and covers 0 to 20, which leaves
        // the image to supply everything from byte 20 on.
        covered.push_back({fixedSize ? copy.destination - 4 : copy.destination, copy.destination + copy.bytes});
    }
    std::sort(covered.begin(), covered.end());
    uint32_t position = 0;
    const uint32_t size = uint32_t(plan.image.size());
    // Walks the sorted ranges and turns each gap into a copy from the image. Together the lists
    // then cover every byte, which WriteFromPlan needs because its output starts uninitialized.
    // The entries point into plan.image, so it must not be resized afterwards.
    for (const std::pair<uint32_t, uint32_t>& range : covered)
    {
        if (range.first > position)
            plan.copies.push_back(GpuProgramPlanFill{plan.image.data() + position, position, range.first - position});
        position = std::max(position, range.second);
    }
    if (size > position)
        plan.copies.push_back(GpuProgramPlanFill{plan.image.data() + position, position, size - position});
    for (const PlanCopy& copy : copies)
        if (!(copy.atValueStart && (copy.bytes == 16 || copy.bytes == 64)))
            plan.copies.push_back(GpuProgramPlanFill{copy.source, copy.destination, copy.bytes});
    // Order matters: these words lie inside image segments, which hold the buffer values from
    // build time. Copied earlier, they would be overwritten with those old values.
    for (const GpuProgramPlanFill& word : bufferWords)
        plan.copies.push_back(word);
}
}  // namespace

// Writes the stream once by lookup, then walks the same lists again to note the address behind
// each changeable value. The position arithmetic has to match WriteLookedUpStream byte for byte.
// What gets no copy, such as missing values and the zero tail of short arrays, stays as the image
// has it.
void GpuProgramParamTable::BuildPlan(GpuProgramStreamPlan& plan, const ShaderPropertySheet* local, const ShaderPropertySheet* global,
                                     const BuiltinShaderValues& builtins) const
{
    // The image is the stream the lookup path writes; the copies mark what a later write must refresh.
    s_PlanBuilds.fetch_add(1, std::memory_order_relaxed);
    plan.image.resize_uninitialized(0);
    plan.copies.resize_uninitialized(0);
    plan.vectors.resize_uninitialized(0);
    plan.matrices.resize_uninitialized(0);
    plan.textures.resize_uninitialized(0);
    // Has to come before SortPlanCopies, which takes the image's size and address for its
    // segments.
    WriteLookedUpStream(local, global, builtins, plan.image, 0, nullptr, nullptr);

    dynamic_array<PlanCopy> copies(kMemShader);
    dynamic_array<GpuProgramPlanFill> bufferWords(kMemShader);
    const ShaderPropertySheet* sheets[2] = {local, global};
    const uint8_t* vectors = reinterpret_cast<const uint8_t*>(builtins.vectors);
    const uint8_t* matrices = reinterpret_cast<const uint8_t*>(builtins.matrices);
    uint32_t position = 0;
    auto addList = [&](const ValueParameterArray& list) {
        for (size_t i = 0; i < list.size(); ++i)
        {
            const ValueParameter& p = list[i];
            const int n = p.ElementCount();
            const int size = GroupElementSize(p);
            const uint32_t header = (uint32_t(n) << 16) | (uint32_t(i) & 0xFFFF);
            position += 4;
            ShaderPropertyIdKind kind = ShaderPropertyIdKindOf(p.nameID);
            int32_t index = ShaderPropertyIdIndex(p.nameID);
            // The same tests as in LookUpValue; an id of -1 is ruled out before its kind counts.
            bool vector = p.nameID != -1 && kind == kPropertyIdBuiltinVector && index < kBuiltinVectorCount;
            bool matrix = p.nameID != -1 && kind == kPropertyIdBuiltinMatrix && index < kBuiltinMatrixCount;
            if (vector || matrix)
            {
                const int stride = vector ? 16 : 64;
                const int count = std::min(n, vector ? GetBuiltinVectorCount(index) : GetBuiltinMatrixCount(index));
                const int take = std::min(size, stride);
                const uint8_t* base = vector ? vectors : matrices;
                // With equal sizes the whole array is one contiguous copy right after its header.
                // Otherwise each element needs its own, marked as not at the value start so that
                // even a 16-byte piece stays in the general list and the header comes from the
                // image.
                if (take == size && stride == size)
                    copies.push_back(PlanCopy{base + index * stride, position, uint32_t(count * size), header, true});
                else
                    for (int e = 0; e < count; ++e)
                        copies.push_back(PlanCopy{base + (index + e) * stride, position + uint32_t(e * size), uint32_t(take), header, false});
            }
            else if (p.nameID != -1 && kind == kPropertyIdDense)
            {
                for (int sheet = 0; sheet < 2; ++sheet)
                {
                    int property = sheets[sheet] != nullptr ? sheets[sheet]->FindProperty(p.nameID, SheetTypeForParam(p)) : -1;
                    if (property < 0)
                        continue;
                    // Limited to what the sheet has: a parameter of 8 floats with 3 in the sheet
                    // refreshes 12 bytes, and the other 20 stay zero from the image.
                    uint32_t bytes = uint32_t(std::min(n, sheets[sheet]->GetArraySize(property)) * size);
                    if (bytes != 0)
                        copies.push_back(PlanCopy{sheets[sheet]->GetValueData() + PropertyDescOffset(sheets[sheet]->GetDescriptor(property)),
                                                  position, bytes, header, true});
                    // Stops at the local sheet when it has the property, as the lookup does; going
                    // on would let the global value overwrite it.
                    break;
                }
            }
            position += uint32_t(n * size);
        }
        position += 4;
    };
    addList(m_Loose);
    for (const ConstantBufferParameter& cb : m_ConstantBuffers)
    {
        if (cb.kind != kConstantBufferOrdinary)
            position += 4;
        else
            addList(cb.params);
    }
    position += 4;
    for (const TextureParameter& t : m_Textures)
    {
        // The texture ID is the third word of a 12-byte entry, hence the 8. The bind and sampler
        // indices in front of it are fixed and come from the image.
        GpuProgramPlanTexture texture{&kNoSheetTexture, position + 8, uint32_t(&t - m_Textures.begin())};
        for (int sheet = 0; sheet < 2; ++sheet)
        {
            int offset = sheets[sheet] != nullptr ? sheets[sheet]->FindTextureOffset(t.nameID) : -1;
            if (offset < 0)
                continue;
            // Keeps the address and not the ID, so a texture replaced in the same record shows up
            // in the next write without a new plan. A record with ID 0 is kept too, since it also
            // hides the global sheet.
            texture.textureID = &sheets[sheet]->GetTextureRecordAt(offset).textureID;
            break;
        }
        plan.textures.push_back(texture);
        position += 12;
    }
    for (const BufferParameter& b : m_Buffers)
    {
        for (int sheet = 0; sheet < 2; ++sheet)
        {
            int index = sheets[sheet] != nullptr ? sheets[sheet]->FindProperty(b.nameID, kShaderPropBuffer) : -1;
            if (index < 0)
                continue;
            // Skips the index word j, which is constant, and refreshes the 4-byte value behind it.
            bufferWords.push_back(GpuProgramPlanFill{sheets[sheet]->GetValueData() + PropertyDescOffset(sheets[sheet]->GetDescriptor(index)), position + 4, 4});
            break;
        }
        position += 8;
    }
    SortPlanCopies(plan, copies, bufferWords);
}

// Inlined into WriteValueStream: the call and the argument spills around it were a good part of a
// write's fixed cost.
[[gnu::always_inline]] inline bool GpuProgramParamTable::WriteFromPlan(const ShaderPropertySheet* local, const ShaderPropertySheet* global, const BuiltinShaderValues& builtins,
                                         dynamic_array<uint8_t>& outBuffer, bool* outUsedDefault) const
{
    GpuProgramStreamPlans& plans = *m_Plans;
    // Plans are changed from const methods and without a lock, so a thread that does not own them
    // must take the lookup path.
    if (!plans.OwnedByThisThread())
        return false;
    // A plan holds raw addresses inside both sheets and the built-ins, so it is chosen by the two
    // layout stamps and the address of the built-ins. Changed values alone need no new plan. An
    // absent sheet is represented by stamp 0.
    const uint64_t localStamp = local != nullptr ? local->GetLayoutStamp() : 0;
    const uint64_t globalStamp = global != nullptr ? global->GetLayoutStamp() : 0;
    const GpuProgramStreamPlan* current = plans.Current(localStamp, globalStamp, &builtins);
    if (current == nullptr)
    {
        bool mustBuild = false;
        GpuProgramStreamPlan& selected = plans.Select(localStamp, globalStamp, &builtins, mustBuild);
        if (mustBuild)
            BuildPlan(selected, local, global, builtins);
        current = &selected;
    }
    const GpuProgramStreamPlan& plan = *current;

    const size_t start = outBuffer.size();
    const size_t size = plan.image.size();
    // The image has the trimmed length, so this is the exact size and no second resize is needed.
    outBuffer.resize_uninitialized(start + size);
    uint8_t* out = outBuffer.data() + start;
    // Runs first because the image segments still contain the texture IDs from build time, which
    // the texture loop below replaces.
    for (const GpuProgramPlanFill& copy : plan.copies)
        CopyPlanBytes(out + copy.destination, copy.source, copy.bytes);
    // Each entry is read whole before the stores, which may alias anything.
    for (const GpuProgramPlanValue& value : plan.vectors)
    {
        const uint8_t* source = value.source;
        uint8_t* destination = out + value.destination;
        const uint32_t header = value.header;
        std::memcpy(destination, source, 16);
        std::memcpy(destination - 4, &header, 4);
    }
    for (const GpuProgramPlanValue& value : plan.matrices)
    {
        const uint8_t* source = value.source;
        uint8_t* destination = out + value.destination;
        const uint32_t header = value.header;
        std::memcpy(destination, source, 64);
        std::memcpy(destination - 4, &header, 4);
    }
    bool usedDefault = false;
    for (const GpuProgramPlanTexture& texture : plan.textures)
    {
        int32_t textureID = *texture.textureID;
        // An ID of 0 covers both an empty sheet record and a name no sheet has. Just these entries
        // pay for a full search, and only they can raise usedDefault.
        if (textureID == 0)
            textureID = FallbackTexture(m_Textures[texture.param], local, global, builtins, usedDefault);
        std::memcpy(out + texture.destination, &textureID, 4);
    }
    if (outUsedDefault != nullptr)
        *outUsedDefault = usedDefault;
    return true;
}

bool GpuProgramParamTable::WriteValueStream(const ShaderPropertySheet* local, const ShaderPropertySheet* global, const BuiltinShaderValues& builtins,
                                            dynamic_array<uint8_t>& outBuffer, int32_t patchBase, GpuProgramPatchList* patches,
                                            bool* outUsedDefault) const
{
    if (!m_Valid)
        return false;
    // Replaying a plan yields no patch records, so a caller that wants them gets the lookup path.
    // Without a list patchBase has no effect, which is why the plan path does not take it.
    if (patches == nullptr && m_Plans != nullptr && WriteFromPlan(local, global, builtins, outBuffer, outUsedDefault))
        return true;
    WriteLookedUpStream(local, global, builtins, outBuffer, patchBase, patches, outUsedDefault);
    return true;
}

// Reference version of the stream: it serves calls with a patch list and threads without the
// plans, and supplies the image for each plan. It assumes a valid table, because m_StreamSize is
// all that bounds the writes.
void GpuProgramParamTable::WriteLookedUpStream(const ShaderPropertySheet* local, const ShaderPropertySheet* global, const BuiltinShaderValues& builtins,
                                               dynamic_array<uint8_t>& outBuffer, int32_t patchBase, GpuProgramPatchList* patches,
                                               bool* outUsedDefault) const
{
    const size_t start = outBuffer.size();
    outBuffer.resize_uninitialized(start + size_t(m_StreamSize));
    uint8_t* streamStart = outBuffer.data() + start;
    StreamCursor out{streamStart};
    WriteFullValueBlock(out, streamStart, m_Loose, local, global, builtins, patchBase, patches);
    for (const ConstantBufferParameter& cb : m_ConstantBuffers)
    {
        if (cb.kind != kConstantBufferOrdinary)
            out.Int(kStreamTerminator);
        else
            WriteFullValueBlock(out, streamStart, cb.params, local, global, builtins, patchBase, patches);
    }
    bool usedDefault = false;
    out.Int(int32_t(m_Textures.size()));
    for (const TextureParameter& t : m_Textures)
    {
        int32_t source = 0;
        int32_t position = int32_t(out.p - streamStart);
        int32_t textureID = LookUpTexture(t, local, global, builtins, source, usedDefault);
        // The offset is that of the entry's bind index; the texture ID to refresh lies 8 bytes
        // further on. The dimension is recorded so that a default can be picked again.
        if (patches != nullptr && source != kValueSourceLocal)
            patches->textures.push_back(GpuProgramPatchRecord{position + patchBase, t.nameID, t.dimension, 1, source});
        out.Int(t.bindIndex);
        out.Int(t.samplerIndex);
        out.Int(textureID);
    }
    for (size_t j = 0; j < m_Buffers.size(); ++j)
    {
        int32_t source = 0;
        int32_t position = int32_t(out.p - streamStart);
        int32_t value = LookUpBuffer(m_Buffers[j].nameID, local, global, source);
        // This offset points at the index word j, so the buffer value is 4 bytes after it.
        if (patches != nullptr && source != kValueSourceLocal)
            patches->buffers.push_back(GpuProgramPatchRecord{position + patchBase, m_Buffers[j].nameID, int32_t(j), 1, source});
        out.Int(int32_t(j));
        out.Int(value);
    }
    out.Int(-1);
    out.Int(int32_t(m_TailEntries.size()));
    if (!m_TailEntries.empty())
        out.Bytes(m_TailEntries.data(), 8 * m_TailEntries.size());
    // Cuts off the surplus of the reserve: with two buffers 40 bytes were set aside and 16
    // written.
    outBuffer.resize_uninitialized(start + size_t(out.p - streamStart));
    if (outUsedDefault != nullptr)
        *outUsedDefault = usedDefault;
}

// Appends a sparse stream in the same block layout, without global or built-in values. It never
// uses a plan and needs the larger reserve because instancing buffers are filled here.
bool GpuProgramParamTable::WritePropertySheetStream(const ShaderPropertySheet& sheet, dynamic_array<uint8_t>& outBuffer) const
{
    if (!m_Valid)
        return false;
    const size_t start = outBuffer.size();
    outBuffer.resize_uninitialized(start + size_t(m_SheetStreamSize));
    uint8_t* streamStart = outBuffer.data() + start;
    StreamCursor out{streamStart};
    WriteSheetValueBlock(out, m_Loose, sheet);
    for (const ConstantBufferParameter& cb : m_ConstantBuffers)
    {
        if (cb.kind == kConstantBufferEngine)
            out.Int(kStreamTerminator);
        else
            WriteSheetValueBlock(out, cb.params, sheet);
    }
    // The number of textures is known only after the loop, so a placeholder is written and
    // overwritten later. The pointer stays good because the buffer is not resized in between.
    uint8_t* countPosition = out.p;
    out.Int(0);
    int32_t textures = 0;
    for (const TextureParameter& t : m_Textures)
    {
        int offset = sheet.FindTextureOffset(t.nameID);
        if (offset < 0)
            continue;
        const TexturePropertyRecord& record = sheet.GetTextureRecordAt(offset);
        out.Int(t.bindIndex);
        out.Int(t.samplerIndex);
        // An empty record goes directly to the default for the dimension; the built-in slots that
        // a full stream would try are not consulted.
        out.Int(record.textureID != 0 ? record.textureID : GfxDefaultTextureForDimension(t.dimension));
        ++textures;
    }
    std::memcpy(countPosition, &textures, 4);
    for (size_t j = 0; j < m_Buffers.size(); ++j)
    {
        int index = sheet.FindProperty(m_Buffers[j].nameID, kShaderPropBuffer);
        if (index < 0)
            continue;
        int32_t value;
        std::memcpy(&value, sheet.GetValuePtr(index), 4);
        // Absent buffers are skipped, but j remains the position in the full list, so a gap does
        // not renumber the ones that follow.
        out.Int(int32_t(j));
        out.Int(value);
    }
    out.Int(-1);
    // An empty tail block: the table's tail entries go into full streams only.
    out.Int(0);
    outBuffer.resize_uninitialized(start + size_t(out.p - streamStart));
    return true;
}

// Run it after ComputeStreamSize: offsets are stored in list order, and a later sort would assign
// them to other parameters.
void BuildValueOffsets(GpuProgramValueOffsets& out, const GpuProgramParamTable& table)
{
    out.offsets.resize_uninitialized(0);
    int64_t running = 0;
    auto add = [&](const ValueParameterArray& list) {
        for (const ValueParameter& p : list)
        {
            out.offsets.push_back(int32_t(running));
            // Counted in packed floats, not stream bytes: a three-component vector array of 2
            // advances by 1 * 3 * 2 = 6, although it takes 32 bytes of elements in the stream.
            running += int64_t(p.rows) * p.columns * p.ElementCount();
        }
    };
    add(table.GetLooseParams());
    for (const ConstantBufferParameter& cb : table.GetConstantBuffers())
        add(cb.params);
    // Built from its bits so that the exact pattern is fixed. A NaN compares unequal to every
    // float, itself included.
    uint32_t nanBits = 0x7FC00000u;
    float nan;
    std::memcpy(&nan, &nanBits, 4);
    out.cache.resize_initialized(size_t(running), nan);
}

bool IsArrayParameterName(const char* name, int length, int arraySize, bool* outEndsWithIndex)
{
    // The length is compared first so that the memcmp stays inside the name, which need not be
    // null-terminated. "a[0]" passes, while a bare "[0]" is too short.
    bool endsWithIndex = length >= 4 && std::memcmp(name + length - 3, "[0]", 3) == 0;
    // Reports the suffix alone: a name without it and with arraySize 4 gives false here, although
    // the function returns true.
    if (outEndsWithIndex != nullptr)
        *outEndsWithIndex = endsWithIndex;
    return endsWithIndex || arraySize > 1;
}

// Expects the position of the texture count, just past the last value block. Entries are handed
// over in place, so GfxTextureBinding has to match the 12-byte layout of bind index, sampler index
// and texture ID.
const uint8_t* ApplyTextureBlock(const uint8_t* block, GfxDevice& device, int stage)
{
    int32_t count;
    std::memcpy(&count, block, 4);
    block += 4;
    if (count > 0)
        device.SetTextures(stage, count, reinterpret_cast<const GfxTextureBinding*>(block));
    // A count of 2 moves on by 4 + 24 = 28 bytes in all. Zero or a negative count skips just the
    // count word.
    return block + 12 * size_t(count > 0 ? count : 0);
}

// Starts at the tail count, after the -1 that ends the buffer block. The 8-byte entries are passed
// on as raw bytes, and with a count of 0, as in a property-sheet stream, the device is not called.
const uint8_t* ApplyTailBlock(const uint8_t* block, GfxDevice& device, int stage)
{
    int32_t count;
    std::memcpy(&count, block, 4);
    block += 4;
    if (count > 0)
        device.SetExtraBindings(stage, count, block);
    return block + 8 * size_t(count > 0 ? count : 0);
}
