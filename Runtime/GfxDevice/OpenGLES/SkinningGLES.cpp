/*
 * Skins vertices on the GPU by drawing them as points and capturing the vertex shader's output. A
 * pose's Update writes its bone matrices through one of three upload methods and must have run
 * before SkinOnGPUGLES accepts a job for that pose. SkinOnGPUGLES then finds or builds the program
 * for the job's capacity, method, bone count and flags, and queues the job; a job with flush set
 * runs the whole queue. The program cache, the queue and the fragment shader are shared by all
 * poses. Queued jobs hold plain pointers, so pose and destination must live until the queue has
 * run.
 */
#include "Runtime/GfxDevice/OpenGLES/SkinningGLES.h"
#include <cstdio>
#include <map>
#include <vector>
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/OpenGLES/BufferGLES.h"
#include "Runtime/GfxDevice/OpenGLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/VertexDeclarationGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
enum { kFormatRGBAFloat = 52, kVertexFormatUInt32 = 11 };

class UniformTFMethod : public TFMethodGLES
{
public:
    explicit UniformTFMethod(GLInterfaceGLES& gl) : TFMethodGLES(kSkinMethodUniforms), m_GL(gl) {}
    float* BeginUpdate(int floats) override
    {
        m_Values.resize(size_t(floats));
        return m_Values.data();
    }
    void EndUpdate() override {}
    // The count is in vec4s: a capacity of 8 bones gives 96 floats, so 24 vec4s, which is the
    // length of the shader's bones array. glUniform4fv writes to the program in use, so UseProgram
    // must come first.
    void Bind(int location) override { m_GL.gl.glUniform4fv(location, GLsizei(m_Values.size() / 4), m_Values.data()); }

private:
    GLInterfaceGLES& m_GL;
    std::vector<float> m_Values;
};

