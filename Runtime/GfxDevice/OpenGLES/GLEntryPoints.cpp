// Entry-point resolution: plain names for the level asked, then suffixed fall-backs gated by their
// extensions. The driver's lookup answers a stub for any name, so a name is asked for only when the
// level or the extension list says it exists.
#include <EGL/egl.h>
#include <cstring>
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"

// Fills the table of GL function pointers for one context level. LoadEntryPoints clears the table,
// resolves the core names the level has from kPlainRows, then walks kFallbackRows, whose rows
// depend on a level range and on extension queries that need pointers from the first pass.
// Addresses come through s_Resolver, which is LookupGLEntryPoint over eglGetProcAddress until
// SetGLEntryPointResolver swaps it. A swap affects only later loads, since the addresses already
// found stay in the table.
void* LookupGLEntryPoint(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return nullptr;
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

namespace
{
// File-wide state shared by every GLInterfaceGLES object. It starts out set and its setter never
// stores null, so LoadEntryPoints calls it without a check.
GLEntryPointResolver s_Resolver = &LookupGLEntryPoint;
}

void SetGLEntryPointResolver(GLEntryPointResolver resolver)
{
    // Null puts the default lookup back, which keeps s_Resolver callable.
    s_Resolver = resolver != nullptr ? resolver : &LookupGLEntryPoint;
}

namespace
{
struct PlainRow
{
    // An offset rather than a pointer, so that one constant table serves any GLFunctions instance.
    size_t offset;
    const char* name;
    // Lowest level of each family that has the name; 0 means that family lacks it.
    int8_t esLevel;
    int8_t desktopLevel;
};

// Expanded from the VELMO_GL_FUNCTIONS list. The slot's own name is turned into the string asked
// of the driver, so renaming a slot also changes the entry point that gets looked up.
const PlainRow kPlainRows[] = {
#define VELMO_GL_PLAIN_ROW(slot, type, es, desktop) {offsetof(GLFunctions, slot), #slot, es, desktop},
    VELMO_GL_FUNCTIONS(VELMO_GL_PLAIN_ROW)
#undef VELMO_GL_PLAIN_ROW
};

// ES and desktop levels are judged by separate columns. A row with esLevel 3 and desktopLevel 0 is
// asked for from ES level 3 upwards and never on desktop; without the test against 0, any desktop
// level would pass the comparison.
bool LevelHasName(const PlainRow& row, int32_t level)
{
    if (IsGLESFeatureLevel(level))
        return row.esLevel != 0 && level >= row.esLevel;
    if (IsDesktopFeatureLevel(level))
        return row.desktopLevel != 0 && level >= row.desktopLevel;
    // A level of neither family loads no plain name at all.
    return false;
}

// A suffixed (or extension-only) name and the slot it fills. It is asked for when the level lies in
// [minLevel, maxLevel] and one of the two extensions is listed (no extension: the level decides).
// A row fills its slot only while the slot is null, unless it replaces.
struct FallbackRow
{
    size_t offset;
    const char* name;
    // Both ends are inclusive. The GL_KHR_debug rows use this to split one extension by name:
    // level 4 asks for glObjectLabelKHR, level 5 for glObjectLabel.
    int8_t minLevel;
    int8_t maxLevel;
    const char* extension;
    const char* alternative;
    // Set for glRenderbufferStorageMultisampleEXT alone: when its extension is listed, that
    // function takes the slot even if the core one was already loaded there.
    bool replaces;
};

#define SLOT(s) offsetof(GLFunctions, s)
// Row order is priority: of several rows for one slot, the first that resolves wins. For
// glRenderbufferStorageMultisample that means EXT, then IMG, APPLE and NV. A new row must name a
// function that can be called through its slot's type, because the address is stored untyped and
// the compiler cannot check it.
const FallbackRow kFallbackRows[] = {
    {SLOT(glBlendFuncSeparatei), "glBlendFuncSeparateiARB", 1, 12, "GL_ARB_draw_buffers_blend", nullptr, false},
    {SLOT(glBlendEquationi), "glBlendEquationiARB", 1, 12, "GL_ARB_draw_buffers_blend", nullptr, false},
    {SLOT(glBlendEquationSeparatei), "glBlendEquationSeparateiARB", 1, 12, "GL_ARB_draw_buffers_blend", nullptr, false},
    {SLOT(glRenderbufferStorageMultisample), "glRenderbufferStorageMultisampleEXT", 1, 12, "GL_EXT_multisampled_render_to_texture", nullptr, true},
    {SLOT(glFramebufferTexture2DMultisample), "glFramebufferTexture2DMultisampleEXT", 1, 12, "GL_EXT_multisampled_render_to_texture", nullptr, false},
    {SLOT(glRenderbufferStorageMultisample), "glRenderbufferStorageMultisampleIMG", 1, 12, "GL_IMG_multisampled_render_to_texture", nullptr, false},
    {SLOT(glFramebufferTexture2DMultisample), "glFramebufferTexture2DMultisampleIMG", 1, 12, "GL_IMG_multisampled_render_to_texture", nullptr, false},
    {SLOT(glRenderbufferStorageMultisample), "glRenderbufferStorageMultisampleAPPLE", 1, 12, "GL_APPLE_framebuffer_multisample", nullptr, false},
    {SLOT(glResolveMultisampleFramebufferAPPLE), "glResolveMultisampleFramebufferAPPLE", 1, 12, "GL_APPLE_framebuffer_multisample", nullptr, false},
    {SLOT(glRenderbufferStorageMultisample), "glRenderbufferStorageMultisampleNV", 1, 12, "GL_NV_framebuffer_multisample", nullptr, false},
    {SLOT(glDebugMessageControl), "glDebugMessageControlKHR", 1, 4, "GL_KHR_debug", nullptr, false},
    {SLOT(glDebugMessageCallback), "glDebugMessageCallbackKHR", 1, 4, "GL_KHR_debug", nullptr, false},
    {SLOT(glDebugMessageInsert), "glDebugMessageInsertKHR", 1, 4, "GL_KHR_debug", nullptr, false},
    {SLOT(glObjectLabel), "glObjectLabelKHR", 1, 4, "GL_KHR_debug", nullptr, false},
    {SLOT(glGetObjectLabel), "glGetObjectLabelKHR", 1, 4, "GL_KHR_debug", nullptr, false},
    {SLOT(glPushDebugGroup), "glPushDebugGroupKHR", 1, 4, "GL_KHR_debug", nullptr, false},
    {SLOT(glPopDebugGroup), "glPopDebugGroupKHR", 1, 4, "GL_KHR_debug", nullptr, false},
    {SLOT(glDebugMessageControl), "glDebugMessageControl", 5, 12, "GL_KHR_debug", nullptr, false},
    {SLOT(glDebugMessageCallback), "glDebugMessageCallback", 5, 12, "GL_KHR_debug", nullptr, false},
    {SLOT(glDebugMessageInsert), "glDebugMessageInsert", 5, 12, "GL_KHR_debug", nullptr, false},
    {SLOT(glObjectLabel), "glObjectLabel", 5, 12, "GL_KHR_debug", nullptr, false},
    {SLOT(glGetObjectLabel), "glGetObjectLabel", 5, 12, "GL_KHR_debug", nullptr, false},
    {SLOT(glPushDebugGroup), "glPushDebugGroup", 5, 12, "GL_KHR_debug", nullptr, false},
    {SLOT(glPopDebugGroup), "glPopDebugGroup", 5, 12, "GL_KHR_debug", nullptr, false},
    {SLOT(glPushGroupMarkerEXT), "glPushGroupMarkerEXT", 1, 12, "GL_EXT_debug_marker", nullptr, false},
    {SLOT(glPopGroupMarkerEXT), "glPopGroupMarkerEXT", 1, 12, "GL_EXT_debug_marker", nullptr, false},
    {SLOT(glLabelObjectEXT), "glLabelObjectEXT", 1, 12, "GL_EXT_debug_label", nullptr, false},
    {SLOT(glGetObjectLabelEXT), "glGetObjectLabelEXT", 1, 12, "GL_EXT_debug_label", nullptr, false},
    {SLOT(glGenQueries), "glGenQueriesEXT", 1, 12, "GL_EXT_disjoint_timer_query", "GL_EXT_occlusion_query_boolean", false},
    {SLOT(glDeleteQueries), "glDeleteQueriesEXT", 1, 12, "GL_EXT_disjoint_timer_query", "GL_EXT_occlusion_query_boolean", false},
    {SLOT(glGetQueryObjectui64v), "glGetQueryObjectui64vEXT", 1, 12, "GL_EXT_disjoint_timer_query", nullptr, false},
    {SLOT(glBeginQuery), "glBeginQueryEXT", 1, 12, "GL_EXT_disjoint_timer_query", "GL_EXT_occlusion_query_boolean", false},
    {SLOT(glEndQuery), "glEndQueryEXT", 1, 12, "GL_EXT_disjoint_timer_query", "GL_EXT_occlusion_query_boolean", false},
    {SLOT(glGetQueryObjectui64v), "glGetQueryObjectui64vNV", 1, 12, "GL_NV_timer_query", nullptr, false},
    {SLOT(glTexBuffer), "glTexBufferEXT", 3, 4, "GL_EXT_texture_buffer", nullptr, false},
    {SLOT(glTexImage3D), "glTexImage3DOES", 1, 12, "GL_OES_texture_3D", nullptr, false},
    {SLOT(glTexSubImage3D), "glTexSubImage3DOES", 1, 12, "GL_OES_texture_3D", nullptr, false},
    {SLOT(glBindVertexArray), "glBindVertexArrayOES", 1, 12, "GL_OES_vertex_array_object", nullptr, false},
    {SLOT(glDeleteVertexArrays), "glDeleteVertexArraysOES", 1, 12, "GL_OES_vertex_array_object", nullptr, false},
    {SLOT(glGenVertexArrays), "glGenVertexArraysOES", 1, 12, "GL_OES_vertex_array_object", nullptr, false},
    {SLOT(glDrawBuffers), "glDrawBuffersEXT", 1, 12, "GL_EXT_draw_buffers", nullptr, false},
    {SLOT(glDrawBuffers), "glDrawBuffersNV", 1, 12, "GL_NV_draw_buffers", nullptr, false},
    {SLOT(glReadBuffer), "glReadBufferNV", 1, 12, "GL_NV_read_buffer", nullptr, false},
    {SLOT(glBlitFramebuffer), "glBlitFramebufferNV", 1, 12, "GL_NV_framebuffer_blit", nullptr, false},
    {SLOT(glInvalidateFramebuffer), "glDiscardFramebufferEXT", 1, 12, "GL_EXT_discard_framebuffer", nullptr, false},
    {SLOT(glMapBufferRange), "glMapBufferRangeEXT", 1, 12, "GL_EXT_map_buffer_range", nullptr, false},
    {SLOT(glFlushMappedBufferRange), "glFlushMappedBufferRangeEXT", 1, 12, "GL_EXT_map_buffer_range", nullptr, false},
    {SLOT(glUnmapBuffer), "glUnmapBufferOES", 1, 12, "GL_OES_mapbuffer", nullptr, false},
    {SLOT(glGetProgramBinary), "glGetProgramBinaryOES", 1, 12, "GL_OES_get_program_binary", nullptr, false},
    {SLOT(glProgramBinary), "glProgramBinaryOES", 1, 12, "GL_OES_get_program_binary", nullptr, false},
    {SLOT(glCopyImageSubData), "glCopyImageSubDataOES", 1, 12, "GL_OES_copy_image", nullptr, false},
    {SLOT(glCopyImageSubData), "glCopyImageSubDataEXT", 1, 12, "GL_EXT_copy_image", nullptr, false},
    {SLOT(glPatchParameteri), "glPatchParameteriOES", 1, 12, "GL_OES_tessellation_shader", nullptr, false},
    {SLOT(glPatchParameteri), "glPatchParameteriEXT", 1, 12, "GL_EXT_tessellation_shader", nullptr, false},
    {SLOT(glDrawElementsBaseVertex), "glDrawElementsBaseVertexOES", 1, 12, "GL_OES_draw_elements_base_vertex", nullptr, false},
    {SLOT(glDrawElementsInstancedBaseVertex), "glDrawElementsInstancedBaseVertexOES", 1, 12, "GL_OES_draw_elements_base_vertex", nullptr, false},
    {SLOT(glDrawElementsBaseVertex), "glDrawElementsBaseVertexEXT", 1, 12, "GL_EXT_draw_elements_base_vertex", nullptr, false},
    {SLOT(glDrawElementsInstancedBaseVertex), "glDrawElementsInstancedBaseVertexEXT", 1, 12, "GL_EXT_draw_elements_base_vertex", nullptr, false},
    {SLOT(glTexPageCommitment), "glTexPageCommitmentARB", 1, 12, "GL_ARB_sparse_texture", nullptr, false},
    {SLOT(glTexPageCommitment), "glTexPageCommitmentEXT", 1, 12, "GL_EXT_sparse_texture", nullptr, false},
    {SLOT(glTexStorage2D), "glTexStorage2DEXT", 1, 12, "GL_EXT_texture_storage", nullptr, false},
    {SLOT(glTexStorage3D), "glTexStorage3DEXT", 1, 12, "GL_EXT_texture_storage", nullptr, false},
    {SLOT(glBlendBarrier), "glBlendBarrierKHR", 1, 12, "GL_KHR_blend_equation_advanced", nullptr, false},
    {SLOT(glBlendBarrier), "glBlendBarrierNV", 1, 12, "GL_NV_blend_equation_advanced", nullptr, false},
    {SLOT(glFramebufferTextureMultiviewOVR), "glFramebufferTextureMultiviewOVR", 2, 4, "GL_OVR_multiview", nullptr, false},
    {SLOT(glFramebufferTextureMultisampleMultiviewOVR), "glFramebufferTextureMultisampleMultiviewOVR", 2, 4, "GL_OVR_multiview_multisampled_render_to_texture", nullptr, false},
    {SLOT(glGetTextureParameteriv), "glGetTextureParameteriv", 1, 12, "GL_ARB_direct_state_access", nullptr, false},
};
#undef SLOT

// Gives a reference so that the caller can both test and fill the slot. The offset must come from
// offsetof on GLFunctions, and the cast relies on function pointers having the size of void*.
void*& SlotAt(GLFunctions& table, size_t offset)
{
    // Every slot is a function pointer; the table is a plain record of them.
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(&table) + offset);
}
}  // namespace

