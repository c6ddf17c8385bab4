// Fixture of the tests on the scripted driver: a fresh script and caps record, the log captured,
// the resolver and command line put back afterwards.
#pragma once
#include <gtest/gtest.h>
#include <optional>
#include "Runtime/Foundation/Utilities/CommandLine.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/LogCapture.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/RecordingGL.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

class ScriptedGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        recgl::S() = recgl::Script();
        ResetGraphicsCaps();
        m_Capture.emplace();
    }
    void TearDown() override
    {
        m_Capture.reset();
        SetGLEntryPointResolver(nullptr);
        CommandLine::Initialize(0, nullptr);
        ResetGraphicsCaps();
    }
    // The interface's entry points for level, filled with the scripted driver's functions.
    void LoadScripted(int32_t level)
    {
        SetGLEntryPointResolver(&recgl::Resolve);
        gl.LoadEntryPoints(level);
        recgl::Install(gl);
    }
    GLInterfaceGLES gl;
    std::optional<LogCapture> m_Capture;
};
