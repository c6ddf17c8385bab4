// The transfer routines of the stored shader records (included by SerializedShader.h).
#pragma once

template<class TF>
void SerializedTextureProperty::Transfer(TF& transfer)
{
    TransferField(transfer, "m_DefaultName", m_DefaultName);
    TransferField(transfer, "m_TexDim", m_TexDim);
}

template<class TF>
void SerializedProperty::Transfer(TF& transfer)
{
    TransferField(transfer, "m_Name", m_Name);
    TransferField(transfer, "m_Description", m_Description);
    TransferField(transfer, "m_Attributes", m_Attributes);
    transfer.Align();
    TransferField(transfer, "m_Type", m_Type);
    TransferField(transfer, "m_Flags", m_Flags);
    TransferField(transfer, "m_DefValue[0]", m_DefValue[0]);
    TransferField(transfer, "m_DefValue[1]", m_DefValue[1]);
    TransferField(transfer, "m_DefValue[2]", m_DefValue[2]);
    TransferField(transfer, "m_DefValue[3]", m_DefValue[3]);
    TransferField(transfer, "m_DefTexture", m_DefTexture);
}

template<class TF>
void SerializedProperties::Transfer(TF& transfer)
{
    TransferField(transfer, "m_Props", m_Props);
    transfer.Align();
}

template<class TF>
void SerializedShaderFloatValue::Transfer(TF& transfer)
{
    TransferField(transfer, "val", val);
    TransferPropertyName(transfer, "name", name);
}

template<class TF>
void SerializedShaderVectorValue::Transfer(TF& transfer)
{
    TransferField(transfer, "x", x);
    TransferField(transfer, "y", y);
    TransferField(transfer, "z", z);
    TransferField(transfer, "w", w);
    TransferPropertyName(transfer, "name", name);
}

template<class TF>
void SerializedShaderRTBlendState::Transfer(TF& transfer)
{
    TransferField(transfer, "srcBlend", srcBlend);
    TransferField(transfer, "destBlend", destBlend);
    TransferField(transfer, "srcBlendAlpha", srcBlendAlpha);
    TransferField(transfer, "destBlendAlpha", destBlendAlpha);
    TransferField(transfer, "blendOp", blendOp);
    TransferField(transfer, "blendOpAlpha", blendOpAlpha);
    TransferField(transfer, "colMask", colMask);
}

template<class TF>
void SerializedStencilOp::Transfer(TF& transfer)
{
    TransferField(transfer, "pass", pass);
    TransferField(transfer, "fail", fail);
    TransferField(transfer, "zFail", zFail);
    TransferField(transfer, "comp", comp);
}

template<class TF>
void SerializedShaderState::Transfer(TF& transfer)
{
    transfer.SetVersion(2);
    TransferField(transfer, "m_Name", m_Name);
    char fieldName[16];
    for (int i = 0; i < 8; ++i)
    {
        snprintf(fieldName, sizeof(fieldName), "rtBlend%d", i);
        TransferField(transfer, fieldName, rtBlend[i]);
    }
    TransferField(transfer, "rtSeparateBlend", rtSeparateBlend);
    transfer.Align();
    if constexpr (TF::kReadsByName)
    {
        // Version 1 kept one blend state in the record itself.
        if (transfer.IsStoredVersionAtMost(1))
        {
            rtBlend[0].Transfer(transfer);
            rtSeparateBlend = false;
        }
    }
    TransferField(transfer, "zTest", zTest);
    TransferField(transfer, "zWrite", zWrite);
    TransferField(transfer, "culling", culling);
    TransferField(transfer, "offsetFactor", offsetFactor);
    TransferField(transfer, "offsetUnits", offsetUnits);
    TransferField(transfer, "alphaToMask", alphaToMask);
    TransferField(transfer, "stencilOp", stencilOp);
    TransferField(transfer, "stencilOpFront", stencilOpFront);
    TransferField(transfer, "stencilOpBack", stencilOpBack);
    TransferField(transfer, "stencilReadMask", stencilReadMask);
    TransferField(transfer, "stencilWriteMask", stencilWriteMask);
    TransferField(transfer, "stencilRef", stencilRef);
    TransferField(transfer, "fogStart", fogStart);
    TransferField(transfer, "fogEnd", fogEnd);
    TransferField(transfer, "fogDensity", fogDensity);
    TransferField(transfer, "fogColor", fogColor);
    TransferField(transfer, "fogMode", fogMode);
    TransferField(transfer, "gpuProgramID", gpuProgramID);
    TransferField(transfer, "m_Tags", m_Tags);
    TransferField(transfer, "m_LOD", m_LOD);
    TransferField(transfer, "lighting", lighting);
    transfer.Align();
}

template<class TF>
void ParserBindChannels::Transfer(TF& transfer)
{
    TransferField(transfer, "m_Channels", m_Channels);
    transfer.Align();
    transfer.Align();
    TransferField(transfer, "m_SourceMap", m_SourceMap);
}

template<class TF>
void SerializedVectorParameter::Transfer(TF& transfer)
{
    TransferField(transfer, "m_NameIndex", m_NameIndex);
    TransferField(transfer, "m_Index", m_Index);
    TransferField(transfer, "m_ArraySize", m_ArraySize);
    TransferAsSInt8(transfer, "m_Type", m_Type);
    TransferAsSInt8(transfer, "m_Dim", m_Dim);
    transfer.Align();
}

