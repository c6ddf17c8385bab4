#include "Runtime/Camera/RenderingCommandBuffer.h"
#include <cstring>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/CameraTargets.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"

namespace
{
// Reads records back in the order they were written; false once a read would pass the end.
class RecordReader
{
public:
    RecordReader(const dynamic_array<uint8_t>& stream) : m_Stream(stream) {}
    bool AtEnd() const { return m_Position >= m_Stream.size(); }
    template<class T>
    bool Read(T& value)
    {
        if (m_Position + sizeof(T) > m_Stream.size())
            return false;
        std::memcpy(&value, m_Stream.data() + m_Position, sizeof(T));
        m_Position += (sizeof(T) + 3) & ~size_t(3);
        return true;
    }

private:
    const dynamic_array<uint8_t>& m_Stream;
    size_t m_Position = 0;
};
}  // namespace

RenderingCommandBuffer* RenderingCommandBuffer::Create(const char* name, MemoryLabel label)
{
    return VELMO_NEW(RenderingCommandBuffer, label)(label, name);
}

RenderingCommandBuffer::RenderingCommandBuffer(MemoryLabel label, const char* name)
    : m_Label(label), m_Stream(label), m_Temporaries(label), m_Name(name != nullptr ? name : "", label)
{
}

RenderingCommandBuffer::~RenderingCommandBuffer()
{
    ReleaseFrameResources();
}

void RenderingCommandBuffer::Release()
{
    if (--m_RefCount == 0)
    {
        const MemoryLabel label = m_Label;
        VELMO_DELETE(this, label);
    }
}

RenderingCommandBuffer* RenderingCommandBuffer::Copy() const
{
    RenderingCommandBuffer* copy = Create(m_Name.c_str(), m_Label);
    copy->m_Stream = m_Stream;
    return copy;
}

template<class T>
void RenderingCommandBuffer::Write(const T& value)
{
    // Every operand starts on a 4-byte boundary.
    const size_t at = m_Stream.size();
    m_Stream.resize_initialized(at + ((sizeof(T) + 3) & ~size_t(3)), 0);
    std::memcpy(m_Stream.data() + at, &value, sizeof(T));
}

void RenderingCommandBuffer::WriteTarget(const RenderTargetReference& target)
{
    Write(target.instanceID);
    Write(target.builtinType);
    Write(target.nameID);
}

void RenderingCommandBuffer::SetRenderTarget(const RenderTargetReference& target, int mipLevel, int cubeFace, int depthSlice)
{
    Write(int32_t(kCommandSetRenderTarget));
    WriteTarget(target);
    Write(int32_t(mipLevel));
    Write(int32_t(cubeFace));
    Write(int32_t(depthSlice));
}

void RenderingCommandBuffer::SetViewport(const RectInt& rect)
{
    Write(int32_t(kCommandSetViewport));
    Write(rect);
}

void RenderingCommandBuffer::ClearRenderTarget(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    Write(int32_t(kCommandClear));
    Write(clearFlags);
    Write(color);
    Write(depth);
    Write(stencil);
}

void RenderingCommandBuffer::GetTemporaryRT(int32_t nameID, const RenderTextureDesc& desc, int filterMode)
{
    Write(int32_t(kCommandGetTemporaryRT));
    Write(nameID);
    Write(desc);
    Write(int32_t(filterMode));
}

void RenderingCommandBuffer::ReleaseTemporaryRT(int32_t nameID)
{
    Write(int32_t(kCommandReleaseTemporaryRT));
    Write(nameID);
}

void RenderingCommandBuffer::SetGlobalFloat(int32_t nameID, float value)
{
    Write(int32_t(kCommandSetGlobalFloat));
    Write(nameID);
    Write(value);
}

void RenderingCommandBuffer::SetGlobalVector(int32_t nameID, const Vector4f& value)
{
    Write(int32_t(kCommandSetGlobalVector));
    Write(nameID);
    Write(value);
}

