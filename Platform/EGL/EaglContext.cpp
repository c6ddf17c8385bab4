/*
 * Wraps one process-wide EGL display and the OpenGL ES contexts made on it, all resting on the
 * state in s_Display. The display must be open before a context can be created; contexts then
 * share objects through a counted group. Rendering goes to a renderbuffer whose storage is sized
 * from a layer, and presenting either just counts the frame or also blits that renderbuffer into
 * an X11 window made at the first present. The current context is tracked per thread, and the
 * storage and present methods refuse a context that is not current.
 */
#include "Platform/EGL/EaglContext.h"
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstring>
#include <new>
#include "Platform/EGL/LeakCheckDriverPin.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

// Allocated with the first context of a group and freed by Destroy when members falls back to
// zero.
struct EaglSharegroup
{
    EGLContext root;   // the first context of the group; the others share its objects
    int members;
};

namespace
{
// The X11 fields stay null or zero when running headless. The window and its surface also stay
// empty in window mode until the first present creates them.
struct EaglDisplayState
{
    EGLDisplay display;
    EGLConfig config;
    EGLSurface pbuffer;      // when the driver cannot make a context current without a surface
    bool window;
    Display* x11;
    Window x11Window;
    Atom deleteWindow;
    EGLSurface windowSurface;
    uint32_t windowWidth, windowHeight;
    int liveContexts;
};
EaglDisplayState s_Display = {EGL_NO_DISPLAY, nullptr, EGL_NO_SURFACE, false, nullptr, 0, 0, EGL_NO_SURFACE, 0, 0, 0};
// EGL's current context belongs to a thread, so this record does too; it changes after
// eglMakeCurrent has succeeded.
thread_local EaglContext* t_Current = nullptr;
char s_DriverVersion[128] = "";

// Asking with EGL_NO_DISPLAY returns the client extensions, which can be read before any display
// exists. Where that query is unsupported it returns null, which counts as not having the
// extension.
bool HasClientExtension(const char* name)
{
    const char* list = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    return list && strstr(list, name);
}

// Takes the first match with at least 8 bits per channel. Success with a count of zero means
// nothing matched, so both the result and the count are checked.
bool ChooseConfig(EGLint surfaceType)
{
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, surfaceType, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                 EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
    EGLint count = 0;
    return eglChooseConfig(s_Display.display, attributes, &s_Display.config, 1, &count) && count == 1;
}

// The surface for work outside a window present: the 1x1 pbuffer, or EGL_NO_SURFACE when the
// driver supports contexts without one.
EGLSurface DrawSurface()
{
    return s_Display.pbuffer;
}
}

bool EaglContext::OpenDisplay(bool window)
{
    // The first successful call decides the mode; later calls answer true whatever they pass for
    // window, until CloseDisplay.
    if (s_Display.display != EGL_NO_DISPLAY)
        return true;
    s_Display.window = window;
    if (window)
    {
        s_Display.x11 = XOpenDisplay(nullptr);
        if (!s_Display.x11)
        {
            ReportLogMessage("EGL: cannot open the X display for --window (is DISPLAY set?)", 0, __FILE__, __LINE__, kLogModeError);
            return false;
        }
        s_Display.display = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, s_Display.x11, nullptr);
    }
    else if (HasClientExtension("EGL_MESA_platform_surfaceless"))
        s_Display.display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    else
        s_Display.display = eglGetDisplay(EGL_DEFAULT_DISPLAY);

    EGLint major = 0, minor = 0;
    if (s_Display.display == EGL_NO_DISPLAY || !eglInitialize(s_Display.display, &major, &minor))
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "EGL: no display (error 0x%x)", eglGetError());
        // Resetting the handle keeps IsDisplayOpen false, so a later call tries again instead of
        // returning early.
        s_Display.display = EGL_NO_DISPLAY;
        return false;
    }
    // Has to follow eglInitialize, which loads the driver: the pin looks through libraries that
    // are already loaded.
    KeepGraphicsDriversLoadedForLeakChecks();
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint surfaceType = window ? EGL_WINDOW_BIT | EGL_PBUFFER_BIT : EGL_PBUFFER_BIT;
    // A surface type mask of 0 places no demand on surfaces, so the second try accepts a
    // configuration that supports neither windows nor pbuffers.
    if (!ChooseConfig(surfaceType) && !ChooseConfig(0))
    {
        ReportLogMessage("EGL: no RGBA8 OpenGL ES configuration", 0, __FILE__, __LINE__, kLogModeError);
        CloseDisplay();
        return false;
    }
    const char* displayExtensions = eglQueryString(s_Display.display, EGL_EXTENSIONS);
    if (!displayExtensions || !strstr(displayExtensions, "EGL_KHR_surfaceless_context"))
    {
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        s_Display.pbuffer = eglCreatePbufferSurface(s_Display.display, s_Display.config, pbufferAttributes);
    }
    snprintf(s_DriverVersion, sizeof(s_DriverVersion), "EGL %d.%d %s", major, minor, eglQueryString(s_Display.display, EGL_VENDOR));
    return true;
}

