// The Cardboard device's parts that need no headset library, and its start over a loader of the tests' own: refused
// without a loader or a context (the next requested device is tried), and configured when both are there.
#include <cmath>
#include <cstring>
#include <vector>
#include "Platform/GoogleVR/GvrFunctionTable.h"
#include "Platform/GoogleVR/GvrLibrary.h"
#include "Runtime/Foundation/Utilities/XxHash32.h"
#include "Runtime/VR/CardboardIntegration.h"
#include "Runtime/VR/Tests/VRTestSupport.h"

namespace
{
// A lens that bends nothing, so the grid's positions must come out equal to its texture
// coordinates.
void Identity(const float* point, float* distorted, void*)
{
    distorted[0] = point[0];
    distorted[1] = point[1];
}

// Barrel distortion about the centre.
void Radial(const float* point, float* distorted, void*)
{
    // Points move outwards, the more so the further from the centre. The corner (0, 0) has a
    // squared radius of 0.5 and a scale of 1.15, so it lands at -0.075, outside the unit square;
    // its inverse therefore lies inside, near 0.053.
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

// A viewer library with fixed answers, whose Load fills the device's function table. The functions
// are static because the table takes plain pointers, so what tests switch or count lives in
// function-local statics. These keep their values from test to test, and a test must set the ones
// it relies on.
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
    // The handle is just a non-null number, which nothing in this struct dereferences. With
    // GiveContext() false it is null, which the device must take as a failed start.
    static void* Create() { return GiveContext() ? reinterpret_cast<void*>(0x1234) : nullptr; }
    static void Destroy(void*) { ++Destroyed(); }
    static const char* Model(void*) { return "Viewer 2"; }
    static const char* Vendor(void*) { return "Velmo"; }
    // The recommended viewports: a list of two, each eye's field of view (left, right, bottom, top).
    struct Viewport
    {
        float fov[4];
    };
    struct List
    {
        Viewport eyes[2];
    };
    template<class T>
    static void* Make(void*)
    {
        // The context argument is ignored. The object comes back as void*, so it must be released
        // by the Free of the same type.
        return new T();
    }
    template<class T>
    static void Free(void** made)
    {
        // The void pointer does not say what it points to: the T here must match the Make that
        // created the object. The caller's pointer is nulled afterwards.
        delete static_cast<T*>(*made);
        *made = nullptr;
    }
    // The eyes mirror each other horizontally, but the right eye's top angle is 46 against 45 for
    // the others. This makes it visible which eye a vertical angle was taken from.
    static void Recommended(void*, void* list)
    {
        *static_cast<List*>(list) = {{{{40, 50, 45, 45}}, {{50, 40, 45, 46}}}};
    }
    // Copies the eye's entry into the caller's viewport, so changing that one leaves the list
    // alone. The index is not checked and must be 0 or 1.
    static void Get(const void* list, int index, void* viewport) { *static_cast<Viewport*>(viewport) = static_cast<const List*>(list)->eyes[index]; }
    static void SourceFov(const void* viewport, float* fov) { std::memcpy(fov, static_cast<const Viewport*>(viewport)->fov, 4 * sizeof(float)); }
    // The head turned 90 degrees about y, predicted at the time asked; the time is kept.
    static int64_t& PredictedAt()
    {
        static int64_t at = 0;
        return at;
    }
    // A clock that stands still, so the time a pose is asked for can be compared exactly.
    static int64_t Now(void*) { return 1000; }
    static void PoseAt(void*, int64_t time, float* pose)
    {
        // Calling this directly, as the node test does, also overwrites the remembered time.
        PredictedAt() = time;
        const float turned[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
        std::memcpy(pose, turned, sizeof(turned));
    }
    // Eye-from-head: the left eye sits at x -0.032 in the head, so its transform moves points by +0.032.
    static void EyeFromHead(void*, int eye, float* matrix)
    {
        // The translation is in elements 12 to 14, so the matrices are column by column. A point
        // at x -0.032, the left eye itself, goes to 0.
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, eye == 0 ? 0.032f : -0.032f, 0, 0, 1};
        std::memcpy(matrix, m, sizeof(m));
    }
    // Has the signature of a platform loader. It fills the entries listed here and leaves the rest
    // of the table as it was.
    static bool Load(GvrFunctionTable* table, const char* name)
    {
        EXPECT_STREQ(name, "gvr");
        table->entries[kGvrCreateContext] = reinterpret_cast<void*>(&Create);
        table->entries[kGvrDestroyContext] = reinterpret_cast<void*>(&Destroy);
        table->entries[kGvrViewerModel] = reinterpret_cast<void*>(&Model);
        table->entries[kGvrViewerVendor] = reinterpret_cast<void*>(&Vendor);
        table->entries[kGvrCreateViewportList] = reinterpret_cast<void*>(&Make<List>);
        table->entries[kGvrDestroyViewportList] = reinterpret_cast<void*>(&Free<List>);
        table->entries[kGvrCreateViewport] = reinterpret_cast<void*>(&Make<Viewport>);
        table->entries[kGvrDestroyViewport] = reinterpret_cast<void*>(&Free<Viewport>);
        table->entries[kGvrGetRecommendedViewports] = reinterpret_cast<void*>(&Recommended);
        table->entries[kGvrViewportListGet] = reinterpret_cast<void*>(&Get);
        table->entries[kGvrViewportSourceFov] = reinterpret_cast<void*>(&SourceFov);
        table->entries[kGvrNowNanoseconds] = reinterpret_cast<void*>(&Now);
        table->entries[kGvrHeadPoseAt] = reinterpret_cast<void*>(&PoseAt);
        table->eyeFromHead = &EyeFromHead;
        // The lens callback here also gets a context and an eye, which Radial does not take. The
        // lambda drops them, so both eyes have the same lens; it captures nothing and so converts
        // to a function pointer.
        table->distort = [](void*, int, const float* point, float* distorted) { Radial(point, distorted, nullptr); };
        return true;
    }
};
}  // namespace