void RenderingCommandBuffer::SetKeyword(int32_t keywordIndex, bool enable)
{
    Write(int32_t(kCommandSetKeyword));
    Write(keywordIndex);
    Write(int32_t(enable ? 1 : 0));
}

RenderingCommandBuffer::TemporaryTexture* RenderingCommandBuffer::FindTempRTPair(int32_t nameID)
{
    if (m_ActiveTempRTs == nullptr)
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                               "CommandBuffer %s FindTempRTPair %s called while command buffer is not setup for execution (m_ActiveTempRTs is NULL)",
                               m_Name.c_str(), ShaderPropertyNames::NameForId(nameID));
        return nullptr;
    }
    for (TemporaryTexture& entry : *m_ActiveTempRTs)
        if (entry.nameID == nameID)
            return &entry;
    return nullptr;
}

RenderTexture* RenderingCommandBuffer::ResolveRenderTarget(int32_t type, int32_t nameID, const char* context, bool& found)
{
    found = false;
    if (type == 1)
    {
        found = true;
        return RenderTexture::FindActive(0);
    }
    if (type <= 0 || type >= 20)
    {
        if (nameID == -1)
        {
            found = true;
            return nullptr;
        }
        if (TemporaryTexture* entry = FindTempRTPair(nameID); entry != nullptr && entry->texture != nullptr)
        {
            found = true;
            return entry->texture;
        }
        ReportLogMessageFormat(kLogModeWarning, __FILE__, __LINE__, "CommandBuffer: temporary render texture %s not found while executing %s (%s)",
                               ShaderPropertyNames::NameForId(nameID), m_Name.c_str(), context);
        return nullptr;
    }
    RenderTexture* texture = m_Builtins[type];
    // The camera's target stands for the back buffer when it is null.
    found = texture != nullptr || type == 2;
    if (!found)
        ReportLogMessageFormat(kLogModeWarning, __FILE__, __LINE__, "CommandBuffer: built-in render texture type %i not found while executing %s (%s)",
                               type, m_Name.c_str(), context);
    return texture;
}

void RenderingCommandBuffer::ReleaseFrameResources()
{
    for (const TemporaryTexture& entry : m_Temporaries)
        if (entry.texture != nullptr && PPtrBase::Resolve(entry.texture->GetInstanceID()) == entry.texture)
            TempRenderTexturePool::Instance().Release(entry.texture);
    m_Temporaries.clear();
    m_ActiveTempRTs = nullptr;
}

namespace
{
void FillBuiltins(RenderTexture* (&builtins)[20])
{
    std::memset(builtins, 0, sizeof(builtins));
    const Camera* camera = GetCurrentCamera();
    if (camera == nullptr)
        return;
    builtins[1] = RenderTexture::FindActive(0);
    builtins[2] = camera->GetCurrentTargetTexture();
    builtins[3] = camera->GetDepthTexture();
    builtins[4] = camera->GetDepthNormalsTexture();
    if (CameraStackRenderingState* state = GetCurrentStackState())
        for (int type = 5; type < 20; ++type)
            builtins[type] = state->builtinTemporaries[type];
}
}  // namespace

