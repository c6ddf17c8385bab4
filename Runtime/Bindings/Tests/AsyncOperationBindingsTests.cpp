// The managed AsyncOperation and the bundle and resource requests over their engine operations: what each member
// answers, "GetRef" from a wrapper without an operation, the bundle request's type filter, and the one reference a
// managed operation holds, given back when the collector finalizes it.
#include "Runtime/Bindings/Tests/TrackedObjectsTest.h"

#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/gc/FinalizerThread.h"
#include "Libraries/libcorvan/gc/GCHandles.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/SceneManager/AssetBundle.h"
#include "Runtime/SceneManager/AssetBundleOperations.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Shaders/Material.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Registered before the runtime starts, as the player does (Resources.Load is one of them).
const bool kPlayerBindingsInstalled = InstallPlayerBindings();

// Atomic because the collector's finalizers can destroy operations away from the test's thread. It
// only grows, so cases work with the difference from its value at their start.
std::atomic<int32_t> s_DestroyedOperations{0};

// An operation whose answers a case sets.
class FakeOperation : public AsyncOperation
{
public:
    FakeOperation() : AsyncOperation(kMemTempAlloc) {}
    // The destructor is the visible sign that the last reference was given back.
    ~FakeOperation() override { s_DestroyedOperations.fetch_add(1); }
    bool IsDone() const override { return done; }
    float GetProgress() const override { return progress; }
    int32_t GetPriority() const override { return priority; }
    void SetPriority(int32_t value) override { priority = value; }
    bool GetAllowSceneActivation() const override { return allow; }
    void SetAllowSceneActivation(bool value) override { allow = value; }

    bool done = false;
    // The starting values of progress, priority and allow are not zero, so a getter that returned
    // a blank default would be noticed.
    float progress = 0.25f;
    int32_t priority = 3;
    bool allow = true;
};

template<class Managed>
Managed* Wrap(ScriptingClassPtr klass, AsyncOperation* operation)
{
    ScriptingObjectPtr wrapper = ScriptingObjectNew(klass);
    // No reference is taken here: the one the operation is created with passes to the wrapper, and
    // finalizing the wrapper gives it back. A null operation makes a wrapper that has none.
    ScriptingSetNativePointer(wrapper, operation);
    return reinterpret_cast<Managed*>(wrapper);
}

VelmoEngine_AsyncOperation* Wrap(AsyncOperation* operation)
{
    return Wrap<VelmoEngine_AsyncOperation>(GetCoreScriptingClasses().asyncOperation, operation);
}

// Going through void* means the compiler checks nothing. The cast holds only for records that
// begin with the base operation's fields, as the request wrappers do.
VelmoEngine_AsyncOperation* AsBaseOperation(void* wrapper)
{
    return static_cast<VelmoEngine_AsyncOperation*>(wrapper);
}

// Null stays null, so a getter's missing answer can be compared like any other.
Object* NativeOf(void* wrapper)
{
    return wrapper != nullptr ? static_cast<Object*>(ScriptingObjectToNative(static_cast<ScriptingObjectPtr>(wrapper))) : nullptr;
}

class AsyncOperationBindingsTest : public TrackedObjectsTest
{
protected:
    // The player bindings have to be registered before the base fixture's setup, which is why the
    // flag is checked first. The baseline is read last, so that destructions during setup are not
    // counted.
    void SetUp() override
    {
        ASSERT_TRUE(kPlayerBindingsInstalled);
        TrackedObjectsTest::SetUp();
        destroyedAtStart = s_DestroyedOperations.load();
    }
    int32_t DestroyedSinceStart() const { return s_DestroyedOperations.load() - destroyedAtStart; }
    // Notes the object's instance ID in the list inherited from the base fixture and returns the
    // object, so a creation can be wrapped in place.
    template<class T>
    T* Track(T* object)
    {
        objects.push_back(object->GetInstanceID());
        return object;
    }

    int32_t destroyedAtStart = 0;
};

