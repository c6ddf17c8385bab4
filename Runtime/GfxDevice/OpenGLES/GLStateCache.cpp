// The GL state shadow: setters compare with the shadow and reach GL only with a change (or while
// caching is off, from construction until the end of ResetState).
#include <cstring>
#include <initializer_list>
#include <vector>
#include "Platform/EGL/EaglContext.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
// The position in this table is the capability index: Enable and Disable pass the same number that
// selects the bit 1u << index in m_EnableBits. The entries must therefore keep the order of the
// kGLEnable constants, or a setter would flip one capability in GL and record another.
const GLenum kEnableCaps[kGLEnableCount] = {
    GL_BLEND, GL_CULL_FACE, GL_DEBUG_OUTPUT, GL_DEBUG_OUTPUT_SYNCHRONOUS, GL_DEPTH_TEST, GL_DITHER,
    GL_FRAMEBUFFER_SRGB, GL_LINE_SMOOTH, GL_MULTISAMPLE, GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE,
    GL_RASTERIZER_DISCARD, GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SCISSOR_TEST, GL_STENCIL_TEST,
    GL_TEXTURE_CUBE_MAP_SEAMLESS, GL_PROGRAM_POINT_SIZE,
};
// Indexed by buffer kind, so the order must match the kGLBuffer constants. The same kind also
// selects the slot in m_Buffers that shadows the target.
const GLenum kBufferTargets[kGLBufferTargetKindCount] = {
    GL_ELEMENT_ARRAY_BUFFER, GL_ARRAY_BUFFER, GL_COPY_WRITE_BUFFER,
    GL_COPY_READ_BUFFER, GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER,
};

const GraphicsCapsGLES& GlesCaps() { return GraphicsCapsInstance().gles; }

// Fits a count reported by the driver to the size of a fixed shadow array: with most = 32, 96
// becomes 32 and -1 becomes 0, so loops up to the result stay inside the array.
int ClampCount(int value, int most) { return value < 0 ? 0 : (value > most ? most : value); }
}  // namespace

void GLInterfaceGLES::EnableUncached(int index)
{
    if (index < 0 || index >= kGLEnableCount)
        return;
    const uint32_t bit = 1u << index;
    // Hit() stands last in this test, here and in the other setters, so it runs only when caching
    // is on and the shadow already holds the wanted value.
    if (m_Caching && (m_EnableBits & bit) && Hit())
        return;
    Miss();
    // The bit is changed before RefreshHitKeys so that the refresh sees the new state.
    m_EnableBits |= bit;
    RefreshHitKeys();
    gl.glEnable(kEnableCaps[index]);
}

void GLInterfaceGLES::DisableUncached(int index)
{
    // An index outside the table is ignored without reaching GL; it would otherwise shift past the
    // known bits and read beyond kEnableCaps.
    if (index < 0 || index >= kGLEnableCount)
        return;
    const uint32_t bit = 1u << index;
    if (m_Caching && !(m_EnableBits & bit) && Hit())
        return;
    Miss();
    m_EnableBits &= ~bit;
    RefreshHitKeys();
    gl.glDisable(kEnableCaps[index]);
}

// Mode 0 turns culling off, 1 culls front faces and 2 culls back faces. Any other value is
// recorded in the shadow but sends nothing to GL.
void GLInterfaceGLES::SetCullModeUncached(int mode)
{
    if (m_Caching && m_CullMode == mode && Hit())
        return;
    Miss();
    m_CullMode = mode;
    RefreshHitKeys();
    if (mode == 0)
        Disable(kGLEnableCullFace);
    else if (mode == 1 || mode == 2)
    {
        // The face is chosen before culling is switched on. Enable keeps its own shadow bit, so
        // going from mode 1 to mode 2 sends glCullFace again but need not send glEnable.
        gl.glCullFace(mode == 1 ? GL_FRONT : GL_BACK);
        Enable(kGLEnableCullFace);
    }
}

// Needs desktop GL 3 and the glPolygonMode entry point; elsewhere the call does nothing and the
// shadow keeps its value.
void GLInterfaceGLES::SetPolygonMode(bool wireframe)
{
    if (!GlesCaps().isDesktopGL3 || gl.glPolygonMode == nullptr)
        return;
    const int32_t mode = wireframe ? 1 : 0;
    if (m_Caching && m_PolygonMode == mode && Hit())
        return;
    Miss();
    m_PolygonMode = mode;
    // The polygon offset for lines follows the mode, so it is on exactly while wireframe is the
    // recorded mode, unless another caller changes that capability.
    if (wireframe)
        Enable(kGLEnablePolygonOffsetLine);
    else
        Disable(kGLEnablePolygonOffsetLine);
    gl.glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
}

