#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"

namespace
{
class GameObjectTest : public GameObjectFixture
{
};

// With the real Transform class installed as the game objects' hierarchy.
class GameObjectWithTransformsTest : public GameObjectFixture
{
protected:
    GameObjectWithTransformsTest() : GameObjectFixture(true) {}
};

// Matches any part of an entry and keeps the order of the calls. "PostLoad" therefore finds
// entries with any mode, such as PostLoad0 and PostLoad8.
std::vector<std::string> Filtered(const std::string& event)
{
    std::vector<std::string> out;
    for (const std::string& entry : CallLog())
        if (entry.find(event) != std::string::npos)
            out.push_back(entry);
    return out;
}

// The list is circular and its head is only a marker without a member, so the walk starts behind
// the head and ends on reaching it again. An empty list gives an empty result.
std::vector<GameObject*> ListMembers(GameObjectListLink& head)
{
    std::vector<GameObject*> members;
    for (GameObjectListLink* link = head.next; link != &head; link = link->next)
        members.push_back(link->owner);
    return members;
}

bool Contains(const std::vector<GameObject*>& list, GameObject* gameObject)
{
    return std::find(list.begin(), list.end(), gameObject) != list.end();
}
}  // namespace

TEST_F(GameObjectTest, LooksUpComponentsByClassRangeInListOrder)
{
    GameObject* go = MakeNode("Node");
    TestComponent* box = Add(go, "BoxCollider");
    TestComponent* sphere = Add(go, "SphereCollider");
    TestComponent* filter = Add(go, "MeshFilter");

    // Collider is a base class, so both colliders match and the first in the list wins. The exact
    // search below finds nothing, since no component has Collider itself as its class.
    EXPECT_EQ(go->FindComponentByType(FindTypeByName("Collider")), box);
    EXPECT_EQ(go->FindComponentExactType(FindTypeByName("Collider")), nullptr);
    EXPECT_EQ(go->FindComponentExactType(FindTypeByName("SphereCollider")), sphere);
    EXPECT_EQ(go->FindComponentByType(FindTypeByName("Light")), nullptr);
    // MakeNode put the Transform at index 0, followed by box, sphere and filter.
    EXPECT_EQ(go->IndexOfComponent(filter), 3);
    EXPECT_EQ(go->IndexOfComponent(nullptr), -1);
    EXPECT_EQ(go->GetTransformComponent(), go->GetComponentAtIndex(0));
    EXPECT_EQ(filter->GetGameObject(), go);
    EXPECT_EQ(std::string(filter->GetObjectName()), "Node");
}

TEST_F(GameObjectTest, ConsistencyCheckMovesTheTransformToTheFront)
{
    GameObject* go = MakeGameObject("Loaded");
    TestComponent* filter = MakeComponent("MeshFilter");
    TestComponent* light = MakeComponent("Light");
    TestTransform* transform = MakeComponent<TestTransform>("Transform");
    // Attaches the Transform last, an order that AddComponentAtFront would not leave behind.
    go->AttachComponentQuiet(filter);
    go->AttachComponentQuiet(light);
    go->AttachComponentQuiet(transform);

    LogRecorder log;
    go->CheckConsistency();
    // Moving the Transform is not reported as an error.
    EXPECT_TRUE(log.entries.empty());
    ASSERT_EQ(go->GetComponentCount(), 3u);
    EXPECT_EQ(go->GetComponentAtIndex(0), transform);
    // The others shift back by one and keep their order; swapping the Transform with the first
    // entry would have put the light before the filter.
    EXPECT_EQ(go->GetComponentAtIndex(1), filter);
    EXPECT_EQ(go->GetComponentAtIndex(2), light);
}

