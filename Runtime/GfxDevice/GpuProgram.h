// GpuProgram: one compiled stage of a shader variant (the back ends derive their own), and the program
// factory that turns a serialized program type into a program on the current renderer.
#pragma once
#include <cstddef>
#include <cstdint>

class GpuProgramParamTable;

enum { kGpuProgramKindNone = 0 };

class GpuProgram
{
public:
    GpuProgram();
    virtual ~GpuProgram();
    virtual bool IsSupported() const { return !m_NotSupported; }
    // Which back end's program this is (kGpuProgramKindNone for a program no back end made), so a
    // device can refuse a program of another kind before treating it as its own.
    virtual int ProgramKind() const { return kGpuProgramKindNone; }

    void SetNotSupported(bool value) { m_NotSupported = value; }
    // The two 16-byte blocks a Metal creation output carries.
    void SetOutputBlocks(const int32_t first[4], const int32_t second[4]);
    const int32_t* GetOutputBlock(int which) const { return which == 0 ? m_BlockA : m_BlockB; }
    GpuProgramParamTable& GetParams() { return *m_Params; }
    const GpuProgramParamTable& GetParams() const { return *m_Params; }

private:
    int32_t m_Field0;
    bool m_NotSupported;
    uint8_t m_ExtraByte;
    int32_t m_Field1;
    int32_t m_BlockA[4];
    int32_t m_BlockB[4];
    GpuProgramParamTable* m_Params;
};

enum
{
    kProgramTypeNone = 1,
    kProgramTypeGlslFirst = 2,
    kProgramTypeGlslLast = 8,
    kProgramTypeMetalVertex = 23,
    kProgramTypeMetalFragment = 24,
    kProgramTypeLastKnown = 25,
};

// The factory: program types on a renderer (see the rules in the source). Unknown types are reported. source
// holds length bytes (a GLSL text has a NUL after them; a Metal blob may hold NULs inside).
GpuProgram* CreateGpuProgramForRenderer(int renderer, int programType, const char* source, size_t length, const void* output);
// Whether shader loading silently leaves a variant of this type out on the renderer.
bool IsProgramTypeSkipped(int renderer, int programType);
bool IsProgramTypeSkipped(int programType);

// Shader level index 0..7 from requirement bits, and the level as ten times the shader model.
int ShaderLevelFromRequirements(uint32_t requirements);
int ShaderLevelValue(uint32_t requirements);