void GLInterfaceGLES::SetClipDistances(uint32_t mask)
{
    if (!GlesCaps().hasClipDistance)
        return;
    if (m_Caching && m_ClipDistances == mask && Hit())
        return;
    Miss();
    // With caching on, only the planes whose bit differs are touched: going from mask 0b0011 to
    // 0b0110 gives 0b0101, so plane 0 is disabled, plane 2 is enabled and plane 1 is left alone.
    // With caching off the old mask proves nothing, so all eight planes are sent.
    const uint32_t changed = m_Caching ? (m_ClipDistances ^ mask) : 0xFFu;
    for (uint32_t i = 0; i < 8; ++i)
    {
        if (!(changed & (1u << i)))
            continue;
        if (mask & (1u << i))
            gl.glEnable(GL_CLIP_DISTANCE0 + i);
        else
            gl.glDisable(GL_CLIP_DISTANCE0 + i);
    }
    m_ClipDistances = mask;
}

void GLInterfaceGLES::SetPatchVertices(int count)
{
    // Without tessellation support the entry point is absent, and the call leaves the shadow
    // untouched.
    if (gl.glPatchParameteri == nullptr)
        return;
    if (m_Caching && m_PatchVertices == count && Hit())
        return;
    Miss();
    m_PatchVertices = count;
    gl.glPatchParameteri(GL_PATCH_VERTICES, count);
}

// The name is returned together with the context it was made in, because BindVertexArray and
// IsVertexArray compare that context with m_Context. GL only creates the object itself at the
// first bind, so IsVertexArray reports false for a name that was never bound.
GLVertexArrayName GLInterfaceGLES::GenVertexArray()
{
    GLuint name = 0;
    gl.glGenVertexArrays(1, &name);
    return {name, m_Context};
}

void GLInterfaceGLES::BindVertexArray(GLVertexArrayName array)
{
    // Name 0 is the default array in every context, so two zeros match whatever their contexts
    // are. Any other name matches only together with its context, as two contexts can hand out the
    // same number.
    if (m_Caching && ((array.name == 0 && m_VertexArray.name == 0) ||
                      (array.name == m_VertexArray.name && array.context == m_VertexArray.context)) && Hit())
        return;
    Miss();
    // The generation goes up wherever the attribute setup may have changed: here, in the attribute
    // setters, when a buffer that attributes read is deleted, and in ResetState. Code that
    // remembers a setup can compare generations instead of records.
    ++m_AttributeGeneration;
    m_VertexArray = array;
    // Vertex arrays belong to one context: another context's name must not bind whatever this
    // context holds under the same number.
    gl.glBindVertexArray(array.name != 0 && array.context != m_Context ? kInvalidGLName : array.name);
}

bool GLInterfaceGLES::IsVertexArray(GLVertexArrayName array)
{
    // A name from another context is asked about as kInvalidGLName, so an array of this context
    // that happens to share the number is not reported in its place.
    return gl.glIsVertexArray(array.name != 0 && array.context != m_Context ? kInvalidGLName : array.name) == GL_TRUE;
}

void GLInterfaceGLES::SetVertexAttribute(int index, uint32_t buffer, uint32_t vertexFormat, int components, int stride, uintptr_t offset)
{
    if (index < 0 || index >= kGLMaxVertexAttributes)
        return;
    // Enabling has a shadow of its own and comes before the record check, so an attribute that was
    // disabled and is set again with the same layout is switched on even though the pointer call
    // is skipped.
    EnableVertexAttribute(index);
    AttributeRecord& record = m_Attributes[index];
    if (m_Caching && record.buffer == buffer && record.format == vertexFormat && record.components == components &&
        record.stride == stride && record.offset == offset && Hit())
        return;
    Miss();
    ++m_AttributeGeneration;
    record = {buffer, static_cast<uint16_t>(vertexFormat), static_cast<uint8_t>(components), stride, offset};
    // glVertexAttribPointer and glVertexAttribIPointer capture whatever buffer is bound to
    // GL_ARRAY_BUFFER at the time of the call, so this bind must come before them. The offset is
    // then a byte position inside that buffer, passed as a pointer.
    BindBufferTarget(kGLBufferArray, GL_ARRAY_BUFFER, buffer);
    const GLVertexFormatGLES format = m_Tables.GetVertexFormat(vertexFormat);
    const void* pointer = reinterpret_cast<const void*>(offset);
    // Kind 1 keeps integers as integers in the shader, if the context has the entry point. The
    // rest go through the float path, where kind 2 is normalized: an unsigned byte of 255 arrives
    // as 1.0 rather than 255.0.
    if (format.kind == 1 && gl.glVertexAttribIPointer != nullptr)
        gl.glVertexAttribIPointer(static_cast<GLuint>(index), components, format.type, stride, pointer);
    else
        gl.glVertexAttribPointer(static_cast<GLuint>(index), components, format.type, format.kind == 2 ? GL_TRUE : GL_FALSE, stride,
                                 pointer);
}

