/*
 * Creates a program by checking its serialized type against the renderer and then calling the hook
 * the back end installed. IsProgramTypeSkipped applies the same type rules without creating
 * anything, so the two have to change together. The shader level functions stand apart: they
 * reduce requirement bits to an index and look up its value.
 */
#include "Runtime/GfxDevice/GpuProgram.h"
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

GpuProgram::GpuProgram() : m_Field0(-1), m_NotSupported(false), m_ExtraByte(0), m_Field1(1)
{
    for (int i = 0; i < 4; ++i)
        m_BlockA[i] = m_BlockB[i] = -1;
    m_Params = VELMO_NEW(GpuProgramParamTable, kMemShader)();
}

GpuProgram::~GpuProgram()
{
    // Owned by the program and freed with the label it was allocated with.
    VELMO_DELETE(m_Params, kMemShader);
}

void GpuProgram::SetOutputBlocks(const int32_t first[4], const int32_t second[4])
{
    // The sizes come from the members, because array parameters are really pointers.
    std::memcpy(m_BlockA, first, sizeof(m_BlockA));
    std::memcpy(m_BlockB, second, sizeof(m_BlockB));
}

namespace
{
bool IsGlslRenderer(int renderer)
{
    return renderer == kRendererOpenGLES2 || renderer == kRendererOpenGLES3 || renderer == kRendererGLSL;
}
}

GpuProgram* CreateGpuProgramForRenderer(int renderer, int type, const char* source, size_t length, const void* output)
{
    GfxDeviceHooks& hooks = GetGfxDeviceHooks();
    if (type == kProgramTypeNone)
        return nullptr;
    if (type >= kProgramTypeGlslFirst && type <= kProgramTypeGlslLast)
    {
        // The length is not passed on, since GLSL text ends at its NUL.
        if (IsGlslRenderer(renderer) && GraphicsCapsInstance().IsShaderTypeSupported(type) && hooks.createGlslGpuProgram != nullptr)
            return hooks.createGlslGpuProgram(type, source, output);
        return nullptr;
    }
    if (type >= 9 && type <= 22)
        return nullptr;
    if (type == kProgramTypeMetalVertex || type == kProgramTypeMetalFragment)
    {
        if (renderer == kRendererMetal && hooks.createMetalGpuProgram != nullptr)
            return hooks.createMetalGpuProgram(type, source, length, output);
        return nullptr;
    }
    // Known but not creatable here, so it returns null without the error below.
    if (type == kProgramTypeLastKnown)
        return nullptr;
    VELMO_LOG_ERROR("GpuProgram creation error: shader program type is unrecognised. You might have a precompiled shader asset from an old Velmo version.");
    return nullptr;
}

bool IsProgramTypeSkipped(int renderer, int type)
{
    // With no renderer to judge by, no type counts as skipped.
    if (renderer == kRendererNone)
        return false;
    if (type == kProgramTypeNone)
        return true;
    if (type >= kProgramTypeGlslFirst && type <= kProgramTypeGlslLast)
        return !(IsGlslRenderer(renderer) && GraphicsCapsInstance().IsShaderTypeSupported(type));
    if (type == kProgramTypeMetalVertex || type == kProgramTypeMetalFragment)
        return renderer != kRendererMetal;
    if (type == kProgramTypeLastKnown || (type >= 9 && type <= 22))
        return true;
    // An unknown type is not skipped, so it can reach the factory, which logs it.
    return false;
}

bool IsProgramTypeSkipped(int type)
{
    return IsProgramTypeSkipped(HasGfxDevice() ? ApiGfxDevice().GetRenderer() : kRendererNone, type);
}

int ShaderLevelFromRequirements(uint32_t f)
{
    auto all = [f](uint32_t bits) { return (f & bits) == bits; };
    int a;
    // Full bit sets are tried from the highest level down, and the first match wins.
    if (all(0x23FFFF))
        a = 7;
    else if (all(0x201FFF))
        a = 4;
    else if (all(0xFF7))
        a = 3;
    else if (all(0xE3))
        a = 2;
    else if (all(0x21))
        a = 1;
    else
        a = (f & 1) != 0 ? 0 : -1;
    if (a < 4 && all(0xCFF7))
        a = 5;
    // Single bits can still raise the level: 0x21 gives 1, but 0x31 gives 2 because of bit 0x10.
    // Level 7 has nothing left to gain.
    if (a < 6)
    {
        if (all(0x233FFF))
            a = 6;
        if (a <= 6)
        {
            if (a < 2 && (f & 0x10) != 0)
                a = 2;
            if (a < 3 && (f & 0xC00) != 0)
                a = 3;
            if (a < 4 && (f & 0x1000) != 0)
                a = 4;
            if (a < 5 && (f & 0x4000) != 0)
                a = 5;
            if (a < 6 && (f & 0x20000) != 0)
                a = 6;
            // Bit 0x20000 alone gives 6; together with 0x4000 it gives 7.
            if (all(0x24000) || (f & 0x40000) != 0)
                a = 7;
        }
    }
    // Nothing matched, as with 0, so the answer is index 2, level value 30.
    return a == -1 ? 2 : a;
}

int ShaderLevelValue(uint32_t requirements)
{
    static const int kLevels[8] = {20, 25, 30, 35, 40, 45, 46, 50};
    return kLevels[ShaderLevelFromRequirements(requirements)];
}