TEST_F(GameObjectTest, ConsistencyCheckRepairsTheComponentList)
{
    GameObject* go = MakeNode("Loaded");
    GameObject* other = MakeNode("Other");
    TestComponent* filter = MakeComponent("MeshFilter");
    TestComponent* foreign = MakeComponent("Light");
    TestComponent* broken = MakeComponent("Camera");
    go->AttachComponentQuiet(filter);
    other->AttachComponentQuiet(foreign);
    // Writing to the container directly bypasses the game object's own bookkeeping. The list grows
    // from Transform and filter to six entries, of which Transform, one filter and the camera
    // should survive.
    GameObject::Container& list = go->GetComponentContainerInternal();
    list.push_back(ComponentEntryFor(filter));          // listed twice
    list.push_back(ComponentEntryFor(foreign));         // belongs to another game object
    list.push_back(ComponentEntryFor(broken));          // no game object set
    list.push_back(ComponentEntry{7, nullptr});         // could not be loaded

    LogRecorder log;
    go->CheckConsistency();
    EXPECT_EQ(log.Count("Object GameObject (named 'Loaded') has multiple entries of the same MeshFilter component. Removing it!"), 1);
    EXPECT_EQ(log.Count("Component could not be loaded when loading game object. Cleaning up!"), 1);
    EXPECT_EQ(log.Count("Failed to load component (Light)! Removing it!"), 1);
    EXPECT_EQ(log.Count("Component (Camera) has a broken GameObject reference. Fixing!"), 1);
    // Each repair is logged as an error against the game object that owns the list, not against
    // the component.
    for (const RecordedLog& entry : log.entries)
    {
        EXPECT_EQ(entry.type, LogType_Error);
        EXPECT_EQ(entry.instanceID, go->GetInstanceID());
    }

    ASSERT_EQ(go->GetComponentCount(), 3u);
    EXPECT_EQ(go->GetComponentAtIndex(1), filter);
    EXPECT_EQ(go->GetComponentAtIndex(2), broken);
    EXPECT_EQ(broken->GetGameObject(), go);
    // Removing the foreign light from this list must not detach it from its real owner. It does
    // come out with changed hide flags.
    EXPECT_EQ(foreign->GetGameObject(), other);
    EXPECT_EQ(foreign->GetHideFlags(), 61u);
}

TEST_F(GameObjectTest, ConsistencyCheckLeavesExactlyOneTransform)
{
    // Two transforms on a scene object merge into the first; on an asset both stay.
    for (bool persistent : {false, true})
    {
        SCOPED_TRACE(persistent ? "asset" : "scene object");
        GameObject* go = MakeGameObject("Twice");
        go->SetPersistentFlag(persistent);
        TestComponent* filter = MakeComponent("MeshFilter");
        TestTransform* first = MakeComponent<TestTransform>("Transform");
        TestTransform* second = MakeComponent<TestTransform>("Transform");
        // The merge deletes the second transform, so its ID is kept to check that later without
        // touching the pointer.
        const int32_t secondID = second->GetInstanceID();
        go->AttachComponentQuiet(filter);
        go->AttachComponentQuiet(first);
        go->AttachComponentQuiet(second);

        LogRecorder log;
        go->CheckConsistency();
        if (persistent)
        {
            EXPECT_EQ(log.Count("Prefab has multiple Transform components! Removing them automatically would not be safe."), 1);
            // On an asset the duplicate is only reported, and the three entries stay.
            EXPECT_EQ(go->GetComponentCount(), 3u);
        }
        else
        {
            EXPECT_EQ(log.Count("GameObject has multiple Transform components! Merged into single one."), 1);
            ASSERT_EQ(go->GetComponentCount(), 2u);
            EXPECT_EQ(go->GetComponentAtIndex(0), first);
            EXPECT_EQ(go->GetComponentAtIndex(1), filter);
            EXPECT_EQ(GetInstanceIdMap()->Find(secondID), nullptr);
            // Two transforms of the same class merge without the pose, hence no "+pose" in the
            // record.
            EXPECT_EQ(first->tookOver, std::vector<std::string>{"Transform"});
        }
    }
}

TEST_F(GameObjectTest, MergingARectTransformKeepsTheLaterKindWithThePose)
{
    GameObject* go = MakeGameObject("Canvas");
    TestTransform* plain = MakeComponent<TestTransform>("Transform");
    TestTransform* rect = MakeComponent<TestTransform>("RectTransform");
    go->AttachComponentQuiet(plain);
    go->AttachComponentQuiet(rect);

    // Here the later transform is the one that stays, because it is a RectTransform, and it takes
    // the pose of the plain one. With two plain transforms the first stays.
    EXPECT_FALSE(go->EnsureSingleTransform(false, false));
    ASSERT_EQ(go->GetComponentCount(), 1u);
    EXPECT_EQ(go->GetComponentAtIndex(0), rect);
    EXPECT_EQ(rect->tookOver, std::vector<std::string>{"Transform+pose"});
}

