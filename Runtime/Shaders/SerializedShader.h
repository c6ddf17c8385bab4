// SerializedShader: the stored parsed form of a shader (properties, subshaders, passes, render states
// and, per compiled variant, how its program binds inputs), with one transfer routine per record.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/Shaders/SerializedShaderTransferHelpers.h"

// Pass kinds of SerializedPass::m_Type.
enum SerializedPassType
{
    // SerializedPass::m_Type is a plain int32_t, so renumbering these would change what passes
    // already stored mean.
    kPassTypeNormal = 0,
    kPassTypeUse = 1,
    kPassTypeGrab = 2,
};

// Shader property kinds of SerializedProperty::m_Type.
enum SerializedPropertyType
{
    // SerializedProperty::m_Type starts at 0, so a property whose type was never set counts as a
    // colour.
    kSerializedPropColor = 0,
    kSerializedPropVector = 1,
    kSerializedPropFloat = 2,
    kSerializedPropRange = 3,
    kSerializedPropTexture = 4,
};

enum { kSerializedPropFlagColorLike = 0x20 };
// All bits set marks a sub-program without a blob index, which leaves 0 free as a real index. The
// value has the same unsigned form as m_BlobIndex, so the two compare directly.
enum { kSubProgramNoBlob = 0xFFFFFFFFu };

struct SerializedTextureProperty
{
    core::string m_DefaultName;
    int32_t m_TexDim = 2;
    static const char* GetTypeString() { return "SerializedTextureProperty"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer);
};

// One shape serves all property kinds: m_DefValue and m_DefTexture are both present whatever
// m_Type says. Nothing here keeps them in step with the type, so code that changes m_Type has to
// see to the defaults too.
struct SerializedProperty
{
    core::string m_Name;
    core::string m_Description;
    dynamic_array<core::string> m_Attributes{kMemShader};
    int32_t m_Type = 0;
    uint32_t m_Flags = 0;
    float m_DefValue[4] = {0, 0, 0, 0};
    SerializedTextureProperty m_DefTexture;
    static const char* GetTypeString() { return "SerializedProperty"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer);
};

struct SerializedProperties
{
    dynamic_array<SerializedProperty> m_Props{kMemShader};
    static const char* GetTypeString() { return "SerializedProperties"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer);
};

// A render-state value: the constant `val`, or (name != -1) the value of that property at run time.
struct SerializedShaderFloatValue
{
    float val = 0.0f;
    // PropertyIdFromStoredName returns the same -1 for its "<noninit>" marker, so such a name
    // leaves val in force.
    int32_t name = -1;
    // Declaring the float constructor removes the implicit default one, which plain members such
    // as x, y, z and w need.
    SerializedShaderFloatValue() {}
    // Being explicit, it stops a bare float from turning into a value record: srcBlend{1.0f}
    // compiles, srcBlend = 1.0f does not.
    explicit SerializedShaderFloatValue(float v) : val(v) {}
    static const char* GetTypeString() { return "SerializedShaderFloatValue"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer);
};

struct SerializedShaderVectorValue
{
    // Each component can name a property of its own, apart from the name of the whole vector
    // below. A vector is wholly constant only when all five names are -1.
    SerializedShaderFloatValue x, y, z, w;
    int32_t name = -1;
    static const char* GetTypeString() { return "SerializedShaderVectorValue"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer);
};

struct SerializedShaderRTBlendState
{
    // These defaults differ from the 0 that a default-made value holds, so they must be given
    // here. Even whole-number settings and masks are kept as floats, since they share the type
    // that can refer to a property.
    SerializedShaderFloatValue srcBlend{1.0f}, destBlend{0.0f}, srcBlendAlpha{1.0f}, destBlendAlpha{0.0f};
    // The default mask 15 is 1111 in binary, so the four low bits start set; a plain default of 0
    // would start with none.
    SerializedShaderFloatValue blendOp{0.0f}, blendOpAlpha{0.0f}, colMask{15.0f};
    static const char* GetTypeString() { return "SerializedShaderRTBlendState"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer);
};

struct SerializedStencilOp
{
    // With no initialisers given, all four start as the constant 0 with no property name.
    SerializedShaderFloatValue pass, fail, zFail, comp;
    static const char* GetTypeString() { return "SerializedStencilOp"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer);
};

