// UploadGpuBuffers of a 65,535-vertex mesh (position, normal, first texture coordinate; 65,535 indices) through
// GfxDeviceGLES on Mesa, against glBufferData of the same vertex and index bytes into two existing buffers. The
// mesh is marked changed outside the timing; glFinish runs outside it too.
#include <benchmark/benchmark.h>
#include <GLES3/gl3.h>
#include <vector>
#include "Platform/EGL/EaglContext.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

namespace
{
// The largest index is then 65,534, which fits 16 bits, and 65,535 divides by 3, so the indices
// form 21,845 whole triangles.
const uint32_t kVertices = 65535;

// The set-up runs once, on the first call, and its answer is kept. A null from a failed step is
// kept as well, so a later benchmark skips without trying again. The context is made current
// before the device is created.
GfxDeviceGLES* SharedDevice()
{
    static GfxDeviceGLES* device = []() -> GfxDeviceGLES* {
        if (!EaglContext::OpenDisplay(false))
            return nullptr;
        EaglContext* context = EaglContext::Create(kEaglAPIOpenGLES3, nullptr);
        if (context == nullptr || !EaglContext::SetCurrentContext(context))
            return nullptr;
        InstallGfxDeviceGLES();
        GfxDeviceGLES* made = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kRendererOpenGLES3));
        if (made != nullptr)
        {
            SetGfxDevice(made);
            SetApiGfxDevice(made);
        }
        return made;
    }();
    return device;
}

// Lays the vertices out in rows of 256: vertex 300 sits at (44, 1) with texture coordinate
// (44/255, 1/255). The caller owns the mesh and must delete it with DeleteObjectNow.
Mesh* MakeMesh()
{
    EnsureNativeClassesRegistered();
    std::vector<Vector3f> positions, normals;
    std::vector<float> uvs;
    std::vector<uint16_t> indices;
    for (uint32_t i = 0; i < kVertices; ++i)
    {
        positions.push_back(Vector3f(float(i % 256), float(i / 256), 0.0f));
        normals.push_back(Vector3f(0, 0, 1));
        uvs.push_back(float(i % 256) / 255.0f);
        uvs.push_back(float(i / 256) / 255.0f);
        indices.push_back(uint16_t(i));
    }
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    mesh->SetVertices(positions.data(), kVertices);
    mesh->SetNormals(normals.data(), kVertices);
    mesh->SetUv(0, uvs.data(), 2, kVertices);
    mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    return mesh;
}

// Sums stride times vertex count over the streams; a stream with stride 0 adds nothing, and
// padding between streams is not counted. A single stride of 32 would give 2,097,120 bytes.
uint64_t VertexBytes(const Mesh& mesh)
{
    uint64_t bytes = 0;
    for (int s = 0; s < kVertexStreamCount; ++s)
        bytes += uint64_t(mesh.GetVertexData().GetStream(s).stride) * mesh.GetVertexCount();
    return bytes;
}

void BM_MeshUploadGpuBuffers(benchmark::State& state)
{
    if (SharedDevice() == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    Mesh* mesh = MakeMesh();
    for (auto _ : state)
    {
        state.PauseTiming();
        // Waits for the GL work of the previous pass, so that it does not run on into the next
        // timed part.
        glFinish();
        // Marks the channels the mesh has as changed on each pass, so that each timed upload has
        // the same data to send.
        mesh->SetChannelsDirty(mesh->GetChannelMask(), true);
        state.ResumeTiming();
        mesh->UploadGpuBuffers();
    }
    state.counters["vertex_bytes"] = double(VertexBytes(*mesh));
    DeleteObjectNow(mesh);
}

void BM_BaselineGlBufferData(benchmark::State& state)
{
    if (SharedDevice() == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    Mesh* mesh = MakeMesh();
    // Borrowed from the mesh, which must therefore stay alive and unchanged until the loop has
    // ended.
    const uint8_t* vertices = mesh->GetVertexData().GetDataPtr();
    const GLsizeiptr vertexBytes = GLsizeiptr(VertexBytes(*mesh));
    // Two bytes for each 16-bit index, 131,070 in all.
    const GLsizeiptr indexBytes = GLsizeiptr(kVertices) * 2;
    // Rebuilds the indices MakeMesh used, because its own array ended with that call.
    std::vector<uint16_t> indices(kVertices);
    for (uint32_t i = 0; i < kVertices; ++i)
        indices[i] = uint16_t(i);
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    for (auto _ : state)
    {
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
        // The binds are part of the timing. Both calls give storage afresh to the same two buffer
        // names, so no names are generated or deleted inside the loop.
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, vertexBytes, vertices, GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, indices.data(), GL_STATIC_DRAW);
    }
    glDeleteBuffers(2, buffers);
    DeleteObjectNow(mesh);
}
}  // namespace

BENCHMARK(BM_MeshUploadGpuBuffers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineGlBufferData)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
