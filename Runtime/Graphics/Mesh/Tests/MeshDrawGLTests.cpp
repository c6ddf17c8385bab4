// End to end on Mesa: the content builder's quad plane and hex prism upload through the mesh's GPU
// buffers and draw with GfxDeviceGLES::DrawBuffers from the mesh's own stream set and submesh range;
// the read-back equals the outline the test projects from the mesh's positions, up to the pixels whose
// centre lies on an edge; the prism also after a compressed write and read.
#include <gtest/gtest.h>
#include <cstring>
#include <algorithm>
#include <cmath>
#include "Runtime/GfxDevice/OpenGLES/Tests/GfxDeviceGLESTest.h"
#include "Runtime/Graphics/Mesh/MeshGpuBuffers.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Tools/ContentBuilder/BuiltinMeshes.h"

namespace
{
// The mesh's positions through the built-in matrices, white.
const char* const kFlatProgram =
    "#ifdef VERTEX\n"
    "#version 300 es\n"
    "in vec4 in_POSITION0;\n"
    "uniform highp mat4 velmo_ObjectToWorld;\n"
    "uniform highp mat4 velmo_MatrixVP;\n"
    "void main() { gl_Position = velmo_MatrixVP * (velmo_ObjectToWorld * in_POSITION0); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "#version 300 es\n"
    "out lowp vec4 color;\n"
    "void main() { color = vec4(1.0); }\n"
    "#endif\n";

const uint8_t kWhite[4] = {255, 255, 255, 255};

class MeshDrawGLTest : public GfxDeviceGLESTest
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTest::SetUp();
        EnsureNativeClassesRegistered();
        CreateMeshIDGenerator();
        MakeTargetAndStates();
        // The mesh's xz plane onto the screen: clip (x, y) = scale * (x, z).
        world.SetIdentity();
        world.m_Data[0] = kScale;
        world.m_Data[1 + 4 * 1] = 0.0f;
        world.m_Data[1 + 4 * 2] = kScale;
        world.m_Data[2 + 4 * 2] = 0.0f;
        device->SetProjectionMatrix(Matrix4x4f::identity);
        device->SetViewMatrix(Matrix4x4f::identity);
        device->UpdateViewProjectionMatrix();
        device->SetWorldMatrix(world);
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            if (mesh != nullptr)
                DeleteObjectNow(mesh);
            device->DestroyRenderSurface(color);
            device->DestroyRenderSurface(depth);
            DestroyMeshIDGenerator();
        }
        GfxDeviceGLESTest::TearDown();
    }

    Mesh* NewMesh()
    {
        mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        return mesh;
    }

    // Uploads the mesh and draws its first submesh with the flat program, as a mesh render node does.
    void DrawMesh()
    {
        GlslProgramCreateInfo info;
        const GraphicsCapsGLES& gles = GraphicsCapsInstance().gles;
        GlslGpuProgramGLES* program =
            static_cast<GlslGpuProgramGLES*>(device->CreateGpuProgram(gles.supportedShaderTypes[0], kFlatProgram, strlen(kFlatProgram), &info));
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(program->IsSupported());
        Bind(program, Stream(program->GetParams(), 0));
        mesh->UploadGpuBuffers();
        MeshRenderingData payload;
        payload.Init(*mesh, nullptr, 0);
        VertexStreamSet set;
        DrawBuffersRange range;
        ASSERT_TRUE(GetMeshSubMeshDrawRange(payload, info.channelMask, 0, set, range));
        ASSERT_NE(set.declaration, nullptr);
        device->DrawBuffers(set.indexBuffer, set.streams, int(set.streamCount), &range, 1, set.declaration, info.channelMask);
        payload.Release();
        device->DestroyGpuProgram(program);
    }

    // The convex outline of the mesh's positions seen from above, in viewport pixels, counter-clockwise.
    std::vector<std::pair<double, double>> ProjectedOutline() const
    {
        std::vector<Vector3f> positions(mesh->GetVertexCount());
        mesh->GetPositions(positions.data());
        std::vector<std::pair<double, double>> points;
        for (const Vector3f& p : positions)
            points.emplace_back((kScale * p.x + 1.0) * kViewport.width / 2, (kScale * p.z + 1.0) * kViewport.height / 2);
        // Gift wrapping: few points, and the shapes here are convex.
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end(), [](auto& a, auto& b) { return std::abs(a.first - b.first) < 1e-6 && std::abs(a.second - b.second) < 1e-6; }),
                     points.end());
        std::vector<std::pair<double, double>> hull;
        size_t current = 0;
        do
        {
            hull.push_back(points[current]);
            size_t next = (current + 1) % points.size();
            for (size_t i = 0; i < points.size(); ++i)
            {
                const double cross = (points[next].first - points[current].first) * (points[i].second - points[current].second) -
                                     (points[next].second - points[current].second) * (points[i].first - points[current].first);
                if (cross < -1e-9)
                    next = i;
            }
            current = next;
        } while (current != 0 && hull.size() <= points.size());
        return hull;
    }

    // White inside the outline, the clear colour outside and beyond the viewport; pixels whose centre
    // lies within a hundredth of a pixel of an edge are left to the rasteriser.
    void ExpectOutline(const char* what)
    {
        const std::vector<std::pair<double, double>> hull = ProjectedOutline();
        ASSERT_GE(hull.size(), 3u);
        int covered = 0;
        ExpectTarget(what, [&](int x, int y, uint8_t* want) {
            const double px = x - kViewport.x + 0.5, py = y - kViewport.y + 0.5;
            double nearest = 1e9;
            bool inside = true;
            for (size_t i = 0; i < hull.size(); ++i)
            {
                const auto& a = hull[i];
                const auto& b = hull[(i + 1) % hull.size()];
                const double ex = b.first - a.first, ey = b.second - a.second;
                const double distance = (ex * (py - a.second) - ey * (px - a.first)) / std::sqrt(ex * ex + ey * ey);
                inside = inside && distance > 0;
                nearest = std::min(nearest, std::abs(distance));
            }
            const bool inViewport = px > 0 && py > 0 && px < kViewport.width && py < kViewport.height;
            if (inViewport && nearest < 0.01)
                return false;
            if (inViewport && inside)
            {
                std::memcpy(want, kWhite, 4);
                ++covered;
            }
            return true;
        });
        EXPECT_GT(covered, 0) << what;
    }

    static constexpr float kScale = 0.75f;
    Matrix4x4f world;
    Mesh* mesh = nullptr;
};