TEST_F(AsyncOperationBindingsTest, MembersAnswerFromTheEngineOperation)
{
    FakeOperation* operation = VELMO_NEW(FakeOperation, kMemTempAlloc)();
    VelmoEngine_AsyncOperation* managed = Wrap(operation);
    EXPECT_FALSE(VelmoEngine_AsyncOperation_get_isDone(managed, nullptr));
    EXPECT_EQ(VelmoEngine_AsyncOperation_get_progress(managed, nullptr), 0.25f);
    EXPECT_EQ(VelmoEngine_AsyncOperation_get_priority(managed, nullptr), 3);
    EXPECT_TRUE(VelmoEngine_AsyncOperation_get_allowSceneActivation(managed, nullptr));

    // Changed on the engine side after wrapping: the next managed read has to show it, so the
    // wrapper may not cache answers.
    operation->done = true;
    EXPECT_TRUE(VelmoEngine_AsyncOperation_get_isDone(managed, nullptr));
    VelmoEngine_AsyncOperation_set_allowSceneActivation(managed, false, nullptr);
    EXPECT_FALSE(operation->allow);
    VelmoEngine_AsyncOperation_set_priority(managed, 7, nullptr);
    EXPECT_EQ(operation->priority, 7);
    {
        // A negative priority is reported and stored as 0.
        CapturedLog log;
        VelmoEngine_AsyncOperation_set_priority(managed, -2, nullptr);
        EXPECT_EQ(operation->priority, 0);
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].message, "Priority can't be set to negative value");
    }

    // The finalizer gives the wrapper's reference back once and leaves the wrapper without an operation.
    VelmoEngine_AsyncOperation_Finalize(managed, nullptr);
    // The wrapper held the only reference, so giving it back destroys the operation at once.
    EXPECT_EQ(DestroyedSinceStart(), 1);
    // Clearing the pointer is what makes the second finalize harmless; otherwise it would release
    // an operation that no longer exists.
    EXPECT_EQ(ScriptingObjectToNative(reinterpret_cast<ScriptingObjectPtr>(managed)), nullptr);
    VelmoEngine_AsyncOperation_Finalize(managed, nullptr);
    EXPECT_EQ(DestroyedSinceStart(), 1);
}

TEST_F(AsyncOperationBindingsTest, EveryCallOfAWrapperWithoutOperationRaisesGetRef)
{
    const CoreScriptingClasses& classes = GetCoreScriptingClasses();
    auto* plain = Wrap(nullptr);
    auto* create = Wrap<VelmoEngine_AssetBundleCreateRequest>(classes.assetBundleCreateRequest, nullptr);
    auto* request = Wrap<VelmoEngine_AssetBundleRequest>(classes.assetBundleRequest, nullptr);
    // A bundle request whose operation is of another kind has no bundle operation either.
    FakeOperation* other = VELMO_NEW(FakeOperation, kMemTempAlloc)();
    // This wrapper's native pointer is not null, so a null check alone would let it through. The
    // bundle getters must check the operation's kind too, and raise the same exception.
    auto* mismatched = Wrap<VelmoEngine_AssetBundleRequest>(classes.assetBundleRequest, other);

    const std::string kGetRef = "NullReferenceException: GetRef";
    // Pairs a label for the failure message with the call to make. The lambdas capture by
    // reference, which is fine because they run while the wrappers' variables are still in scope.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"isDone", [&] { VelmoEngine_AsyncOperation_get_isDone(plain, nullptr); }},
        {"progress", [&] { VelmoEngine_AsyncOperation_get_progress(plain, nullptr); }},
        {"priority", [&] { VelmoEngine_AsyncOperation_get_priority(plain, nullptr); }},
        {"set priority", [&] { VelmoEngine_AsyncOperation_set_priority(plain, 1, nullptr); }},
        {"allowSceneActivation", [&] { VelmoEngine_AsyncOperation_get_allowSceneActivation(plain, nullptr); }},
        {"set allowSceneActivation", [&] { VelmoEngine_AsyncOperation_set_allowSceneActivation(plain, true, nullptr); }},
        {"assetBundle", [&] { VelmoEngine_AssetBundleCreateRequest_get_assetBundle(create, nullptr); }},
        {"DisableCompatibilityChecks", [&] { VelmoEngine_AssetBundleCreateRequest_DisableCompatibilityChecks(create, nullptr); }},
        {"asset", [&] { VelmoEngine_AssetBundleRequest_get_asset(request, nullptr); }},
        {"allAssets", [&] { VelmoEngine_AssetBundleRequest_get_allAssets(request, nullptr); }},
        {"asset of another operation", [&] { VelmoEngine_AssetBundleRequest_get_asset(mismatched, nullptr); }},
    };
    for (const auto& call : calls)
        EXPECT_EQ(Raised(call.second), kGetRef) << call.first;

    {
        // The negative value is reported before the missing operation raises.
        CapturedLog log;
        EXPECT_EQ(Raised([&] { VelmoEngine_AsyncOperation_set_priority(plain, -1, nullptr); }), kGetRef);
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].message, "Priority can't be set to negative value");
    }
    // Releasing nothing is nothing.
    VelmoEngine_AsyncOperation_Finalize(plain, nullptr);
    // Released through the base class, which does not care what kind of operation it holds. That
    // is the one destruction counted below; the plain wrapper had nothing to release.
    VelmoEngine_AsyncOperation_Finalize(AsBaseOperation(mismatched), nullptr);
    EXPECT_EQ(DestroyedSinceStart(), 1);
}

