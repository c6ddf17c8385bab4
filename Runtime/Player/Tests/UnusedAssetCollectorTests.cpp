// The unused-asset collection over objects made at run time: what roots keep, what goes, the report lines, managed
// roots through a fake walk, and random graphs checked against a brute-force reachability.
#include <gtest/gtest.h>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Player/AssetReferenceStorage.h"
#include "Runtime/Player/LoadedObjects.h"
#include "Runtime/Player/Tests/PlayerTestSupport.h"
#include "Runtime/Player/Tests/UnusedAssetTestClasses.h"
#include "Runtime/Player/UnusedAssetCollector.h"
#include "Runtime/Player/UnusedAssetMarking.h"
#include "Runtime/Scripting/ZiviDozavadod.h"
#include "Runtime/SceneManager/AssetBundle.h"
#include "Runtime/SceneManager/AssetBundleManager.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/Serialize/TransferField.h"

namespace
{
using namespace unused_asset_test_classes;

// Collects console text across calls, so a test can search a report written in several pieces.
std::string s_Console;
bool CaptureConsole(int, const char* format, va_list args)
{
    // One call keeps at most 1023 characters; vsnprintf cuts the rest and still ends the string.
    char line[1024];
    vsnprintf(line, sizeof(line), format, args);
    s_Console += line;
    return false;
}

// Ids that the fake managed walk reports as held. Filling it has an effect only in a collection
// called with true.
std::set<int32_t> s_ManagedHeld;
void FakeManagedRoots(UnusedAssetMarkingContext& context)
{
    for (int32_t id : s_ManagedHeld)
        context.markReachable(id, context);
}

// What a behaviour's managed fields hold, by behaviour.
std::map<int32_t, int32_t> s_FieldOf;
// The collector passes in a behaviour it has reached, and this marks the one object entered for
// it. A behaviour without an entry marks nothing.
void FakeManagedFields(Object& behaviour, UnusedAssetMarkingContext& context)
{
    auto found = s_FieldOf.find(behaviour.GetInstanceID());
    if (found != s_FieldOf.end())
        context.markReachable(found->second, context);
}


// Asks by id because a pointer to a collected object dangles. Tests therefore take the ids of
// objects that may go before they collect.
bool Alive(int32_t id)
{
    return FindLoadedObject(id) != nullptr;
}

class UnusedAssetCollectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Types must be registered before Make can produce objects of them.
        EnsurePlayerTypesRegistered();
        AssetReferenceStorage::Install();
        s_ManagedHeld.clear();
        s_FieldOf.clear();
        // Only the managed roots and managed fields hooks are filled; the first two stay null in
        // these tests.
        SetUnusedAssetCollectorHooks(UnusedAssetCollectorHooks{nullptr, nullptr, &FakeManagedRoots, &FakeManagedFields});
        m_Previous = GetConsoleOutputHandler();
        SetConsoleOutputHandler(&CaptureConsole);
        // What earlier tests left unreferenced goes first, so each case counts only its own objects.
        UnloadUnusedAssetsImmediate(false);
        // Cleared after the clean-up collection, whose own report would otherwise come first and
        // break the tests that compare the start of the text.
        s_Console.clear();
    }
    void TearDown() override
    {
        // Goes by id, so objects a collection already destroyed are simply not found and are
        // skipped.
        for (int32_t id : m_Made)
            if (Object* object = FindLoadedObject(id))
                DeleteObjectNow(object);
        SetConsoleOutputHandler(m_Previous);
        SetUnusedAssetCollectorHooks(UnusedAssetCollectorHooks{});
        AssetReferenceStorage::Uninstall();
    }
    template<class T>
    T* Own()
    {
        // Recording the id lets TearDown delete what survives. Holders need this, since they are
        // roots and no collection removes them.
        T* object = Make<T>();
        m_Made.push_back(object->GetInstanceID());
        return object;
    }

    // May list ids whose objects are already gone.
    std::vector<int32_t> m_Made;
    ConsoleOutputHandler m_Previous = nullptr;
};
}  // namespace