void EaglContext::CloseDisplay()
{
    if (s_Display.display == EGL_NO_DISPLAY)
        return;
    // A context or surface that is still current is destroyed only once released, so this thread
    // lets go before the teardown below.
    eglMakeCurrent(s_Display.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    t_Current = nullptr;
    if (s_Display.windowSurface != EGL_NO_SURFACE)
        eglDestroySurface(s_Display.display, s_Display.windowSurface);
    if (s_Display.pbuffer != EGL_NO_SURFACE)
        eglDestroySurface(s_Display.display, s_Display.pbuffer);
    // The EGL side ends before the X connection closes, because in window mode the EGL display was
    // made from that connection.
    eglTerminate(s_Display.display);
    if (s_Display.x11)
    {
        if (s_Display.x11Window)
            XDestroyWindow(s_Display.x11, s_Display.x11Window);
        XCloseDisplay(s_Display.x11);
    }
    // The count survives the reset, so contexts not destroyed before closing still show in
    // LiveContextCount.
    const int live = s_Display.liveContexts;
    s_Display = EaglDisplayState{EGL_NO_DISPLAY, nullptr, EGL_NO_SURFACE, false, nullptr, 0, 0, EGL_NO_SURFACE, 0, 0, live};
}

bool EaglContext::IsDisplayOpen()
{
    return s_Display.display != EGL_NO_DISPLAY;
}

bool EaglContext::PresentsToWindow()
{
    return s_Display.window;
}

EaglContext* EaglContext::Create(int api, EaglContext* share)
{
    if (s_Display.display == EGL_NO_DISPLAY || (api != kEaglAPIOpenGLES2 && api != kEaglAPIOpenGLES3))
        return nullptr;
    // The API constants equal the major version numbers, so the value passes straight through: 3
    // asks for an OpenGL ES 3 context.
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, api, EGL_NONE};
    // Every later member shares with the group's root, whichever member was passed as share.
    EGLContext shareWith = share ? share->m_Sharegroup->root : EGL_NO_CONTEXT;
    EGLContext native = eglCreateContext(s_Display.display, s_Display.config, shareWith, attributes);
    if (native == EGL_NO_CONTEXT)
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "EGL: OpenGL ES %d context refused (error 0x%x)", api, eglGetError());
        return nullptr;
    }
    void* block = VELMO_MALLOC(kMemGfxDevice, sizeof(EaglContext));
    EaglContext* context = new (block) EaglContext();
    context->m_API = api;
    context->m_Context = native;
    if (share)
        context->m_Sharegroup = share->m_Sharegroup;
    else
    {
        // Starts at zero members because the increment below counts the new context for both
        // branches.
        context->m_Sharegroup = new (VELMO_MALLOC(kMemGfxDevice, sizeof(EaglSharegroup))) EaglSharegroup{native, 0};
    }
    context->m_Sharegroup->members++;
    s_Display.liveContexts++;
    return context;
}

// Null is accepted. The order matters: GL clean-up needs the native context, and the wrapper's
// memory goes last because its fields are read until then.
void EaglContext::Destroy(EaglContext* context)
{
    if (!context)
        return;
    if (t_Current == context)
        SetCurrentContext(nullptr);
    // Framebuffer objects are not shared between contexts, so this one can be deleted only with
    // its own context current. It exists only if the context has presented to a window.
    if (context->m_PresentFramebuffer && SetCurrentContext(context))
    {
        glDeleteFramebuffers(1, &context->m_PresentFramebuffer);
        SetCurrentContext(nullptr);
    }
    eglDestroyContext(s_Display.display, static_cast<EGLContext>(context->m_Context));
    EaglSharegroup* group = context->m_Sharegroup;
    if (--group->members == 0)
        VELMO_FREE(kMemGfxDevice, group);
    s_Display.liveContexts--;
    context->~EaglContext();
    VELMO_FREE(kMemGfxDevice, context);
}

bool EaglContext::SetCurrentContext(EaglContext* context)
{
    // With no display there is nothing to release, so clearing succeeds and setting a real context
    // fails.
    if (s_Display.display == EGL_NO_DISPLAY)
        return context == nullptr;
    EGLSurface surface = context ? DrawSurface() : EGL_NO_SURFACE;
    // On failure t_Current keeps its old value, matching EGL, which leaves the earlier context
    // current.
    if (!eglMakeCurrent(s_Display.display, surface, surface, context ? static_cast<EGLContext>(context->m_Context) : EGL_NO_CONTEXT))
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "EGL: cannot make the context current (error 0x%x)", eglGetError());
        return false;
    }
    t_Current = context;
    return true;
}