void GLInterfaceGLES::EnableVertexAttribute(int index)
{
    if (index < 0 || index >= kGLMaxVertexAttributes)
        return;
    const uint32_t bit = 1u << index;
    if (m_Caching && (m_AttributeMask & bit) && Hit())
        return;
    Miss();
    // The mask and the generation change together, so anyone comparing generations also notices an
    // attribute being switched on or off.
    ++m_AttributeGeneration;
    m_AttributeMask |= bit;
    gl.glEnableVertexAttribArray(static_cast<GLuint>(index));
}

void GLInterfaceGLES::DisableVertexAttribute(int index)
{
    if (index < 0 || index >= kGLMaxVertexAttributes)
        return;
    const uint32_t bit = 1u << index;
    if (m_Caching && !(m_AttributeMask & bit) && Hit())
        return;
    Miss();
    ++m_AttributeGeneration;
    m_AttributeMask &= ~bit;
    gl.glDisableVertexAttribArray(static_cast<GLuint>(index));
}

void GLInterfaceGLES::ActiveTextureUnit(int unit)
{
    // A unit outside the shadow arrays is ignored and the active unit stays as it was.
    if (unit < 0 || unit >= kGLMaxTextureUnits)
        return;
    if (m_Caching && m_ActiveUnit == static_cast<uint32_t>(unit) && Hit())
        return;
    Miss();
    m_ActiveUnit = static_cast<uint32_t>(unit);
    gl.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
}

void GLInterfaceGLES::BindTexture(uint32_t name, GLenum target)
{
    // After ResetState has marked the active unit as unknown, m_ActiveUnit is kInvalidGLName and
    // would index far outside the arrays. Unit 0 is made active first, which gives the bind a
    // valid slot.
    if (m_ActiveUnit >= kGLMaxTextureUnits)
        ActiveTextureUnit(0);
    const uint32_t unit = m_ActiveUnit;
    // Name and target must both match. One slot per unit is kept, holding the last bind made
    // there, not one slot per target.
    if (m_Caching && m_UnitTexture[unit] == name && m_UnitTarget[unit] == target && Hit())
        return;
    Miss();
    m_UnitTexture[unit] = name;
    m_UnitTarget[unit] = target;
    gl.glBindTexture(target, name);
}

void GLInterfaceGLES::BindTextureToUnit(int unit, uint32_t name, GLenum target)
{
    // The unit must be selected first, since BindTexture works on whichever unit is active.
    ActiveTextureUnit(unit);
    BindTexture(name, target);
}

// Takes the texture off each unit that shadows it, deletes it and overwrites the caller's name
// with kInvalidGLName, so a second call with the same variable does nothing. GL may give the
// number to a new texture later; a stale shadow entry would then make that texture's first bind
// look redundant.
void GLInterfaceGLES::DeleteTexture(uint32_t& name)
{
    if (name == 0 || name == kInvalidGLName)
        return;
    const uint32_t previous = m_ActiveUnit;
    const int units = ClampCount(GraphicsCapsInstance().maxCombinedTextureUnits, kGLMaxTextureUnits);
    for (int unit = 0; unit < units; ++unit)
        if (m_UnitTexture[unit] == name)
            BindTextureToUnit(unit, 0, m_UnitTarget[unit]);
    // Unbinding moved the active unit, so the earlier one is selected again. An unknown previous
    // unit is not restored.
    if (previous < kGLMaxTextureUnits)
        ActiveTextureUnit(static_cast<int>(previous));
    gl.glDeleteTextures(1, &name);
    name = kInvalidGLName;
}

