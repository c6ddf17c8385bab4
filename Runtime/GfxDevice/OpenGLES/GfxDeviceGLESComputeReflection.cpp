// GfxDeviceGLES: a compute program's resources read from GL reflection into its kernel's binding lists,
// the members of its uniform blocks and its loose uniforms.
#include "Runtime/GfxDevice/OpenGLES/ComputeGLES.h"
#include "Runtime/GfxDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/ProgramParametersGLES.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"

namespace
{
// Active uniforms include samplers and plain values as well as images, so ReflectImages uses this
// test to keep the images alone. Float, signed and unsigned image types all count; sampler types
// fall through to false.
bool IsImageType(GLenum type)
{
    switch (type)
    {
        case GL_IMAGE_2D: case GL_IMAGE_3D: case GL_IMAGE_CUBE: case GL_IMAGE_2D_ARRAY: case GL_IMAGE_BUFFER: case GL_IMAGE_CUBE_MAP_ARRAY:
        case GL_INT_IMAGE_2D: case GL_INT_IMAGE_3D: case GL_INT_IMAGE_CUBE: case GL_INT_IMAGE_2D_ARRAY: case GL_INT_IMAGE_BUFFER:
        case GL_INT_IMAGE_CUBE_MAP_ARRAY: case GL_UNSIGNED_INT_IMAGE_2D: case GL_UNSIGNED_INT_IMAGE_3D: case GL_UNSIGNED_INT_IMAGE_CUBE:
        case GL_UNSIGNED_INT_IMAGE_2D_ARRAY: case GL_UNSIGNED_INT_IMAGE_BUFFER: case GL_UNSIGNED_INT_IMAGE_CUBE_MAP_ARRAY: return true;
        default: return false;
    }
}

// Linear search by name id that gives the first match, or null when there is none. The pointer
// aims into the list's own storage, so use it before anything is added to or erased from that
// list.
ComputeKernelBinding* FindByName(dynamic_array<ComputeKernelBinding>& list, int32_t nameID)
{
    for (ComputeKernelBinding& entry : list)
        if (entry.nameID == nameID)
            return &entry;
    return nullptr;
}

// The images of a program by name id and unit (the unit a "binding" layout gave).
void ReflectImages(GLInterfaceGLES& glInterface, uint32_t program, dynamic_array<ComputeKernelBinding>& out)
{
    auto& gl = glInterface.gl;
    GLint uniforms = 0;
    gl.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    char name[256];
    for (GLint u = 0; u < uniforms; ++u)
    {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gl.glGetActiveUniform(program, GLuint(u), sizeof(name), &length, &size, &type, name);
        // Ends the name inside the buffer whatever length GL reported: -1 writes the terminator at
        // index 0, 12 at index 12, and 256 or more at index 255.
        name[length < 0 ? 0 : (length >= GLsizei(sizeof(name)) ? sizeof(name) - 1 : length)] = 0;
        if (!IsImageType(type))
            continue;
        const GLint location = gl.glGetUniformLocation(program, name);
        GLint unit = -1;
        // An image uniform's value is its image unit, so reading the value back gives the binding.
        // Without a location there is nothing to read, the unit stays -1 and the image is skipped.
        if (location >= 0)
            gl.glGetUniformiv(program, location, &unit);
        if (unit >= 0)
            out.push_back(ComputeKernelBinding{ShaderPropertyIdForName(name), unit});
    }
}
}  // namespace