EaglContext* EaglContext::CurrentContext()
{
    return t_Current;
}

// Acts on the renderbuffer bound in this context, so the context must be current on the calling
// thread. A layer with a zero side is refused before anything changes, leaving the earlier layer
// attached.
bool EaglContext::RenderbufferStorageFromDrawable(uint32_t target, EaglLayer* layer)
{
    if (t_Current != this)
        return false;
    if (!layer)
    {
        // Detaching: the renderbuffer keeps no storage of the layer.
        glRenderbufferStorage(target, GL_RGBA8, 0, 0);
        m_PresentLayer = nullptr;
        return true;
    }
    if (layer->drawableWidth == 0 || layer->drawableHeight == 0)
        return false;
    glRenderbufferStorage(target, layer->colorFormat ? layer->colorFormat : GL_RGBA8, static_cast<GLsizei>(layer->drawableWidth),
                          static_cast<GLsizei>(layer->drawableHeight));
    // Held by pointer and read again at each present, so the layer must stay alive until it is
    // detached with null or replaced by another.
    m_PresentLayer = layer;
    return glGetError() == GL_NO_ERROR;
}

bool EaglContext::PresentRenderbuffer(uint32_t target)
{
    if (t_Current != this)
        return false;
    // Counted before the headless return, so the count also advances when no window exists.
    if (m_PresentLayer)
        m_PresentLayer->presents++;
    if (!s_Display.window || !m_PresentLayer)
        return true;

    // Copy the shown renderbuffer into the window's back buffer and swap.
    const uint32_t width = m_PresentLayer->drawableWidth, height = m_PresentLayer->drawableHeight;
    // The window is made once, at the size of the layer presented first. That size stays the
    // blit's destination, so a later layer of another size is scaled: 400x300 into an 800x600
    // window doubles each pixel both ways.
    if (!s_Display.x11Window)
    {
        s_Display.x11Window = XCreateSimpleWindow(s_Display.x11, DefaultRootWindow(s_Display.x11), 0, 0, width, height, 0, 0, 0);
        XStoreName(s_Display.x11, s_Display.x11Window, "velmo-player");
        // Pointer and keys drive the game; the structure events tell when the window is shown, and
        // the window manager's close button arrives as a message instead of killing the connection.
        XSelectInput(s_Display.x11, s_Display.x11Window,
                     ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        // The atom is kept because the close request arrives as a client message carrying it,
        // which the event source has to compare.
        s_Display.deleteWindow = XInternAtom(s_Display.x11, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(s_Display.x11, s_Display.x11Window, &s_Display.deleteWindow, 1);
        XMapWindow(s_Display.x11, s_Display.x11Window);
        XFlush(s_Display.x11);
        s_Display.windowSurface = eglCreateWindowSurface(s_Display.display, s_Display.config, s_Display.x11Window, nullptr);
        s_Display.windowWidth = width;
        s_Display.windowHeight = height;
    }
    if (s_Display.windowSurface == EGL_NO_SURFACE)
        return false;
    GLint renderbuffer = 0, drawBinding = 0, readBinding = 0;
    // OpenGL ES has a single renderbuffer binding point, so this query finds the source without
    // target. The two framebuffer bindings are saved because the blit changes both.
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    (void)target;
    // The same context with another surface: framebuffer 0 now means the window's back buffer.
    // t_Current needs no update.
    eglMakeCurrent(s_Display.display, s_Display.windowSurface, s_Display.windowSurface, static_cast<EGLContext>(m_Context));
    // Made on first use and kept in the context, so later presents just attach the current
    // renderbuffer to it.
    if (!m_PresentFramebuffer)
        glGenFramebuffers(1, &m_PresentFramebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_PresentFramebuffer);
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, static_cast<GLuint>(renderbuffer));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, s_Display.windowWidth, s_Display.windowHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    const bool swapped = eglSwapBuffers(s_Display.display, s_Display.windowSurface);
    // Returns to the off-window surface before restoring the bindings, so the caller gets back the
    // state it had before the present.
    eglMakeCurrent(s_Display.display, DrawSurface(), DrawSurface(), static_cast<EGLContext>(m_Context));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBinding));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBinding));
    return swapped;
}

void* EaglContext::X11Display()
{
    return s_Display.x11;
}

unsigned long EaglContext::X11Window()
{
    return s_Display.x11Window;
}

unsigned long EaglContext::X11DeleteWindowAtom()
{
    return s_Display.deleteWindow;
}

int EaglContext::LiveContextCount()
{
    return s_Display.liveContexts;
}

const char* EaglDriverVersion()
{
    return s_DriverVersion;
}
