// The benchmarks' GL interface on a Mesa context of their own, set up once per process (null when
// EGL gives no context).
#pragma once
#include "Platform/EGL/EaglContext.h"
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"

inline GLInterfaceGLES* SharedInterface()
{
    static GLInterfaceGLES* gl = [] {
        if (!EaglContext::OpenDisplay(false))
            return static_cast<GLInterfaceGLES*>(nullptr);
        EaglContext* context = EaglContext::Create(kEaglAPIOpenGLES3, nullptr);
        if (context == nullptr || !EaglContext::SetCurrentContext(context))
            return static_cast<GLInterfaceGLES*>(nullptr);
        GLInterfaceGLES* made = new GLInterfaceGLES();
        int32_t level = kGLES31AEP;
        return made->Init(level) ? made : static_cast<GLInterfaceGLES*>(nullptr);
    }();
    return gl;
}