TEST_F(GameObjectWithTransformsTest, MissingTransformIsAdded)
{
    GameObject* go = MakeGameObject("Bare");
    TestComponent* filter = MakeComponent("MeshFilter");
    go->AttachComponentQuiet(filter);
    LogRecorder log;
    go->CheckConsistency();

    EXPECT_EQ(log.Count("Transform component could not be found on game object. Adding one!"), 1);
    // The new transform must not be counted as a duplicate by the same check.
    EXPECT_EQ(log.CountStartingWith("GameObject has multiple"), 0);
    ASSERT_EQ(go->GetComponentCount(), 2u);
    Velmo::Component* added = go->GetComponentAtIndex(0);
    ASSERT_NE(added, nullptr);
    // CheckConsistency made this component, so the fixture doesn't know it until it is tracked
    // here for deletion.
    Track(added);
    // Made through the Transform class's own factory.
    EXPECT_EQ(added->GetTypeRecord(), Transform::GetTypeRecordStatic());
    EXPECT_TRUE(added->Is<Transform>());
    EXPECT_EQ(added->GetGameObject(), go);
    EXPECT_EQ(go->GetComponentAtIndex(1), filter);
    // A scale of one shows that the new transform was given its default values.
    EXPECT_EQ(static_cast<Transform*>(added)->ReadLocalScale(), Vector3f(1.0f, 1.0f, 1.0f));
}

TEST_F(GameObjectTest, ClassNameProducesARealGameObject)
{
    const TypeRecord* type = FindTypeByName("GameObject");
    ASSERT_EQ(type, GameObject::GetTypeRecordStatic());
    // The registered size has to match the real class, as the record describes the objects that
    // Produce makes from it.
    EXPECT_EQ(type->size, static_cast<int32_t>(sizeof(GameObject)));
    Object* made = Object::Produce(type, 0, kMemBaseObject, ObjectCreationMode::Register);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->Is<GameObject>());
    // Produce was given 0 as the ID, yet the object can be found in the map under the ID it ended
    // up with.
    EXPECT_EQ(GetInstanceIdMap()->Find(made->GetInstanceID()), made);
    GameObject* gameObject = static_cast<GameObject*>(made);
    gameObject->SetObjectName("Made");
    EXPECT_STREQ(gameObject->GetObjectName(), "Made");
    EXPECT_EQ(gameObject->GetComponentCount(), 0u);
    // Objects from Produce are not tracked by the fixture, so the test deletes them itself.
    DeleteObjectNow(made);

    // Behaviour is abstract: its class yields nothing, while Component and Transform make instances.
    EXPECT_EQ(Object::Produce(FindTypeByName("Behaviour"), 0, kMemBaseObject, ObjectCreationMode::Register), nullptr);
    for (const char* name : {"Component", "Transform"})
    {
        Object* component = Object::Produce(FindTypeByName(name), 0, kMemBaseObject, ObjectCreationMode::Register);
        ASSERT_NE(component, nullptr) << name;
        EXPECT_EQ(component->GetTypeRecord(), FindTypeByName(name));
        DeleteObjectNow(component);
    }
}

TEST_F(GameObjectTest, DeactivationNotifiesDeepestComponentsFirst)
{
    GameObject* root = MakeNode("Root");
    GameObject* child = MakeNode("Child", root);
    GameObject* leaf = MakeNode("Leaf", child);
    GameObject* sibling = MakeNode("Sibling", root);
    // Root is activated last, so the switches below it are already set and the whole tree becomes
    // active in that one step.
    for (GameObject* go : {leaf, child, sibling, root})
    {
        Add(go, "MeshFilter");
        go->Activate();
    }
    ASSERT_TRUE(leaf->ComputeActiveInHierarchy());

    CallLog().clear();
    root->Deactivate(0);
    // Children are finished before their parent, siblings go in order, and within a game object
    // the components follow the list. Leaf therefore comes first, then Child, Sibling and Root,
    // each with its Transform before its MeshFilter.
    EXPECT_EQ(Filtered("OnDeactivated"),
              (std::vector<std::string>{"Leaf.Transform:OnDeactivated0", "Leaf.MeshFilter:OnDeactivated0",
                                        "Child.Transform:OnDeactivated0", "Child.MeshFilter:OnDeactivated0",
                                        "Sibling.Transform:OnDeactivated0", "Sibling.MeshFilter:OnDeactivated0",
                                        "Root.Transform:OnDeactivated0", "Root.MeshFilter:OnDeactivated0"}));
    EXPECT_FALSE(root->IsSelfActive());
    // Only Root's own switch was turned off. Leaf keeps its switch and is inactive just because of
    // its ancestor, so it would return with Root.
    EXPECT_TRUE(leaf->IsSelfActive());
    EXPECT_FALSE(leaf->ComputeActiveInHierarchy());
}