// Wraps the map so that it has a type string and a Transfer of its own, like the other records;
// the work is left to TransferTagMapField.
struct SerializedTagMap
{
    ShaderTagMap tags;
    static const char* GetTypeString() { return "SerializedTagMap"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer) { TransferTagMapField(transfer, "tags", tags); }
};

struct SerializedShaderState
{
    core::string m_Name;
    // The array has eight entries whether or not rtSeparateBlend is set, so its length says
    // nothing about how many are in use.
    SerializedShaderRTBlendState rtBlend[8];
    bool rtSeparateBlend = false;
    SerializedShaderFloatValue zTest, zWrite, culling, offsetFactor, offsetUnits, alphaToMask;
    SerializedStencilOp stencilOp, stencilOpFront, stencilOpBack;
    SerializedShaderFloatValue stencilReadMask, stencilWriteMask, stencilRef;
    SerializedShaderFloatValue fogStart, fogEnd, fogDensity;
    SerializedShaderVectorValue fogColor;
    // Unlike the fog values above, this is a plain number with no property name, so it cannot be
    // driven by a property at run time. The same holds for gpuProgramID, m_LOD and lighting.
    int32_t fogMode = 0;
    int32_t gpuProgramID = 0;
    // SerializedPass has an m_Tags and an m_Name of its own beside this state. Nothing here copies
    // one to the other, so a change to one does not show in the other.
    SerializedTagMap m_Tags;
    int32_t m_LOD = 0;
    bool lighting = false;
    static const char* GetTypeString() { return "SerializedShaderState"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer);
};

struct ShaderBindChannel
{
    // AddBinding fills this record by position as {source, target}. Both are int32_t, so swapping
    // the two declarations would still compile and would silently exchange their meaning.
    int32_t source = 0;
    int32_t target = 0;
    static const char* GetTypeString() { return "ShaderBindChannel"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer)
    {
        // Both values are int32_t in memory but are transferred as signed 8-bit numbers, so only
        // -128 to 127 survive. The ranges in IsValidBinding, up to 7 and 27, fit well within that.
        TransferAsSInt8(transfer, "source", source);
        TransferAsSInt8(transfer, "target", target);
    }
};

struct ParserBindChannels
{
    // Holds at most one entry per target as long as it is filled through AddBinding; code that
    // pushes entries directly has to keep that rule and update m_SourceMap itself.
    dynamic_array<ShaderBindChannel> m_Channels{kMemShader};
    // Bit n stands for source n. Source 31 sets the sign bit and makes the number negative, so
    // test bits with & and not with a comparison against 0.
    int32_t m_SourceMap = 0;
    // Target -1 stores nothing; an existing target takes the new source, else the pair is appended.
    void AddBinding(int32_t source, int32_t target);
    // Stricter than AddBinding, which does not call it: (7, 27) passes and (8, 0) fails, yet
    // AddBinding accepts source 8 and sets its bit. Callers that need these limits must check
    // first.
    static bool IsValidBinding(int32_t source, int32_t target) { return source >= 0 && source < 8 && target >= 0 && target < 28; }
    static const char* GetTypeString() { return "ParserBindChannels"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer);
};

// Records of one variant's inputs; each also holds its name (resolved from the pass's name table).
struct SerializedVectorParameter
{
    core::string name;
    // m_NameIndex points into the name table of the owning pass. Records made by the Add methods
    // keep -1 until BuildNameIndices numbers them; after reading, the index is what
    // ResolveNameIndices turns back into a name.
    int32_t m_NameIndex = -1, m_Index = 0, m_ArraySize = 0, m_Type = 0, m_Dim = 0;
    // The type string lacks the prefix of the C++ name, so renaming the struct does not call for a
    // change here.
    static const char* GetTypeString() { return "VectorParameter"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer);
};

struct SerializedMatrixParameter
{
    core::string name;
    // AddMatrixParam keeps only the low byte of the row count, so values outside 0 to 255 wrap.
    int32_t m_NameIndex = -1, m_Index = 0, m_ArraySize = 0, m_Type = 0, m_RowCount = 0;
    static const char* GetTypeString() { return "MatrixParameter"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer);
};