TEST(Cardboard, DepthCodesModelNamesAndNodeIds)
{
    // Read in pairs with the formats below: 0 gives 2, 1 gives 1 and 2 gives 0, while values
    // outside that range, 3 and -1, both give 3.
    const int expected[] = {2, 1, 0, 3, 3};
    const int formats[] = {0, 1, 2, 3, -1};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(CardboardDepthCode(formats[k]), expected[k]) << formats[k];
    char name[64];
    CardboardModelName("Google", "Cardboard v1", name, sizeof(name));
    EXPECT_STREQ(name, "Google - Cardboard v1");
    const std::string longVendor(100, 'v');
    CardboardModelName(longVendor.c_str(), "m", name, sizeof(name));
    // 100 letters go into a field of 64 bytes: 63 characters are kept and the last byte is the
    // terminator.
    EXPECT_EQ(std::strlen(name), 63u) << "cut to the field";
    CardboardModelName(nullptr, nullptr, name, sizeof(name));
    // Null names count as empty, which leaves just the separator.
    EXPECT_STREQ(name, " - ");
    EXPECT_EQ(CardboardNodeId(nullptr), 9u);
    // The id is the hash of the name's 8 characters without the terminator. The seed is part of
    // the result, as the next check shows, so changing it would change the ids.
    EXPECT_EQ(CardboardNodeId("Viewer 2"), ComputeXxHash32("Viewer 2", 8, 0x8F37154Bu));
    EXPECT_NE(CardboardNodeId("Viewer 2"), ComputeXxHash32("Viewer 2", 8, 0));
}