TEST_F(GameObjectTest, ActivationWakesComponentsAfterTheWalkByClassGroup)
{
    GameObject* root = MakeNode("Root");
    GameObject* child = MakeNode("Child", root);
    for (GameObject* go : {root, child})
        Add(go, "MeshFilter");
    child->Activate();  // inactive parent: the switch is set, the hierarchy stays inactive
    EXPECT_TRUE(child->IsSelfActive());
    EXPECT_FALSE(child->ComputeActiveInHierarchy());

    // Every wake-up happens once both game objects are active and idle again.
    CallLog().clear();
    root->Activate();
    // Transforms wake before MeshFilters across both game objects, and within each class Child
    // precedes Root. Waking during the walk would instead have given both of Child's components
    // before Root's.
    EXPECT_EQ(Filtered("PostLoad"),
              (std::vector<std::string>{"Child.Transform:PostLoad8", "Root.Transform:PostLoad8",
                                        "Child.MeshFilter:PostLoad8", "Root.MeshFilter:PostLoad8"}));
    EXPECT_TRUE(child->ComputeActiveInHierarchy());
    // Zero means that no activation or deactivation is in progress.
    EXPECT_EQ(root->GetActivationState(), 0u);
    EXPECT_EQ(child->GetActivationState(), 0u);

    // Activating an active game object does nothing.
    CallLog().clear();
    root->Activate();
    EXPECT_TRUE(CallLog().empty());
}

namespace
{
// Calls back into its game object's activation from OnDeactivated.
class ReactivatingComponent : public TestComponent
{
public:
    using TestComponent::TestComponent;
    void OnDeactivated(int mode) override
    {
        // The base call comes first, so the event is logged before the nested request is made.
        TestComponent::OnDeactivated(mode);
        target->Activate();
    }
    // Must be set before the first deactivation, since OnDeactivated uses it without a check.
    GameObject* target = nullptr;
};
}  // namespace

