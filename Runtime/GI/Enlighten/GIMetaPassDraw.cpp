// The device half of the meta pass: a system's renderers drawn with their materials' "META" pass into a
// temporary target laid out by their realtime-lightmap UVs, and the pixels read back.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/ActiveColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GI/Enlighten/GIMetaPass.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Mesh/DrawOperations.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"
#include "Runtime/Lighting/BuiltinValueWrites.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
const int kARGB32 = 0;
const int kReadWriteLinear = 1;
const int kReadWriteSRGB = 2;
const float kMaxOutputValue = 0.97f;

// The sub-mesh a material slot draws: the slot itself, or the renderer's mapping when it has one.
int SubMeshOfSlot(const MeshRenderer& renderer, int slot)
{
    const int mapped = renderer.GetSubMeshIndexForMaterial(slot);
    return mapped >= 0 ? mapped : slot;
}

void SetGlobalVector(const char* name, const Vector4f& value)
{
    if (gPassShaderState != nullptr && gPassShaderState->m_GlobalProperties != nullptr)
        gPassShaderState->m_GlobalProperties->StoreVector(ShaderPropertyIdForName(name), value, 0);
}

void SetGlobalFloat(const char* name, float value)
{
    if (gPassShaderState != nullptr && gPassShaderState->m_GlobalProperties != nullptr)
        gPassShaderState->m_GlobalProperties->StoreFloat(ShaderPropertyIdForName(name), 0, value);
}

// Puts the device state the pass changes back however the render ends.
class KeptMetaPassState
{
public:
    KeptMetaPassState(GfxDevice& device, bool srgbWrite) : m_Device(device), m_Matrices(device), m_SRGBWrite(device.GetSRGBWrite())
    {
        if (!device.GetRenderState().insideFrame)
        {
            device.BeginFrame();
            m_BegunFrame = true;
        }
        device.SetSRGBWrite(srgbWrite);
    }
    ~KeptMetaPassState()
    {
        m_Device.SetSRGBWrite(m_SRGBWrite);
        if (m_BegunFrame)
            m_Device.EndFrame();
    }
    KeptMetaPassState(const KeptMetaPassState&) = delete;
    KeptMetaPassState& operator=(const KeptMetaPassState&) = delete;

private:
    GfxDevice& m_Device;
    SavedDeviceMatrices m_Matrices;
    bool m_SRGBWrite;
    bool m_BegunFrame = false;
};

// Draws one (material, sub-mesh) pair of a renderer, or says why it is left out.
void DrawPair(GfxDevice& device, MeshRenderer& renderer, Mesh& mesh, Material* own, int subMesh, Material* fallback, int fallbackPass, uint32_t flags,
              int mode)
{
    Material* material = own;
    int index = FindMetaPass(own).index;
    if (index < 0)
    {
        material = fallback;
        index = fallbackPass;
    }
    if (material == nullptr || index < 0)
    {
        ConsolePrintf("GI: material '%s' does not have Meta pass, and could not find default material. Object '%s' will not be affecting GI.\n",
                      material != nullptr ? material->GetObjectName() : "N/A", renderer.GetObjectName()[0] != '\0' ? renderer.GetObjectName() : "N/A");
        return;
    }
    if (mode == 1)
    {
        const uint32_t lightmapFlags = material->GetLightmapFlags();
        const bool admitted = ((flags & kMetaPassEmissionA) != 0 && (lightmapFlags & 5u) == 1u) || ((flags & kMetaPassEmissionB) != 0 && (lightmapFlags & 6u) == 2u);
        if (!admitted)
            return;
    }
    const int channels = material->PreparePass(index, *gPassShaderState);
    if (channels == -1)
    {
        char message[512];
        std::snprintf(message, sizeof(message),
                      "GI: Setting up material '%s' failed. Does your shader have compilation errors? Object '%s' will not be affecting GI.",
                      material->GetObjectName(), renderer.GetObjectName());
        VELMO_LOG_ERROR_OBJECT(message, renderer.GetInstanceID());
        return;
    }
    DrawMeshNow(device, uint32_t(channels), mesh, subMesh, Matrix4x4f::identity);
}
} // namespace

MetaPassLookup FindMetaPass(Material* material)
{
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return {nullptr, -1};
    const int active = shader->ActiveSubShaderIndex();
    if (active < 0 || active >= runtime->SubShaderCount())
        return {nullptr, -1};
    RuntimeSubShader& sub = runtime->GetSubShader(active);
    for (int32_t i = std::min<int32_t>(sub.passCount, int32_t(sub.passes.size())) - 1; i >= 0; --i)
        if (sub.passes[size_t(i)]->state.lightMode == kLightModeMeta)
            return {sub.passes[size_t(i)], i};
    return {nullptr, -1};
}

Material* FindShaderMaterial(const char* shaderName)
{
    Shader* shader = ScriptMapper::FindShaderNamed(ScriptMapperInstance(), core::string(shaderName));
    return shader != nullptr ? Material::NewForShader(shader) : nullptr;
}

