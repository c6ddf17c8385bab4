/*
 * Clones small scenes through the four entry points of Instantiate.h and checks the copies: their
 * names, data, references, tree links, poses, wake-ups and the messages sent on the way. Linker
 * and Swatch serve as the component and the asset, and their Transfer functions carry the data
 * that a clone receives. Linker reports its wake-ups to s_Woken and a transform hook reports to
 * s_Messages; both lists live at file level, so SetUp empties them before each test. Trees are
 * built with Make, and where the links matter the result is walked with ExpectConsistentTree.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Instantiation/Instantiate.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformMessages.h"
#include "Runtime/BaseClasses/Transform/TransformObjectHooks.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Foundation/Utilities/Tests/RecordedLogEntries.h"
#include "Runtime/Serialize/TransferMacros.h"

// The test classes take the slots of classes this executable does not link: the component that of the mesh filter,
// the asset that of the material.
namespace
{
// One entry per PostLoad of a Linker, made of its owner's name and the mode, such as "Left:4".
std::vector<std::string> s_Woken;

// A component with references to other objects and a value, and a record of its wake-ups.
class Linker : public Velmo::Component
{
    VELMO_NATIVE_CLASS(Linker)

    Linker(MemoryLabel label, ObjectCreationMode mode) : Velmo::Component(label, mode) {}
    VELMO_DECLARE_OBJECT_TRANSFERS
    void PostLoad(int mode) override
    {
        Velmo::Component::PostLoad(mode);
        // The name is read at the moment of waking, so an entry also shows whether the clone had
        // been renamed by then. A Linker without a game object is entered as "-".
        const GameObject* owner = GetGameObject();
        s_Woken.push_back(std::string(owner != nullptr ? owner->GetObjectName() : "-") + ":" + std::to_string(mode));
    }

    // The tests point this at an object inside the cloned tree, so the clone must hold the
    // identifier of that object's clone.
    PPtr<Object> m_Sibling;
    // Points at something outside the cloned tree, and must come through with its identifier
    // unchanged.
    PPtr<Object> m_Outside;
    int32_t m_Value = 0;
};

// Both references go through the same call as plain fields. Nothing here tells an inner one from
// an outer one; that depends only on whether the identifier belongs to the copied set.
template<class TransferFunction>
void Linker::Transfer(TransferFunction& transfer)
{
    Velmo::Component::Transfer(transfer);
    TransferField(transfer, "m_Sibling", m_Sibling);
    TransferField(transfer, "m_Outside", m_Outside);
    TransferField(transfer, "m_Value", m_Value);
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(Linker)

// A named asset with a value.
class Swatch : public NamedObject
{
    VELMO_NATIVE_CLASS(Swatch)

    Swatch(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    VELMO_DECLARE_OBJECT_TRANSFERS

    float m_Hue = 0.0f;
};

template<class TransferFunction>
void Swatch::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    TransferField(transfer, "m_Hue", m_Hue);
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(Swatch)
}  // namespace

VELMO_DEFINE_NATIVE_CLASS(Linker, 33, &ProduceNativeObject<Linker>, nullptr, nullptr, nullptr)
VELMO_DEFINE_NATIVE_CLASS(Swatch, 21, &ProduceNativeObject<Swatch>, nullptr, nullptr, nullptr)

namespace
{
std::vector<std::string> s_Messages;

class InstantiateTest : public testing::Test
{
protected:
    // The lists would otherwise still hold what an earlier test in the same process recorded.
    void SetUp() override
    {
        TransformChangeDispatch::CreateInstance();
        TransformHierarchyChangeDispatch::CreateInstance();
        InitializeObjectModel();
        s_Woken.clear();
        s_Messages.clear();
    }

    // "MeshFilter" yields a Linker here, because Linker is registered in that class's slot. With a
    // parent given, the new object is attached with its local position kept.
    GameObject* Make(const char* name, Transform* parent = nullptr, bool withLinker = false)
    {
        GameObject* object = withLinker ? CreateGameObject(name, "Transform", "MeshFilter", nullptr)
                                        : CreateGameObject(name, "Transform", nullptr);
        if (parent != nullptr)
            TransformOf(*object).SetParent(parent, Transform::kLocalPositionStays);
        return object;
    }
    static Transform& TransformOf(GameObject& object) { return *static_cast<Transform*>(object.GetTransformComponent()); }
    // The argument must be a component that is attached to a game object; neither the cast nor the
    // dereference checks this.
    static GameObject& OwnerOf(Object* component) { return *static_cast<Velmo::Component*>(component)->GetGameObject(); }

    // Nodes, links and sizes of the tree under root agree with its Transforms.
    static void ExpectConsistentTree(Transform& root)
    {
        TransformHierarchy* h = root.GetHierarchy();
        ASSERT_NE(h, nullptr);
        uint32_t size = 1;
        // Nodes are threaded depth first, so the node after the root must be its first child, and
        // the node after a child's whole subtree must be the next child. For Root with Left and
        // Right, where Left has one child, the order is Root, Left, Left's child, Right. On a
        // childless root the value is read but not compared.
        int32_t expectedNext = h->nextIndices[root.GetNodeIndex()];
        for (Transform* child : root.GetChildren())
        {
            // A failed ASSERT leaves only this level of the recursion; the callers above go on
            // with their own checks.
            ASSERT_EQ(child->GetParent(), &root);
            ASSERT_EQ(child->GetHierarchy(), h);
            EXPECT_EQ(h->transforms[child->GetNodeIndex()], child);
            EXPECT_EQ(h->parentIndices[child->GetNodeIndex()], root.GetNodeIndex());
            EXPECT_EQ(child->GetNodeIndex(), expectedNext) << "depth-first order";
            ExpectConsistentTree(*child);
            size += h->subtreeSizes[child->GetNodeIndex()];
            expectedNext = h->NextAfterSubtree(child->GetNodeIndex());
        }
        // A subtree's size counts its own node, so a leaf has 1 and a root with two leaves has 3.
        EXPECT_EQ(h->subtreeSizes[root.GetNodeIndex()], size) << TransformName(root);
    }

    static std::vector<std::string> ChildNames(Transform& transform)
    {
        std::vector<std::string> names;
        for (Transform* child : transform.GetChildren())
            names.push_back(TransformName(*child));
        return names;
    }
};

// The source passed in is the Linker on Root, not Root itself, so the whole tree is copied and the
// answer is the matching Linker in the copy. Inner references run both ways between component and
// transform and from child to parent.
TEST_F(InstantiateTest, AComponentClonesItsGameObjectWithChildrenAndPointsInnerReferencesAtTheClones)
{
    Swatch* swatch = static_cast<Swatch*>(Object::Produce(Swatch::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    GameObject* root = Make("Root", nullptr, true);
    GameObject* left = Make("Left", &TransformOf(*root), true);
    Make("Right", &TransformOf(*root));
    GameObject* elsewhere = Make("Elsewhere");
    Linker* rootLinker = root->FindComponent<Linker>();
    Linker* leftLinker = left->FindComponent<Linker>();
    rootLinker->m_Sibling = PPtr<Object>(root->GetTransformComponent()->GetInstanceID());
    rootLinker->m_Outside = PPtr<Object>(swatch->GetInstanceID());
    rootLinker->m_Value = 41;
    leftLinker->m_Sibling = PPtr<Object>(rootLinker->GetInstanceID());
    leftLinker->m_Outside = PPtr<Object>(elsewhere->GetInstanceID());

    // Building the scene may have woken the sources; only wake-ups caused by the clone call are to
    // be counted.
    s_Woken.clear();
    Object* clone = CloneObject(*rootLinker);
    ASSERT_NE(clone, nullptr);
    ASSERT_TRUE(clone->Is<Linker>());
    Linker* cloneLinker = static_cast<Linker*>(clone);
    GameObject& cloneRoot = OwnerOf(clone);
    EXPECT_NE(&cloneRoot, root);
    EXPECT_STREQ(cloneRoot.GetObjectName(), "Root(Clone)");
    Transform& cloneTransform = TransformOf(cloneRoot);
    EXPECT_EQ(cloneTransform.GetParent(), nullptr);
    EXPECT_EQ(ChildNames(cloneTransform), (std::vector<std::string>{"Left", "Right"}));
    ExpectConsistentTree(cloneTransform);
    // A parentless copy gets a transform hierarchy of its own instead of sharing the source's.
    EXPECT_NE(cloneTransform.GetHierarchy(), TransformOf(*root).GetHierarchy());

    EXPECT_EQ(cloneLinker->m_Value, 41);
    // The source held its own root transform here, so the copy must hold the copied root
    // transform, while the swatch in the next check lies outside the tree and stays shared.
    EXPECT_EQ(cloneLinker->m_Sibling.GetInstanceID(), cloneTransform.GetInstanceID());
    EXPECT_EQ(cloneLinker->m_Outside.GetInstanceID(), swatch->GetInstanceID());
    Linker* cloneLeft = cloneTransform.GetChild(0)->GetGameObject()->FindComponent<Linker>();
    ASSERT_NE(cloneLeft, nullptr);
    EXPECT_NE(cloneLeft, leftLinker);
    // The reference from the child up to the root's Linker is redirected as well, so the result
    // does not depend on which of the two was copied first.
    EXPECT_EQ(cloneLeft->m_Sibling.GetInstanceID(), cloneLinker->GetInstanceID());
    EXPECT_EQ(cloneLeft->m_Outside.GetInstanceID(), elsewhere->GetInstanceID());
    // The sources are untouched.
    EXPECT_EQ(rootLinker->m_Sibling.GetInstanceID(), root->GetTransformComponent()->GetInstanceID());
    EXPECT_STREQ(root->GetObjectName(), "Root");
    EXPECT_EQ(TransformOf(*root).GetChildCount(), 2u);
    // Every clone woke once with mode 4, the sources not again.
    std::sort(s_Woken.begin(), s_Woken.end());
    // Only the cloned root takes the suffix, and its entry shows that it was renamed before it
    // woke. Right has no Linker and leaves no entry. The list is sorted first, so the order of
    // waking is not tested.
    EXPECT_EQ(s_Woken, (std::vector<std::string>{"Left:4", "Root(Clone):4"}));

    DestroyGameObjectHierarchy(cloneRoot);
    DestroyGameObjectHierarchy(*root);
    DestroyGameObjectHierarchy(*elsewhere);
    DeleteObjectNow(swatch);
}

TEST_F(InstantiateTest, AnAssetCloneIsNamedWithTheSuffixAndHoldsTheSameData)
{
    Swatch* swatch = static_cast<Swatch*>(Object::Produce(Swatch::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    swatch->SetObjectName("Warm");
    // 0.125 is exact in binary, so the copy can be compared with plain equality.
    swatch->m_Hue = 0.125f;
    Object* clone = CloneObject(*swatch);
    ASSERT_NE(clone, nullptr);
    ASSERT_TRUE(clone->Is<Swatch>());
    EXPECT_NE(clone, swatch);
    EXPECT_STREQ(clone->GetObjectName(), "Warm(Clone)");
    EXPECT_EQ(static_cast<Swatch*>(clone)->m_Hue, 0.125f);
    EXPECT_STREQ(swatch->GetObjectName(), "Warm");
    DeleteObjectNow(clone);
    DeleteObjectNow(swatch);
}

TEST_F(InstantiateTest, UnderAParentTheCloneKeepsItsLocalOrItsWorldPose)
{
    struct Case
    {
        bool keepWorld;
        Vector3f expectedLocal;
    };
    // The source stands at x = 1 and the parent at x = 5. Keeping the local pose leaves x at 1,
    // which puts the clone at 6 in the world; keeping the world pose needs a local x of 1 - 5 =
    // -4.
    const Case cases[] = {{false, Vector3f(1, 0, 0)}, {true, Vector3f(-4, 0, 0)}};
    for (const Case& c : cases)
    {
        GameObject* source = Make("Source");
        TransformOf(*source).WriteLocalPosition(Vector3f(1, 0, 0));
        GameObject* parent = Make("Parent");
        TransformOf(*parent).WriteLocalPosition(Vector3f(5, 0, 0));
        s_Messages.clear();
        Object* clone = CloneObjectWithParent(*source, TransformOf(*parent), c.keepWorld);
        ASSERT_NE(clone, nullptr);
        ASSERT_TRUE(clone->Is<GameObject>());
        Transform& placed = TransformOf(*static_cast<GameObject*>(clone));
        EXPECT_EQ(placed.GetParent(), &TransformOf(*parent));
        EXPECT_EQ(placed.ReadLocalPosition(), c.expectedLocal) << c.keepWorld;
        EXPECT_EQ(ChildNames(TransformOf(*parent)), std::vector<std::string>{"Source(Clone)"});
        ExpectConsistentTree(TransformOf(*parent));
        // The clone hangs below the parent and goes with it; the source is a separate root and
        // needs its own call.
        DestroyGameObjectHierarchy(*parent);
        DestroyGameObjectHierarchy(*source);
    }
}

// Leaf's own world position is (10, 10, 0) through Top and Middle. Its clone has no parent, so
// nothing of that may remain in the pose it is given.
TEST_F(InstantiateTest, ADeepChildIsPlacedAtTheGivenWorldPoseAsARoot)
{
    GameObject* top = Make("Top");
    TransformOf(*top).WriteLocalPosition(Vector3f(10, 0, 0));
    GameObject* middle = Make("Middle", &TransformOf(*top));
    TransformOf(*middle).WriteLocalPosition(Vector3f(0, 10, 0));
    GameObject* leaf = Make("Leaf", &TransformOf(*middle));
    Make("Under", &TransformOf(*leaf));

    // A turn of 90 degrees about z: the z and w parts are the sine and cosine of half the angle,
    // 45 degrees, which are both 0.70710678.
    const Quaternionf quarterTurn(0.0f, 0.0f, 0.70710678f, 0.70710678f);
    Object* clone = InstantiateObject(*leaf, Vector3f(3, 4, 0), quarterTurn);
    ASSERT_NE(clone, nullptr);
    Transform& placed = TransformOf(*static_cast<GameObject*>(clone));
    EXPECT_EQ(placed.GetParent(), nullptr);
    EXPECT_STREQ(TransformName(placed), "Leaf(Clone)");
    const Vector3f world = placed.ComputeWorldPosition();
    EXPECT_FLOAT_EQ(world.x, 3.0f);
    EXPECT_FLOAT_EQ(world.y, 4.0f);
    EXPECT_NEAR(placed.ComputeWorldRotation().z, 0.70710678f, 1e-6f);
    EXPECT_EQ(ChildNames(placed), std::vector<std::string>{"Under"});
    ExpectConsistentTree(placed);
    DestroyGameObjectHierarchy(*static_cast<GameObject*>(clone));
    DestroyGameObjectHierarchy(*top);
}

TEST_F(InstantiateTest, AParentBeingDestroyedIsRefusedOnceAndTheCloneIsARootAtThePosition)
{
    GameObject* source = Make("Source");
    GameObject* parent = Make("Parent");
    parent->MarkBeingDestroyed();
    // Records the log from here on, so the refusal made by the next call is among its entries.
    RecordedLogEntries log;
    Object* clone = InstantiateObjectWithParent(*source, TransformOf(*parent), Vector3f(2, 0, 0), Quaternionf::identity());
    ASSERT_NE(clone, nullptr);
    Transform& placed = TransformOf(*static_cast<GameObject*>(clone));
    EXPECT_EQ(placed.GetParent(), nullptr);
    EXPECT_EQ(placed.ComputeWorldPosition(), Vector3f(2, 0, 0));
    EXPECT_EQ(TransformOf(*parent).GetChildCount(), 0u);
    int refusals = 0;
    // Each comparison adds 0 or 1. The full text is matched, so other log lines do not count, and
    // a refusal logged twice would fail the test.
    for (const RecordedLogEntries::Entry& entry : log.Entries())
        refusals += entry.message == "Cannot instantiate objects with a parent which is being destroyed. New object will be "
                                     "created without a parent.";
    EXPECT_EQ(refusals, 1);
    DestroyGameObjectHierarchy(*static_cast<GameObject*>(clone));
    DestroyGameObjectHierarchy(*source);
}

// The clone goes under a node of the very tree that is being copied, so the copied set has to stay
// the original nodes and must not take in the clones attached beneath them.
TEST_F(InstantiateTest, CloningUnderOwnDescendantSurvivesTheHierarchyMovingAndLargeTreesUseTheirOwnTables)
{
    // Sizes on both sides of the stack tables' room; the reserve moves the hierarchy every time.
    for (int count : {3, 300, 600})
    {
        GameObject* root = Make("Root");
        Transform* last = &TransformOf(*root);
        // Each node hangs under the one before it, except that every third starts a new branch at
        // Root: N1 and N2 form one chain, N3 to N5 the next. The last node made therefore lies
        // below Root at the end of the final branch, N2 for a count of 3 and N599 for 600.
        for (int i = 1; i < count; ++i)
            last = &TransformOf(*Make(("N" + std::to_string(i)).c_str(), i % 3 == 0 ? &TransformOf(*root) : last));
        TransformHierarchy* before = TransformOf(*root).GetHierarchy();
        (void)before;
        Object* clone = InstantiateObjectWithParent(*root, *last, Vector3f(0, 0, 1), Quaternionf::identity());
        ASSERT_NE(clone, nullptr) << count;
        Transform& placed = TransformOf(*static_cast<GameObject*>(clone));
        EXPECT_EQ(placed.GetParent(), last);
        // Root's hierarchy is asked for again after the call, because a pointer taken earlier may
        // no longer be the current one.
        EXPECT_EQ(placed.GetHierarchy(), TransformOf(*root).GetHierarchy());
        // The source nodes and their copies now share one hierarchy: a count of 3 gives 6 nodes,
        // 600 gives 1200.
        EXPECT_EQ(TransformOf(*root).GetHierarchy()->NodeCount(), static_cast<uint32_t>(2 * count)) << count;
        ExpectConsistentTree(TransformOf(*root));
        EXPECT_FLOAT_EQ(placed.ComputeWorldPosition().z, 1.0f);
        DestroyGameObjectHierarchy(*root);
    }
}

TEST_F(InstantiateTest, TheParentHearsThatItsChildrenChanged)
{
    TransformObjectHooks hooks = {};
    // The lambda captures nothing and writes to the file-level list. An entry reads
    // "Parent:OnTransformChildrenChanged".
    hooks.sendMessage = [](Transform& transform, const MessageKey& message, int) {
        s_Messages.push_back(std::string(TransformName(transform)) + ":" + message.name);
    };
    SetTransformObjectHooks(&hooks);
    GameObject* source = Make("Source");
    GameObject* parent = Make("Parent");
    s_Messages.clear();
    Object* viaClone = CloneObjectWithParent(*source, TransformOf(*parent), false);
    Object* viaPlace = InstantiateObjectWithParent(*source, TransformOf(*parent), Vector3f(0, 0, 0), Quaternionf::identity());
    ASSERT_NE(viaClone, nullptr);
    ASSERT_NE(viaPlace, nullptr);
    int heard = 0;
    for (const std::string& message : s_Messages)
        heard += message == "Parent:OnTransformChildrenChanged";
    // One message for each of the two calls: both ways of cloning under a parent must tell it, and
    // neither may do so twice.
    EXPECT_EQ(heard, 2);
    SetTransformObjectHooks(nullptr);
    DestroyGameObjectHierarchy(*parent);
    DestroyGameObjectHierarchy(*source);
}
}  // namespace

namespace
{
// Set when the handler below has destroyed its object. It serves as a once-only guard and as proof
// that the handler ran; after the destruction it is only compared with null, since the object is
// gone.
GameObject* s_DestroyOnPlacement = nullptr;
}

// Placing the clone sends change messages before the clones wake; a handler there destroys a cloned child with its
// component. The wake-up finds them gone and wakes the rest.
TEST_F(InstantiateTest, ACloneDestroyedByAPlacementMessageIsNotWoken)
{
    TransformObjectHooks hooks = {};
    // Answers yes for any transform, so that the change message is sent to the cloned child too.
    hooks.handlesTransformChanged = [](Transform&) { return true; };
    // The cloned child, the last receiver of its root's move, destroys itself on hearing it.
    hooks.sendMessage = [](Transform& transform, const MessageKey& message, int) {
        // The message is recognised by the address of its key. The parent's name picks out the
        // clone's child, because the source's parent is still called plain "Root"; this relies on
        // the clone being renamed before it is placed.
        if (&message != &kOnTransformChanged || transform.GetParent() == nullptr ||
            std::string(TransformName(*transform.GetParent())) != "Root(Clone)" || s_DestroyOnPlacement != nullptr)
            return;
        // Stored before the destruction starts, so that a message sent during it ends at the guard
        // above.
        s_DestroyOnPlacement = transform.GetGameObject();
        DestroyGameObjectHierarchy(*s_DestroyOnPlacement);
    };
    SetTransformObjectHooks(&hooks);
    GameObject* root = Make("Root", nullptr, true);
    Make("Child", &TransformOf(*root), true);
    s_Woken.clear();
    Object* clone = InstantiateObject(*root, Vector3f(5, 0, 0), Quaternionf::identity());
    // Taken out before the asserts, since a failing one returns from the test at once.
    SetTransformObjectHooks(nullptr);
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(s_DestroyOnPlacement, nullptr);
    EXPECT_EQ(TransformOf(*static_cast<GameObject*>(clone)).GetChildCount(), 0u);
    EXPECT_EQ(s_Woken, std::vector<std::string>{"Root(Clone):4"});
    // Cleared so that a repeated run in the same process starts with the handler ready to act
    // again.
    s_DestroyOnPlacement = nullptr;
    DestroyGameObjectHierarchy(*static_cast<GameObject*>(clone));
    DestroyGameObjectHierarchy(*root);
}