TEST_F(UnusedAssetCollectorTest, AnUnreferencedAssetGoesAndOneAComponentHoldsStays)
{
    TestLeafAsset* loose = Own<TestLeafAsset>();
    TestLeafAsset* held = Own<TestLeafAsset>();
    TestHolder* filter = Own<TestHolder>();
    // The holder is a root without belonging to anything itself, so this one reference is enough
    // to keep the asset.
    filter->m_Held = PPtr<Object>(held->GetInstanceID());
    const int32_t looseID = loose->GetInstanceID(), heldID = held->GetInstanceID();
    // Counted after all three objects exist; one is destroyed, so the report must say this number
    // minus 1.
    const size_t before = GetInstanceIdMap()->Size();
    EXPECT_EQ(UnloadUnusedAssetsImmediate(false), 1);
    EXPECT_FALSE(Alive(looseID));
    EXPECT_TRUE(Alive(heldID));
    const std::string expected = "\nUnloading 1 unused Assets to reduce memory usage. Loaded Objects now: " + std::to_string(before - 1) + ".\n";
    EXPECT_EQ(s_Console.substr(0, expected.size()), expected);
    // Timings differ from run to run, so only the labels around them are looked for.
    EXPECT_NE(s_Console.find("Total: "), std::string::npos);
    EXPECT_NE(s_Console.find(" ms (FindLiveObjects: "), std::string::npos);
    EXPECT_NE(s_Console.find(" ms CreateObjectMapping: "), std::string::npos);
    EXPECT_NE(s_Console.find(" ms  DeleteObjects: "), std::string::npos);
}

TEST_F(UnusedAssetCollectorTest, ChainsFromARootAreKeptWholeAndHideFlag32Keeps)
{
    TestLeafAsset* texture = Own<TestLeafAsset>();
    TestLinkAsset* material = Own<TestLinkAsset>();
    material->m_Links.push_back(PPtr<Object>(texture->GetInstanceID()));
    TestHolder* renderer = Own<TestHolder>();
    renderer->m_Held = PPtr<Object>(material->GetInstanceID());
    TestLeafAsset* kept = Own<TestLeafAsset>();
    // Nothing references this asset; the flag alone has to keep it.
    kept->ApplyHideFlags(32);
    // The texture is two links from the root, holder to material to texture, so a result of 0 also
    // shows that marking goes on through the assets it reaches.
    EXPECT_EQ(UnloadUnusedAssetsImmediate(false), 0);
    EXPECT_TRUE(Alive(texture->GetInstanceID()));
    EXPECT_TRUE(Alive(material->GetInstanceID()));
    EXPECT_TRUE(Alive(kept->GetInstanceID()));
    // Searching backwards from position 0 can match only there, which makes this a starts-with
    // test.
    EXPECT_EQ(s_Console.rfind("\nUnloading 0 unused Assets", 0), 0u) << s_Console;
}

TEST_F(UnusedAssetCollectorTest, AnAssetReferenceKeepsItsObjectUntilTheLastHandleGoes)
{
    TestLeafAsset* clip = Own<TestLeafAsset>();
    const int32_t id = clip->GetInstanceID();
    {
        AssetReference first(id);
        {
            AssetReference second;
            // Assigning a handle adds a reference to the same id, giving 2. Leaving the inner
            // scope brings it to 1, which still keeps the object, and leaving the outer one to 0.
            second = first;
            EXPECT_EQ(AssetReferenceStorage::GetReferenceCount(id), 2);
            UnloadUnusedAssetsImmediate(false);
            EXPECT_TRUE(Alive(id));
        }
        UnloadUnusedAssetsImmediate(false);
        EXPECT_TRUE(Alive(id));
    }
    EXPECT_EQ(AssetReferenceStorage::GetReferenceCount(id), 0);
    EXPECT_EQ(UnloadUnusedAssetsImmediate(false), 1);
    EXPECT_FALSE(Alive(id));
}