template<class TF>
void SerializedMatrixParameter::Transfer(TF& transfer)
{
    TransferField(transfer, "m_NameIndex", m_NameIndex);
    TransferField(transfer, "m_Index", m_Index);
    TransferField(transfer, "m_ArraySize", m_ArraySize);
    TransferAsSInt8(transfer, "m_Type", m_Type);
    TransferAsSInt8(transfer, "m_RowCount", m_RowCount);
    transfer.Align();
}

template<class TF>
void SerializedTextureParameter::Transfer(TF& transfer)
{
    TransferField(transfer, "m_NameIndex", m_NameIndex);
    TransferField(transfer, "m_Index", m_Index);
    TransferField(transfer, "m_SamplerIndex", m_SamplerIndex);
    TransferAsSInt8(transfer, "m_Dim", m_Dim);
    transfer.Align();
}

template<class TF>
void SerializedConstantBuffer::Transfer(TF& transfer)
{
    TransferField(transfer, "m_NameIndex", m_NameIndex);
    TransferField(transfer, "m_MatrixParams", m_MatrixParams);
    transfer.Align();
    TransferField(transfer, "m_VectorParams", m_VectorParams);
    transfer.Align();
    TransferField(transfer, "m_Size", m_Size);
}

template<class TF>
void SerializedSubProgram::Transfer(TF& transfer)
{
    transfer.SetVersion(2);
    TransferField(transfer, "m_BlobIndex", m_BlobIndex);
    TransferField(transfer, "m_Channels", m_Channels);
    TransferField(transfer, "m_KeywordIndices", m_KeywordIndices);
    transfer.Align();
    TransferAsSInt8(transfer, "m_ShaderHardwareTier", m_ShaderHardwareTier);
    TransferAsSInt8(transfer, "m_GpuProgramType", m_GpuProgramType);
    transfer.Align();
    TransferField(transfer, "m_VectorParams", m_VectorParams);
    transfer.Align();
    TransferField(transfer, "m_MatrixParams", m_MatrixParams);
    transfer.Align();
    TransferField(transfer, "m_TextureParams", m_TextureParams);
    transfer.Align();
    TransferField(transfer, "m_BufferParams", m_BufferParams);
    transfer.Align();
    TransferField(transfer, "m_ConstantBuffers", m_ConstantBuffers);
    transfer.Align();
    TransferField(transfer, "m_ConstantBufferBindings", m_ConstantBufferBindings);
    transfer.Align();
    TransferField(transfer, "m_UAVParams", m_UAVParams);
    transfer.Align();
    TransferField(transfer, "m_Samplers", m_Samplers);
    transfer.Align();
}

template<class TF>
void SerializedProgram::Transfer(TF& transfer)
{
    TransferField(transfer, "m_SubPrograms", m_SubPrograms);
    transfer.Align();
}

template<class TF>
void SerializedPass::Transfer(TF& transfer)
{
    if constexpr (TF::kIsWriting)
        BuildNameIndices();
    if (transfer.BeginField("m_NameIndices", "map", &m_NameIndices, 0) != 0)
        TransferArrayBody(transfer, m_NameIndices);
    transfer.EndField();
    TransferField(transfer, "m_Type", m_Type);
    TransferField(transfer, "m_State", m_State);
    TransferField(transfer, "m_ProgramMask", m_ProgramMask);
    TransferField(transfer, "progVertex", programs[1]);
    TransferField(transfer, "progFragment", programs[2]);
    TransferField(transfer, "progGeometry", programs[3]);
    TransferField(transfer, "progHull", programs[4]);
    TransferField(transfer, "progDomain", programs[5]);
    TransferField(transfer, "m_HasInstancingVariant", m_HasInstancingVariant);
    transfer.Align();
    TransferField(transfer, "m_UseName", m_UseName);
    TransferField(transfer, "m_Name", m_Name);
    TransferField(transfer, "m_TextureName", m_TextureName);
    TransferField(transfer, "m_Tags", m_Tags);
    if constexpr (TF::kIsReading)
        ResolveNameIndices();
}

template<class TF>
void SerializedSubShader::Transfer(TF& transfer)
{
    TransferField(transfer, "m_Passes", m_Passes);
    transfer.Align();
    TransferField(transfer, "m_Tags", m_Tags);
    TransferField(transfer, "m_LOD", m_LOD);
}

template<class TF>
void SerializedShader::Transfer(TF& transfer)
{
    TransferField(transfer, "m_PropInfo", m_PropInfo);
    TransferField(transfer, "m_SubShaders", m_SubShaders);
    transfer.Align();
    TransferField(transfer, "m_Name", m_Name);
    TransferField(transfer, "m_CustomEditorName", m_CustomEditorName);
    TransferField(transfer, "m_FallbackName", m_FallbackName);
    TransferField(transfer, "m_Dependencies", m_Dependencies);
    transfer.Align();
    TransferField(transfer, "m_DisableNoSubshadersMessage", m_DisableNoSubshadersMessage);
    transfer.Align();
}