TEST(Cardboard, TheProjectionIsTheFrustumOfTheEyesAngles)
{
    float m[16];
    const float symmetric[4] = {45, 45, 45, 45};
    // With 45 degrees all round the tangents are 1, so m[0] and m[5] are 1 and m[8] is 0. Near 1
    // and far 11 give m[10] = -(11 + 1) / (11 - 1) = -1.2 and m[14] = -2 * 11 * 1 / 10 = -2.2.
    CardboardProjection(symmetric, 1.0f, 11.0f, m);
    EXPECT_NEAR(m[0], 1.0f, 1e-5f);
    EXPECT_NEAR(m[5], 1.0f, 1e-5f);
    EXPECT_NEAR(m[8], 0.0f, 1e-6f);
    EXPECT_NEAR(m[10], -1.2f, 1e-5f);
    EXPECT_NEAR(m[14], -2.2f, 1e-5f);
    EXPECT_EQ(m[11], -1.0f);
    // Left 30 and right 50 have the tangents 0.577 and 1.192, so m[8] is (1.192 - 0.577) / (1.192
    // + 0.577), about 0.35.
    const float lopsided[4] = {30, 50, 45, 45};
    CardboardProjection(lopsided, 1.0f, 11.0f, m);
    EXPECT_GT(m[8], 0.0f) << "a wider right side shifts the frustum right";
}

TEST(Cardboard, TheDistortionGridInvertsTheLensAndAlwaysEnds)
{
    const int columns = 40, rows = 40;
    std::vector<float> positions(2 * columns * rows), uvs(2 * columns * rows);
    // Two triangles, six indices, for each of the 39 x 39 cells between the 1600 vertices: 6 *
    // 1521 = 9126.
    std::vector<uint16_t> indices(6 * (columns - 1) * (rows - 1));
    EXPECT_EQ(indices.size(), 9126u);
    ASSERT_TRUE(BuildCardboardDistortionMesh(columns, rows, &Identity, nullptr, positions.data(), uvs.data(), indices.data()));
    for (size_t k = 0; k < positions.size(); ++k)
        EXPECT_FLOAT_EQ(positions[k], uvs[k]);
    for (uint16_t index : indices)
        EXPECT_LT(index, columns * rows);
    // The first triangle begins at vertex 41, diagonally across the first cell, and ends at vertex
    // 0. This fixes the winding as well as the cell.
    EXPECT_EQ(indices[0], columns + 1);
    EXPECT_EQ(indices[2], 0);

    ASSERT_TRUE(BuildCardboardDistortionMesh(columns, rows, &Radial, nullptr, positions.data(), uvs.data(), indices.data()));
    int found = 0;
    for (int v = 0; v < columns * rows; ++v)
    {
        // Sends the position found back through the lens; it should land on the vertex's texture
        // coordinate. The tolerance is 0.001, compared as squares with one per cent to spare for
        // rounding.
        float distorted[2];
        Radial(&positions[2 * v], distorted, nullptr);
        const float ex = distorted[0] - uvs[2 * v], ey = distorted[1] - uvs[2 * v + 1];
        found += ex * ex + ey * ey <= 0.001f * 0.001f * 1.01f;
    }
    // More than 1520 of the 1600 vertices must be solved, not all of them, as the search may stop
    // short at some.
    EXPECT_GT(found, columns * rows * 95 / 100) << "the search finds the inverse";

    // The build must still succeed and end with finite numbers, although no step of the search
    // gets closer.
    ASSERT_TRUE(BuildCardboardDistortionMesh(columns, rows, &Flat, nullptr, positions.data(), uvs.data(), indices.data()));
    for (float p : positions)
        EXPECT_TRUE(std::isfinite(p));
    // A single column has no cells, and 300 x 300 = 90000 vertices cannot be numbered with 16-bit
    // indices. The arrays are sized for 40 x 40, so the second refusal must come before anything
    // is written.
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
    // The order is the order of trying: the first name is registered but fails to start without a
    // loader, and the manager goes on to the second.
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
    // Reset because the counter is shared with other tests; the final check wants exactly one
    // destroy.
    Library::Destroyed() = 0;
    Library::GiveContext() = false;
    VRDeviceConfiguration configuration;
    std::memset(&configuration, 0, sizeof(configuration));
    // This failed start had no context to give back, so it must not add to the destroy count
    // checked at the end.
    EXPECT_FALSE(CardboardInitialize(&configuration)) << "no context";
    Library::GiveContext() = true;
    const VRDeviceDefinition definition = CardboardDefinition();
    EXPECT_EQ(definition.libraryCount, 3);
    EXPECT_EQ(definition.option0, 1);
    VRDevice& device = scope.Activated(definition);
    const VRDeviceConfiguration& started = device.GetConfiguration();
    EXPECT_EQ(started.syncMode, 2);
    EXPECT_FLOAT_EQ(started.renderScaleOffset, -0.3f);
    // The scale is 1 plus the offset of -0.3.
    EXPECT_FLOAT_EQ(device.GetRenderScale(), 0.7f);
    EXPECT_EQ(started.setCount, 1u);
    EXPECT_TRUE(started.hasTrackedNodes);
    EXPECT_EQ(started.nodeId, CardboardNodeId("Viewer 2"));
    EXPECT_EQ(started.depthFormat, 2) << "without player settings the viewer's depth format 0: 16 bit";
    EXPECT_EQ(started.colorFormat, 4);
    device.Shutdown();
    // One context was created and one returned: a count of 0 would be a leak, and 2 a double
    // destroy.
    EXPECT_EQ(Library::Destroyed(), 1);
    InstallPlatformVRLoader(nullptr);
}