// A full pass rebuilds the kernel's lists. With updateOnly the existing entries keep their places
// and only their binding bits change, matched by name id; textures, images and buffers the kernel
// does not already list are not added.
void GfxDeviceGLES::ResolveComputeResources(GpuComputeProgram* program, ComputeKernelResources& kernel, ComputeBlockUniformLists& blockUniformLists,
                                            dynamic_array<ComputeUniform>& looseUniforms, bool updateOnly)
{
    if (program == nullptr)
        return;
    if (!updateOnly)
    {
        kernel.textures.clear_elements();
        kernel.randomWrites.clear_elements();
        kernel.buffers.clear_elements();
        kernel.bufferCounters.clear_elements();
    }
    // Cleared in both modes, because the loop over the table's constant buffers below refills this
    // list even when updateOnly is set.
    kernel.constantBuffers.clear_elements();
    m_GL.UseProgram(program->program, false);
    GpuProgramParamTable table;
    BindProgramParameters(m_GL, program->program, table, nullptr);
    GLint groupSize[3] = {0, 0, 0};
    m_GL.gl.glGetProgramiv(program->program, GL_COMPUTE_WORK_GROUP_SIZE, groupSize);
    for (int i = 0; i < 3; ++i)
        kernel.workGroupSize[i] = groupSize[i];

    for (const ValueParameter& p : table.GetLooseParams())
    {
        // Type codes for loose uniforms: 0 for float and half, 1 for int, 2 for everything else.
        const int32_t type = p.dataType == kShaderParamFloat || p.dataType == kShaderParamHalf ? 0 : (p.dataType == kShaderParamInt ? 1 : 2);
        looseUniforms.push_back(ComputeUniform{p.nameID, type, p.index, p.arraySize, p.columns, p.rows});
    }

    for (const ConstantBufferParameter& cb : table.GetConstantBuffers())
    {
        // Member lists are shared by block name, so a block that is already listed is reused
        // instead of being added again.
        ComputeBlockUniforms* members = nullptr;
        for (ComputeBlockUniforms& list : blockUniformLists)
            if (list.nameID == cb.nameID)
                members = &list;
        if (members == nullptr)
        {
            blockUniformLists.push_back(ComputeBlockUniforms());
            // Taken after the push, since growing the list may move its elements.
            members = &blockUniformLists.back();
            members->nameID = cb.nameID;
        }
        // The first pass that finds members fills the list. Later passes leave it alone, so
        // members are not repeated.
        if (members->members.empty())
            for (const ValueParameter& p : cb.params)
                members->members.push_back(p);
        kernel.constantBuffers.push_back(ComputeKernelBinding{cb.nameID, cb.bindIndex});
    }

    for (const TextureParameter& t : table.GetTextureParams())
    {
        const int32_t word = ComputeTextureBinding(t.bindIndex, t.samplerIndex);
        // In an update the name may belong to a sampled texture or to a random write. The second
        // keeps its bit 31 and takes the new index in the low 16 bits: 0x80000002 with index 5
        // becomes 0x80000005.
        if (!updateOnly)
            kernel.textures.push_back(ComputeKernelBinding{t.nameID, word});
        else if (ComputeKernelBinding* sampled = FindByName(kernel.textures, t.nameID))
            sampled->binding = word;
        else if (ComputeKernelBinding* written = FindByName(kernel.randomWrites, t.nameID))
            written->binding = int32_t((uint32_t(written->binding) & 0x80000000u) | (uint32_t(t.bindIndex) & 0xFFFFu));
    }

    // Storage blocks, and buffers sampled through texture-buffer views (bit 31 in their binding).
    dynamic_array<ComputeKernelBinding> reflected(kMemTempAlloc);
    for (const BufferParameter& b : table.GetBufferParams())
        if (b.nameID != -1)
            reflected.push_back(ComputeKernelBinding{b.nameID, b.bindIndex});
    if (!updateOnly)
    {
        for (const ComputeKernelBinding& b : reflected)
        {
            kernel.buffers.push_back(b);
            // One counter entry goes in per buffer, which keeps both lists the same length and
            // index i meaning the same buffer in each.
            kernel.bufferCounters.push_back(kComputeNoCounter);
        }
    }
    else
    {
        // The counter list parallels the buffer list: a buffer the program lost leaves with its counter.
        kernel.bufferCounters.resize_initialized(kernel.buffers.size(), kComputeNoCounter);
        // Runs from the end so that an erase shifts only entries already visited.
        for (size_t i = kernel.buffers.size(); i-- > 0;)
        {
            ComputeKernelBinding* now = FindByName(reflected, kernel.buffers[i].nameID);
            if (now == nullptr)
            {
                kernel.buffers.erase(kernel.buffers.begin() + i);
                kernel.bufferCounters.erase(kernel.bufferCounters.begin() + i);
                continue;
            }
            const uint32_t binding = uint32_t(now->binding) & 0xFFFFu;
            // The upper 16 bits stay as the kernel had them and the lower 16 take the new binding:
            // 0x80010003 with binding 7 becomes 0x80010007.
            kernel.buffers[i].binding = int32_t((uint32_t(kernel.buffers[i].binding) & 0xFFFF0000u) | binding);
            // The counter moves with its buffer to the shared counter slot of that binding.
            int32_t& counter = kernel.bufferCounters[i];
            // Entries without a counter are left alone. Otherwise the low 16 bits are kept and the
            // second argument follows the binding, four per step, so binding 3 passes 12.
            if ((counter & 0xFFFF) != kComputeNoCounter)
                counter = ComputeCounterSpec(counter & 0xFFFF, int(binding * 4));
        }
    }

    dynamic_array<ComputeKernelBinding> images(kMemTempAlloc);
    ReflectImages(m_GL, program->program, images);
    for (const ComputeKernelBinding& image : images)
    {
        // An update again keeps bit 31 of the kernel's entry and replaces the rest with the
        // reflected unit.
        if (!updateOnly)
            kernel.randomWrites.push_back(image);
        else if (ComputeKernelBinding* entry = FindByName(kernel.randomWrites, image.nameID))
            entry->binding = int32_t((uint32_t(entry->binding) & 0x80000000u) | uint32_t(image.binding));
    }
}
