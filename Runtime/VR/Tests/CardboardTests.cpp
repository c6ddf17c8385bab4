// The Cardboard device's parts that need no headset library, and its start over a loader of the tests' own: refused
// without a loader or a context (the next requested device is tried), and configured when both are there.
#include <cmath>
#include "Platform/GoogleVR/GvrFunctionTable.h"
#include "Runtime/Foundation/Utilities/XxHash32.h"
#include "Runtime/VR/CardboardIntegration.h"
#include "Runtime/VR/Tests/VRTestSupport.h"

namespace
{
void Identity(const float* point, float* distorted, void*)
{
    distorted[0] = point[0];
    distorted[1] = point[1];
}

// Barrel distortion about the centre.
void Radial(const float* point, float* distorted, void*)
{
    const float x = point[0] - 0.5f, y = point[1] - 0.5f;
    const float scale = 1.0f + 0.3f * (x * x + y * y);
    distorted[0] = 0.5f + x * scale;
    distorted[1] = 0.5f + y * scale;
}

// Every point distorts to the same place: nothing to invert, every secant divisor is zero.
void Flat(const float*, float* distorted, void*)
{
    distorted[0] = distorted[1] = 0.5f;
}

struct Library
{
    static int& Destroyed()
    {
        static int count = 0;
        return count;
    }
    static bool& GiveContext()
    {
        static bool give = true;
        return give;
    }
    static void* Create() { return GiveContext() ? reinterpret_cast<void*>(0x1234) : nullptr; }
    static void Destroy(void*) { ++Destroyed(); }
    static const char* Model(void*) { return "Viewer 2"; }
    static bool Load(GvrFunctionTable* table, const char* name)
    {
        EXPECT_STREQ(name, "gvr");
        table->entries[kGvrCreateContext] = reinterpret_cast<void*>(&Create);
        table->entries[kGvrDestroyContext] = reinterpret_cast<void*>(&Destroy);
        table->entries[kGvrViewerModel] = reinterpret_cast<void*>(&Model);
        return true;
    }
};
}  // namespace

TEST(Cardboard, DepthCodesModelNamesAndNodeIds)
{
    const int expected[] = {2, 1, 0, 3, 3};
    const int formats[] = {0, 1, 2, 3, -1};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(CardboardDepthCode(formats[k]), expected[k]) << formats[k];
    char name[64];
    CardboardModelName("Google", "Cardboard v1", name, sizeof(name));
    EXPECT_STREQ(name, "Google - Cardboard v1");
    const std::string longVendor(100, 'v');
    CardboardModelName(longVendor.c_str(), "m", name, sizeof(name));
    EXPECT_EQ(std::strlen(name), 63u) << "cut to the field";
    CardboardModelName(nullptr, nullptr, name, sizeof(name));
    EXPECT_STREQ(name, " - ");
    EXPECT_EQ(CardboardNodeId(nullptr), 9u);
    EXPECT_EQ(CardboardNodeId("Viewer 2"), ComputeXxHash32("Viewer 2", 8, 0x8F37154Bu));
    EXPECT_NE(CardboardNodeId("Viewer 2"), ComputeXxHash32("Viewer 2", 8, 0));
}

TEST(Cardboard, TheProjectionIsTheFrustumOfTheEyesAngles)
{
    float m[16];
    const float symmetric[4] = {45, 45, 45, 45};
    CardboardProjection(symmetric, 1.0f, 11.0f, m);
    EXPECT_NEAR(m[0], 1.0f, 1e-5f);
    EXPECT_NEAR(m[5], 1.0f, 1e-5f);
    EXPECT_NEAR(m[8], 0.0f, 1e-6f);
    EXPECT_NEAR(m[10], -1.2f, 1e-5f);
    EXPECT_NEAR(m[14], -2.2f, 1e-5f);
    EXPECT_EQ(m[11], -1.0f);
    const float lopsided[4] = {30, 50, 45, 45};
    CardboardProjection(lopsided, 1.0f, 11.0f, m);
    EXPECT_GT(m[8], 0.0f) << "a wider right side shifts the frustum right";
}

