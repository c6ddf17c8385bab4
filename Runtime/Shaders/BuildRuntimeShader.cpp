// Building the runtime form from the stored parsed form: default properties, subshaders, passes with
// their states and programs, variants from the compiled-program blob.
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/ShaderData/ShaderTagNames.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderBlob.h"
#include "Runtime/Shaders/ShaderBuild.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderProgram.h"

namespace
{
// Without a device the answer is kRendererNone, which lets a shader be built with no device and
// keeps BuildSubProgram quiet about blob data it cannot find.
int CurrentRenderer()
{
    return HasGfxDevice() ? GetGfxDevice().GetRenderer() : int(kRendererNone);
}

bool CheckShaderVariantCreatable(int32_t programType)
{
    return !IsProgramTypeSkipped(programType);
}

// The programs one shader's build made and the ones it skipped because the device's table stores no program for them
// (the content builder's entry of no type, for a variant the device's shading language cannot express).
struct ProgramTally
{
    // Both counts cover only variants read from a blob entry. A variant built straight from its
    // stored record adds to neither.
    int built = 0;
    int leftOut = 0;
};
// Lets BuildSubProgram report to the BuildRuntimeShader call several levels above it without
// passing a tally through every function between. Each thread has its own pointer, and it is null
// outside a build, so it is tested before use.
thread_local ProgramTally* t_ProgramTally = nullptr;

const char* ShaderNameOf(const Shader* shader)
{
    return shader != nullptr ? shader->GetObjectName() : "<unknown shader>";
}

// A name of -1 marks a literal; any other name is the id of the property that supplies the value,
// and the stored number is dropped. So name -1 with 5 becomes the constant 5, while name 37 with 5
// becomes property 37 with value 0.
StateValue ConvertValue(const SerializedShaderFloatValue& value)
{
    StateValue converted;
    converted.property = value.name;
    converted.value = value.name == -1 ? value.val : 0.0f;
    return converted;
}

void ConvertStencilOp(const SerializedStencilOp& op, StateValue (&out)[4])
{
    out[kStencilComp] = ConvertValue(op.comp);
    out[kStencilPass] = ConvertValue(op.pass);
    out[kStencilFail] = ConvertValue(op.fail);
    out[kStencilZFail] = ConvertValue(op.zFail);
}

// Has is asked first, so a missing tag is answered with false without relying on what Find returns
// for it.
bool IsShadowCasterTag(const ShaderTagMap& tags)
{
    const ShaderBuiltinTagIds& ids = ShaderTagNames::BuiltinTags();
    return tags.Has(ids.lightMode) && tags.Find(ids.lightMode) == ids.shadowCaster;
}

// Copies the stored state field by field, each either a literal or a property reference, and then
// prepares the state set from the result. Changes to the state have to come before that last call
// to be part of the prepared set.
void BuildShaderState(ShaderPass& pass, const SerializedShaderState& serialized)
{
    ShaderState& state = pass.state;
    state.rtSeparateBlend = serialized.rtSeparateBlend;
    // Without separate blending only target 0 is filled in, and the other seven keep the values
    // they were constructed with.
    const int targets = serialized.rtSeparateBlend ? 8 : 1;
    for (int t = 0; t < targets; ++t)
    {
        const SerializedShaderRTBlendState& blend = serialized.rtBlend[t];
        state.rtBlend[t][kSrcBlend] = ConvertValue(blend.srcBlend);
        state.rtBlend[t][kDestBlend] = ConvertValue(blend.destBlend);
        state.rtBlend[t][kSrcBlendAlpha] = ConvertValue(blend.srcBlendAlpha);
        state.rtBlend[t][kDestBlendAlpha] = ConvertValue(blend.destBlendAlpha);
        state.rtBlend[t][kBlendOp] = ConvertValue(blend.blendOp);
        state.rtBlend[t][kBlendOpAlpha] = ConvertValue(blend.blendOpAlpha);
        state.rtBlend[t][kColMask] = ConvertValue(blend.colMask);
    }
    state.culling = ConvertValue(serialized.culling);
    state.offsetUnits = ConvertValue(serialized.offsetUnits);
    state.offsetFactor = ConvertValue(serialized.offsetFactor);
    state.alphaToMask = ConvertValue(serialized.alphaToMask);
    state.zTest = ConvertValue(serialized.zTest);
    state.zWrite = ConvertValue(serialized.zWrite);
    state.stencilRef = ConvertValue(serialized.stencilRef);
    state.stencilReadMask = ConvertValue(serialized.stencilReadMask);
    state.stencilWriteMask = ConvertValue(serialized.stencilWriteMask);
    ConvertStencilOp(serialized.stencilOp, state.stencilOp);
    ConvertStencilOp(serialized.stencilOpFront, state.stencilOpFront);
    ConvertStencilOp(serialized.stencilOpBack, state.stencilOpBack);
    // The stencil reference is not a program parameter, so no variant would list its property. It
    // is added here to keep the pass's property list complete for it.
    if (state.stencilRef.property != -1 && ShaderPropertyIdKindOf(state.stencilRef.property) == kPropertyIdDense)
        InsertSortedUnique(pass.programProperties, state.stencilRef.property);
    // Shadow casters take their depth offsets from the caster settings, not from the default (1, 1).
    if (state.offsetFactor.property == -1 && state.offsetUnits.property == -1 && state.offsetFactor.value == 1.0f &&
        state.offsetUnits.value == 1.0f && IsShadowCasterTag(serialized.m_Tags.tags))
    {
        // Only two literals of exactly 1 are cleared. A shadow caster with factor 1 and units 2,
        // or with either one taken from a property, keeps what was stored.
        state.offsetFactor.value = 0.0f;
        state.offsetUnits.value = 0.0f;
    }
    // The set under 0 is prepared with no material sheet. The global properties are passed only if
    // the pass state exists already, since a shader may be built before it does.
    state.PrepareStateSet(0, nullptr, gPassShaderState != nullptr ? gPassShaderState->m_GlobalProperties : nullptr);
}

// Adds one group of parameters to the table. A cbIndex of -1 stands for parameters outside any
// constant buffer; otherwise it is the index AddConstantBuffer returned. The property ids are
// gathered in used, and matrices are entered with their stored row count and four columns.
void AddRecordParameters(GpuProgramParamTable& table, const dynamic_array<SerializedVectorParameter>& vectors,
                         const dynamic_array<SerializedMatrixParameter>& matrices, int cbIndex, dynamic_array<int32_t>* used)
{
    for (const SerializedVectorParameter& p : vectors)
        table.AddVectorParam(p.name.c_str(), p.m_Index, p.m_ArraySize, p.m_Type, p.m_Dim, cbIndex, used);
    for (const SerializedMatrixParameter& p : matrices)
        table.AddMatrixParam(p.name.c_str(), p.m_Index, p.m_ArraySize, p.m_Type, p.m_RowCount, 4, cbIndex, used);
}

// Turns one record into a variant the caller owns, or returns null if the device cannot take it.
// The parameter table is filled first and then measured against the device's limits, so a refusal
// after that point has to delete the variant.
SubProgram* BuildSubProgramFromRecord(const SerializedSubProgram& record, dynamic_array<int32_t>& passProperties, Shader* owner)
{
    if (!CheckShaderVariantCreatable(record.m_GpuProgramType))
        return nullptr;
    const GraphicsCaps& caps = GraphicsCapsInstance();
    // The channels are checked before anything is allocated, so a bad binding can return without
    // cleaning up. A source of -1 marks an unused channel and is passed over.
    for (const ShaderBindChannel& channel : record.m_Channels.m_Channels)
    {
        if (channel.source != -1 && !ParserBindChannels::IsValidBinding(channel.source, channel.target))
        {
            const core::string message = FormatString("Invalid channel binding (%d to %d)", channel.source, channel.target);
            ReportLogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeWarning);
            // The message is also kept in the shader's own error list, under the platform of the
            // current renderer.
            if (owner != nullptr)
                AddShaderError(owner->GetErrorsForWrite(), message.c_str(), int32_t(ShaderCompilerPlatformForRenderer(CurrentRenderer())), false);
            return nullptr;
        }
    }
    SubProgram* sub = VELMO_NEW(SubProgram, kMemShader)(ShaderNameOf(owner), record.m_GpuProgramType, record.m_ProgramCode.data(),
                                                         record.m_ProgramCode.size(), &passProperties, record.m_Keywords);
    // Targets 12 to 27 are stored as inputs 0 to 15, so a channel with target 14 is kept as input
    // 2. Channels with other targets leave no entry.
    for (const ShaderBindChannel& channel : record.m_Channels.m_Channels)
        if (channel.source != -1 && channel.target >= 12 && channel.target <= 27)
            sub->channelInputs[channel.source] = channel.target - 12;
    // An empty source map becomes mask 1, with just the lowest bit set, so a variant without
    // channel data still has a channel in its mask.
    sub->channelMask = record.m_Channels.m_SourceMap != 0 ? uint32_t(record.m_Channels.m_SourceMap) : 1u;
    GpuProgramParamTable& table = sub->parameters;
    dynamic_array<int32_t> used(kMemTempAlloc);
    AddRecordParameters(table, record.m_VectorParams, record.m_MatrixParams, -1, &used);
    for (size_t i = 0; i < record.m_ConstantBuffers.size(); ++i)
    {
        const SerializedConstantBuffer& buffer = record.m_ConstantBuffers[i];
        // Stays -1 if no binding carries the buffer's name. If several do, the last one counts.
        int32_t bindIndex = -1;
        for (const SerializedBufferBinding& binding : record.m_ConstantBufferBindings)
            if (binding.name == buffer.name)
                bindIndex = binding.m_Index;
        // Rounds the size up to a multiple of 16: 20 becomes 35 and then 32, while 32 becomes 47
        // and then stays 32.
        const int32_t size = (buffer.m_Size + 15) & ~15;
        // Compares a prefix only, so longer names that start this way count as instancing buffers
        // too. The length is tested first so that memcmp does not read past the end of a short
        // name.
        const bool instancing = buffer.name.size() >= 15 && memcmp(buffer.name.c_str(), "VelmoInstancing", 15) == 0;
        const int kind = instancing ? int(kConstantBufferInstancing) : int(kConstantBufferOrdinary);
        // The buffer is entered before its parameters because they need the index it gets.
        const int cbIndex = table.AddConstantBuffer(buffer.name.c_str(), bindIndex, size, kind);
        AddRecordParameters(table, buffer.m_VectorParams, buffer.m_MatrixParams, cbIndex, &used);
    }
    for (const SerializedTextureParameter& p : record.m_TextureParams)
        table.AddTextureParam(p.name.c_str(), p.m_Index, p.m_SamplerIndex, p.m_Dim, &used);
    // The limit itself is allowed: with 8 units, 8 textures pass and 9 are refused. The message
    // goes through LogMessageOnce, since many variants of one shader can run into the same limit.
    if (int(table.GetTextureParams().size()) > caps.maxCombinedTextureUnits)
    {
        const core::string message = FormatString("Shader '%s' uses %d texture parameters, more than the %d supported by the current graphics device.",
                                                  ShaderNameOf(owner), int(table.GetTextureParams().size()), caps.maxCombinedTextureUnits);
        LogMessageOnce(message.c_str(), kLogModeWarning, owner != nullptr ? owner->GetInstanceID() : 0);
        VELMO_DELETE(sub, kMemShader);
        return nullptr;
    }
    // The test for an empty list lets a variant without random write textures pass even if the
    // device reported a negative limit.
    if (int(record.m_UAVParams.size()) > caps.maxImageUnits && !record.m_UAVParams.empty())
    {
        const core::string message = FormatString("Shader '%s' uses %d random write textures, more than the %d supported by the current graphics device.",
                                                  ShaderNameOf(owner), int(record.m_UAVParams.size()), caps.maxImageUnits);
        LogMessageOnce(message.c_str(), kLogModeWarning, owner != nullptr ? owner->GetInstanceID() : 0);
        VELMO_DELETE(sub, kMemShader);
        return nullptr;
    }
    // Packs the sampler into the upper 32 bits and the bind point into the lower ones: sampler 3
    // at bind point 2 becomes 0x0000000300000002. Casting the bind point to unsigned first keeps a
    // negative one from spreading ones into the sampler's half.
    for (const SerializedSamplerParameter& sampler : record.m_Samplers)
        table.AddTailEntry((uint64_t(sampler.sampler) << 32) | uint32_t(sampler.bindPoint));
    for (const SerializedBufferBinding& p : record.m_BufferParams)
        table.AddBufferParam(p.name.c_str(), p.m_Index, -1, -1, &used);
    // Comes after the last parameter is added, because the size depends on everything in the
    // table.
    table.ComputeStreamSize();
    // Only ids from 0 up to 0x3FFFFFFF go into the pass's list. The list is shared by all variants
    // and stages of the pass, and the sorted insert keeps an id used by several of them there
    // once.
    for (int32_t id : used)
        if (id >= 0 && id < 0x40000000)
            InsertSortedUnique(passProperties, id);
    return sub;
}