TEST_F(AsyncOperationBindingsTest, ABundleRequestAnswersTheLoadedAssetsOfTheRequestedClassInLoadOrder)
{
    Texture2D* texture = Track(Make<Texture2D>());
    Material* material = Track(Material::CreateEmpty());
    // The requested class, then the class of the asset expected first. "Material" must skip the
    // texture although it was loaded earlier, while "Object" accepts both and so answers the
    // texture.
    const std::vector<std::pair<const char*, const char*>> requests = {{"Material", "Material"}, {"Object", "Texture2D"}};
    for (const auto& [requested, first] : requests)
    {
        SCOPED_TRACE(requested);
        AssetBundleAssetLoadOperation* operation =
            VELMO_NEW(AssetBundleAssetLoadOperation, kMemSceneManager)(FindEngineClassByName(requested));
        // The operation is given instance IDs, not pointers, so an object unloaded in the meantime
        // can be noticed when the ID is looked up. The order of these calls is the order allAssets
        // has to keep.
        operation->AddLoadedAsset(texture->GetInstanceID());
        operation->AddLoadedAsset(987654);  // unloaded since: passed over
        operation->AddLoadedAsset(material->GetInstanceID());
        operation->Complete();
        auto* request = Wrap<VelmoEngine_AssetBundleRequest>(GetCoreScriptingClasses().assetBundleRequest, operation);

        Object* asset = NativeOf(VelmoEngine_AssetBundleRequest_get_asset(request, nullptr));
        EXPECT_EQ(asset, std::string(first) == "Material" ? static_cast<Object*>(material) : static_cast<Object*>(texture));

        ScriptingArrayPtr all = reinterpret_cast<ScriptingArrayPtr>(VelmoEngine_AssetBundleRequest_get_allAssets(request, nullptr));
        ASSERT_NE(all, nullptr);
        // The array's element class is the engine's Object whichever class was requested; the
        // filter affects the contents, not the array's type.
        EXPECT_EQ(all->object.klass->element_class, GetCoreScriptingClasses().object);
        std::vector<Object*> found;
        // Each element is turned back into its engine object, so the lists below compare identity
        // and order at once.
        for (int32_t i = 0; i < ScriptingArrayLength(all); ++i)
            found.push_back(NativeOf(*ScriptingArrayObjectAddress(all, i)));
        if (std::string(requested) == "Object")
            EXPECT_EQ(found, (std::vector<Object*>{texture, material}));
        else
            EXPECT_EQ(found, (std::vector<Object*>{material}));

        // Each round releases its own operation, so none is left for a later collection to
        // finalize.
        VelmoEngine_AsyncOperation_Finalize(AsBaseOperation(request), nullptr);
    }

    // Nothing of the class: no asset and an empty array, not null.
    AssetBundleAssetLoadOperation* none = VELMO_NEW(AssetBundleAssetLoadOperation, kMemSceneManager)(FindEngineClassByName("Mesh"));
    // The only loaded asset is a texture, which is no mesh, so the filter leaves nothing.
    none->AddLoadedAsset(texture->GetInstanceID());
    none->Complete();
    auto* request = Wrap<VelmoEngine_AssetBundleRequest>(GetCoreScriptingClasses().assetBundleRequest, none);
    EXPECT_EQ(VelmoEngine_AssetBundleRequest_get_asset(request, nullptr), nullptr);
    ScriptingArrayPtr empty = reinterpret_cast<ScriptingArrayPtr>(VelmoEngine_AssetBundleRequest_get_allAssets(request, nullptr));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(ScriptingArrayLength(empty), 0);
    VelmoEngine_AsyncOperation_Finalize(AsBaseOperation(request), nullptr);
}