TEST_F(MeshDrawGLTest, QuadPlaneDrawsItsSquareWithEdgesOnPixelBoundaries)
{
    BuildQuadPlane(*NewMesh());
    DrawMesh();
    ExpectOutline("quad plane");
}

TEST_F(MeshDrawGLTest, HexPrismDrawsItsHexagonSeenFromAbove)
{
    BuildHexPrism(*NewMesh());
    DrawMesh();
    ExpectOutline("hex prism");
}

// Written with the strongest compression and read back, the prism keeps its positions within one
// quantisation step of their range and draws the outline of the positions it read.
TEST_F(MeshDrawGLTest, CompressedHexPrismReadBackDrawsItsOutline)
{
    Mesh* source = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    BuildHexPrism(*source);
    source->SetMeshCompression(3);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter writer(bytes);
    ASSERT_GE(WriteObjectToCache(*source, writer, 0), 0);
    MemoryCacheReader reader(bytes);
    ASSERT_TRUE(ReadObjectFromCache(*NewMesh(), reader, 0, bytes.size(), 0, kMemBaseObject));
    ASSERT_EQ(mesh->GetVertexCount(), source->GetVertexCount());
    std::vector<Vector3f> written(source->GetVertexCount()), read(mesh->GetVertexCount());
    source->GetPositions(written.data());
    mesh->GetPositions(read.data());
    const float step = 2.0f / float((1 << GetMeshCompressionBits(3).positions) - 1);
    for (size_t i = 0; i < written.size(); ++i)
    {
        EXPECT_NEAR(read[i].x, written[i].x, step) << i;
        EXPECT_NEAR(read[i].z, written[i].z, step) << i;
    }
    DeleteObjectNow(source);
    DrawMesh();
    ExpectOutline("compressed hex prism");
}
}  // namespace