struct SerializedTextureParameter
{
    core::string name;
    int32_t m_NameIndex = -1, m_Index = 0, m_SamplerIndex = 0, m_Dim = 0;
    static const char* GetTypeString() { return "TextureParameter"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer);
};

// Serves two separate lists of a sub-program, m_BufferParams and m_ConstantBufferBindings; only
// the list a record sits in tells which kind it is.
struct SerializedBufferBinding
{
    core::string name;
    int32_t m_NameIndex = -1, m_Index = 0;
    static const char* GetTypeString() { return "BufferBinding"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer)
    {
        // The name itself is not transferred, only its index. BuildNameIndices must therefore run
        // before writing, and ResolveNameIndices after reading, or the record loses its name.
        TransferField(transfer, "m_NameIndex", m_NameIndex);
        TransferField(transfer, "m_Index", m_Index);
    }
};

struct SerializedConstantBuffer
{
    core::string name;
    int32_t m_NameIndex = -1;
    // Declared ahead of the vectors, but VisitNamedRecords visits the vectors first, and that
    // order is the one that decides name numbering.
    dynamic_array<SerializedMatrixParameter> m_MatrixParams{kMemShader};
    dynamic_array<SerializedVectorParameter> m_VectorParams{kMemShader};
    int32_t m_Size = 0;
    static const char* GetTypeString() { return "ConstantBuffer"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer);
};

struct SerializedUAVParameter
{
    core::string name;
    int32_t m_NameIndex = -1, m_Index = 0, m_OriginalIndex = 0;
    static const char* GetTypeString() { return "UAVParameter"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferField(transfer, "m_NameIndex", m_NameIndex);
        TransferField(transfer, "m_Index", m_Index);
        TransferField(transfer, "m_OriginalIndex", m_OriginalIndex);
    }
};

// Has no name and no name index, so VisitNamedRecords passes it by. AddSampler fills it by
// position, so the order of the two fields matters.
struct SerializedSamplerParameter
{
    uint32_t sampler = 0;
    int32_t bindPoint = 0;
    static const char* GetTypeString() { return "SamplerParameter"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferField(transfer, "sampler", sampler);
        TransferField(transfer, "bindPoint", bindPoint);
    }
};

struct SerializedSubProgram
{
    uint32_t m_BlobIndex = kSubProgramNoBlob;
    ParserBindChannels m_Channels;
    // These are positions in the pass's name table, not global keyword numbers. They mean nothing
    // without that table, whereas m_Keywords uses the global numbers from ShaderKeywordNames.
    dynamic_array<uint16_t> m_KeywordIndices{kMemShader};
    int32_t m_ShaderHardwareTier = 3;
    int32_t m_GpuProgramType = 0;
    dynamic_array<SerializedVectorParameter> m_VectorParams{kMemShader};
    dynamic_array<SerializedMatrixParameter> m_MatrixParams{kMemShader};
    dynamic_array<SerializedTextureParameter> m_TextureParams{kMemShader};
    dynamic_array<SerializedBufferBinding> m_BufferParams{kMemShader};
    dynamic_array<SerializedConstantBuffer> m_ConstantBuffers{kMemShader};
    dynamic_array<SerializedBufferBinding> m_ConstantBufferBindings{kMemShader};
    dynamic_array<SerializedUAVParameter> m_UAVParams{kMemShader};
    dynamic_array<SerializedSamplerParameter> m_Samplers{kMemShader};
    // Held in memory only: the keywords (from m_KeywordIndices) and, for a record parsed from a blob
    // entry, the program's code.
    ShaderKeywordSet m_Keywords;
    dynamic_array<uint8_t> m_ProgramCode{kMemShader};

    SerializedSubProgram();

    // Each Add method only appends and never looks for an existing record, so calling one twice
    // with the same name leaves two records.
    void AddConstantBuffer(const char* name, int32_t size);
    void AddConstantBufferBinding(const char* name, int32_t index);
    void AddBufferBinding(const char* name, int32_t index);
    // To the last constant buffer added, or the record's own lists while none exists.
    void AddVectorParam(const char* name, int32_t index, int32_t arraySize, int32_t type, int32_t dimension);
    void AddMatrixParam(const char* name, int32_t index, int32_t arraySize, int32_t type, int32_t rowCount);
    // The texture and its sampler are bound by separate indices, both stored as given.
    void AddTextureParam(const char* name, int32_t index, int32_t samplerIndex, int32_t dimension);
    void AddUAVParam(const char* name, int32_t index, int32_t originalIndex);
    void AddSampler(uint32_t sampler, int32_t bindPoint);

