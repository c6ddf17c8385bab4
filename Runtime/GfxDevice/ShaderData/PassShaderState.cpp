/*
 * Manages the lifetime and copying of pass state. Each instance creates its own property sheet and
 * releases it on destruction, so copying transfers the sheet's contents, never its pointer.
 */
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"

PassShaderState* gPassShaderState = nullptr;

PassShaderState::PassShaderState()
    : m_GlobalProperties(VELMO_NEW(ShaderPropertySheet, kMemShader)(kMemShader)), m_ApplyStencilState(true), m_JobifiedRendering(false)
{
}

PassShaderState::~PassShaderState()
{
    if (m_GlobalProperties != nullptr)
        m_GlobalProperties->Release();
}

PassShaderState* PassShaderState::CreateGlobal()
{
    // Repeated calls return the existing instance with its state intact.
    if (gPassShaderState == nullptr)
        gPassShaderState = VELMO_NEW(PassShaderState, kMemShader)();
    return gPassShaderState;
}

void PassShaderState::DestroyGlobal()
{
    if (gPassShaderState != nullptr)
        VELMO_DELETE(gPassShaderState, kMemShader);
    // Lets a later CreateGlobal() build a new instance.
    gPassShaderState = nullptr;
}

void PassShaderState::CopyFrom(PassShaderState& destination, const PassShaderState& source)
{
    if (&destination == &source)
        return;
    // The command-buffer and instancing flags are not copied; the destination keeps its own.
    destination.m_Keywords = source.m_Keywords;
    destination.m_GlobalProperties->CopyFrom(*source.m_GlobalProperties);
    destination.m_ApplyStencilState = source.m_ApplyStencilState;
    destination.m_JobifiedRendering = source.m_JobifiedRendering;
}