// Picks the source of a variant. A record without a blob index is built as it stands; otherwise
// the blob entry is used, and the record serves as the fallback if the entry is missing or cannot
// be parsed. Null means that the variant is left out, which the caller does not treat as an error.
SubProgram* BuildSubProgram(const SerializedSubProgram& record, dynamic_array<int32_t>& passProperties, Shader* owner)
{
    const int32_t tier = record.m_ShaderHardwareTier;
    // Tiers 0 to 2 must equal the active tier, and any other number fits every device. With tier 1
    // active, records of tier 1 and 3 go on and those of tier 0 and 2 are dropped.
    if (tier >= 0 && tier <= 2 && tier != GraphicsCapsInstance().activeTier)
        return nullptr;
    if (record.m_BlobIndex == kSubProgramNoBlob)
        return BuildSubProgramFromRecord(record, passProperties, owner);
    // A record of type 0 does not settle the question, so it goes on to the blob entry, whose own
    // type is tested next.
    if (record.m_GpuProgramType != 0 && !CheckShaderVariantCreatable(record.m_GpuProgramType))
        return nullptr;
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    // The two pointers are set only when the entry is found. A missing owner ends up in the branch
    // for missing data, where ShaderNameOf supplies a name for the message.
    if (owner != nullptr && ShaderBlobEntry(owner->GetCompiledPrograms(), record.m_BlobIndex, begin, end))
    {
        // The type is read ahead of the full parse, so an entry this device skips costs no
        // parsing.
        const int32_t entryType = PeekSubProgramBlobType(begin, end);
        if (entryType != 0 && !CheckShaderVariantCreatable(entryType))
        {
            // Only an entry of no type counts as left out. One whose type is merely unsuitable for
            // the current renderer is dropped without being counted.
            if (entryType == kProgramTypeNone && t_ProgramTally != nullptr)
                ++t_ProgramTally->leftOut;
            return nullptr;
        }
        // The parsed record belongs to this function and is deleted as soon as the variant is
        // built, so the variant must not hold on to anything inside it.
        SerializedSubProgram* parsed = ReadSubProgramBlob(begin, end);
        if (parsed != nullptr)
        {
            // The tier was already decided by the stored record. 3 lies outside the 0 to 2 that
            // are tied to one tier, so the parsed record is not bound to any.
            parsed->m_ShaderHardwareTier = 3;
            // The stored record keeps the channel bindings that the entry does not repeat.
            for (const ShaderBindChannel& channel : record.m_Channels.m_Channels)
                parsed->m_Channels.AddBinding(channel.source, channel.target);
            // Joins the channel bits of both, so 0001 from the entry and 0100 from the record give
            // 0101.
            parsed->m_Channels.m_SourceMap |= record.m_Channels.m_SourceMap;
            SubProgram* built = BuildSubProgramFromRecord(*parsed, passProperties, owner);
            VELMO_DELETE(parsed, kMemShader);
            // A variant refused over a device limit comes back null and is not counted as built.
            if (built != nullptr && t_ProgramTally != nullptr)
                ++t_ProgramTally->built;
            return built;
        }
        // An entry that cannot be parsed gives a warning and no more: control runs on to the last
        // line, which tries the stored record.
        const core::string message = FormatString("Failed to load GpuProgram from binary shader data in '%s'.", ShaderNameOf(owner));
        ReportLogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, owner != nullptr ? owner->GetInstanceID() : 0);
    }
    else if (CurrentRenderer() != kRendererNone)
    {
        const core::string message = FormatString("Failed to find expected binary shader data in '%s'.", ShaderNameOf(owner));
        ReportLogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, owner != nullptr ? owner->GetInstanceID() : 0);
    }
    return BuildSubProgramFromRecord(record, passProperties, owner);
}