    static const char* GetTypeString() { return "SerializedSubProgram"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer);
};

struct SerializedProgram
{
    // Holds the variants of one program kind. Their name and keyword indices refer to the table of
    // the pass that owns this program.
    dynamic_array<SerializedSubProgram> m_SubPrograms{kMemShader};
    static const char* GetTypeString() { return "SerializedProgram"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer);
};

// Pairs a name, first, with the index that stands for it, second. The index is not the entry's
// position, because the table is sorted by name while indices follow the order of first use.
struct StoredNameIndex
{
    core::string first;
    int32_t second = 0;
    static const char* GetTypeString() { return "pair"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferField(transfer, "first", first);
        TransferField(transfer, "second", second);
    }
};

// Program kinds of a pass: bit n of m_ProgramMask.
enum { kSerializedProgramKindCount = 6 };

// Owns the name table that its sub-programs' indices refer to. In memory the names and keyword
// sets are what counts; in stored form the indices are. Editing names therefore makes the table
// stale until BuildNameIndices runs again, and freshly read indices stay without names until
// ResolveNameIndices has run.
struct SerializedPass
{
    // The pass's name table, sorted by name.
    dynamic_array<StoredNameIndex> m_NameIndices{kMemShader};
    int32_t m_Type = kPassTypeNormal;
    SerializedShaderState m_State;
    // Vertex and fragment programs together give 2 | 4 = 6. Set the bit whenever programs[n] is
    // filled: both name methods skip kinds without one, leaving their names or indices as they
    // were.
    uint32_t m_ProgramMask = 0;
    // Indexed by program kind: 1 vertex, 2 fragment, 3 geometry, 4 hull, 5 domain (0 unused).
    SerializedProgram programs[kSerializedProgramKindCount];
    // Neither name method derives this flag from the keywords, so whoever adds variants has to set
    // it.
    bool m_HasInstancingVariant = false;
    core::string m_UseName;
    core::string m_Name;
    core::string m_TextureName;
    SerializedTagMap m_Tags;

    // After reading: names of parameter records and keyword sets from m_NameIndices.
    void ResolveNameIndices();
    // Before writing: m_NameIndices rebuilt from the held names in first-met order.
    void BuildNameIndices();

    static const char* GetTypeString() { return "SerializedPass"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer);
};

struct SerializedSubShader
{
    // Every pass has its own name table, so a sub-program moved to another pass needs that pass's
    // BuildNameIndices before its indices are right.
    dynamic_array<SerializedPass> m_Passes{kMemShader};
    SerializedTagMap m_Tags;
    int32_t m_LOD = 0;
    static const char* GetTypeString() { return "SerializedSubShader"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer);
};

struct SerializedShaderDependency
{
    core::string from;
    core::string to;
    static const char* GetTypeString() { return "SerializedShaderDependency"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer)
    {
        TransferField(transfer, "from", from);
        TransferField(transfer, "to", to);
    }
};

// Root of the stored tree: subshaders hold passes, passes hold one program per kind, and programs
// hold the compiled variants. All levels are held by value, with no links back to the parent, so
// code working on a variant must be handed its pass to make sense of the indices.
struct SerializedShader
{
    SerializedProperties m_PropInfo;
    dynamic_array<SerializedSubShader> m_SubShaders{kMemShader};
    core::string m_Name;
    core::string m_CustomEditorName;
    // Kept as text and not as an object reference, so a shader has to be looked up by this name
    // before use.
    core::string m_FallbackName;
    dynamic_array<SerializedShaderDependency> m_Dependencies{kMemShader};
    bool m_DisableNoSubshadersMessage = false;
    static const char* GetTypeString() { return "SerializedShader"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TF>
    void Transfer(TF& transfer);
};

#include "Runtime/Shaders/SerializedShaderTransfer.inl"
