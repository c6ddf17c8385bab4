// In place of the platform's OpenGL ES context kit (EAGL): OpenGL ES contexts over Mesa's EGL: one
// display for the process (surfaceless when the driver offers it, else a small pbuffer; an X11 window
// display when presentation goes to a window), contexts for API 2 or 3 that share one group of
// objects, the current context, renderbuffer storage from a layer, and presentation.
#pragma once
#include <cstdint>
#include "Platform/EGL/EaglLayer.h"

enum EaglRenderingAPI { kEaglAPIOpenGLES2 = 2, kEaglAPIOpenGLES3 = 3 };

struct EaglSharegroup;

class EaglContext
{
public:
    // Opens the process display. With window true presentation blits the shown renderbuffer to
    // an X11 window; false (the default) runs headless. Answers false (logged) when EGL cannot
    // give an OpenGL ES display.
    static bool OpenDisplay(bool window);
    static void CloseDisplay();
    static bool IsDisplayOpen();
    static bool PresentsToWindow();
    // The X11 display, the presentation window (0 before the first present) and the atom of its
    // close request, for the window's event source.
    static void* X11Display();
    static unsigned long X11Window();
    static unsigned long X11DeleteWindowAtom();

    // A new context for the API, sharing the group of share (a new group when null). Null when the
    // driver refuses (logged).
    static EaglContext* Create(int api, EaglContext* share);
    static void Destroy(EaglContext* context);

    // The calling thread's current context (null clears it).
    static bool SetCurrentContext(EaglContext* context);
    static EaglContext* CurrentContext();

    int API() const { return m_API; }
    EaglSharegroup* Sharegroup() const { return m_Sharegroup; }
    void* NativeContext() const { return m_Context; }

    // Gives the renderbuffer bound at target storage of the layer's drawable size in the layer's
    // colour format; a null layer detaches it (the storage is dropped).
    bool RenderbufferStorageFromDrawable(uint32_t target, EaglLayer* layer);
    // Shows the renderbuffer bound at target: nothing to do headless; with a window its contents
    // are copied to the window and the buffers swapped.
    bool PresentRenderbuffer(uint32_t target);

    // The number of contexts alive (tests check that nothing leaks).
    static int LiveContextCount();

private:
    EaglContext() = default;
    int m_API = 0;
    void* m_Context = nullptr;
    EaglSharegroup* m_Sharegroup = nullptr;
    EaglLayer* m_PresentLayer = nullptr;
    uint32_t m_PresentFramebuffer = 0;
};

// What the driver answered (for the log and for tests).
const char* EaglDriverVersion();
