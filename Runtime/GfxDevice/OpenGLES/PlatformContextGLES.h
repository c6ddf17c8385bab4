// The platform layer's context routines the OpenGL ES device calls: make the master context for GLES
// API 2 or 3, answer the API it was made with, the calling thread's current native context, make the
// master context current or clear it, report loss, present. By default they run over Platform/EGL
// (the master context is the one current when the device starts) and present through the shell;
// tests may install their own.
#pragma once

struct PlatformContextHooksGLES
{
    bool (*createMasterContext)(int api);   // false: no context, the device cannot start
    void* (*currentContext)();              // native context of the calling thread, null for none
    void (*makeMasterCurrent)();
    void (*clearCurrent)();
    bool (*isContextLost)();
    void (*present)();
};

// Installs (copied) or, with null, puts back the defaults.
void SetPlatformContextHooksGLES(const PlatformContextHooksGLES* hooks);
const PlatformContextHooksGLES& GetPlatformContextHooksGLES();

// The GLES API of the master context: 2 ES 2.0, 3 ES 3.0, 4 ES 3.1, 5 ES 3.1 with the extension pack
// (or later), 0 without a context. SetGLESApiVersion overrides the answer (0 asks the context again).
int GetGLESApiVersion();
void SetGLESApiVersion(int api);