TEST(Cardboard, TheDistortionGridInvertsTheLensAndAlwaysEnds)
{
    const int columns = 40, rows = 40;
    std::vector<float> positions(2 * columns * rows), uvs(2 * columns * rows);
    std::vector<uint16_t> indices(6 * (columns - 1) * (rows - 1));
    EXPECT_EQ(indices.size(), 9126u);
    ASSERT_TRUE(BuildCardboardDistortionMesh(columns, rows, &Identity, nullptr, positions.data(), uvs.data(), indices.data()));
    for (size_t k = 0; k < positions.size(); ++k)
        EXPECT_FLOAT_EQ(positions[k], uvs[k]);
    for (uint16_t index : indices)
        EXPECT_LT(index, columns * rows);
    EXPECT_EQ(indices[0], columns + 1);
    EXPECT_EQ(indices[2], 0);

    ASSERT_TRUE(BuildCardboardDistortionMesh(columns, rows, &Radial, nullptr, positions.data(), uvs.data(), indices.data()));
    int found = 0;
    for (int v = 0; v < columns * rows; ++v)
    {
        float distorted[2];
        Radial(&positions[2 * v], distorted, nullptr);
        const float ex = distorted[0] - uvs[2 * v], ey = distorted[1] - uvs[2 * v + 1];
        found += ex * ex + ey * ey <= 0.001f * 0.001f * 1.01f;
    }
    EXPECT_GT(found, columns * rows * 95 / 100) << "the search finds the inverse";

    ASSERT_TRUE(BuildCardboardDistortionMesh(columns, rows, &Flat, nullptr, positions.data(), uvs.data(), indices.data()));
    for (float p : positions)
        EXPECT_TRUE(std::isfinite(p));
    EXPECT_FALSE(BuildCardboardDistortionMesh(1, 40, &Identity, nullptr, positions.data(), uvs.data(), indices.data()));
    EXPECT_FALSE(BuildCardboardDistortionMesh(300, 300, &Identity, nullptr, positions.data(), uvs.data(), indices.data()));
}

TEST(Cardboard, WithoutALoaderTheDeviceIsRefusedAndTheNextNameIsTried)
{
    vrtest::Scope scope({"cardboard", "hmd"});
    InstallPlatformVRLoader(nullptr);
    VRDeviceRegistry::Register(CardboardDefinition());
    VRDeviceRegistry::Register(vrtest::MakeDefinition("hmd"));
    VRDeviceManager::Create();
    dynamic_array<core::string> names(kMemVR);
    names.push_back(core::string("cardboard"));
    names.push_back(core::string("hmd"));
    VRDeviceManager::Instance()->LoadDevice(names, true);
    ASSERT_NE(GetVRDeviceInstance(), nullptr);
    EXPECT_EQ(GetVRDeviceInstance()->GetDeviceName(), core::string("hmd"));
}

TEST(Cardboard, OverALoaderItStartsConfiguredAndGivesItsContextBackAtShutdown)
{
    vrtest::Scope scope({"cardboard"});
    InstallPlatformVRLoader(&Library::Load);
    Library::Destroyed() = 0;
    Library::GiveContext() = false;
    VRDeviceConfiguration configuration;
    std::memset(&configuration, 0, sizeof(configuration));
    EXPECT_FALSE(CardboardInitialize(&configuration)) << "no context";
    Library::GiveContext() = true;
    const VRDeviceDefinition definition = CardboardDefinition();
    EXPECT_EQ(definition.libraryCount, 3);
    EXPECT_EQ(definition.option0, 1);
    VRDevice& device = scope.Activated(definition);
    const VRDeviceConfiguration& started = device.GetConfiguration();
    EXPECT_EQ(started.syncMode, 2);
    EXPECT_FLOAT_EQ(started.renderScaleOffset, -0.3f);
    EXPECT_FLOAT_EQ(device.GetRenderScale(), 0.7f);
    EXPECT_EQ(started.setCount, 1u);
    EXPECT_TRUE(started.hasTrackedNodes);
    EXPECT_EQ(started.nodeId, CardboardNodeId("Viewer 2"));
    EXPECT_EQ(started.depthFormat, 2) << "without player settings the viewer's depth format 0: 16 bit";
    EXPECT_EQ(started.colorFormat, 4);
    device.Shutdown();
    EXPECT_EQ(Library::Destroyed(), 1);
    InstallPlatformVRLoader(nullptr);
}