void GLInterfaceGLES::BindSampler(int unit, uint32_t sampler)
{
    if (unit < 0 || unit >= kGLMaxTextureUnits || gl.glBindSampler == nullptr)
        return;
    if (m_Caching && m_UnitSampler[unit] == sampler && Hit())
        return;
    Miss();
    m_UnitSampler[unit] = sampler;
    gl.glBindSampler(static_cast<GLuint>(unit), sampler);
}

// The raw bind behind the other buffer methods. It neither checks the slot nor redirects the
// target, so the caller must pass a slot and a target that belong together.
void GLInterfaceGLES::BindBufferTarget(int bindingIndex, GLenum target, uint32_t name)
{
    if (m_Caching && m_Buffers[bindingIndex] == name && Hit())
        return;
    Miss();
    m_Buffers[bindingIndex] = name;
    gl.glBindBuffer(target, name);
}

// Binds a buffer for an update and returns the target really used, which can differ from the one
// asked for. Callers must pass the returned target to GL, not the one their kind suggests.
GLenum GLInterfaceGLES::BindBuffer(uint32_t name, int kind)
{
    if (kind < 0 || kind >= kGLBufferTargetKindCount)
    {
        VELMO_LOG_ERROR_FORMAT("GLES: buffer target kind %d out of range, the array target is used", kind);
        kind = kGLBufferArray;
    }
    // Off the isMali2 path, array, element array and copy-write updates share one target chosen by
    // bufferCopyMethod. An element array update with the array method, for example, goes through
    // GL_ARRAY_BUFFER. The element array binding is part of the bound vertex array, so this route
    // leaves it undisturbed.
    if (!GlesCaps().isMali2 && (kind == kGLBufferArray || kind == kGLBufferElementArray || kind == kGLBufferCopyWrite))
        kind = GlesCaps().bufferCopyMethod == kGLBufferArray ? kGLBufferArray : kGLBufferCopyWrite;
    // Reached with this kind only when the redirect above did not apply: the index buffer of the
    // current vertex input has then been replaced and must be bound again before drawing.
    if (kind == kGLBufferElementArray)
        m_VertexInputDirty = true;
    BindBufferTarget(kind, kBufferTargets[kind], name);
    return kBufferTargets[kind];
}

void GLInterfaceGLES::UnbindBuffer(int kind)
{
    if (kind < 0 || kind >= kGLBufferTargetKindCount)
        return;
    // The same redirect as in BindBuffer, so a caller passes its original kind to both and the
    // target that was bound is the one released.
    if (!GlesCaps().isMali2 && (kind == kGLBufferArray || kind == kGLBufferElementArray || kind == kGLBufferCopyWrite))
        kind = GlesCaps().bufferCopyMethod == kGLBufferArray ? kGLBufferArray : kGLBufferCopyWrite;
    // There is no comparison with the shadow here: the unbind reaches GL on every call with a
    // valid kind.
    m_Buffers[kind] = 0;
    gl.glBindBuffer(kBufferTargets[kind], 0);
}

void GLInterfaceGLES::BindIndexBuffer(uint32_t name)
{
    // Tested here as well as in BindBufferTarget so that the dirty flag is raised only when the
    // bind is not skipped.
    if (m_Caching && m_Buffers[kGLBufferElementArray] == name && Hit())
        return;
    BindBufferTarget(kGLBufferElementArray, GL_ELEMENT_ARRAY_BUFFER, name);
    m_VertexInputDirty = true;
}

// Reads and clears the flag in one step. Whoever takes a true result must restore the vertex
// input, as the next call returns false until another index buffer change.
bool GLInterfaceGLES::TakeVertexInputDirty()
{
    const bool dirty = m_VertexInputDirty;
    m_VertexInputDirty = false;
    return dirty;
}

void GLInterfaceGLES::BindIndexedBuffer(int bindingIndex, GLenum target, int index, uint32_t name)
{
    // bindingIndex is the slot in m_Buffers, the base of the group plus the point, while index is
    // the point number GL sees. Uniform point 2 lives in slot kGLUniformBindingBase + 2 and goes
    // to GL as 2.
    if (m_Caching && m_Buffers[bindingIndex] == name && Hit())
        return;
    Miss();
    m_Buffers[bindingIndex] = name;
    gl.glBindBufferBase(target, static_cast<GLuint>(index), name);
}

void GLInterfaceGLES::BindUniformBuffer(int index, uint32_t name)
{
    if (index >= 0 && index < kGLMaxUniformBufferPoints)
        BindIndexedBuffer(kGLUniformBindingBase + index, GL_UNIFORM_BUFFER, index, name);
}