TEST_F(UnusedAssetCollectorTest, AScriptAssetHeldOnlyByManagedCodeNeedsManagedRoots)
{
    ZiviDozavadod* script = Own<ZiviDozavadod>();
    const int32_t id = script->GetInstanceID();
    // The id stays in the set for both collections, so only the argument differs between them.
    s_ManagedHeld.insert(id);
    UnloadUnusedAssetsImmediate(true);
    EXPECT_TRUE(Alive(id));
    // With false the fake roots aren't asked, and nothing else refers to the script.
    UnloadUnusedAssetsImmediate(false);
    EXPECT_FALSE(Alive(id));
}

TEST_F(UnusedAssetCollectorTest, ABehavioursManagedFieldsKeepWhatTheyHoldWithManagedRoots)
{
    ZiviDozavadod* behaviour = Own<ZiviDozavadod>();
    // Keeps the behaviour itself alive, so that it is reached and its managed fields can be asked
    // for.
    behaviour->ApplyHideFlags(32);
    TestLeafAsset* sprite = Own<TestLeafAsset>();
    s_FieldOf[behaviour->GetInstanceID()] = sprite->GetInstanceID();
    UnloadUnusedAssetsImmediate(true);
    EXPECT_TRUE(Alive(sprite->GetInstanceID()));
    // Without managed roots the behaviour's stored fields are all there is (none here).
    const int32_t id = sprite->GetInstanceID();
    UnloadUnusedAssetsImmediate(false);
    EXPECT_FALSE(Alive(id));
    EXPECT_TRUE(Alive(behaviour->GetInstanceID()));
}

TEST_F(UnusedAssetCollectorTest, NoReferencesClassesAreMarkedButNeverVisited)
{
    PreloadData* preload = Own<PreloadData>();
    // Built here explicitly because the two assertions below query it directly, before any
    // collection in this test.
    BuildNoReferencesTypeSet();
    ASSERT_TRUE(IsNoReferencesType(preload->GetRuntimeTypeIndex()));
    ASSERT_FALSE(IsNoReferencesType(TestLinkAsset::GetTypeRecordStatic()->runtimeTypeIndex));
    TestLeafAsset* listed = Own<TestLeafAsset>();
    // A real reference from a kept object, yet it doesn't save the asset: the collector marks an
    // object of such a class without looking at what it references.
    preload->m_Assets.push_back(PPtr<Object>(listed->GetInstanceID()));
    preload->ApplyHideFlags(32);
    // The listed asset is destroyed by the collection: its id is taken before.
    const int32_t listedID = listed->GetInstanceID();
    UnloadUnusedAssetsImmediate(false);
    EXPECT_TRUE(Alive(preload->GetInstanceID()));
    EXPECT_FALSE(Alive(listedID));
}

TEST_F(UnusedAssetCollectorTest, WhatAFinishedBundleRequestLoadedStays)
{
    // Reports itself done and hands out one id, the state of a request whose result nobody has
    // taken yet.
    class FinishedRequest : public AssetBundleLoadRequest
    {
    public:
        explicit FinishedRequest(int32_t id) : m_ID(id) {}
        bool IsDone() const override { return true; }
        void CollectHeldIDs(dynamic_array<int32_t>& out) const override { out.push_back(m_ID); }

    private:
        int32_t m_ID;
    };
    TestLeafAsset* loaded = Own<TestLeafAsset>();
    FinishedRequest request(loaded->GetInstanceID());
    AssetBundleManagerInstance().AddPendingRequest(&request);
    UnloadUnusedAssetsImmediate(false);
    // The manager was given the address of a local object, so the request has to be withdrawn
    // before the test returns. It also removes the only thing keeping the asset, so the next
    // collection destroys it.
    AssetBundleManagerInstance().Clear();
    EXPECT_TRUE(Alive(loaded->GetInstanceID()));
    const int32_t id = loaded->GetInstanceID();
    UnloadUnusedAssetsImmediate(false);
    EXPECT_FALSE(Alive(id));
}

