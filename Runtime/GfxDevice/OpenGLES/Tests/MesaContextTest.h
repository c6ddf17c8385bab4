// Fixture of the tests on Mesa: a fresh surfaceless ES 3 context made current, the caps record
// reset and the log captured; torn down in reverse.
#pragma once
#include <gtest/gtest.h>
#include <optional>
#include "Platform/EGL/EaglContext.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/LogCapture.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

class MesaContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        ASSERT_TRUE(EaglContext::OpenDisplay(false)) << "GL tests need Mesa's EGL";
        m_Context = EaglContext::Create(kEaglAPIOpenGLES3, nullptr);
        ASSERT_NE(m_Context, nullptr);
        ASSERT_TRUE(EaglContext::SetCurrentContext(m_Context));
        m_Capture.emplace();
    }
    void TearDown() override
    {
        m_Capture.reset();
        EaglContext::SetCurrentContext(nullptr);
        EaglContext::Destroy(m_Context);
        EaglContext::CloseDisplay();
        ResetGraphicsCaps();
    }
    EaglContext* m_Context = nullptr;
    std::optional<LogCapture> m_Capture;
};