// Makes one stage's program with room for every record. Records that give no variant leave no gap,
// so a variant's position here can differ from its position in the stored list. The caller
// receives a reference that it has to release.
ShaderProgram* BuildShaderProgram(const SerializedProgram& serialized, int stage, dynamic_array<int32_t>& passProperties, Shader* owner)
{
    ShaderProgram* program = VELMO_NEW(ShaderProgram, kMemShader)(kMemShader, serialized.m_SubPrograms.size(), stage);
    // No variant is compiled here: each is made for the device when a draw first chooses it (FindSubProgram), so a
    // start-up pays only for the programs its frames use, not for every shader the global managers load.
    for (const SerializedSubProgram& record : serialized.m_SubPrograms)
    {
        SubProgram* sub = BuildSubProgram(record, passProperties, owner);
        if (sub == nullptr)
            continue;
        program->AddSubProgram(sub);
    }
    return program;
}

// Builds a pass with state and programs, or returns null for a deferred pass on a device without
// deferred shading. State and programs both add to programProperties, so the list is complete only
// after the last stage.
ShaderPass* BuildNormalPass(const SerializedPass& serialized, Shader* owner)
{
    const ShaderBuiltinTagIds& ids = ShaderTagNames::BuiltinTags();
    const ShaderTagMap& stateTags = serialized.m_State.m_Tags.tags;
    if (!GraphicsCapsInstance().hasDeferredShading && stateTags.Has(ids.lightMode) &&
        stateTags.Find(ids.lightMode) == ShaderTagNames::LightModeTagIds()[kLightModeDeferred])
        return nullptr;
    ShaderPass* pass = VELMO_NEW(ShaderPass, kMemShader)(kShaderPassNormal);
    pass->tags = stateTags;
    // A pass with lighting on but no light mode is given the vertex mode. A light mode that is
    // already stored wins.
    if (serialized.m_State.lighting && !pass->tags.Has(ids.lightMode))
        pass->tags.Set(ids.lightMode, ids.vertex);
    BuildShaderState(*pass, serialized.m_State);
    pass->hasInstancingVariant = serialized.m_HasInstancingVariant;
    pass->name = serialized.m_State.m_Name;
    // Stage 0 is never built. Bit n of the mask stands for stage n, so a mask of 6 builds stages 1
    // and 2.
    for (int stage = 1; stage < kShaderStageCount; ++stage)
    {
        if ((serialized.m_ProgramMask & (1u << stage)) == 0)
            continue;
        ShaderProgram* program = BuildShaderProgram(serialized.programs[stage], stage, pass->programProperties, owner);
        // The state takes its own reference before the builder's is released. The other way round,
        // the program could be destroyed before the pass holds it.
        pass->state.SetProgram(stage, program);
        program->Release();
    }
    // Runs after the loop so that the programs of all stages are in place when variants are
    // removed.
    pass->state.RemoveUnsupportedVariants();
    return pass;
}