// A load queued behind the collection, or performed and waiting to activate, holds objects not registered yet (a
// scene's objects) and identifiers it is still to load: what they reference must be there when it integrates.
TEST_F(UnusedAssetCollectorTest, WhatAQueuedLoadHoldsStays)
{
    // Does no work when performed or integrated; it exists to report one object by pointer and one
    // by id, the two ways an operation can hold something.
    class HoldingOperation final : public PreloadManagerOperation
    {
    public:
        HoldingOperation(Object* held, int32_t id) : PreloadManagerOperation(kMemManager), m_Held(held), m_ID(id) {}
        void Perform() override {}
        bool IntegrateTimeSliced(int32_t) override { return true; }
        void IntegrateMainThread() override {}
        void CollectHeldObjects(dynamic_array<Object*>& objects, dynamic_array<int32_t>& instanceIDs) override
        {
            objects.push_back(m_Held);
            instanceIDs.push_back(m_ID);
        }

    private:
        Object* m_Held;
        int32_t m_ID;
    };
    TestLeafAsset* icon = Own<TestLeafAsset>();
    TestLeafAsset* toLoad = Own<TestLeafAsset>();
    TestLeafAsset* loose = Own<TestLeafAsset>();
    const int32_t iconID = icon->GetInstanceID(), toLoadID = toLoad->GetInstanceID(), looseID = loose->GetInstanceID();
    // Not registered, as a scene's objects are until the scene activates.
    TestHolder* image = static_cast<TestHolder*>(
        Object::Produce(TestHolder::GetTypeRecordStatic(), 2000000002, kMemBaseObject, ObjectCreationMode::DeferRegistration));
    // The icon can be found only through this unregistered holder: a walk over registered objects
    // alone would miss it.
    image->m_Held = PPtr<Object>(iconID);
    HoldingOperation* operation = VELMO_NEW(HoldingOperation, kMemManager)(image, toLoadID);
    LoadingThreadManagerInstance().AddToQueue(operation);
    // Gives up the test's own reference; the operation stays alive in the queue, which the
    // collection below relies on.
    operation->Release();
    // Only the loose asset goes. The icon is reached through the held object's field and the other
    // asset through its reported id.
    EXPECT_EQ(UnloadUnusedAssetsImmediate(false), 1);
    EXPECT_TRUE(Alive(iconID));
    EXPECT_TRUE(Alive(toLoadID));
    EXPECT_FALSE(Alive(looseID));
    // Comes before the holder is freed, because the operation keeps a raw pointer to it.
    DestroyPreloadManager();  // drops the operation unperformed
    // The holder was never registered or added to m_Made, so TearDown wouldn't find it and the
    // test frees it by hand.
    DestroyAndFreeObject(image);
    UnloadUnusedAssetsImmediate(false);
    EXPECT_FALSE(Alive(iconID));
}

TEST_F(UnusedAssetCollectorTest, ObjectsMadeDuringTheCollectionAreReportedAndKept)
{
    // Static, so the lambda can write to it without a capture; a lambda with captures wouldn't
    // convert to the plain function pointer the list takes.
    static int32_t s_Made = 0;
    auto makeOne = [](UnusedAssetMarkingContext&) { s_Made = Make<TestLeafAsset>()->GetInstanceID(); };
    UnusedAssetMarkCallbacks().Register(makeOne);
    LogCapture log;
    UnloadUnusedAssetsImmediate(false);
    // The list is shared by the whole program; a callback left in it would make another object in
    // later collections.
    UnusedAssetMarkCallbacks().Unregister(makeOne);
    // Made with Make and not Own, so it has to be entered for TearDown here.
    m_Made.push_back(s_Made);
    EXPECT_EQ(log.Count("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes."), 1u);
    // Nothing references the new object, but it appeared after the collection began and so isn't
    // among those it may delete.
    EXPECT_TRUE(Alive(s_Made));
}