void GLInterfaceGLES::BindTransformFeedbackBuffer(int index, uint32_t name)
{
    if (index >= 0 && index < kGLMaxTransformFeedbackPoints)
        BindIndexedBuffer(kGLTransformFeedbackBindingBase + index, GL_TRANSFORM_FEEDBACK_BUFFER, index, name);
}

void GLInterfaceGLES::BindShaderStorageBuffer(int index, uint32_t name)
{
    if (index >= 0 && index < kGLMaxStoragePoints)
        BindIndexedBuffer(kGLStorageBindingBase + index, GL_SHADER_STORAGE_BUFFER, index, name);
}

void GLInterfaceGLES::BindAtomicCounterBuffer(int index, uint32_t name)
{
    if (index >= 0 && index < kGLMaxAtomicCounterPoints)
        BindIndexedBuffer(kGLAtomicCounterBindingBase + index, GL_ATOMIC_COUNTER_BUFFER, index, name);
}

// The new buffer stays bound to the target BindBuffer chose. data may be null, in which case GL
// reserves the storage and leaves its contents undefined.
uint32_t GLInterfaceGLES::CreateBuffer(int kind, ptrdiff_t size, const void* data, GLenum usage)
{
    GLuint name = 0;
    gl.glGenBuffers(1, &name);
    const GLenum target = BindBuffer(name, kind);
    gl.glBufferData(target, size, data, usage);
    return name;
}

void GLInterfaceGLES::BufferData(uint32_t name, int kind, ptrdiff_t size, const void* data, GLenum usage)
{
    const GLenum target = BindBuffer(name, kind);
    gl.glBufferData(target, size, data, usage);
    // Some contexts want no buffer left bound after an update. The kind goes in as the caller gave
    // it, because UnbindBuffer applies the redirect itself.
    if (GlesCaps().unbindBufferAfterUpdate)
        UnbindBuffer(kind);
}

void GLInterfaceGLES::BufferSubData(uint32_t name, int kind, ptrdiff_t offset, ptrdiff_t size, const void* data)
{
    const GLenum target = BindBuffer(name, kind);
    gl.glBufferSubData(target, offset, size, data);
    if (GlesCaps().unbindBufferAfterUpdate)
        UnbindBuffer(kind);
}

// Returns null when the context cannot map or when GL refuses the range, so callers need another
// way to write, as ClearBuffer has.
void* GLInterfaceGLES::MapBufferRange(uint32_t name, int kind, ptrdiff_t offset, ptrdiff_t length, GLbitfield access)
{
    if (gl.glMapBufferRange == nullptr)
        return nullptr;
    const GLenum target = BindBuffer(name, kind);
    void* pointer = gl.glMapBufferRange(target, offset, length, access);
    // Releasing the binding does not end the mapping: it belongs to the buffer object, and the
    // pointer stays usable until UnmapBuffer binds the buffer again and unmaps it.
    if (GlesCaps().unbindBufferAfterUpdate)
        UnbindBuffer(kind);
    return pointer;
}

void GLInterfaceGLES::UnmapBuffer(uint32_t name, int kind)
{
    if (gl.glUnmapBuffer == nullptr)
        return;
    const GLenum target = BindBuffer(name, kind);
    gl.glUnmapBuffer(target);
    if (GlesCaps().unbindBufferAfterUpdate)
        UnbindBuffer(kind);
}

void GLInterfaceGLES::FlushMappedBufferRange(uint32_t name, int kind, ptrdiff_t offset, ptrdiff_t length)
{
    // The range must have been mapped with the explicit flush flag for GL to accept this call. Its
    // offset counts from the start of the mapped range, not from the start of the buffer.
    if (gl.glFlushMappedBufferRange == nullptr || length <= 0)
        return;
    const GLenum target = BindBuffer(name, kind);
    gl.glFlushMappedBufferRange(target, offset, length);
    if (GlesCaps().unbindBufferAfterUpdate)
        UnbindBuffer(kind);
}

void GLInterfaceGLES::ClearBuffer(uint32_t name, int kind, ptrdiff_t offset, ptrdiff_t size)
{
    if (size <= 0)
        return;
    // The whole range is overwritten, so GL may discard the old bytes instead of waiting for draws
    // that still read them.
    if (void* pointer = MapBufferRange(name, kind, offset, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT))
    {
        std::memset(pointer, 0, static_cast<size_t>(size));
        UnmapBuffer(name, kind);
        return;
    }
    // No mapping on this context: upload zeros instead.
    std::vector<uint8_t> zeros(static_cast<size_t>(size), 0);
    BufferSubData(name, kind, offset, size, zeros.data());
}