// A grab pass carries a name, tags and perhaps a texture, with no state or programs. Its name and
// tags come from the pass record itself, while a normal pass reads them from its stored state.
ShaderPass* BuildGrabPass(const SerializedPass& serialized)
{
    ShaderPass* pass = VELMO_NEW(ShaderPass, kMemShader)(kShaderPassGrab);
    pass->name = serialized.m_Name;
    pass->tags = serialized.m_Tags.tags;
    // With no texture name stored, grabTextureName keeps its constructed value.
    if (!serialized.m_TextureName.empty())
        pass->grabTextureName = ShaderPropertyIdForName(serialized.m_TextureName.c_str());
    return pass;
}

// Builds the passes in stored order. A normal pass the device cannot use is just left out, but a
// use pass that brings in nothing makes the whole subshader fail with null, and the caller then
// goes on without it.
RuntimeSubShader* BuildRuntimeSubShader(const SerializedSubShader& serialized, dynamic_array<PPtr<Shader>>& dependencies, bool baked, Shader* owner)
{
    RuntimeSubShader* subShader = VELMO_NEW(RuntimeSubShader, kMemShader)();
    subShader->passes.reserve(serialized.m_Passes.size());
    for (const SerializedPass& pass : serialized.m_Passes)
    {
        if (pass.m_Type == kPassTypeGrab)
            subShader->passes.push_back(BuildGrabPass(pass));
        else if (pass.m_Type == kPassTypeNormal)
        {
            ShaderPass* built = BuildNormalPass(pass, owner);
            if (built != nullptr)
                subShader->passes.push_back(built);
        }
        else if (pass.m_Type == kPassTypeUse)
        {
            // "Shader/Name/Pass": the shader's name is everything before the last slash, of any length.
            const size_t slash = pass.m_UseName.rfind('/');
            // Remembered so that the test below can tell whether the use pass added anything,
            // whatever the reason it did not.
            size_t before = subShader->passes.size();
            // "A/B/C" has its last slash at 3, giving shader "A/B" and pass "C". A name without a
            // slash, or with its only slash at the front, names no shader and so finds no pass.
            if (slash != core::string::npos && slash != 0)
            {
                const core::string shaderName(pass.m_UseName.c_str(), slash);
                const core::string passName(pass.m_UseName.c_str() + slash + 1);
                Shader* used = Shader::FindDependencyShader(shaderName.c_str(), dependencies, baked);
                // A shader cannot use its own passes this way, as its runtime form is still being
                // built. Only the first subshader of the other shader is searched.
                if (used != nullptr && used != owner && used->GetRuntimeShader() != nullptr && used->GetRuntimeShader()->SubShaderCount() > 0)
                    used->GetRuntimeShader()->GetSubShader(0).CollectPassesNamed(passName.c_str(), subShader->passes);
            }
            if (subShader->passes.size() == before)
            {
                VELMO_DELETE(subShader, kMemShader);
                return nullptr;
            }
        }
    }
    // Counted after the loop, because dropped passes and used ones can make the number differ from
    // the stored list.
    subShader->passCount = int32_t(subShader->passes.size());
    subShader->tags = serialized.m_Tags.tags;
    subShader->lod = serialized.m_LOD;
    return subShader;
}

