/*
 * Runs the camera's render loop on hand-made draw records and culled renderers, and checks the
 * order in which callbacks and records come out. Callbacks write into one static list, which the
 * fixture empties before each test. The loop sorts the records it is given in place, so the tests
 * read the order back from the same CullResults. Sort settings and distances are also checked
 * directly, and the last test compares the keyed sort with the plain comparator on pseudo-random
 * sets.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/Camera/CameraCull.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDriver.h"
#include "Runtime/Camera/RendererSceneUpdate.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// The callback is a plain function without captures, so it reaches its list through this static,
// which outlives each test.
std::vector<int>& CallbackOrder()
{
    static std::vector<int> order;
    return order;
}

void RecordCallback(Camera&, void* userData)
{
    // The user data is a small number cast to a pointer; it is cast back here and never
    // dereferenced.
    CallbackOrder().push_back(int(reinterpret_cast<intptr_t>(userData)));
}

class RenderLoopDriverTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        CallbackOrder().clear();
    }
    // The sequence number tags a record, so a test can still tell which one it is after sorting.
    static VisibleDrawRecord Record(Material* material, int32_t queue, const Vector3f& centre, uint32_t sequence)
    {
        VisibleDrawRecord r{};
        r.material = material;
        r.queue = queue;
        r.centre = centre;
        r.distance = centre.z;
        r.sequence = sequence;
        return r;
    }
};

TEST_F(RenderLoopDriverTest, CallbacksRunBeforeTheirEventsEvenForEmptyLists)
{
    Camera* camera = NewCamera(0.0f);
    // Callback numbers 0, 1 and 2 precede events 16, 10 and 17.
    for (intptr_t number : {2, 0, 1})
        camera->AddCameraCallback(&RecordCallback, reinterpret_cast<void*>(number), int(number));
    CullResults empty;
    EXPECT_EQ(0u, RunCameraRenderLoop(device, *camera, empty));
    // The events run as 10, 16, 17, which gives 1, 0, 2. The callbacks were added as 2, 0, 1, so
    // the order of adding would fail here, as would the order of their numbers.
    EXPECT_EQ((std::vector<int>{1, 0, 2}), CallbackOrder());
    camera->RemoveCameraCallback(&RecordCallback, reinterpret_cast<void*>(intptr_t(0)), 0);
    CallbackOrder().clear();
    RunCameraEvent(*camera, kCameraEventBeforeForwardAlpha);
    RunCameraEvent(*camera, kCameraEventAfterForwardAlpha);
    // A callback 0 that survived its removal would show up here ahead of 2.
    EXPECT_EQ((std::vector<int>{2}), CallbackOrder());
}

TEST_F(RenderLoopDriverTest, BandsSplitAtQueue2500AndTransparentDrawsFartherFirst)
{
    Camera* camera = NewCamera(0.0f);
    Material* material = GetDefaultMaterial();
    ASSERT_NE(nullptr, material);
    CullResults results;
    results.records.push_back(Record(material, 2501, Vector3f(0, 0, 2), 0));
    results.records.push_back(Record(material, 2500, Vector3f(0, 0, 9), 1));
    results.records.push_back(Record(material, 3000, Vector3f(0, 0, 7), 2));
    results.records.push_back(Record(material, 2000, Vector3f(0, 0, 1), 3));
    EXPECT_EQ(2u, RunCameraRenderLoop(device, *camera, results));
    ASSERT_EQ(4u, results.records.size());
    // Queue 2500 still belongs to the first band and follows 2000, although its record is the
    // farthest of the four.
    EXPECT_EQ(3u, results.records[0].sequence);
    EXPECT_EQ(1u, results.records[1].sequence);
    // Both transparent records sort by queue first.
    EXPECT_EQ(0u, results.records[2].sequence);
    EXPECT_EQ(2u, results.records[3].sequence);

    // Within one queue: the farther record first, by the camera's perspective sort.
    CullResults same;
    same.records.push_back(Record(material, 3000, Vector3f(0, 0, 2), 0));
    same.records.push_back(Record(material, 3000, Vector3f(0, 0, 9), 1));
    RunCameraRenderLoop(device, *camera, same);
    // Without a bias the perspective distances are -4 and -81, and the smaller value draws first.
    EXPECT_EQ(1u, same.records[0].sequence);
}

TEST_F(RenderLoopDriverTest, SortModesAndDistances)
{
    Camera* camera = NewCamera(0.0f);
    EXPECT_EQ(kTransparencySortPerspective, ResolveSortSettings(*camera).mode);
    camera->AssignOrthographic(true);
    EXPECT_EQ(kTransparencySortOrthographic, ResolveSortSettings(*camera).mode);
    camera->AssignTransparencySort(kTransparencySortCustomAxis, Vector3f(0, 1, 0));
    SortSettings custom = ResolveSortSettings(*camera);
    // An assigned mode wins over the one derived from the projection: the camera is still
    // orthographic here.
    EXPECT_EQ(kTransparencySortCustomAxis, custom.mode);
    float sortDistance, viewDepth;
    ComputeSortDistance(custom, Vector3f(5, 3, 4), 0.0f, sortDistance, viewDepth);
    // The negated length along the axis: (5, 3, 4) on (0, 1, 0) is 3. The view depth stays the z
    // of 4, whatever the axis.
    EXPECT_FLOAT_EQ(-3.0f, sortDistance);
    EXPECT_FLOAT_EQ(4.0f, viewDepth);
    camera->ResetTransparencySort();
    camera->AssignOrthographic(false);

    SortSettings perspective = ResolveSortSettings(*camera);
    ComputeSortDistance(perspective, Vector3f(0, 0, 2), 0.0f, sortDistance, viewDepth);
    EXPECT_FLOAT_EQ(-4.0f, sortDistance);  // a bias of 0 keeps the squared distance
    // A negative bias larger than the distance gives a negative signed square.
    ComputeSortDistance(perspective, Vector3f(0, 0, 2), -3.0f, sortDistance, viewDepth);
    // 2 - 3 = -1, its signed square is -1, and negating that gives 1. A plain square would give -1
    // and sort the record as if it lay one unit ahead.
    EXPECT_FLOAT_EQ(1.0f, sortDistance);
    ComputeSortDistance(perspective, Vector3f(0, 0, 2), 1.0f, sortDistance, viewDepth);
    EXPECT_FLOAT_EQ(-9.0f, sortDistance);
    SortSettings orthographic = perspective;
    orthographic.mode = kTransparencySortOrthographic;
    ComputeSortDistance(orthographic, Vector3f(0, 0, 2), 0.5f, sortDistance, viewDepth);
    // Orthographic distances are linear, so this is -(2 + 0.5) and not a square. The bias does not
    // reach the view depth, which stays 2.
    EXPECT_FLOAT_EQ(-2.5f, sortDistance);
    EXPECT_FLOAT_EQ(2.0f, viewDepth);
}

TEST_F(RenderLoopDriverTest, StaticBatchedSlotsDrawTheLastSubsetOnceTheRangeEnds)
{
    Camera* camera = NewCamera(0.0f);
    camera->AssignTargetSize(100, 100);
    static_cast<Transform*>(camera->GetGameObject()->GetTransformComponent())->WriteLocalPosition(Vector3f(0, 0, -10));
    MeshRenderer* renderer = NewRenderer(Vector3f(0, 0, 0), 0, 4);
    renderer->SetStaticBatchInfo(3, 2);
    CullResults results;
    ASSERT_TRUE(CullCameraForStack(*camera, 0, results));
    ASSERT_EQ(4u, results.records.size());
    // The batch starts at subset 3 and holds 2, so slot i draws subset min(3 + i, 4).
    const int32_t expected[4] = {3, 4, 4, 4};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], results.records[i].subMesh) << i;
}
}  // namespace

TEST(TransparentSort, KeyedSortMatchesTheComparatorOnRandomSets)
{
    // Small value ranges give many ties; the second set leaves the compact key's ranges.
    for (int set = 0; set < 2; ++set)
    {
        uint32_t seed = 12345u + uint32_t(set);
        auto next = [&seed](int range) {
            seed = seed * 1664525u + 1013904223u;
            // The low bits of a generator that wraps at 32 bits repeat after short periods, so the
            // lowest 8 are dropped before taking the remainder.
            return int((seed >> 8) % uint32_t(range));
        };
        dynamic_array<VisibleDrawRecord> records(kMemTempAlloc);
        for (uint32_t i = 0; i < 2000; ++i)
        {
            VisibleDrawRecord r{};
            r.nodeIndex = int32_t(i);
            r.queue = 2501 + next(3);
            r.sortingLayer = set == 0 ? next(3) - 1 : (next(2) == 0 ? -100000 : 70000);
            r.sortingOrder = next(5) - 2;
            // 1.5 and the next float differ only below the compact key's distance bits.
            const float distances[] = {0.0f, -0.0f, 1.5f, std::nextafter(1.5f, 2.0f), -2.0f, 1e30f, 3.25f};
            // 0.0f and -0.0f compare equal but differ in their bits, so a key made from raw bits
            // has to treat them as one value to match the comparator.
            r.distance = distances[next(7)];
            r.sequence = i;
            records.push_back(r);
        }
        std::vector<VisibleDrawRecord> expected(records.begin(), records.end());
        // The first set has 3 * 3 * 5 * 7 = 315 combinations for 2000 records, about six records
        // each. std::sort is not stable, so the sequences can only be relied on to match if the
        // comparator itself settles these ties.
        std::sort(expected.begin(), expected.end(), &TransparentRecordBefore);
        SortDrawRecords(records);
        ASSERT_EQ(records.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(records[i].sequence, expected[i].sequence) << "set " << set << " at " << i;
    }
}
