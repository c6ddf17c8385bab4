// A culling group made and set by script code, through its generated bodies and the lighting bindings' calls: the
// group is culled for its target camera and its handler hears the changes, reading the script's sphere array where
// it lies and measuring bands from a transform; Dispose takes it out of the list before its block goes; bad
// arguments raise the exceptions scripts expect and change nothing.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "BindingsTests.gen.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "VelmoEngine.gen.h"

#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Lighting/Bindings/CullingGroupCalls.h"
#include "Runtime/Lighting/CullingGroup.h"

#include <algorithm>
#include <functional>
#include <string>

namespace
{
// Registered before the runtime starts, as the player does.
const bool kCullingGroupBindingsInstalled = InstallCullingGroupBindings();

// Compares addresses and never looks inside the group, so it can be asked about one that has
// already been freed.
bool Listed(const void* group)
{
    const dynamic_array<CullingGroup*>& groups = GetCullingGroups();
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// Here the groups are real engine ones, made by the script constructor. A test sets its group up
// through the generated bodies, runs a pass with CullCullingGroups, and reads the outcome from the
// handler's sum or the group's getters. The camera's instance ID decides whether a pass concerns
// the group.
class CullingGroupScriptTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kCullingGroupBindingsInstalled);
        ScriptingObjectModelTest::SetUp();
        // Another file's fixture replaces the release with its own.
        InstallCullingGroupHooks();
        manager = MakeManager();
        viewer = CreateGameObject("Viewer", "Transform", "Camera", nullptr);
        camera = viewer->FindComponent<Camera>();
        // Allocation does not run the constructor, so it is called by hand on the next line; it
        // creates the native group.
        group = reinterpret_cast<VelmoEngine_CullingGroup*>(ScriptingObjectNew(FindEngineClassByName("CullingGroup")));
        VelmoEngine_CullingGroup_ctor(group, nullptr);
        // The handler's sum outlives a single test, so what is left in it is thrown away here.
        BindingsTests_Board_TakeEventSum(nullptr);
    }
    void TearDown() override
    {
        // The group is disposed while its target camera still exists, and skipped when the test
        // has already disposed it.
        if (group->nativePtr != 0)
            VelmoEngine_CullingGroup_Dispose(group, nullptr);
        if (viewer != nullptr)
            DestroyGameObjectHierarchy(*viewer);
        DeleteObjectNow(manager);
    }

    // Builds a managed array of the given length and copies each sphere into its element by value.
    // The element size passed must match the class, since it sets the distance between elements.
    // An empty list gives an array of length 0, not null.
    ManagedArrayHeader* Spheres(std::initializer_list<VelmoEngine_BoundingSphere> spheres)
    {
        ScriptingArrayPtr array = ScriptingArrayNew(FindEngineClassByName("BoundingSphere"), sizeof(VelmoEngine_BoundingSphere), int64_t(spheres.size()));
        int i = 0;
        for (const VelmoEngine_BoundingSphere& sphere : spheres)
            *static_cast<VelmoEngine_BoundingSphere*>(ScriptingArrayElementAddress(array, size_t(i++), sizeof(sphere))) = sphere;
        return array;
    }
    // Works as Spheres does, with the runtime's own Single as the element class.
    ManagedArrayHeader* Floats(std::initializer_list<float> values)
    {
        ScriptingArrayPtr array = ScriptingArrayNew(FindCorlibClassOrLog("System", "Single"), sizeof(float), int64_t(values.size()));
        int i = 0;
        for (float value : values)
            *static_cast<float*>(ScriptingArrayElementAddress(array, size_t(i++), sizeof(float))) = value;
        return array;
    }
    VelmoEngine_Camera* ManagedCamera() { return Managed<VelmoEngine_Camera>(camera); }

    // The half space z >= 0.
    const Plane planes[1] = {Plane(Vector3f(0, 0, 1), 0.0f)};
    MonoManager* manager = nullptr;
    GameObject* viewer = nullptr;
    Camera* camera = nullptr;
    VelmoEngine_CullingGroup* group = nullptr;
};