// Fills the sheet with the value each property has before a material sets its own. A property of
// an unknown type adds nothing to the sheet.
void BuildDefaultProperties(RuntimeShader& form, const SerializedShader& serialized)
{
    form.defaultProperties = VELMO_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    ShaderPropertySheet& sheet = *form.defaultProperties;
    for (const SerializedProperty& property : serialized.m_PropInfo.m_Props)
    {
        const int32_t id = ShaderPropertyIdForName(property.m_Name.c_str());
        // Marks a float, range or vector that is to be treated like a color. Properties of the
        // color type get the mark whatever their flags say.
        const int colorFlag = (property.m_Flags & kSerializedPropFlagColorLike) != 0 ? int(kShaderPropStoreColor) : 0;
        const Vector4f value(property.m_DefValue[0], property.m_DefValue[1], property.m_DefValue[2], property.m_DefValue[3]);
        switch (property.m_Type)
        {
            case kSerializedPropFloat:
            case kSerializedPropRange:
                sheet.StoreFloat(id, colorFlag, property.m_DefValue[0]);
                break;
            case kSerializedPropVector:
                sheet.StoreVector(id, value, colorFlag);
                break;
            case kSerializedPropColor:
                sheet.StoreVector(id, value, kShaderPropStoreColor);
                break;
            case kSerializedPropTexture:
            {
                // The default texture is kept as the id of its name, with -1 when none is named.
                const int32_t defaultName = property.m_DefTexture.m_DefaultName.empty()
                                                ? -1
                                                : ShaderPropertyIdForName(property.m_DefTexture.m_DefaultName.c_str());
                const int index = sheet.AddTexture(TexturePropertyNames(id), property.m_DefTexture.m_TexDim, defaultName);
                (void)index;
                // A scale of 1 and an offset of 0 leave texture coordinates unchanged until a
                // material sets others.
                sheet.StoreTextureScaleOffset(TexturePropertyNames(id), 1.0f, 1.0f, 0.0f, 0.0f);
                break;
            }
            default:
                break;
        }
    }
}
}  // namespace

