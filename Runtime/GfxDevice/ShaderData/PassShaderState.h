// The state every pass is applied against: the globally enabled keywords, the global shader
// properties and two switches for how passes are applied. One global instance holds what scripts and
// the engine set globally; render jobs work on copies.
#pragma once
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"

class ShaderPropertySheet;

struct PassShaderState
{
    ShaderKeywordSet m_Keywords;
    ShaderPropertySheet* m_GlobalProperties;
    // True: a pass sends its stencil state with its reference; false: only the reference.
    bool m_ApplyStencilState;
    // While set, an unsupported program is reported but kept, and worker counts follow the job system.
    bool m_JobifiedRendering;
    // Set while a command buffer replays its records, and for the draws of its instanced records.
    bool m_InsideCommandBuffer = false;
    bool m_Instancing = false;
    bool m_ProceduralInstancing = false;

    PassShaderState();
    ~PassShaderState();
    PassShaderState(const PassShaderState&) = delete;
    PassShaderState& operator=(const PassShaderState&) = delete;

    static PassShaderState* CreateGlobal();
    static void DestroyGlobal();
    // destination takes source's keywords, a copy of its properties (its own sheet) and both switches.
    static void CopyFrom(PassShaderState& destination, const PassShaderState& source);
};

// Null before graphics start-up and after shut-down.
extern PassShaderState* gPassShaderState;