void DrawMetaPassObjects(uint32_t flags, const MetaPassRequestList& requests, int32_t mode)
{
    if (!HasGfxDevice() || gPassShaderState == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    SetGlobalVector("velmo_MetaVertexControl", (flags & kMetaPassVertexControl) != 0 ? Vector4f(1, 0, 0, 0) : Vector4f(0, 1, 0, 0));
    SetGlobalVector("velmo_MetaFragmentControl",
                    Vector4f(((flags & kMetaPassAlbedo) != 0 || mode == 0) ? 1.0f : 0.0f, (flags & (kMetaPassEmissionA | kMetaPassEmissionB)) != 0 ? 1.0f : 0.0f, 0, 0));
    const LightmapSettings* settings = LightmapSettings::Instance();
    const float boost = settings != nullptr ? settings->GetGISettings().m_AlbedoBoost : 1.0f;
    SetGlobalFloat("velmo_OneOverOutputBoost", boost != 0.0f ? 1.0f / boost : 1.0f);
    SetGlobalFloat("velmo_MaxOutputValue", kMaxOutputValue);
    SetGlobalFloat("velmo_UseLinearSpace", GetActiveColorSpace() == 1 ? 1.0f : 0.0f);

    Material* fallback = FindShaderMaterial("Standard");
    const int fallbackPass = FindMetaPass(fallback).index;
    for (const MetaPassRequest& request : requests)
    {
        MeshRenderer* renderer = AsMeshRenderer(request.rendererInstanceID);
        if (renderer == nullptr)
            continue;
        renderer->UpdateCachedMesh();
        Mesh* mesh = renderer->GetCachedMesh();
        if (mesh == nullptr || renderer->GetMaterialCount() == 0)
            continue;
        WriteBuiltinVector(device, "velmo_LightmapST", request.lightmapST);
        WriteBuiltinVector(device, "velmo_DynamicLightmapST", request.lightmapST);
        for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
        {
            const int subMesh = SubMeshOfSlot(*renderer, slot);
            if (subMesh < 0 || uint32_t(subMesh) >= mesh->CountSubMeshes())
                continue;
            Material* own = dynamic_cast<Material*>(PPtrBase::Resolve(renderer->GetMaterialInstanceID(slot)));
            DrawPair(device, *renderer, *mesh, own, subMesh, fallback, fallbackPass, flags, mode);
        }
    }
    if (fallback != nullptr)
        DeleteObjectNow(fallback);
    SetGlobalVector("velmo_MetaVertexControl", Vector4f(0, 0, 0, 0));
    SetGlobalVector("velmo_MetaFragmentControl", Vector4f(0, 0, 0, 0));
}

bool RenderMetaPass(int32_t mode, const MetaPassRequestList& requests, uint32_t flags, uint8_t* pixels, int32_t width, int32_t height, bool swap)
{
    if (!HasGfxDevice() || pixels == nullptr || width <= 0 || height <= 0)
        return false;
    RenderTexture* target =
        TempRenderTexturePool::Instance().Acquire(width, height, 0, kARGB32, 0, mode == 0 ? kReadWriteSRGB : kReadWriteLinear);
    if (target == nullptr)
        return false;
    if (!target->Create())
    {
        TempRenderTexturePool::Instance().Release(target);
        return false;
    }
    GfxDevice& device = GetGfxDevice();
    bool read = false;
    {
        KeptMetaPassState kept(device, mode == 0);
        RenderTexture::MakeActiveTarget(target);
        device.Clear(kGfxClearColor | kGfxClearDepth | kGfxClearStencil, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        device.SetInvertProjection(false);
        SetupOrthoProjection(device, -1.0f, 1.0f);
        DrawMetaPassObjects(flags, requests, mode);
        // A second, wireframe round covers the texels thin triangles miss.
        const bool wireframe = device.GetWireframe();
        device.SetWireframe(true);
        DrawMetaPassObjects(flags, requests, mode);
        device.SetWireframe(wireframe);
        ImageReference image(width, height, width * 4, kTexFormatARGB32, pixels);
        read = device.ReadbackImage(image, 0, 0, width, height, 0, 0);
    }
    TempRenderTexturePool::Instance().Release(target);
    RenderTexture::MakeActiveTarget(nullptr);
    if (read && swap)
        for (size_t at = 0; at < size_t(width) * size_t(height) * 4; at += 4)
        {
            const uint8_t a = pixels[at];
            std::memmove(pixels + at, pixels + at + 1, 3);
            pixels[at + 3] = a;
        }
    return read;
}

MeshRenderer* AsMeshRenderer(int32_t instanceID)
{
    Object* object = instanceID != 0 ? PPtrBase::Resolve(instanceID) : nullptr;
    return object != nullptr && object->GetTypeRecord() == MeshRenderer::GetTypeRecordStatic() ? static_cast<MeshRenderer*>(object) : nullptr;
}