TEST_F(UnusedAssetCollectorTest, NothingARootReachesIsEverDeletedOnRandomGraphs)
{
    // A fixed seed repeats the same graphs on each run, so a failing round can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round)
    {
        const int count = 40;
        std::vector<TestLinkAsset*> assets;
        for (int i = 0; i < count; ++i)
            assets.push_back(Own<TestLinkAsset>());
        std::vector<std::vector<int>> edges(count);
        // Each asset gets 0 to 2 links to random targets, so self-links, double links and cycles
        // can occur.
        for (int i = 0; i < count; ++i)
            for (int e = int(random() % 3); e > 0; --e)
            {
                const int to = int(random() % count);
                edges[i].push_back(to);
                assets[i]->m_Links.push_back(PPtr<Object>(assets[to]->GetInstanceID()));
            }
        std::vector<int> roots;
        std::vector<TestHolder*> holders;
        // Between 0 and 3 holders, possibly two on the same asset. With none, all 40 assets must
        // go.
        for (int r = int(random() % 4); r > 0; --r)
        {
            const int at = int(random() % count);
            roots.push_back(at);
            TestHolder* holder = Own<TestHolder>();
            holder->m_Held = PPtr<Object>(assets[at]->GetInstanceID());
            holders.push_back(holder);
        }
        std::set<int> reachable;
        std::vector<int> stack = roots;
        while (!stack.empty())
        {
            const int at = stack.back();
            stack.pop_back();
            // An asset already seen isn't expanded again, which is what ends the walk on a cycle.
            if (!reachable.insert(at).second)
                continue;
            for (int to : edges[at])
                stack.push_back(to);
        }
        // Ids are copied first, since the collection frees many of the assets these pointers name.
        std::vector<int32_t> ids;
        for (TestLinkAsset* asset : assets)
            ids.push_back(asset->GetInstanceID());
        // The set counts an asset once however many paths lead to it: with 12 reachable, 28 must
        // go.
        EXPECT_EQ(UnloadUnusedAssetsImmediate(false), count - int(reachable.size()));
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(Alive(ids[size_t(i)]), reachable.count(i) == 1) << "round " << round << " asset " << i;
        // Without their holders this round's survivors become unreferenced and the next collection
        // removes them. Left alive, they would disturb the count of the next round.
        for (TestHolder* holder : holders)
            DeleteObjectNow(holder);
        UnloadUnusedAssetsImmediate(false);
    }
}

// Nothing references an opened bundle, yet unloading keeps it, and the bundle manager knows its scenes exactly as long
// as the bundle object lives.
TEST_F(UnusedAssetCollectorTest, AnOpenedBundleIsNeverCollectedAndLeavesTheManagerWhenDestroyed)
{
    AssetBundleManagerInstance().Clear();
    AssetBundle* bundle = AssetBundle::Create();
    m_Made.push_back(bundle->GetInstanceID());
    // Named before it is opened; the name is what FindBundle is asked for below.
    bundle->SetObjectName("levels");
    AssetBundleRecord contents;
    contents.scenePaths.push_back(core::string("Assets/Levels/Cave.velmo"));
    bundle->Open(contents);
    const int32_t id = bundle->GetInstanceID();
    AssetBundle* stored = AssetBundle::Create();
    m_Made.push_back(stored->GetInstanceID());
    // This second bundle is never opened, and the collection must keep it as well.
    stored->SetPersistentFlag(true);

    EXPECT_EQ(UnloadUnusedAssetsImmediate(false), 0);
    ASSERT_TRUE(Alive(id));
    EXPECT_TRUE(Alive(stored->GetInstanceID()));
    EXPECT_EQ(AssetBundleManagerInstance().FindBundle(core::string("levels")), &bundle->GetRecord());
    core::string scenePath;
    // The bare scene name is enough for the lookup, which returns the full path through the second
    // argument.
    EXPECT_EQ(AssetBundleManagerInstance().FindSceneBundle(core::string("Cave"), scenePath), &bundle->GetRecord());
    EXPECT_EQ(scenePath, core::string("Assets/Levels/Cave.velmo"));

    DeleteObjectNow(bundle);
    EXPECT_EQ(AssetBundleManagerInstance().FindBundle(core::string("levels")), nullptr);
    EXPECT_EQ(AssetBundleManagerInstance().FindSceneBundle(core::string("Cave"), scenePath), nullptr);
    // Both spellings are tried, because a bare name and a full path could be found separately and
    // each must be gone.
    EXPECT_EQ(AssetBundleManagerInstance().FindSceneBundle(core::string("Assets/Levels/Cave.velmo"), scenePath), nullptr);
}