TEST_F(GameObjectTest, RefusedRequestsLeaveTheGameObjectUnchanged)
{
    GameObject* root = MakeNode("Root");
    GameObject* child = MakeNode("Child", root);
    ReactivatingComponent* reactivator = MakeComponent<ReactivatingComponent>("MeshFilter");
    // The component sits on Child but targets Root. Deactivating Root visits Child first, so the
    // nested Activate arrives while Root is still in the middle of its own walk.
    reactivator->target = root;
    child->AddComponentInternal(reactivator);
    child->Activate();
    root->Activate();
    root->SetLayer(7);

    struct Case
    {
        const char* name;
        void (*request)(GameObject* root);
        const char* error;
    };
    // The cases run in this order on the same Root and its state carries over: the first leaves it
    // inactive, and the last marks it as being destroyed, which nothing here takes back, so it has
    // to stay last.
    const Case cases[] = {
        {"activating during a deactivation walk", [](GameObject* r) { r->Deactivate(0); },
         "GameObject is already being activated or deactivated."},
        {"layer out of range", [](GameObject* r) { r->SetLayer(32); },
         "A game object can only be in one layer. The layer needs to be in the range [0...31]"},
        {"activating while being destroyed", [](GameObject* r) { r->MarkBeingDestroyed(); r->Activate(); },
         "GameObjects can not be made active when they are being destroyed."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Sampled anew for each case, because an earlier case may have changed the state.
        const bool wasSelfActive = root->IsSelfActive();
        const bool wasActive = root->ComputeActiveInHierarchy();
        LogRecorder log;
        c.request(root);
        // An assertion and not an expectation, because the next line reads the first entry and
        // needs it to exist.
        ASSERT_EQ(log.Count(c.error), 1);
        EXPECT_EQ(log.entries[0].instanceID, root->GetInstanceID());
        EXPECT_EQ(root->GetLayer(), 7u);
        // The first case turns Root off by itself, so comparing with the state before it would
        // fail; its outcome is checked separately.
        if (std::string(c.name) != "activating during a deactivation walk")
        {
            EXPECT_EQ(root->IsSelfActive(), wasSelfActive);
            EXPECT_EQ(root->ComputeActiveInHierarchy(), wasActive);
        }
        else
        {
            // The deactivation itself went through; the nested activation changed nothing.
            EXPECT_FALSE(root->IsSelfActive());
            EXPECT_FALSE(root->ComputeActiveInHierarchy());
            EXPECT_FALSE(root->GetActiveListLink().IsLinked());
        }
    }
    // Root is now marked as being destroyed, so a deactivation during clean-up should no longer
    // ask for its activation.
    reactivator->target = child;
}

TEST_F(GameObjectTest, ActiveListsFollowActivationAndTag)
{
    GameObjectActiveLists& lists = GetGameObjectActiveLists();
    GameObject* tagged = MakeNode("Tagged");
    GameObject* plain = MakeNode("Plain");
    tagged->SetTag(5);
    // A tag alone doesn't put a game object into a list; it joins one when it becomes active.
    EXPECT_FALSE(tagged->GetActiveListLink().IsLinked());
    tagged->Activate();
    plain->Activate();
    EXPECT_TRUE(Contains(ListMembers(lists.tagged), tagged));
    EXPECT_TRUE(Contains(ListMembers(lists.untagged), plain));

    // Changing the tag of an active game object moves it at once: tag 0 takes it out of the tagged
    // list and appends it to the end of the untagged one.
    tagged->SetTag(0);
    EXPECT_FALSE(Contains(ListMembers(lists.tagged), tagged));
    EXPECT_EQ(ListMembers(lists.untagged).back(), tagged);

    plain->Deactivate(0);
    EXPECT_FALSE(Contains(ListMembers(lists.untagged), plain));

    // A persistent (asset) game object is never active.
    GameObject* asset = MakeNode("Asset");
    asset->SetPersistentFlag(true);
    asset->Activate();
    EXPECT_FALSE(asset->ComputeActiveInHierarchy());
    EXPECT_FALSE(asset->GetActiveListLink().IsLinked());

    // Deleting an active game object takes it out of its list.
    GameObject* doomed = VELMO_NEW(GameObject, kMemBaseObject)(kMemBaseObject, ObjectCreationMode::Register);
    Object::RegisterWithNewInstanceID(doomed);
    doomed->SetObjectName("Doomed");
    doomed->Activate();
    ASSERT_TRUE(Contains(ListMembers(lists.untagged), doomed));
    DeleteObjectNow(doomed);
    // Compares addresses only; the deleted object is not accessed.
    EXPECT_FALSE(Contains(ListMembers(lists.untagged), doomed));
}

TEST_F(GameObjectTest, SupportedMessagesMaskCombinesComponents)
{
    GameObject* go = MakeNode("Node");
    TestComponent* a = MakeComponent("MeshFilter");
    // The mask is set before the component is added, which is why these two don't go through Add.
    a->supportedMessages = 0x1;
    go->AddComponentInternal(a);
    TestComponent* b = MakeComponent("Light");
    b->supportedMessages = 0x4;
    go->AddComponentInternal(b);
    EXPECT_EQ(go->GetSupportedMessages(), 0x5u);
    // Each addition recomputes the mask and tells the components on the object. The first hears
    // 0x1 alone, then 0x1 | 0x4 = 0x5; the second was added later and hears only 0x5.
    EXPECT_EQ(a->toldMasks, (std::vector<uint32_t>{0x1u, 0x5u}));
    EXPECT_EQ(b->toldMasks, (std::vector<uint32_t>{0x5u}));

    go->MarkBeingDestroyed();
    go->PostLoad(4);
    // Once the object is marked as being destroyed, PostLoad leaves the mask at zero although both
    // components still support messages.
    EXPECT_EQ(go->GetSupportedMessages(), 0u);
    // One call each for the Transform and the two added components.
    EXPECT_EQ(Filtered("WillDestroy").size(), 3u);
}

TEST_F(GameObjectTest, ComponentAdditionTellsTheComponentTheActiveState)
{
    GameObject* go = MakeNode("Node");
    go->ApplyHideFlags(2);
    TestComponent* inactive = Add(go, "MeshFilter");
    go->Activate();
    TestComponent* active = Add(go, "Light");
    // The first entry is the one from the addition, with 0 for an inactive game object. Activating
    // it afterwards adds another, so the last entry would not do here.
    EXPECT_EQ(inactive->postLoadModes.front(), 0);
    // Added to an active game object, the component is told 8, the same mode that activation uses.
    EXPECT_EQ(active->postLoadModes.back(), 8);
    // A component takes over the current hide flags when it is added, and a later change reaches
    // those already present.
    EXPECT_EQ(active->GetHideFlags(), 2u);
    go->ApplyHideFlags(1);
    EXPECT_EQ(inactive->GetHideFlags(), 1u);
}

TEST_F(GameObjectTest, PlainComponentAnswersForItsGameObjectOrClass)
{
    // A plain Component and not a TestComponent, so that the base class's own answers are tested.
    // It is not tracked, so the test has to free it.
    Velmo::Component* detached = VELMO_NEW(Velmo::Component, kMemBaseObject)(kMemBaseObject, ObjectCreationMode::Register);
    EXPECT_EQ(std::string(detached->GetObjectName()), "Component");
    EXPECT_FALSE(detached->SupportsEnabled());
    // A component that can't be switched off counts as enabled; the attempt to do so below only
    // logs a warning.
    EXPECT_TRUE(detached->GetEnabled());
    {
        LogRecorder log;
        detached->SetEnabled(false);
        EXPECT_EQ(log.Count("Component of class 'Component' does not support SetEnabled calls. Do not call SetEnabled on this class."), 1);
        EXPECT_EQ(log.entries[0].type, LogType_Warning);
    }
    GameObject* go = MakeNode("Owner");
    go->AttachComponentQuiet(detached);
    // Renaming an attached component renames its game object, because the name belongs to the
    // owner.
    detached->SetObjectName("Renamed");
    EXPECT_EQ(std::string(go->GetObjectName()), "Renamed");
    // Takes out the last entry, which is this component, so the game object holds no pointer to it
    // once it is freed.
    go->GetComponentContainerInternal().pop_back();
    DestroyAndFreeObject(detached);
}

TEST_F(GameObjectTest, ComponentConsistencyReattachesToItsGameObject)
{
    GameObject* go = MakeNode("Owner");
    TestComponent* stray = MakeComponent("MeshFilter");
    // Sets only the component's side of the link: it points to the game object, whose list doesn't
    // contain it.
    stray->SetGameObjectInternal(go);
    LogRecorder log;
    stray->CheckConsistency();
    EXPECT_EQ(log.Count("CheckConsistency: GameObject does not reference component MeshFilter. Fixing."), 1);
    EXPECT_EQ(log.entries[0].instanceID, go->GetInstanceID());
    EXPECT_EQ(go->IndexOfComponent(stray), 1);
    // Not woken by the repair: after loading, its own PostLoad follows the checks.
    EXPECT_TRUE(stray->postLoadModes.empty());
    // The second check finds the component in the list and must not add it again, so the count
    // stays at Transform plus filter.
    stray->CheckConsistency();
    EXPECT_EQ(go->GetComponentCount(), 2u);
}

TEST_F(GameObjectTest, ReplacedTransformHandsOverItsPlaceAndIsDeleted)
{
    GameObject* parent = MakeNode("Parent");
    GameObject* go = MakeNode("Node", parent);
    GameObject* child = MakeNode("Child", go);
    TestComponent* filter = Add(go, "MeshFilter");
    TestTransform* old = TransformOf(go);
    // Kept because the old transform is deleted by the replacement and can then only be looked up
    // by ID.
    const int32_t oldID = old->GetInstanceID();
    TestTransform* rect = MakeComponent<TestTransform>("RectTransform");

    go->ReplaceTransform(rect);
    ASSERT_EQ(go->GetComponentCount(), 2u);
    EXPECT_EQ(go->GetComponentAtIndex(0), rect);
    // The entry stores a type index beside the pointer, and both have to change when a different
    // class takes the slot.
    EXPECT_EQ(go->GetComponentEntry(0).typeIndex, static_cast<int32_t>(FindTypeByName("RectTransform")->runtimeTypeIndex));
    EXPECT_EQ(go->GetComponentAtIndex(1), filter);
    EXPECT_EQ(rect->GetGameObject(), go);
    EXPECT_EQ(rect->tookOver, std::vector<std::string>{"Transform+pose"});
    // Both directions of the tree must follow: the new transform hangs under Parent, and Child now
    // hangs under the new transform.
    EXPECT_EQ(rect->parent, TransformOf(parent));
    EXPECT_EQ(TransformOf(child)->parent, rect);
    EXPECT_EQ(GetInstanceIdMap()->Find(oldID), nullptr);
}