void GLInterfaceGLES::DeleteBuffer(uint32_t& name)
{
    if (name == 0 || name == kInvalidGLName)
        return;
    const GraphicsCaps& caps = GraphicsCapsInstance();
    const GraphicsCapsGLES& gles = caps.gles;
    // Writes the shadow and GL directly, and only for a target that holds this very name.
    auto unbindTarget = [&](int kind) {
        if (m_Buffers[kind] != name)
            return;
        m_Buffers[kind] = 0;
        gl.glBindBuffer(kBufferTargets[kind], 0);
    };
    unbindTarget(kGLBufferArray);
    if (m_Buffers[kGLBufferElementArray] == name)
    {
        unbindTarget(kGLBufferElementArray);
        // The current vertex input has lost its index buffer and must be set up again before an
        // indexed draw.
        m_VertexInputDirty = true;
    }
    // Targets that depend on a feature are touched only where the context has it; naming an
    // unknown target would raise a GL error.
    if (gles.hasCopyBuffer)
    {
        unbindTarget(kGLBufferCopyRead);
        unbindTarget(kGLBufferCopyWrite);
    }
    if (caps.shaderCaps & kShaderCapsCompute)
        unbindTarget(kGLBufferDispatchIndirect);
    if (gles.hasDrawIndirect)
        unbindTarget(kGLBufferDrawIndirect);
    // One buffer may sit on several points of a group, so the search goes on after a match.
    auto unbindPoints = [&](int base, int count, GLenum target) {
        for (int i = 0; i < count; ++i)
            if (m_Buffers[base + i] == name)
            {
                m_Buffers[base + i] = 0;
                gl.glBindBufferBase(target, static_cast<GLuint>(i), 0);
            }
    };
    unbindPoints(kGLUniformBindingBase, kGLMaxUniformBufferPoints, GL_UNIFORM_BUFFER);
    unbindPoints(kGLTransformFeedbackBindingBase, kGLMaxTransformFeedbackPoints, GL_TRANSFORM_FEEDBACK_BUFFER);
    unbindPoints(kGLStorageBindingBase, kGLMaxStoragePoints, GL_SHADER_STORAGE_BUFFER);
    unbindPoints(kGLAtomicCounterBindingBase, kGLMaxAtomicCounterPoints, GL_ATOMIC_COUNTER_BUFFER);
    // GL detaches a deleted buffer from the attributes that read it; a new buffer that gets the same
    // name must be attached again, so those records are forgotten.
    for (AttributeRecord& record : m_Attributes)
        if (record.buffer == name)
        {
            record.buffer = kInvalidGLName;
            ++m_AttributeGeneration;
        }
    // The delete comes last, once no shadow slot names the buffer. The caller's variable then
    // becomes kInvalidGLName, which turns a repeated delete into a no-op.
    gl.glDeleteBuffers(1, &name);
    name = kInvalidGLName;
}

GLenum GLInterfaceGLES::PrimitiveMode(int topology) const
{
    // While a tessellation program is in use GL accepts only patches, so the topology asked for is
    // ignored.
    return m_HasTessellation ? GLenum(GL_PATCHES) : TranslationTablesGLES::Topology(topology);
}

void GLInterfaceGLES::DrawArrays(int topology, int first, int count, int instances)
{
    const GLenum mode = PrimitiveMode(topology);
    // One instance, or a context without instancing, takes the plain call, which draws the
    // geometry once.
    if (instances > 1 && GraphicsCapsInstance().HasInstancing() && gl.glDrawArraysInstanced != nullptr)
        gl.glDrawArraysInstanced(mode, first, count, instances);
    else
        gl.glDrawArrays(mode, first, count);
}