class UniformBufferTFMethod : public TFMethodGLES
{
public:
    explicit UniformBufferTFMethod(GLInterfaceGLES&) : TFMethodGLES(kSkinMethodUniformBuffer) {}
    ~UniformBufferTFMethod() override
    {
        if (m_Buffer != nullptr)
            m_Buffer->Release();
    }
    float* BeginUpdate(int floats) override
    {
        // Each update gives up the previous buffer and acquires one for the new matrices, instead
        // of mapping the buffer an earlier draw was given.
        if (m_Buffer != nullptr)
            m_Buffer->Release();
        m_Buffer = DataBufferPoolGLES::Instance().Acquire(uint64_t(floats) * 4, kDataBufferUsageUniform, false);
        return static_cast<float*>(m_Buffer->Map(0, uint64_t(floats) * 4, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
    }
    void EndUpdate() override
    {
        m_Buffer->Unmap();
        m_Buffer->MarkWritten();
    }
    void Bind(int) override
    {
        // The argument is not needed here, because BuildProgram ties the block to binding point 0.
        if (m_Buffer != nullptr)
            DataBufferPoolGLES::Instance().GL().BindUniformBuffer(0, m_Buffer->GetBuffer());
    }
    void AfterDraw() override
    {
        if (m_Buffer != nullptr)
            m_Buffer->MarkUsedByGPU();
    }

private:
    DataBufferGLES* m_Buffer = nullptr;
};

class TextureTFMethod : public TFMethodGLES
{
public:
    explicit TextureTFMethod(GLInterfaceGLES& gl) : TFMethodGLES(kSkinMethodTexture), m_GL(gl)
    {
        // Only names are made here. The heights start at 0, so the first EndUpdate on each slot
        // creates its storage.
        for (uint32_t& name : m_Ring)
            name = gl.GenTextureName();
    }
    ~TextureTFMethod() override
    {
        for (uint32_t& name : m_Ring)
            m_GL.DeleteTexture(name);
    }
    float* BeginUpdate(int floats) override
    {
        // One bone is one texture row of three RGBA texels, 12 floats, so 96 floats make 8 rows.
        m_Staged = floats / 12;
        if (m_Values.size() < size_t(floats))
            m_Values.resize(size_t(floats));
        return m_Values.data();
    }
    void EndUpdate() override
    {
        uint32_t& name = m_Ring[m_Index];
        if (m_Heights[m_Index] < m_Staged)
        {
            m_GL.DeleteTexture(name);
            name = m_GL.CreateTexture(GL_TEXTURE_2D, kFormatRGBAFloat, 1, 3, m_Staged, 1);
            m_Heights[m_Index] = m_Staged;
        }
        // A row is 3 texels of 16 bytes, hence 48 bytes per bone. m_Values may be longer than this
        // update needs; only the staged rows are sent.
        m_GL.UploadTextureRegion(name, GL_TEXTURE_2D, kFormatRGBAFloat, 0, 0, 0, 0, 3, m_Staged, 1, m_Staged * 48, m_Values.data());
    }
    void Bind(int) override { m_GL.BindTextureToUnit(0, m_Ring[m_Index], GL_TEXTURE_2D); }
    void AfterDraw() override
    {
        m_GL.BindTextureToUnit(0, 0, GL_TEXTURE_2D);
        // Moving on after the draw makes the next update write to another texture than the one
        // just drawn from.
        m_Index = (m_Index + 1) % 3;
    }
    int RingIndex() const { return m_Index; }

private:
    GLInterfaceGLES& m_GL;
    std::vector<float> m_Values;
    uint32_t m_Ring[3] = {};
    int32_t m_Heights[3] = {};
    int m_Index = 0;
    int32_t m_Staged = 0;
};

struct SkinProgram
{
    uint32_t program;
    uint32_t vertexShader;
    int32_t bones;   // location or block index
};
std::map<uint64_t, SkinProgram>& Programs()
{
    static std::map<uint64_t, SkinProgram> programs;
    return programs;
}
// Jobs waiting to run, keyed by GL program name so that jobs sharing a program run one after
// another. Within one program they keep the order in which they were queued.
std::multimap<uint32_t, std::pair<SkinJobGLES, SkinProgram>>& Queue()
{
    static std::multimap<uint32_t, std::pair<SkinJobGLES, SkinProgram>> queue;
    return queue;
}
uint32_t s_FragmentShader = 0;

bool IsES(const GLInterfaceGLES& gl)
{
    return IsGLESFeatureLevel(gl.Level());
}

// Compiles and links the program for one key and caches it only on success, so a failed build is
// tried again by the next job with that key.
bool BuildProgram(GLInterfaceGLES& gl, uint64_t key, const SkinJobGLES& job, SkinProgram& out)
{
    const bool es = IsES(gl);
    // One fragment shader serves every program. RunQueue draws with rasterization discarded, so
    // its color is never written; it is there to complete the program.
    if (s_FragmentShader == 0)
    {
        core::string text = core::string("#version ") + (es ? "300 es" : "150") + "\n\n" + (es ? "precision lowp float;\n" : "") +
                            "out vec4 outcol;\nvoid main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n";
        uint32_t shader = gl.CompileShader(kGLShaderFragment, text.c_str());
        if (!gl.CheckShader(shader))
        {
            ConsolePrintf("ERROR: Unable to compile Transform Feedback fragment shader!\n");
            return false;
        }
        s_FragmentShader = shader;
    }
    const int method = job.pose->Method()->Kind();
    const core::string text = SkinningVertexShaderText(job.pose->boneCapacity, method, job.bonesPerVertex, job.flags, es);
    uint32_t vertex = gl.CompileShader(kGLShaderVertex, text.c_str());
    if (!gl.CheckShader(vertex))
    {
        ConsolePrintf("ERROR: Unable to compile Transform Feedback vertex shader!\n");
        gl.DeleteShader(vertex);
        return false;
    }
    uint32_t program = gl.gl.glCreateProgram();
    gl.gl.glAttachShader(program, vertex);
    gl.gl.glAttachShader(program, s_FragmentShader);
    const char* varyings[3];
    int count = 0;
    if (job.flags & kSkinCapturePosition)
        varyings[count++] = "out_pos";
    if (job.flags & kSkinHasNormals)
        varyings[count++] = "out_normal";
    if (job.flags & kSkinHasTangents)
        varyings[count++] = "out_tangent";
    // Varyings take effect at link time, so this must precede LinkProgram. Their order is the
    // layout of the skinned vertex: position, normal and tangent take 12 + 12 + 16 = 40 bytes,
    // interleaved in one buffer.
    gl.gl.glTransformFeedbackVaryings(program, count, varyings, GL_INTERLEAVED_ATTRIBS);
    gl.LinkProgram(program);
    GLint linked = 0;
    gl.gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        ConsolePrintf("ERROR: Unable to link Transform Feedback shader!\n");
        gl.DeleteProgram(program);
        gl.DeleteShader(vertex);
        return false;
    }
    out.program = program;
    out.vertexShader = vertex;
    if (method == kSkinMethodUniformBuffer)
    {
        // The lookup uses the block name MtxBlock, not the instance name Matrices. Binding point 0
        // is where the uniform buffer method binds its buffer.
        out.bones = GLint(gl.gl.glGetUniformBlockIndex(program, "MtxBlock"));
        gl.gl.glUniformBlockBinding(program, GLuint(out.bones), 0);
    }
    else
    {
        out.bones = gl.gl.glGetUniformLocation(program, "bones");
        if (method == kSkinMethodTexture)
        {
            // glUniform1i needs the program in use. The value stays with the program, so setting
            // the sampler to unit 0 once is enough for all later draws.
            gl.UseProgram(program, false);
            gl.gl.glUniform1i(out.bones, 0);
        }
    }
    Programs()[key] = out;
    return true;
}

// Runs the queued jobs, one capture draw each, then empties the queue and unbinds what it bound
// for capture and uniforms.
void RunQueue(GLInterfaceGLES& gl)
{
    gl.Enable(kGLEnableRasterizerDiscard);
    for (auto& entry : Queue())
    {
        const SkinJobGLES& job = entry.second.first;
        const SkinProgram& program = entry.second.second;
        job.destination->EnsureStorage(job.destination->GetSize());
        DataBufferGLES* destination = job.destination->Storage();
        if (destination == nullptr)
            continue;
        // Written by the GPU: the storage must exist before it is bound for capture.
        destination->EnsureSize(job.destination->GetSize());
        gl.BindTransformFeedbackBuffer(0, destination->GetBuffer());
        // The program must be current before Bind, since the uniform method writes into the
        // current program.
        gl.UseProgram(program.program, false);
        job.pose->Method()->Bind(program.bones);

        VertexChannelLayout layout;
        const bool normals = (job.flags & kSkinHasNormals) != 0, tangents = (job.flags & kSkinHasTangents) != 0;
        // Source vertices are packed in stream 0: position at byte 0, normal at 12, and tangent at
        // 24, or at 12 when there are no normals.
        layout.channels[kVertexChannelPosition] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        if (normals)
            layout.channels[kVertexChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
        if (tangents)
            layout.channels[kVertexChannelTangent] = ChannelInfo{0, uint8_t(normals ? 24 : 12), kChannelFormatFloat, 4};
        // In stream 1 the weights come first and the indices after them: four bones take 16 + 16 =
        // 32 bytes and two take 8 + 8 = 16. A single bone has just a 4-byte index and no weight.
        uint32_t boneStride = 4;
        if (job.bonesPerVertex == 4)
        {
            layout.channels[4] = ChannelInfo{1, 16, kVertexFormatUInt32, 4};
            layout.channels[5] = ChannelInfo{1, 0, kChannelFormatFloat, 4};
            boneStride = 32;
        }
        else if (job.bonesPerVertex == 2)
        {
            layout.channels[4] = ChannelInfo{1, 8, kVertexFormatUInt32, 2};
            layout.channels[5] = ChannelInfo{1, 0, kChannelFormatFloat, 2};
            boneStride = 16;
        }
        else
            layout.channels[4] = ChannelInfo{1, 0, kVertexFormatUInt32, 1};
        const VertexDeclarationGLES declaration(layout);
        // Ascending bits stand for position, normal, bone indices, weights and tangent, the same
        // order in which the shader text numbers its inputs; keep the two in step. With normals,
        // tangents and four bones the mask is 1 + 2 + 16 + 32 + 128 = 179, matching shader
        // locations 0 to 4.
        uint32_t mask = 1u | (1u << 4) | (job.bonesPerVertex > 1 ? 1u << 5 : 0u) | (normals ? 2u : 0u) | (tangents ? 0x80u : 0u);
        const VertexStreamGLES streams[2] = {{job.sourceBuffer, job.sourceStride}, {job.boneBuffer, boneStride}};
        BindVertexAttributesGLES(gl, mask, declaration, streams, 0, 2, 0, nullptr);
        // Points give exactly one captured record per source vertex, in source order.
        gl.gl.glBeginTransformFeedback(GL_POINTS);
        gl.gl.glDrawArrays(GL_POINTS, 0, job.vertexCount);
        gl.gl.glEndTransformFeedback();
        job.pose->Method()->AfterDraw();
        destination->MarkWritten();
    }
    Queue().clear();
    gl.Disable(kGLEnableRasterizerDiscard);
    if (GraphicsCapsInstance().gles.maxUniformBufferBindings > 0)
        gl.BindUniformBuffer(0, 0);
    // Unbinding lets the last destination be used as an ordinary vertex buffer without still being
    // attached for capture.
    gl.BindTransformFeedbackBuffer(0, 0);
}
}

SkinLimitsGLES QuerySkinLimitsGLES(GLInterfaceGLES& gl)
{
    const GraphicsCaps& caps = GraphicsCapsInstance();
    SkinLimitsGLES limits;
    limits.maxVertexUniformComponents = gl.GetInteger(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    limits.hasUniformBuffers = caps.gles.hasUniformBuffers;
    // The block size is queried only where uniform buffers exist, as the query is not valid
    // without them.
    limits.maxUniformBlockSize = caps.gles.hasUniformBuffers ? gl.GetInteger(GL_MAX_UNIFORM_BLOCK_SIZE) : 0;
    limits.maxTextureSize = caps.maxTextureSize;
    return limits;
}

// Tells whether a method can hold the given capacity at three vec4s per bone. With 1024 uniform
// components, (1024 / 4 - 10) / 3 is 82, so the largest capacity in steps of 8 is 80; ten vec4s
// stay free. A 16384-byte block holds 16384 / 48 = 341 bones, so up to 336. The texture needs one
// row per bone.
bool SkinMethodCanHandle(int kind, int32_t capacity, const SkinLimitsGLES& limits)
{
    switch (kind)
    {
        case kSkinMethodUniforms: return capacity < (limits.maxVertexUniformComponents / 4 - 10) / 3;
        case kSkinMethodUniformBuffer: return limits.hasUniformBuffers && limits.maxUniformBlockSize / 48 >= capacity;
        default: return limits.maxTextureSize >= capacity;
    }
}

// Tries plain uniforms, then a uniform buffer, and falls back to the texture. With the limits 1024
// and 16384, capacity 80 gets uniforms, 200 the uniform buffer and 400 the texture.
int ChooseSkinMethodGLES(int32_t capacity, const SkinLimitsGLES& limits)
{
    if (SkinMethodCanHandle(kSkinMethodUniforms, capacity, limits))
        return kSkinMethodUniforms;
    if (SkinMethodCanHandle(kSkinMethodUniformBuffer, capacity, limits))
        return kSkinMethodUniformBuffer;
    return kSkinMethodTexture;
}

// The caller owns the result and must free it with VELMO_DELETE under kMemGfxDevice.
TFMethodGLES* CreateTFMethodGLES(int kind, GLInterfaceGLES& gl)
{
    switch (kind)
    {
        case kSkinMethodUniforms: return VELMO_NEW(UniformTFMethod, kMemGfxDevice)(gl);
        case kSkinMethodUniformBuffer: return VELMO_NEW(UniformBufferTFMethod, kMemGfxDevice)(gl);
        default: return VELMO_NEW(TextureTFMethod, kMemGfxDevice)(gl);
    }
}

int TextureMethodRingIndex(const TFMethodGLES& method)
{
    return method.Kind() == kSkinMethodTexture ? static_cast<const TextureTFMethod&>(method).RingIndex() : -1;
}

// Writes the shader for one combination of arguments. The capacity is compiled in as the array
// length and texture scale, which is why it is part of the program key. The output names must
// match the varyings listed in BuildProgram.
core::string SkinningVertexShaderText(int32_t capacity, int method, int bonesPerVertex, uint32_t flags, bool es)
{
    const char* P = es ? " highp " : " ";
    const bool normals = (flags & kSkinHasNormals) != 0, tangents = (flags & kSkinHasTangents) != 0;
    core::string t = core::string("#version ") + (es ? "300 es" : "150") + "\n\n";
    if (!es)
        t += "#extension GL_ARB_explicit_attrib_location : enable\n";
    char number[32];
    std::snprintf(number, sizeof(number), "%d", capacity);
    t += core::string("const int max_bone_count = ") + number + ";\nconst" + P + "float max_bone_count_inv = 1.0 / float(max_bone_count); \nconst" +
         P + "float half_texel = 0.5 * max_bone_count_inv; \nlayout(location=0) in vec3 in_vertex;\n";
    if (normals)
        t += "layout(location=1) in vec3 in_normal;\n";
    // Locations are consecutive: the indices follow position and, if present, the normal; then
    // come the weights, if any, and the tangent.
    const int L = normals ? 2 : 1;
    auto location = [](int l) {
        char text[48];
        std::snprintf(text, sizeof(text), "layout(location=%d) in ", l);
        return core::string(text);
    };
    // Indices are bound as unsigned integers: the inputs say so.
    if (bonesPerVertex == 2)
        t += location(L) + "uvec2 in_boneIndices;\n" + location(L + 1) + "vec2 in_boneWeights;\n";
    else if (bonesPerVertex == 4)
        t += location(L) + "uvec4 in_boneIndices;\n" + location(L + 1) + "vec4 in_boneWeights;\n";
    else
        t += location(L) + (es ? "highp uint" : "uint") + " in_boneIndices;\n";
    if (tangents)
        t += location(bonesPerVertex == 1 ? L + 1 : L + 2) + "vec4 in_tangent;\n";
    t += "out vec3 out_pos;\n";
    if (normals)
        t += "out vec3 out_normal;\n";
    if (tangents)
        t += "out vec4 out_tangent;\n";
    t += "\n";
    if (method == kSkinMethodUniformBuffer)
        t += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n";
    else if (method == kSkinMethodTexture)
        t += "uniform sampler2D bones;\n";
    else
        t += "uniform vec4 bones[max_bone_count*3];\n";
    // Each branch leaves the mat4 constructor open, and the text after the branches adds the last
    // column and closes it. The constructor takes columns but is given the bone matrix's rows, so
    // the result is transposed; that is why the shader multiplies vector * matrix.
    t += "#define GET_MATRIX(idx) ";
    if (method == kSkinMethodUniformBuffer)
        t += "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], Matrices.bones[int(idx)*3 + 2]";
    else if (method == kSkinMethodTexture)
        t += "mat4(textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
             "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
             "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
    else
        t += "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
    t += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    if (bonesPerVertex == 2 || bonesPerVertex == 4)
    {
        // The first bone is always applied, and the others only when their weight is above zero.
        // Weights are not normalized, so they must already sum to 1 or the position is scaled.
        t += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n";
        t += "\tif(in_boneWeights[1] > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n ";
        if (bonesPerVertex == 4)
        {
            t += "\tif(in_boneWeights[2] > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * in_boneWeights[2] ;\n ";
            t += "\tif(in_boneWeights[3] > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * in_boneWeights[3] ;\n ";
        }
    }
    else
        t += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    t += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    // With w at 0 the translation has no effect on normals and tangents. Neither is renormalized,
    // and the tangent's own w passes through unchanged.
    if (normals)
        t += "\tout_normal = ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix).xyz;\n";
    if (tangents)
        t += "\tout_tangent = vec4( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix).xyz, in_tangent.w);\n";
    t += "}\n";
    return t;
}

TransformFeedbackSkinPoseBuffer::~TransformFeedbackSkinPoseBuffer()
{
    if (m_Method != nullptr)
        VELMO_DELETE(m_Method, kMemGfxDevice);
}

void TransformFeedbackSkinPoseBuffer::Update(const Matrix4x4f* matrices, int32_t count, const SkinLimitsGLES& limits)
{
    // An empty update leaves the capacity and the earlier matrices as they were.
    if (matrices == nullptr || count <= 0)
        return;
    // Rounding up to a multiple of 8 lets poses of similar size share programs: 13 bones use
    // capacity 16.
    const int32_t capacity = SkinBoneCapacity(count);
    // The current method is kept as long as it can hold the new capacity, even where
    // ChooseSkinMethodGLES would now pick another.
    if (capacity != boneCapacity && m_Method != nullptr && !SkinMethodCanHandle(m_Method->Kind(), capacity, limits))
    {
        VELMO_DELETE(m_Method, kMemGfxDevice);
        m_Method = nullptr;
    }
    boneCapacity = capacity;
    if (m_Method == nullptr)
        m_Method = CreateTFMethodGLES(ChooseSkinMethodGLES(capacity, limits), m_GL);
    float* out = m_Method->BeginUpdate(12 * capacity);
    // Without memory to write to, the update ends here and EndUpdate must not run.
    if (out == nullptr)
        return;
    for (int32_t bone = 0; bone < count; ++bone)
    {
        const float* m = matrices[bone].GetPtr();
        // The source is column-major and the output is row by row: the x translation m[12] lands
        // at the bone's float 3. The fourth row is dropped, as the shader supplies 0, 0, 0, 1.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                out[12 * bone + 4 * row + column] = m[row + 4 * column];
    }
    // Unused bones are zeroed because the memory may hold old or undefined data. For 13 bones at
    // capacity 16 these are floats 156 to 191.
    for (int32_t i = 12 * count; i < 12 * capacity; ++i)
        out[i] = 0.0f;
    m_Method->EndUpdate();
}

// True means the job is queued, not that it has been drawn: without flush it waits for a later job
// that has it set.
bool SkinOnGPUGLES(GLInterfaceGLES& gl, const SkinJobGLES& job)
{
    if (job.pose == nullptr || job.pose->Method() == nullptr || job.destination == nullptr || job.vertexCount <= 0)
        return false;
    // Each part has its own bits: flags below bit 16, bones per vertex from 16, method from 19,
    // capacity from 25. Capacity 16, uniform buffer, four bones and flags 0x83 give 0x200C0083.
    // Flags must stay below 0x10000 or they would run into the bone count.
    const uint64_t key = (uint64_t(job.pose->boneCapacity) << 25) + (uint64_t(job.pose->Method()->Kind()) << 19) +
                         (uint64_t(job.bonesPerVertex) << 16) + job.flags;
    SkinProgram program;
    auto found = Programs().find(key);
    if (found != Programs().end())
        program = found->second;
    else if (!BuildProgram(gl, key, job, program))
        return false;
    Queue().emplace(program.program, std::make_pair(job, program));
    if (job.flush)
        RunQueue(gl);
    return true;
}

void ReleaseSkinningProgramsGLES(GLInterfaceGLES& gl)
{
    if (s_FragmentShader != 0)
        gl.DeleteShader(s_FragmentShader);
    // Zero makes the next BuildProgram compile the shader again.
    s_FragmentShader = 0;
    for (auto& entry : Programs())
    {
        gl.DeleteProgram(entry.second.program);
        gl.DeleteShader(entry.second.vertexShader);
    }
    Programs().clear();
    // Waiting jobs are dropped without running, since they hold names of programs just deleted.
    Queue().clear();
}