TEST_F(CullingGroupScriptTest, TheTargetCamerasPassReachesTheHandlerAndReadsTheScriptsArrayWhereItLies)
{
    // With radius 1, sphere 0 spans z 4 to 6 and lies inside the half space. Sphere 1 spans z -6
    // to -4 and lies wholly outside.
    ManagedArrayHeader* spheres = Spheres({{{0, 0, 5}, 1}, {{0, 0, -5}, 1}});
    VelmoEngine_CullingGroup_SetBoundingSpheres(group, spheres, nullptr);
    VelmoEngine_CullingGroup_set_targetCamera(group, ManagedCamera(), nullptr);
    // The getter must return the very same managed object, not a second one for the same camera.
    EXPECT_EQ(VelmoEngine_CullingGroup_get_targetCamera(group, nullptr), ManagedCamera());
    VelmoEngine_CullingGroup_set_enabled(group, true, nullptr);
    EXPECT_TRUE(VelmoEngine_CullingGroup_get_enabled(group, nullptr));
    BindingsTests_Board_ListenTo(group, nullptr);

    // The handler adds index + 1 per event: sphere 0 came into view.
    CullCullingGroups(camera->GetInstanceID(), planes, 1);
    // Sphere 0 adds 0 + 1. Sphere 1 was out of view and stays so, which is no change and sends no
    // event.
    EXPECT_EQ(BindingsTests_Board_TakeEventSum(nullptr), 1);
    EXPECT_TRUE(VelmoEngine_CullingGroup_IsVisible(group, 0, nullptr));
    EXPECT_FALSE(VelmoEngine_CullingGroup_IsVisible(group, 1, nullptr));
    // Moved in the script's own array, sphere 1 comes into view at the next pass.
    static_cast<VelmoEngine_BoundingSphere*>(ScriptingArrayElementAddress(spheres, 1, sizeof(VelmoEngine_BoundingSphere)))->position.z = 5.0f;
    // SetBoundingSpheres is not called again, so the change can be seen only if the group reads
    // the script's array itself. Sphere 0 stays in view and sends nothing; sphere 1 adds 1 + 1 =
    // 2.
    CullCullingGroups(camera->GetInstanceID(), planes, 1);
    EXPECT_EQ(BindingsTests_Board_TakeEventSum(nullptr), 2);
    // Another camera's pass sends nothing.
    CullCullingGroups(camera->GetInstanceID() + 1, planes, 1);
    // Any ID other than the target's will do for this; the sum was reset by the check above, so 0
    // means no new event.
    EXPECT_EQ(BindingsTests_Board_TakeEventSum(nullptr), 0);
}

TEST_F(CullingGroupScriptTest, BandsAreMeasuredFromTheReferenceTransformWhileItLives)
{
    // The radii are 0, so each distance is simply that to the sphere's centre.
    VelmoEngine_CullingGroup_SetBoundingSpheres(group, Spheres({{{0, 0, 5}, 0}, {{0, 0, 30}, 0}}), nullptr);
    // One distance makes two bands: band 0 up to 10 units and band 1 beyond it.
    VelmoEngine_CullingGroup_SetBoundingDistances(group, Floats({10.0f}), nullptr);
    VelmoEngine_CullingGroup_set_targetCamera(group, ManagedCamera(), nullptr);
    VelmoEngine_CullingGroup_set_enabled(group, true, nullptr);
    GameObject* marker = CreateGameObject("Marker", "Transform", nullptr);
    // The marker at z 28 is |5 - 28| = 23 units from sphere 0 and |30 - 28| = 2 from sphere 1.
    // That is the reverse of their order from the origin, so the bands show which point was used.
    marker->FindComponent<Transform>()->WriteLocalPosition(Vector3f(0, 0, 28));
    VelmoEngine_CullingGroup_SetDistanceReferencePoint_Transform(group, Managed<VelmoEngine_Transform>(marker->FindComponent<Transform>()), nullptr);
    CullCullingGroups(camera->GetInstanceID(), planes, 1);
    EXPECT_EQ(VelmoEngine_CullingGroup_GetDistance(group, 0, nullptr), 1) << "23 units from the marker";
    EXPECT_EQ(VelmoEngine_CullingGroup_GetDistance(group, 1, nullptr), 0) << "2 units from the marker";
    // Once the transform is gone the point (the origin) serves again.
    DestroyGameObjectHierarchy(*marker);
    // The bands change only when a pass runs, so one is needed after the marker is gone. From the
    // origin the distances are 5 and 30, and the two bands swap.
    CullCullingGroups(camera->GetInstanceID(), planes, 1);
    EXPECT_EQ(VelmoEngine_CullingGroup_GetDistance(group, 0, nullptr), 0);
    EXPECT_EQ(VelmoEngine_CullingGroup_GetDistance(group, 1, nullptr), 1);
}

