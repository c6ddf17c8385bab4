// GlslGpuProgramGLES: the OpenGL ES device's GPU program. One GLSL text holds every stage, each inside
// an "#ifdef <STAGE>" block; the program cuts it into stages, patches them for the driver, compiles,
// binds the vertex attribute names to locations in channel order, links, and reads the program's
// interface into its parameter table.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"

class GLInterfaceGLES;

enum { kGlslProgramKindGLES = 6 };

// Slots of the program's shaders: 0 unused, 1 vertex, 2 fragment, 3 geometry, 4 hull, 5 domain.
enum { kGlslSlotVertex = 1, kGlslSlotFragment = 2, kGlslSlotGeometry = 3, kGlslSlotHull = 4, kGlslSlotDomain = 5, kGlslSlotCount = 6 };

// What creation takes and gives back: the shader's name for messages, the list of property ids the
// program reads, the program's vertex-channel mask and its parameter table (the program's own, valid
// while the program lives; null when creation failed).
struct GlslProgramCreateInfo
{
    const char* shaderName = nullptr;
    dynamic_array<int32_t>* propertyNames = nullptr;
    uint32_t channelMask = 0;
    const GpuProgramParamTable* parameters = nullptr;
};

// The stage texts of one program text.
struct GlslStageTexts
{
    core::string vertex, fragment, geometry, hull, domain;
};
// Cuts a program text into its stages (common part in front of each present stage, trimmed).
GlslStageTexts SplitGlslStages(const char* text);
// The clip distances a vertex text writes ("HLSLcc_ClipDistances_<n>", OR-ed; huge numbers are ignored).
uint32_t ReadClipDistanceMask(const core::string& vertexText);
// Header (version, comment, extension lines) and body of a stage text.
void SplitPreprocessorHeader(const core::string& text, core::string& header, core::string& body);
// The fragment text as the driver gets it: a precision statement after the header on OpenGL ES
// levels unless one is present, the Adreno define when asked.
core::string PatchFragmentShaderText(const core::string& text, int32_t level, bool highp, bool adreno);
// The vertex text as the driver gets it: the Adreno define when asked, and without vertex texture units
// on those drivers the external-image "#extension" line erased. False (logged) when the text samples
// textures the vertex stage cannot: no vertex shader is made then.
bool PatchVertexShaderText(core::string& text, bool vertexTextures, bool adreno, bool nvidia);
// The attribute names a vertex text binds, in location order, and the channel mask they set (false
// when more than maxAttributes are needed: the names bound so far are in outNames).
bool BindAttributeNames(const core::string& vertexText, int maxAttributes, dynamic_array<const char*>& outNames, uint32_t& outMask);

class GlslGpuProgramGLES : public GpuProgram
{
public:
    GlslGpuProgramGLES(const char* text, GlslProgramCreateInfo& info);
    ~GlslGpuProgramGLES() override;

    int ProgramKind() const override { return kGlslProgramKindGLES; }
    uint32_t GLProgram() const { return m_Program; }
    bool HasStage(int slot) const { return slot > 0 && slot < kGlslSlotCount && m_HasStage[slot]; }
    bool HasTessellation() const { return m_HasStage[kGlslSlotHull] || m_HasStage[kGlslSlotDomain]; }
    int GeometryInputTopology() const { return m_GeometryInput; }
    int PatchVertices() const { return m_PatchVertices; }
    uint32_t ClipDistanceMask() const { return m_ClipDistances; }
    // The channels given attribute locations at link time (consecutive in channel order): the attribute names its
    // vertex text holds; all bits when they could not be bound.
    uint32_t AttributeMask() const { return m_AttributeMask; }
    // The last values sent to the program's plain uniforms (32-bit words) and each parameter's place.
    dynamic_array<uint32_t>& UniformShadow() { return m_UniformShadow; }
    int32_t ShadowOffset(int looseIndex) const { return looseIndex < int(m_ShadowOffsets.size()) ? m_ShadowOffsets[looseIndex] : -1; }

private:
    bool CreateFromSource(const char* text, GlslProgramCreateInfo& info);
    bool CompileAndLink(const GlslStageTexts& stages, GlslProgramCreateInfo& info);
    void FillProgramParameters(GpuProgramParamTable& table, dynamic_array<int32_t>* names);

    uint32_t m_Program = 0;
    uint32_t m_Shaders[kGlslSlotCount] = {};
    bool m_HasStage[kGlslSlotCount] = {};
    int32_t m_GeometryInput = -1;
    int32_t m_PatchVertices = 0;
    uint32_t m_ClipDistances = 0;
    uint32_t m_AttributeMask = 0xFFFFFFFFu;
    dynamic_array<uint32_t> m_UniformShadow{kMemShader};
    dynamic_array<int32_t> m_ShadowOffsets{kMemShader};
};

// The program factory the device installs for GLSL program types.
GpuProgram* CreateGlslGpuProgramGLES(int programType, const char* source, const void* output);