void GLInterfaceGLES::DrawElements(int topology, uintptr_t indexByteOffset, int count, int baseVertex, int instances)
{
    const GLenum mode = PrimitiveMode(topology);
    // With an index buffer bound, GL reads this pointer as a byte offset into it. Indices are 16
    // bits wide, so starting at index 6 means an offset of 12.
    const void* indices = reinterpret_cast<const void*>(indexByteOffset);
    const bool instanced = instances > 1 && GraphicsCapsInstance().HasInstancing() && gl.glDrawElementsInstanced != nullptr;
    if (baseVertex != 0 && GlesCaps().hasDrawBaseVertex)
    {
        if (instanced)
            gl.glDrawElementsInstancedBaseVertex(mode, count, GL_UNSIGNED_SHORT, indices, instances, baseVertex);
        else
            gl.glDrawElementsBaseVertex(mode, count, GL_UNSIGNED_SHORT, indices, baseVertex);
        return;
    }
    if (instanced)
        gl.glDrawElementsInstanced(mode, count, GL_UNSIGNED_SHORT, indices, instances);
    else
        gl.glDrawElements(mode, count, GL_UNSIGNED_SHORT, indices);
}

// Only the values for the buffers named in bits are set. A null color keeps the clear color GL
// already has.
void GLInterfaceGLES::Clear(GLbitfield bits, const float color[4], bool alphaOnly, int stencil, float depth)
{
    if (bits == 0)
        return;
    // glClear obeys the color mask, so masking red, green and blue limits the clear to alpha.
    // Afterwards the mask is opened for all four channels, whatever it was before.
    if (alphaOnly)
        gl.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    if ((bits & GL_COLOR_BUFFER_BIT) && color != nullptr)
        gl.glClearColor(color[0], color[1], color[2], color[3]);
    if (bits & GL_DEPTH_BUFFER_BIT)
    {
        // ES takes the depth as a float, while desktop GL has the double version; the float call
        // also serves when the double one was not loaded.
        if (GlesCaps().hasShaderPrecisionQualifiers || gl.glClearDepth == nullptr)
            gl.glClearDepthf(depth);
        else
            gl.glClearDepth(depth);
    }
    if (bits & GL_STENCIL_BUFFER_BIT)
        gl.glClearStencil(stencil);
    gl.glClear(bits);
    if (alphaOnly)
        gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Brings GL and the shadow to one known state. It must run with the context current on the calling
// thread, since it records both as the owner, and again whenever other code may have changed the
// context's state.
void GLInterfaceGLES::ResetState(FramebufferHandleGLES defaultFramebuffer)
{
    const GraphicsCaps& caps = GraphicsCapsInstance();
    const GraphicsCapsGLES& gles = caps.gles;
    EaglContext* context = EaglContext::CurrentContext();
    if (context != nullptr)
        m_Context = context->NativeContext();
    m_OwnerThread = static_cast<uint64_t>(CurrentThreadId());
    m_EnableBits = 0;
    // While caching is off no setter can skip its call on the strength of a stale shadow, so
    // everything below reaches GL.
    SetCaching(false);
    gl.glDisable(GL_DEPTH_TEST);
    Disable(kGLEnableBlend);
    Disable(kGLEnableSampleAlphaToCoverage);
    Disable(kGLEnableStencilTest);
    Disable(kGLEnablePolygonOffsetFill);
    Disable(kGLEnableScissorTest);
    if (gles.hasFramebufferSRGBEnable)
        Disable(kGLEnableFramebufferSRGB);
    Enable(kGLEnableDither);
    if (IsDesktopFeatureLevel(m_Level) && caps.hasMSAARenderbuffers)
        Enable(kGLEnableMultisample);
    if (gles.needsSeamlessCubemapEnable)
        Enable(kGLEnableTextureCubeMapSeamless);

    gl.glDepthMask(GL_FALSE);
    Enable(kGLEnableDepthTest);
    gl.glDepthFunc(GL_ALWAYS);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    for (GLenum face : {GL_FRONT, GL_BACK})
    {
        gl.glStencilFuncSeparate(face, GL_ALWAYS, 0, 255);
        gl.glStencilOpSeparate(face, GL_KEEP, GL_KEEP, GL_KEEP);
    }
    gl.glStencilMask(255);

    SetCullMode(2);
    gl.glFrontFace(GL_CW);
    if (gles.isDesktopGL3)
        SetPolygonMode(false);
    SetClipDistances(0);
    // The stencil calls above replaced whatever was applied: the next description reaches GL again.
    m_Stencil = nullptr;

    // Shadow arrays have a fixed size, while the context may offer more or fewer units; only units
    // in both ranges are reset.
    const int units = ClampCount(caps.maxCombinedTextureUnits, kGLMaxTextureUnits);
    for (uint32_t& sampler : m_UnitSampler)
        sampler = kInvalidGLName;
    if (gles.hasSamplerObjects && gl.glBindSampler != nullptr)
        for (int unit = 0; unit < units; ++unit)
            BindSampler(unit, 0);

    ForgetRememberedArrayBuffer();
    // Every slot first becomes unknown. Those the context supports are set to 0 below together
    // with GL, and the rest keep a value that matches no real buffer.
    for (uint32_t& binding : m_Buffers)
        binding = kInvalidGLName;
    for (int kind : {kGLBufferArray, kGLBufferElementArray})
        m_Buffers[kind] = 0, gl.glBindBuffer(kBufferTargets[kind], 0);
    if (gles.hasDrawIndirect)
        m_Buffers[kGLBufferDrawIndirect] = 0, gl.glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    if (gles.hasCopyBuffer)
    {
        m_Buffers[kGLBufferCopyRead] = 0, gl.glBindBuffer(GL_COPY_READ_BUFFER, 0);
        m_Buffers[kGLBufferCopyWrite] = 0, gl.glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }
    auto resetPoints = [&](int base, int count, GLenum target) {
        for (int i = 0; i < count; ++i)
        {
            m_Buffers[base + i] = 0;
            gl.glBindBufferBase(target, static_cast<GLuint>(i), 0);
        }
    };
    if (gles.hasUniformBuffers)
        resetPoints(kGLUniformBindingBase, ClampCount(gles.maxUniformBufferBindings, kGLMaxUniformBufferPoints), GL_UNIFORM_BUFFER);
    // No valid patch size is -1, so the next SetPatchVertices reaches GL.
    m_PatchVertices = -1;
    if (caps.hasTransformFeedback)
        resetPoints(kGLTransformFeedbackBindingBase, ClampCount(gles.maxTransformFeedbackBuffers, kGLMaxTransformFeedbackPoints),
                    GL_TRANSFORM_FEEDBACK_BUFFER);
    if (caps.shaderCaps & kShaderCapsCompute)
    {
        resetPoints(kGLStorageBindingBase, ClampCount(gles.maxStorageBufferBindings, kGLMaxStoragePoints), GL_SHADER_STORAGE_BUFFER);
        resetPoints(kGLAtomicCounterBindingBase, ClampCount(gles.maxAtomicCounterBufferBindings, kGLMaxAtomicCounterPoints),
                    GL_ATOMIC_COUNTER_BUFFER);
        m_Buffers[kGLBufferDispatchIndirect] = 0;
        gl.glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, 0);
    }

    m_Program = 0;
    m_HasTessellation = false;
    RefreshHitKeys();
    gl.glUseProgram(0);

    m_ActiveUnit = kInvalidGLName;
    // Counting down leaves unit 0 active at the end: with 4 units the order is 3, 2, 1, 0.
    for (int unit = units - 1; unit >= 0; --unit)
    {
        m_UnitTexture[unit] = 0;
        BindTextureToUnit(unit, 0, GL_TEXTURE_2D);
    }

    if (m_Level >= kGLES30 && gl.glPixelStorei != nullptr)
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Rows are tightly packed. Three RGB pixels take 9 bytes, but with GL's default alignment of 4
    // it would step 12 bytes to the next row and skew the image.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // Whatever framebuffers the context had bound are unknown: both binds reach GL. Reading first:
    // where one target serves both (no blits), the drawing bind is the one that stays.
    m_Framebuffers[0] = m_Framebuffers[1] = {kInvalidGLName, m_Context};
    BindFramebuffer(kGLReadFramebufferSlot, FramebufferHandleGLES{0, m_Context});
    BindFramebuffer(kGLDrawFramebufferSlot, defaultFramebuffer);

    if (gles.atLeastGLES31 && gl.glBindVertexArray != nullptr)
    {
        m_VertexArray = {kInvalidGLName, nullptr};
        BindVertexArray(m_DefaultVertexArray);
    }
    const int attributes = ClampCount(gles.maxVertexAttributes, kGLMaxVertexAttributes);
    // Runs after the default vertex array is bound, because the enable flags belong to the bound
    // array.
    for (int i = 0; i < attributes; ++i)
        gl.glDisableVertexAttribArray(static_cast<GLuint>(i));
    m_AttributeMask = 0;
    // The invalid buffer name matches no real one, so the next SetVertexAttribute on each index
    // sends its pointer again.
    for (AttributeRecord& record : m_Attributes)
        record = AttributeRecord{kInvalidGLName, 0, 0, 0, 0};
    ++m_AttributeGeneration;
    // Caching returns only now that shadow and GL agree; earlier, the calls above could have been
    // skipped.
    SetCaching(true);
}