TEST_F(CullingGroupScriptTest, DisposeTakesTheGroupOutOfTheListBeforeItsBlockIsFreed)
{
    VelmoEngine_CullingGroup_set_enabled(group, true, nullptr);
    // Kept as a plain address because nativePtr is 0 after Dispose; it serves only for looking the
    // group up in the list.
    const auto* native = reinterpret_cast<const void*>(group->nativePtr);
    ASSERT_TRUE(Listed(native));
    // Counted rather than assumed, so the test holds even if other groups are listed.
    const size_t listed = GetCullingGroups().size();
    VelmoEngine_CullingGroup_Dispose(group, nullptr);
    EXPECT_EQ(group->nativePtr, 0);
    EXPECT_FALSE(Listed(native));
    EXPECT_EQ(GetCullingGroups().size(), listed - 1);
    // A pass after it touches nothing of the freed group.
    CullCullingGroups(camera->GetInstanceID(), planes, 1);
}

TEST_F(CullingGroupScriptTest, BadArgumentsRaiseAndChangeNothing)
{
    // Exactly one sphere, so that index 1 and count 2 in the cases are each the first value out of
    // range.
    VelmoEngine_CullingGroup_SetBoundingSpheres(group, Spheres({{{0, 0, 5}, 1}}), nullptr);
    GameObject* gone = CreateGameObject("Gone", "Transform", "Camera", nullptr);
    // Both managed objects are fetched while their components live; after the destruction they are
    // non-null but have no engine side.
    auto* goneCamera = Managed<VelmoEngine_Camera>(gone->FindComponent<Camera>());
    auto* goneTransform = Managed<VelmoEngine_Transform>(gone->FindComponent<Transform>());
    DestroyGameObjectHierarchy(*gone);
    // Constructed and then disposed, so its nativePtr went from a real group to 0.
    VelmoEngine_CullingGroup* disposed = reinterpret_cast<VelmoEngine_CullingGroup*>(ScriptingObjectNew(FindEngineClassByName("CullingGroup")));
    VelmoEngine_CullingGroup_ctor(disposed, nullptr);
    VelmoEngine_CullingGroup_Dispose(disposed, nullptr);
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* exception;
    };
    // In the negative distance case a valid 5 comes before the -1, so the band count checked below
    // also shows that no part of a rejected array is kept.
    const Case cases[] = {
        {"a null sphere array", [&] { VelmoEngine_CullingGroup_SetBoundingSpheres(group, nullptr, nullptr); }, "ArgumentNullException"},
        {"a null distance array", [&] { VelmoEngine_CullingGroup_SetBoundingDistances(group, nullptr, nullptr); }, "ArgumentNullException"},
        {"a negative distance", [&] { VelmoEngine_CullingGroup_SetBoundingDistances(group, Floats({5.0f, -1.0f}), nullptr); }, "ArgumentException"},
        {"more spheres than the array", [&] { VelmoEngine_CullingGroup_SetBoundingSphereCount(group, 2, nullptr); }, "ArgumentException"},
        {"a negative sphere count", [&] { VelmoEngine_CullingGroup_SetBoundingSphereCount(group, -1, nullptr); }, "ArgumentException"},
        {"a sphere past the end", [&] { VelmoEngine_CullingGroup_IsVisible(group, 1, nullptr); }, "IndexOutOfRangeException"},
        {"a negative sphere", [&] { VelmoEngine_CullingGroup_GetDistance(group, -1, nullptr); }, "IndexOutOfRangeException"},
        {"a destroyed camera", [&] { VelmoEngine_CullingGroup_set_targetCamera(group, goneCamera, nullptr); }, "NullReferenceException"},
        {"a destroyed transform", [&] { VelmoEngine_CullingGroup_SetDistanceReferencePoint_Transform(group, goneTransform, nullptr); }, "NullReferenceException"},
        {"a disposed group", [&] { VelmoEngine_CullingGroup_set_enabled(disposed, true, nullptr); }, "NullReferenceException"},
        {"a disposed group's spheres", [&] { VelmoEngine_CullingGroup_SetBoundingSpheres(disposed, Spheres({}), nullptr); }, "NullReferenceException"},
    };
    for (const Case& c : cases)
    {
        const std::string raised = Raised(c.call);
        // The result is 0 only when the text begins with the expected name and its colon; anything
        // else gives npos, and the failure prints which case it was.
        EXPECT_EQ(raised.rfind(std::string(c.exception) + ":", 0), 0u) << c.what << ": " << raised;
    }
    auto* native = reinterpret_cast<CullingGroup*>(group->nativePtr);
    // The four getters match the setters that failed: the sphere array and its one sphere are
    // kept, there are still no bands, and 0 stands for no camera and no transform.
    EXPECT_EQ(native->SphereCount(), 1);
    EXPECT_EQ(native->GetDistanceBandCount(), 0);
    EXPECT_EQ(native->GetTargetCamera(), 0);
    EXPECT_EQ(native->GetReferenceTransform(), 0);
    // A disposed group's second Dispose is no fault.
    VelmoEngine_CullingGroup_Dispose(disposed, nullptr);
}
}  // namespace