TEST_F(AsyncOperationBindingsTest, ABundleCreateRequestGivesItsBundleAndNeverWaitsForAnOperationNothingRuns)
{
    AssetBundle* bundle = Track(AssetBundle::Create());
    AssetBundleCreateOperation* operation = VELMO_NEW(AssetBundleCreateOperation, kMemSceneManager)();
    operation->Retain();  // the case's own reference, to read the flag after the wrapper let go
    auto* request = Wrap<VelmoEngine_AssetBundleCreateRequest>(GetCoreScriptingClasses().assetBundleCreateRequest, operation);

    // Not done, and the loading queue has nothing that could finish it: null at once.
    EXPECT_EQ(VelmoEngine_AssetBundleCreateRequest_get_assetBundle(request, nullptr), nullptr);
    // The checks start switched on, and the request can switch them off while the operation is
    // still pending.
    EXPECT_TRUE(operation->GetCompatibilityChecks());
    VelmoEngine_AssetBundleCreateRequest_DisableCompatibilityChecks(request, nullptr);
    EXPECT_FALSE(operation->GetCompatibilityChecks());

    // Completion takes the bundle's instance ID and by itself brings the operation to done with a
    // progress of 1.
    operation->Complete(bundle->GetInstanceID());
    EXPECT_TRUE(VelmoEngine_AsyncOperation_get_isDone(AsBaseOperation(request), nullptr));
    EXPECT_EQ(VelmoEngine_AsyncOperation_get_progress(AsBaseOperation(request), nullptr), 1.0f);
    VelmoEngine_AssetBundle* managed = VelmoEngine_AssetBundleCreateRequest_get_assetBundle(request, nullptr);
    EXPECT_EQ(NativeOf(managed), bundle);
    ASSERT_NE(managed, nullptr);
    EXPECT_STREQ(managed->object.klass->name, "AssetBundle");
    // Asking twice gives the same managed object, so scripts can compare bundles by reference.
    EXPECT_EQ(VelmoEngine_AssetBundleCreateRequest_get_assetBundle(request, nullptr), managed);
    VelmoEngine_AsyncOperation_Finalize(AsBaseOperation(request), nullptr);
    // The count was 2, the wrapper's reference and the case's own. Finalizing took only the
    // wrapper's, which leaves the operation alive until the release below.
    EXPECT_EQ(operation->GetRefCount(), 1);
    operation->Release();

    // An operation naming an object that is no bundle gives no AssetBundle.
    Mesh* other = Track(Make<Mesh>());
    AssetBundleCreateOperation* mistaken = VELMO_NEW(AssetBundleCreateOperation, kMemSceneManager)();
    // The ID belongs to a live object, but a mesh: the getter must check the type and answer null,
    // not wrap the mesh as a bundle.
    mistaken->Complete(other->GetInstanceID());
    auto* mistakenRequest = Wrap<VelmoEngine_AssetBundleCreateRequest>(GetCoreScriptingClasses().assetBundleCreateRequest, mistaken);
    EXPECT_EQ(VelmoEngine_AssetBundleCreateRequest_get_assetBundle(mistakenRequest, nullptr), nullptr);
    VelmoEngine_AsyncOperation_Finalize(AsBaseOperation(mistakenRequest), nullptr);

    // A bundle that could not be opened is null.
    AssetBundleCreateOperation* failed = VELMO_NEW(AssetBundleCreateOperation, kMemSceneManager)();
    // An ID of 0 names no object. The operation is still completed, so the getter answers null
    // without raising.
    failed->Complete(0);
    auto* failedRequest = Wrap<VelmoEngine_AssetBundleCreateRequest>(GetCoreScriptingClasses().assetBundleCreateRequest, failed);
    EXPECT_EQ(VelmoEngine_AssetBundleCreateRequest_get_assetBundle(failedRequest, nullptr), nullptr);
    VelmoEngine_AsyncOperation_Finalize(AsBaseOperation(failedRequest), nullptr);
}