// Eye 2 frames both eyes: the larger outer angles with the left eye's vertical ones; the model's vertical field of
// view is twice the largest vertical angle.
TEST(Cardboard, BothEyesProjectionAndTheModelsView)
{
    const float eyes[2][4] = {{40, 50, 45, 45}, {50, 40, 45, 46}};
    float both[16], symmetric[16];
    CardboardEyeProjection(2, eyes, 1.0f, 11.0f, both);
    // Left is the larger of 40 and 50, right the larger of 50 and 40. The vertical angles are the
    // left eye's 45 and 45; the right eye's 46 is not used.
    const float wide[4] = {50, 50, 45, 45};
    CardboardProjection(wide, 1.0f, 11.0f, symmetric);
    for (int k = 0; k < 16; ++k)
        EXPECT_FLOAT_EQ(both[k], symmetric[k]) << k;
    float left[16], own[16];
    CardboardEyeProjection(0, eyes, 1.0f, 11.0f, left);
    CardboardProjection(eyes[0], 1.0f, 11.0f, own);
    // Element 8 holds the sideways shift, which is where an eye's own frustum differs from the
    // symmetric one: about 0.17 for 40 and 50 degrees.
    EXPECT_FLOAT_EQ(left[8], own[8]);
    float fieldOfView = 0, aspect = 0;
    CardboardModelView(eyes, fieldOfView, aspect);
    // The largest vertical angle is the right eye's 46, and twice that is 92. The aspect is then
    // tan 40 / tan 46, about 0.81.
    EXPECT_FLOAT_EQ(fieldOfView, 92.0f);
    EXPECT_NEAR(aspect, std::tan(40.0f * 3.1415927f / 180.0f) / std::tan(46.0f * 3.1415927f / 180.0f), 1e-5f);
}