// The context must be current, because the extension strings read in the second pass belong to the
// current context.
void GLInterfaceGLES::LoadEntryPoints(int32_t level)
{
    // Null means "not filled yet" to the second pass. Pointers left from an earlier load would
    // block the fall-backs and could outlive the level they were valid for.
    std::memset(&gl, 0, sizeof(gl));
    // Kept beyond loading: SetDrawBuffers chooses its entry point by it.
    m_Level = level;
    for (const PlainRow& row : kPlainRows)
        if (LevelHasName(row, level))
            SlotAt(gl, row.offset) = s_Resolver(row.name);
    // The extension queries below need glGetString / glGetStringi, loaded above.
    for (const FallbackRow& row : kFallbackRows)
    {
        // Tested before the extensions, so rows outside the level cost no query.
        if (level < row.minLevel || level > row.maxLevel)
            continue;
        void*& slot = SlotAt(gl, row.offset);
        // Where the plain glGenVertexArrays was found, for example, the OES row stops here and the
        // core function stays.
        if (slot != nullptr && !row.replaces)
            continue;
        // Either extension is enough. glGenQueriesEXT is taken with the timer query or the
        // occlusion query extension, while glGetQueryObjectui64vEXT has no alternative and needs
        // the timer one.
        bool listed = QueryExtension(row.extension) || (row.alternative != nullptr && QueryExtension(row.alternative));
        if (!listed)
            continue;
        // A null answer leaves the slot untouched: a replacing row then keeps the core function,
        // and an empty slot stays open for a later row.
        if (void* address = s_Resolver(row.name))
            slot = address;
    }
}