// Returns a runtime form owned by the caller, or null when neither the shader nor its fallbacks
// give a usable subshader. Subshaders come first, then fallbacks, then dependencies, and only
// after that is the form judged empty or not.
RuntimeShader* BuildRuntimeShader(const SerializedShader& serialized, dynamic_array<PPtr<Shader>>& dependencies, bool baked, Shader* owner)
{
    // An unbaked build starts with an empty list for its lookups to work with, while a baked build
    // relies on the entries already stored.
    if (!baked)
        dependencies.clear_elements();
    RuntimeShader* form = VELMO_NEW(RuntimeShader, kMemShader)();
    form->name = serialized.m_Name;
    // A shader that names itself as fallback is given none, so that it does not lead back to
    // itself.
    if (serialized.m_FallbackName != serialized.m_Name)
        form->fallbackName = serialized.m_FallbackName;
    for (const SerializedShaderDependency& dependency : serialized.m_Dependencies)
        form->dependencies.push_back(ShaderDependencyName{dependency.from, dependency.to});
    BuildDefaultProperties(*form, serialized);
    ProgramTally tally;
    // Looking up a used shader may start another build on this thread. Saving the outer pointer
    // lets that inner build count for itself and then hand the outer tally back.
    ProgramTally* const outerTally = t_ProgramTally;
    t_ProgramTally = &tally;
    for (const SerializedSubShader& subShader : serialized.m_SubShaders)
    {
        RuntimeSubShader* built = BuildRuntimeSubShader(subShader, dependencies, baked, owner);
        if (built != nullptr)
            form->subShaders.push_back(built);
    }
    // The tally is a local variable, so the pointer must not outlast this call. Restoring it
    // before the fallbacks are added also keeps the counts to this shader's own subshaders.
    t_ProgramTally = outerTally;
    // Comes before the test for an empty form, so a shader with no usable subshader of its own can
    // still live on its fallback's.
    form->AddFallbackSubShaders(owner, dependencies, baked);
    form->ResolveDependencies(owner, dependencies, baked);
    if (form->subShaders.empty())
    {
        // A shader whose every program the device's table leaves out was built that way on purpose (the content
        // builder said why): the device goes without it, which is a warning, not a fault of the shader.
        if (tally.built == 0 && tally.leftOut > 0)
            ConsolePrintf("WARNING: Shader '%s' has no program for this graphics device (left out when the content was built)\n",
                          ShaderNameOf(owner));
        else if (!serialized.m_DisableNoSubshadersMessage)
        {
            // Reached when at least one program was built or none was left out on purpose, and the
            // shader has not turned the message off.
            ConsolePrintf("ERROR: Shader ");
            ConsolePrintf("%s", "Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)");
        }
        VELMO_DELETE(form, kMemShader);
        return nullptr;
    }
    return form;
}