// The eyes sit 0.064 apart about the head, the centre eye and the head between them; a head pose turned about y
// comes out turned the same way in the engine's handedness.
TEST(Cardboard, NodesAreTheEyesAroundTheHeadInTheEnginesHandedness)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float left[16], right[16];
    Library::EyeFromHead(nullptr, 0, left);
    Library::EyeFromHead(nullptr, 1, right);
    VRNodeState nodes[4];
    CardboardNodes(left, right, identity, 77, nodes);
    const char* names[4] = {"Left Eye", "Right Eye", "Center Eye", "Head"};
    // A node's position is the inverse of its eye-from-head transform: the left matrix moves
    // points by +0.032, so the left eye sits at -0.032.
    const float x[4] = {-0.032f, 0.032f, 0, 0};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_STREQ(nodes[k].name, names[k]);
        EXPECT_EQ(nodes[k].nodeType, k);
        EXPECT_EQ(nodes[k].uniqueId, 77u);
        EXPECT_EQ(nodes[k].availability, 3);
        EXPECT_EQ(nodes[k].tracked, 1);
        EXPECT_NEAR(nodes[k].position[0], x[k], 1e-6f) << names[k];
        EXPECT_NEAR(nodes[k].rotation[3], 1.0f, 1e-6f) << names[k];
    }
    float turned[16];
    Library::PoseAt(nullptr, 0, turned);
    // Identity eye transforms leave the head's turn as the sole rotation, so all four nodes must
    // show the same one.
    const float none[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    CardboardNodes(none, none, turned, 77, nodes);
    // A quaternion holds the sine and cosine of half the angle: for 90 degrees both are sqrt(0.5),
    // about 0.707.
    const float half = std::sqrt(0.5f);
    for (int k = 0; k < 4; ++k)
    {
        // A quaternion and its negative are the same rotation. Making w positive fixes the sign of
        // y, so a turn the wrong way would still fail.
        const float sign = nodes[k].rotation[3] < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(sign * nodes[k].rotation[1], half, 1e-5f) << names[k];
        EXPECT_NEAR(sign * nodes[k].rotation[3], half, 1e-5f) << names[k];
        EXPECT_NEAR(nodes[k].rotation[0], 0.0f, 1e-5f);
        EXPECT_NEAR(nodes[k].rotation[2], 0.0f, 1e-5f);
    }
}

// Started over the library, the device's callbacks read it: the eyes' fields of view from the recommended
// viewports, the head pose predicted 50 ms ahead at the tracking update, the model text, and the distortion.
TEST(Cardboard, TheStartedDeviceReadsItsViewsPosesModelAndDistortionFromTheLibrary)
{
    vrtest::Scope scope({"cardboard"});
    InstallPlatformVRLoader(&Library::Load);
    // Set again here because another test switches it off, and the static would carry that over.
    Library::GiveContext() = true;
    VRDeviceConfiguration configuration;
    std::memset(&configuration, 0, sizeof(configuration));
    ASSERT_TRUE(CardboardInitialize(&configuration));
    ASSERT_NE(configuration.queryModel, nullptr);
    configuration.queryModel(&configuration);
    EXPECT_STREQ(configuration.model, "Velmo - Viewer 2");
    EXPECT_FLOAT_EQ(configuration.refreshRate, 60.0f);
    EXPECT_FLOAT_EQ(configuration.fieldOfView, 92.0f);
    float projection[16], expected[16];
    ASSERT_TRUE(configuration.overrideProjection(1, 0.3f, 100.0f, projection));
    // The right eye's angles as Recommended gives them, so the match shows that the device picked
    // eye 1 from the list.
    const float rightEye[4] = {50, 40, 45, 46};
    CardboardProjection(rightEye, 0.3f, 100.0f, expected);
    for (int k = 0; k < 16; ++k)
        EXPECT_FLOAT_EQ(projection[k], expected[k]) << k;

    configuration.onEvent(kVREventUpdateTracking, 0);
    // The fixed clock's 1000 plus 50 ms in nanoseconds. The pose is fetched here, at the tracking
    // update, and updateNodes below uses it.
    EXPECT_EQ(Library::PredictedAt(), 1000 + 50000000);
    std::vector<VRNodeState> nodes(20);
    // Marked unused beforehand, so that the check of nodes[4] shows the device filling the first
    // four and leaving the next one alone.
    for (VRNodeState& node : nodes)
        node.nodeType = kVRNodeUnused;
    configuration.updateNodes(nodes.data(), 20);
    EXPECT_NEAR(std::fabs(nodes[3].rotation[1]), std::sqrt(0.5f), 1e-5f) << "the head follows the predicted pose";
    EXPECT_EQ(nodes[0].uniqueId, CardboardNodeId("Viewer 2"));
    EXPECT_EQ(nodes[4].nodeType, kVRNodeUnused);

    const int columns = 10, rows = 10;
    std::vector<float> positions(2 * columns * rows), uvs(2 * columns * rows);
    std::vector<uint16_t> indices(6 * (columns - 1) * (rows - 1));
    configuration.buildDistortionMesh(0, columns, rows, positions.data(), uvs.data(), indices.data());
    float distorted[2];
    // Vertex 0 is the grid's corner. Its position, put through the same lens, must come back to
    // its texture coordinate.
    Radial(&positions[0], distorted, nullptr);
    EXPECT_NEAR(distorted[0], uvs[0], 2e-3f) << "the grid inverts the library's lens";
    EXPECT_GT(positions[0], 0.0f) << "barrel distortion pulls the corner's source inwards";

    EXPECT_FALSE(configuration.distortionChanged(nullptr));
    configuration.onEvent(kVREventRecreateWindow, 0);
    EXPECT_TRUE(configuration.distortionChanged(nullptr));
    // Reading the flag clears it, so a second reader would miss the change: one caller should ask
    // and act on the answer.
    EXPECT_FALSE(configuration.distortionChanged(nullptr)) << "cleared when read";
    // Shut down while the loader is still installed, so that the device is gone before the loader
    // is removed for the next test.
    configuration.onEvent(kVREventShutdown, 0);
    InstallPlatformVRLoader(nullptr);
}