void RenderingCommandBuffer::Execute(PassShaderState& passState, bool keepState, dynamic_array<TemporaryTexture>* externalTemporaries)
{
    if (m_Stream.empty() || !HasGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    m_ActiveTempRTs = externalTemporaries != nullptr ? externalTemporaries : &m_Temporaries;
    FillBuiltins(m_Builtins);
    const Matrix4x4f world = device.GetWorldMatrix(), view = device.GetViewMatrix(), projection = device.GetProjectionMatrix();
    SavedRenderTargets savedTargets(device, false);
    bool targetsChanged = false;

    ShaderPropertySheet* globals = passState.m_GlobalProperties;
    RecordReader reader(m_Stream);
    int32_t previous = kCommandKindCount;
    while (!reader.AtEnd())
    {
        int32_t kind = -1;
        bool complete = reader.Read(kind);
        switch (kind)
        {
        case kCommandSetRenderTarget:
        {
            RenderTargetReference target;
            int32_t mip = 0, face = -1, slice = 0;
            complete = complete && reader.Read(target.instanceID) && reader.Read(target.builtinType) && reader.Read(target.nameID) &&
                       reader.Read(mip) && reader.Read(face) && reader.Read(slice);
            if (!complete)
                break;
            bool found = true;
            RenderTexture* texture = target.instanceID != 0 ? dynamic_cast<RenderTexture*>(PPtrBase::Resolve(target.instanceID))
                                                            : ResolveRenderTarget(target.builtinType, target.nameID, "SetRenderTarget", found);
            if (found)
            {
                RenderTexture::MakeActiveTarget(texture, mip, face, slice);
                targetsChanged = true;
            }
            break;
        }
        case kCommandSetViewport:
        {
            RectInt rect{};
            if ((complete = complete && reader.Read(rect)))
                device.SetViewport(rect);
            break;
        }
        case kCommandClear:
        {
            uint32_t flags = 0, stencil = 0;
            ColorRGBAf color;
            float depth = 1.0f;
            if ((complete = complete && reader.Read(flags) && reader.Read(color) && reader.Read(depth) && reader.Read(stencil)))
                device.Clear(flags, color, depth, stencil);
            break;
        }
        case kCommandGetTemporaryRT:
        {
            int32_t nameID = -1, filter = 1;
            RenderTextureDesc desc;
            if (!(complete = complete && reader.Read(nameID) && reader.Read(desc) && reader.Read(filter)))
                break;
            if (RenderTexture* texture = TempRenderTexturePool::Instance().AcquireByDesc(desc))
            {
                texture->AssignFilterMode(filter);
                m_ActiveTempRTs->push_back(TemporaryTexture{nameID, texture});
                if (globals != nullptr)
                    globals->StoreTextureSlot(nameID, texture->GetTextureID(), texture->GetDimension(), 0);
            }
            break;
        }
        case kCommandReleaseTemporaryRT:
        {
            int32_t nameID = -1;
            if (!(complete = complete && reader.Read(nameID)))
                break;
            if (TemporaryTexture* entry = FindTempRTPair(nameID))
            {
                TempRenderTexturePool::Instance().Release(entry->texture);
                *entry = m_ActiveTempRTs->back();
                m_ActiveTempRTs->pop_back();
            }
            break;
        }
        case kCommandSetGlobalFloat:
        {
            int32_t nameID = -1;
            float value = 0.0f;
            if ((complete = complete && reader.Read(nameID) && reader.Read(value)) && globals != nullptr)
                globals->StoreFloat(nameID, 0, value);
            break;
        }
        case kCommandSetGlobalVector:
        {
            int32_t nameID = -1;
            Vector4f value;
            if ((complete = complete && reader.Read(nameID) && reader.Read(value)) && globals != nullptr)
                globals->StoreVector(nameID, value, 0);
            break;
        }
        case kCommandSetKeyword:
        {
            int32_t index = 0, enable = 0;
            if ((complete = complete && reader.Read(index) && reader.Read(enable)) && index >= 0 && index < int32_t(kMaxShaderKeywords))
            {
                if (enable != 0)
                    passState.m_Keywords.Enable(index);
                else
                    passState.m_Keywords.Disable(index);
            }
            break;
        }
        default:
            ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s", kind,
                                   previous, m_Name.c_str());
            complete = false;
            break;
        }
        if (!complete)
            break;
        previous = kind;
    }

    m_ActiveTempRTs = nullptr;
    if (keepState || !targetsChanged)
        savedTargets.Dismiss();
    if (!keepState)
    {
        device.SetViewMatrix(view);
        device.SetProjectionMatrix(projection);
        device.SetWorldMatrix(world);
    }
}