TEST_F(AsyncOperationBindingsTest, AResourceRequestLoadsItsAssetWhenAsked)
{
    ResourceManager* resources = Track(Make<ResourceManager>());
    // The manager is placed in a global slot, which is where the load below finds it.
    SetGameManagerInSlot(kResourceManagerSlot, resources);
    Mesh* mesh = Track(Make<Mesh>());
    resources->AddResource(core::string("levels/board"), mesh->GetInstanceID());

    // The asset getter works from the path and type stored on the request. This operation only
    // backs the base members and stays unfinished throughout.
    FakeOperation* operation = VELMO_NEW(FakeOperation, kMemTempAlloc)();
    auto* request = Wrap<VelmoEngine_ResourceRequest>(FindEngineClassByName("ResourceRequest"), operation);
    // The resource was added as "levels/board", so finding it under this spelling shows that the
    // lookup ignores case.
    request->requestPath = corvan::vm::NewStringFromUtf8("Levels/Board");
    request->m_Type = reinterpret_cast<System_Type*>(ScriptingClassToReflectionType(FindEngineClassByName("Mesh")));
    // Whether or not the request has finished.
    EXPECT_FALSE(VelmoEngine_AsyncOperation_get_isDone(AsBaseOperation(request), nullptr));
    EXPECT_EQ(NativeOf(VelmoEngine_ResourceRequest_get_asset(request, nullptr)), mesh);
    // Same path, other type: the mesh stored there does not match, so the answer is null and not
    // an object of the wrong class.
    request->m_Type = reinterpret_cast<System_Type*>(ScriptingClassToReflectionType(FindEngineClassByName("Material")));
    EXPECT_EQ(VelmoEngine_ResourceRequest_get_asset(request, nullptr), nullptr);
    VelmoEngine_AsyncOperation_Finalize(AsBaseOperation(request), nullptr);
    // The slot outlives the case, so a manager left in it would still be found by later lookups.
    SetGameManagerInSlot(kResourceManagerSlot, nullptr);
}

// Made in a frame of its own, so that no wrapper stays on the case's stack for the collector to find.
[[gnu::noinline]] void MakeUnreachableOperations(int count)
{
    // The returned wrappers are dropped at once. Each holds the only reference to its operation,
    // so the operation can go only when its wrapper is finalized.
    for (int i = 0; i < count; ++i)
        Wrap(VELMO_NEW(FakeOperation, kMemTempAlloc)());
}

TEST_F(AsyncOperationBindingsTest, ACollectedOperationReleasesItsEngineOperation)
{
    constexpr int kCount = 64;
    MakeUnreachableOperations(kCount);
    // At most three rounds, ending early once 32 of the 64 operations are gone. A conservative
    // stack scan can mistake leftover values for references, so waiting for all 64 could fail by
    // chance.
    for (int round = 0; round < 3 && DestroyedSinceStart() < kCount / 2; ++round)
    {
        ScriptingCollectGarbage();
        // A collection only finds the dead wrappers; their finalizers must have run before the
        // counter is read.
        corvan::gc::WaitForPendingFinalizers();
    }
    // The stack may keep a few wrappers alive; every one the collector found dead gave its reference back.
    EXPECT_GE(DestroyedSinceStart(), kCount / 2);

    // A wrapper still reachable keeps its operation.
    FakeOperation* kept = VELMO_NEW(FakeOperation, kMemTempAlloc)();
    // The case's own reference, so that the count can still be read after the wrapper has let go.
    kept->Retain();
    VelmoEngine_AsyncOperation* held = Wrap(kept);
    // The handle is what keeps the wrapper reachable; a local variable alone would leave that to
    // the stack scan.
    const uint32_t handle = corvan::gc::GCHandleNew(reinterpret_cast<CorvanObject*>(held), false);
    ASSERT_NE(handle, 0u);
    ScriptingCollectGarbage();
    corvan::gc::WaitForPendingFinalizers();
    // Two references, the case's and the wrapper's: the collection finalized nothing that was
    // still in use.
    EXPECT_EQ(kept->GetRefCount(), 2);
    // Given back now, so that a later collection has nothing of this case to release.
    VelmoEngine_AsyncOperation_Finalize(held, nullptr);
    // Freed only after the finalize call, so the wrapper stays rooted while it is being used.
    corvan::gc::GCHandleFree(handle);
    EXPECT_EQ(kept->GetRefCount(), 1);
    kept->Release();
}
} // namespace