// Over the library of our own: the viewer's eyes 0.064 m apart about a head looking straight ahead, its model and
// fields of view, and a lens whose grid pulls the corners' sources inwards. A name other than "gvr" is refused.
TEST(Cardboard, OverOurOwnLibraryTheEyesSitAroundAHeadLookingAhead)
{
    vrtest::Scope scope({"cardboard"});
    GvrFunctionTable table;
    std::memset(&table, 0, sizeof(table));
    EXPECT_FALSE(LoadVelmoGvrLibrary(&table, "daydream"));
    // The table was zeroed above, so an entry that is still null shows that the name is checked
    // before anything is filled in.
    EXPECT_EQ(table.entries[kGvrCreateContext], nullptr) << "a refused name leaves the table";
    InstallPlatformVRLoader(&LoadVelmoGvrLibrary);
    VRDeviceConfiguration configuration;
    std::memset(&configuration, 0, sizeof(configuration));
    ASSERT_TRUE(CardboardInitialize(&configuration));
    EXPECT_EQ(configuration.nodeId, CardboardNodeId("Test Viewer"));
    configuration.queryModel(&configuration);
    EXPECT_STREQ(configuration.model, "Velmo - Test Viewer");
    EXPECT_FLOAT_EQ(configuration.fieldOfView, 90.0f);
    configuration.onEvent(kVREventUpdateTracking, 0);
    std::vector<VRNodeState> nodes(20);
    configuration.updateNodes(nodes.data(), 20);
    const float x[4] = {-0.032f, 0.032f, 0, 0};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(nodes[k].position[0], x[k], 1e-6f) << nodes[k].name;
        // w is the quaternion's last element; 1 means no rotation, so the head looks straight
        // ahead.
        EXPECT_NEAR(nodes[k].rotation[3], 1.0f, 1e-6f) << nodes[k].name;
    }
    float both[16];
    ASSERT_TRUE(configuration.overrideProjection(2, 1.0f, 11.0f, both));
    EXPECT_NEAR(both[8], 0.0f, 1e-6f) << "both eyes together frame symmetrically";
    const int columns = 10, rows = 10;
    std::vector<float> positions(2 * columns * rows), uvs(2 * columns * rows);
    std::vector<uint16_t> indices(6 * (columns - 1) * (rows - 1));
    configuration.buildDistortionMesh(1, columns, rows, positions.data(), uvs.data(), indices.data());
    EXPECT_GT(positions[0], 0.05f);
    EXPECT_GT(positions[1], 0.05f);
    // Index 2 * 100 - 2 = 198 is the x of the last vertex, the corner opposite vertex 0. In a
    // symmetric lens both corners are pulled in by the same amount.
    EXPECT_NEAR(positions[2 * (columns * rows) - 2], 1.0f - positions[0], 1e-3f) << "the lens is symmetric";
    configuration.onEvent(kVREventShutdown, 0);
    InstallPlatformVRLoader(nullptr);
}
