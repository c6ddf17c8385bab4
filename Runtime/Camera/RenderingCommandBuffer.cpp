/*
 * Manages the life of a command buffer and the lookups its records need while they run. Create
 * hands out one reference, and the last Release destroys the buffer, which drops its records and
 * gives back what a frame borrowed. Records name property blocks and pointers by index, so the
 * stream and those tables are copied and cleared together. Render-target references resolve
 * through the built-in slots or the active list of temporaries.
 */
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/CameraTargets.h"
#include "Runtime/Camera/RenderingCommandBufferExecution.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"
#include "Runtime/Shaders/Material.h"

RenderingCommandBuffer* RenderingCommandBuffer::Create(const char* name, MemoryLabel label)
{
    return VELMO_NEW(RenderingCommandBuffer, label)(label, name);
}

RenderingCommandBuffer::RenderingCommandBuffer(MemoryLabel label, const char* name)
    : m_Label(label), m_Stream(label), m_PropertyBlocks(label), m_Pointers(label), m_FrameMaterialData(label), m_Temporaries(label),
      m_Name(name != nullptr ? name : "", label)
{
}

RenderingCommandBuffer::~RenderingCommandBuffer()
{
    Clear();
    ReleaseFrameResources();
}

void RenderingCommandBuffer::Release()
{
    if (--m_RefCount == 0)
    {
        // The label is a member of the object being destroyed, so a copy is taken first for the
        // delete to use.
        const MemoryLabel label = m_Label;
        VELMO_DELETE(this, label);
    }
}

RenderingCommandBuffer* RenderingCommandBuffer::Copy() const
{
    RenderingCommandBuffer* copy = Create(m_Name.c_str(), m_Label);
    copy->m_Stream = m_Stream;
    copy->m_DrawRecordCount = m_DrawRecordCount;
    copy->m_Pointers = m_Pointers;
    for (const ShaderPropertySheet* block : m_PropertyBlocks)
    {
        // Null entries are copied as well: skipping one would shift the later blocks, and the
        // indices in the copied stream would name the wrong ones.
        if (block != nullptr)
            block->AddRef();
        copy->m_PropertyBlocks.push_back(block);
    }
    return copy;
}

void RenderingCommandBuffer::Clear()
{
    // Touches only what was recorded. Temporaries and material data of the frame stay until
    // ReleaseFrameResources.
    m_Stream.clear();
    m_DrawRecordCount = 0;
    for (const ShaderPropertySheet* block : m_PropertyBlocks)
        if (block != nullptr)
            block->Release();
    m_PropertyBlocks.clear();
    m_Pointers.clear();
}

RenderingCommandBuffer::TemporaryTexture* RenderingCommandBuffer::FindTempRTPair(int32_t nameID)
{
    if (m_ActiveTempRTs == nullptr)
    {
        LogCommandBufferMessage(kLogModeError, 0,
                               "CommandBuffer %s FindTempRTPair %s called while command buffer is not setup for execution (m_ActiveTempRTs is NULL)",
                               m_Name.c_str(), ShaderPropertyNames::NameForId(nameID));
        return nullptr;
    }
    // With duplicate names the first entry wins.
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
        // Type 0 with name -1 is the back buffer: found is true and the result null. Callers must
        // therefore test found, not the pointer.
        if (nameID == -1)
        {
            found = true;
            return nullptr;
        }
        // An entry can outlast its texture, so a listed name whose texture is gone counts as not
        // found.
        if (TemporaryTexture* entry = FindTempRTPair(nameID); entry != nullptr && entry->Texture() != nullptr)
        {
            found = true;
            return entry->Texture();
        }
        LogCommandBufferMessage(kLogModeWarning, 0, "CommandBuffer: temporary render texture %s not found while executing %s (%s)",
                               ShaderPropertyNames::NameForId(nameID), m_Name.c_str(), context);
        return nullptr;
    }
    // Only types 2 to 19 get here, which keeps the index inside the 20 slots.
    RenderTexture* texture = m_Builtins[type];
    // The camera's target stands for the back buffer when it is null.
    found = texture != nullptr || type == 2;
    if (!found)
        LogCommandBufferMessage(kLogModeWarning, 0, "CommandBuffer: built-in render texture type %i not found while executing %s (%s)",
                               type, m_Name.c_str(), context);
    return texture;
}

void LogCommandBufferMessage(int mode, int instanceID, const char* format, ...)
{
    // Longer messages are cut to 1023 characters and the terminator.
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    LogMessageOnce(text, mode, instanceID);
}

RenderTexture* RenderingCommandBuffer::TemporaryTexture::Texture() const
{
    return dynamic_cast<RenderTexture*>(PPtrBase::Resolve(textureID));
}

void RenderingCommandBuffer::ReleaseFrameResources()
{
    // Entries whose texture has already gone are skipped. Both lists end empty, so a second call
    // releases nothing twice.
    for (const TemporaryTexture& entry : m_Temporaries)
        if (entry.Texture() != nullptr)
            TempRenderTexturePool::Instance().ReleaseByInstanceID(entry.textureID);
    m_Temporaries.clear();
    m_ActiveTempRTs = nullptr;
    for (SharedMaterialData* data : m_FrameMaterialData)
        data->Release();
    m_FrameMaterialData.clear();
}

