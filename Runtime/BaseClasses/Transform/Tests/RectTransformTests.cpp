#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/BaseClasses/AnimationBinding.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/ScriptingBridgeHooks.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeBits.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformMessages.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/Foundation/Utilities/CRC32Table.h"

namespace
{
// Names of the game objects that heard the rectangle message, in order of arrival.
std::vector<std::string> s_Heard;
// "OnTransformChanged" as the listeners hear it: the game object's name and the change bits.
std::vector<std::pair<std::string, int>> s_Changes;
// Run by a listener when it hears "OnTransformChanged" (once: it clears itself first).
std::function<void(GameObject&)> s_OnChanged;

// Records the rectangle messages its game object receives (in the slot of the mesh filter, which this executable
// does not link).
class RectListener : public Velmo::Component
{
    VELMO_NATIVE_CLASS(RectListener)

    RectListener(MemoryLabel label, ObjectCreationMode mode) : Velmo::Component(label, mode) {}
    static void InitializeClass()
    {
        MessageHandlerTableInstance().RegisterHandler(GetTypeRecordStatic(), kOnRectTransformDimensionsChange, &Heard, nullptr);
        // This message carries an int, which Changed reads as the change bits; the rectangle
        // message above is registered without a value type.
        MessageHandlerTableInstance().RegisterHandler(GetTypeRecordStatic(), kOnTransformChanged, &Changed, IntValueType());
    }
    static void Changed(Object* receiver, int, MessageData& data)
    {
        GameObject& owner = *static_cast<RectListener*>(receiver)->GetGameObject();
        // The name is copied before the action runs, because the action may destroy the owner and
        // this listener with it.
        s_Changes.emplace_back(owner.GetObjectName(), data.intValue);
        if (s_OnChanged)
        {
            // The action is moved to a local and the global set to null before the call. A
            // moved-from std::function is in an unspecified state, so the explicit null is what
            // makes it one-shot: changes sent from within the action are recorded but do not run
            // it again.
            const std::function<void(GameObject&)> action = std::move(s_OnChanged);
            s_OnChanged = nullptr;
            action(owner);
        }
    }
    static void Heard(Object* receiver, int, MessageData&)
    {
        s_Heard.push_back(static_cast<RectListener*>(receiver)->GetGameObject()->GetObjectName());
    }
};

class RecordingAnimation : public IAnimation
{
public:
    void RegisterCustomBinding(const TypeRecord* type, int32_t kind, IAnimationBinding* binding) override
    {
        // Registrations for other types or kinds are ignored, so rectBinding shows only what the
        // rect transform registered.
        if (type == UI::RectTransform::GetTypeRecordStatic() && kind == 28)
            rectBinding = binding;
    }
    void UnregisterCustomBinding(const TypeRecord* type, int32_t kind) override
    {
        if (type == UI::RectTransform::GetTypeRecordStatic() && kind == 28)
            rectBinding = nullptr;
    }
    // Not owned: the code that registered the binding deletes it, after unregistering has set this
    // to null.
    IAnimationBinding* rectBinding = nullptr;
};
}  // namespace

VELMO_DEFINE_NATIVE_CLASS(RectListener, 33, &ProduceNativeObject<RectListener>, &RectListener::InitializeClass, nullptr, nullptr)

namespace
{
// Moves a float by whole units in the last place by adding to its bit pattern, where neighbouring
// floats of one sign differ by one. Positive steps lead away from zero for both signs, so
// NextUlps(-4.0f, 2) lies just below -4. The steps must not cross zero: 0.0f moved by -1 would
// give all bits set, a NaN.
float NextUlps(float value, int steps)
{
    int32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    bits += steps;
    std::memcpy(&value, &bits, sizeof(bits));
    return value;
}

class RectTransformTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TransformChangeDispatch::CreateInstance();
        TransformHierarchyChangeDispatch::CreateInstance();
        InitializeObjectModel();
        s_Heard.clear();
        s_Changes.clear();
        s_OnChanged = nullptr;
    }

    // "MeshFilter" stands for RectListener here, so rects made this way record their messages
    // under their own name. Without a parent the rect stays a root.
    UI::RectTransform* MakeRect(const char* name, Transform* parent = nullptr)
    {
        GameObject* object = CreateGameObject(name, "RectTransform", "MeshFilter", nullptr);
        made.push_back(object);
        UI::RectTransform* rect = static_cast<UI::RectTransform*>(object->GetTransformComponent());
        if (parent != nullptr)
            rect->SetParent(parent, Transform::kLocalPositionStays);
        return rect;
    }
    // A rect transform alone on its game object: nothing but itself hears its changes.
    UI::RectTransform* MakeBareRect(const char* name, Transform* parent)
    {
        GameObject* object = CreateGameObject(name, "RectTransform", nullptr);
        made.push_back(object);
        UI::RectTransform* rect = static_cast<UI::RectTransform*>(object->GetTransformComponent());
        rect->SetParent(parent, Transform::kLocalPositionStays);
        return rect;
    }
    // A parent that has no rectangle of its own.
    Transform* MakePlain(const char* name)
    {
        GameObject* object = CreateGameObject(name, "Transform", nullptr);
        made.push_back(object);
        return static_cast<Transform*>(object->GetTransformComponent());
    }
    // Each case runs in a process of its own: what it made goes with the process.
    std::vector<GameObject*> made;
};

// EXPECT_FLOAT_EQ allows four units in the last place, so tiny rounding in the rectangle's
// arithmetic passes.
void ExpectRect(const UI::RectTransform::Rect& rect, float x, float y, float width, float height)
{
    EXPECT_FLOAT_EQ(rect.x, x);
    EXPECT_FLOAT_EQ(rect.y, y);
    EXPECT_FLOAT_EQ(rect.width, width);
    EXPECT_FLOAT_EQ(rect.height, height);
}

TEST_F(RectTransformTest, UnderAPlainParentTheDefaultRectangleIsCentredAndTheAnchoredPositionIsTheLocalPosition)
{
    Transform* plain = MakePlain("Plain");
    UI::RectTransform* rect = MakeRect("Rect", plain);
    // The default size is 100 by 100 and the pivot 0.5, and the rectangle is measured from the
    // pivot: its left edge is at -0.5 * 100 = -50.
    ExpectRect(rect->ComputedRect(), -50.0f, -50.0f, 100.0f, 100.0f);
    rect->SetAnchoredPosition(Vector2f(3.0f, -4.0f));
    EXPECT_EQ(rect->ReadLocalPosition(), Vector3f(3.0f, -4.0f, 0.0f));
}

TEST_F(RectTransformTest, StretchedAnchorsSpanTheParentsRectangle)
{
    UI::RectTransform* parent = MakeRect("Parent");
    parent->SetSizeDelta(Vector2f(200.0f, 100.0f));
    UI::RectTransform* child = MakeRect("Child", parent);
    child->SetAnchorMin(Vector2f(0.0f, 0.0f));
    child->SetAnchorMax(Vector2f(1.0f, 1.0f));
    child->SetSizeDelta(Vector2f(0.0f, 0.0f));
    // The size delta is added to the span between the anchors, so with zero the child is exactly
    // 200 by 100. Its pivot sits in the middle of the parent, hence the zero position below.
    ExpectRect(child->ComputedRect(), -100.0f, -50.0f, 200.0f, 100.0f);
    EXPECT_EQ(child->ReadLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));
}

TEST_F(RectTransformTest, ChangesWithinTenUnitsInTheLastPlaceChangeNothingAndSendNothing)
{
    struct Case
    {
        float from, to;
        bool equal;
    };
    // The limit of ten is inclusive: 10 steps are equal, 11 are not, in either direction. The last
    // two cases pin the signs: 0 and -0 are equal although their bits lie far apart, while the
    // smallest values on either side of zero are not, however close they are.
    const Case cases[] = {{100.0f, NextUlps(100.0f, 1), true},   {100.0f, NextUlps(100.0f, 10), true},
                          {100.0f, NextUlps(100.0f, 11), false}, {100.0f, NextUlps(100.0f, -10), true},
                          {0.0f, -0.0f, true},                   {1e-45f, -1e-45f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Vector2ApproxEqualUlps(Vector2f(c.from, 1.0f), Vector2f(c.to, 1.0f), 10), c.equal) << c.from << " " << c.to;

    UI::RectTransform* rect = MakeRect("Rect");
    // Settles the rectangle and then drops what the setup sent, so the list below holds only what
    // the setters cause.
    rect->ComputedRect();
    s_Heard.clear();
    rect->SetSizeDelta(Vector2f(NextUlps(100.0f, 1), 100.0f));
    // The stored value is still exactly 100, not the neighbouring float that was passed.
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(100.0f, 100.0f));
    EXPECT_TRUE(s_Heard.empty());
    // One step past the limit: the value is stored and exactly one message is sent.
    rect->SetSizeDelta(Vector2f(NextUlps(100.0f, 11), 100.0f));
    EXPECT_NE(rect->GetSizeDelta(), Vector2f(100.0f, 100.0f));
    EXPECT_EQ(s_Heard, std::vector<std::string>{"Rect"});
}

TEST_F(RectTransformTest, MovingTheNodeMovesTheAnchoredPosition)
{
    UI::RectTransform* parent = MakeRect("Parent");
    UI::RectTransform* rect = MakeRect("Rect", parent);
    // Anchors and pivot are at their centred defaults, so the anchored position equals x and y of
    // the local position. The second write shows that z is kept but has no part in the anchored
    // position.
    rect->WriteLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(10.0f, 0.0f));
    rect->WriteLocalPosition(Vector3f(10.0f, -2.5f, 7.0f));
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(10.0f, -2.5f));
    EXPECT_EQ(rect->ReadLocalPosition(), Vector3f(10.0f, -2.5f, 7.0f));
}

TEST_F(RectTransformTest, AResizedParentTellsItsRectChildrenBeforeItself)
{
    UI::RectTransform* parent = MakeRect("Parent");
    UI::RectTransform* first = MakeRect("First", parent);
    MakeRect("Second", parent);
    MakeRect("Grandchild", first);
    // Stretching children: their rectangles follow the parent's.
    first->SetAnchorMin(Vector2f(0.0f, 0.0f));
    first->SetAnchorMax(Vector2f(1.0f, 1.0f));
    // Only the maximum anchor moves here, the minimum stays at 0.5, which already ties the size to
    // the parent. Second is 0.5 * 100 + 100 = 150 wide at first and 0.5 * 300 + 100 = 250 after
    // the resize.
    static_cast<UI::RectTransform*>(parent->GetChild(1))->SetAnchorMax(Vector2f(1.0f, 1.0f));
    static_cast<UI::RectTransform*>(first->GetChild(0))->SetAnchorMax(Vector2f(1.0f, 1.0f));
    s_Heard.clear();
    parent->SetSizeDelta(Vector2f(300.0f, 120.0f));
    // Children come before their parent at each level and siblings in list order, so a listener on
    // the parent runs when the rects below it have been told.
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"Grandchild", "First", "Second", "Parent"}));
}

// A damaged file's child that could not be loaded is a null entry of the list until the consistency check drops it:
// a resize before that check skips it and still reaches the loaded children.
TEST_F(RectTransformTest, ANullChildEntryIsSkippedWhenTheRectangleChanges)
{
    UI::RectTransform* parent = MakeRect("Parent");
    UI::RectTransform* child = MakeRect("Child", parent);
    child->SetAnchorMax(Vector2f(1.0f, 1.0f));
    // The null goes first in the list, so a walk that stopped at it would miss the loaded child.
    parent->GetChildrenInternal().insert(parent->GetChildrenInternal().begin(), nullptr);
    s_Heard.clear();
    parent->SetSizeDelta(Vector2f(300.0f, 120.0f));
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"Child", "Parent"}));
    // Takes the null out again, leaving the list as SetParent built it.
    parent->GetChildrenInternal().erase(parent->GetChildrenInternal().begin());
}

// Children anchored to a corner move when the parent is resized. A child whose game object has another listener
// hears the move with the rectangle's bit; a child with nothing else on it is not told itself, but the listeners
// below it are.
TEST_F(RectTransformTest, AResizeTellsEveryOtherListenerOfTheChildrenItMoves)
{
    // The parent has no listener, so its own name cannot appear among the changes.
    UI::RectTransform* parent = MakeBareRect("Parent", nullptr);
    UI::RectTransform* heard = MakeRect("Heard", parent);
    UI::RectTransform* bare = MakeBareRect("Bare", parent);
    MakeRect("Below", bare);
    for (UI::RectTransform* child : {heard, bare})
    {
        child->SetAnchorMin(Vector2f(1.0f, 1.0f));
        child->SetAnchorMax(Vector2f(1.0f, 1.0f));
    }
    s_Changes.clear();
    // Both children hang on the upper right corner with an anchored position of 0. The right edge
    // of a centred parent 300 wide is at 150, so x goes from 50 to 150.
    parent->SetSizeDelta(Vector2f(300.0f, 100.0f));
    EXPECT_FLOAT_EQ(heard->ReadLocalPosition().x, 150.0f);
    EXPECT_FLOAT_EQ(bare->ReadLocalPosition().x, 150.0f);
    std::vector<std::string> names;
    for (const auto& [name, bits] : s_Changes)
    {
        names.push_back(name);
        EXPECT_NE(bits & kTransformChangedPosition, 0) << name;
        if (name == "Heard")
        {
            EXPECT_NE(bits & kTransformChangedByRectangle, 0);
        }
    }
    // Below does not move relative to Bare, but it is carried along with it and so hears a change
    // of position.
    EXPECT_EQ(names, (std::vector<std::string>{"Heard", "Below"}));

    // A listener added to the bare child later hears the next move.
    ASSERT_NE(AddComponentByName(*bare->GetGameObject(), "MeshFilter", nullptr), nullptr);
    // Also drops anything that adding the component may have sent.
    s_Changes.clear();
    parent->SetSizeDelta(Vector2f(200.0f, 100.0f));
    names.clear();
    for (const auto& entry : s_Changes)
        names.push_back(entry.first);
    // Bare now appears, ahead of Below: a moved rect is told before the rects beneath it.
    EXPECT_EQ(names, (std::vector<std::string>{"Heard", "Bare", "Below"}));
}

// Listeners of the moved children run outside code mid-walk: one destroys the next sibling, one the resized
// parent itself. The walk skips what is gone and stops when the parent is gone, and the survivors still follow.
TEST_F(RectTransformTest, AListenerDestroyingASiblingOrTheParentMidWalkIsSurvived)
{
    UI::RectTransform* parent = MakeBareRect("Parent", nullptr);
    std::vector<UI::RectTransform*> children;
    for (const char* name : {"A", "B", "C", "D"})
    {
        // B gets no listener, so the changes counted later can only come from A, C and D.
        UI::RectTransform* child = name[0] == 'B' ? MakeBareRect(name, parent) : MakeRect(name, parent);
        child->SetAnchorMin(Vector2f(1.0f, 1.0f));
        child->SetAnchorMax(Vector2f(1.0f, 1.0f));
        children.push_back(child);
    }
    // Taken now because children[1] dangles once the action has run; nothing below reads that
    // entry again.
    GameObject* second = children[1]->GetGameObject();
    s_OnChanged = [second](GameObject&) { DestroyGameObjectHierarchy(*second); };
    s_Changes.clear();
    // A is the first to hear its move, and its action destroys B before the walk gets there. C and
    // D must still reach x = 300 / 2 = 150.
    parent->SetSizeDelta(Vector2f(300.0f, 100.0f));
    EXPECT_EQ(parent->GetChildCount(), 3);
    EXPECT_FLOAT_EQ(children[2]->ReadLocalPosition().x, 150.0f);
    EXPECT_FLOAT_EQ(children[3]->ReadLocalPosition().x, 150.0f);
    // One change each for A, C and D.
    EXPECT_EQ(s_Changes.size(), 3u);

    // Now the first listener destroys the parent with its children: nothing more is walked.
    GameObject* parentObject = parent->GetGameObject();
    s_OnChanged = [parentObject](GameObject&) { DestroyGameObjectHierarchy(*parentObject); };
    s_Changes.clear();
    s_Heard.clear();
    // A hears the move and destroys the parent from inside this very call, so the call must return
    // without touching the parent again. From here on parent and children all dangle.
    parent->SetSizeDelta(Vector2f(200.0f, 100.0f));
    // Only A was told; C and D were gone before their turn.
    EXPECT_EQ(s_Changes.size(), 1u);
    EXPECT_TRUE(s_Heard.empty());
}

// One move tells a whole subtree, its receivers gathered first: the first receiver destroys a later one, which is
// then not told (it is gone), while the others still are.
TEST_F(RectTransformTest, AReceiverDestroyingALaterReceiverOfTheSameMoveIsSkipped)
{
    UI::RectTransform* parent = MakeRect("Parent");
    MakeRect("A", parent);
    UI::RectTransform* doomed = MakeRect("B", parent);
    MakeRect("C", parent);
    GameObject* doomedObject = doomed->GetGameObject();
    s_OnChanged = [doomedObject](GameObject&) { DestroyGameObjectHierarchy(*doomedObject); };
    s_Changes.clear();
    // The parent hears its own move first and its action destroys B, which was already among the
    // gathered receivers. A and C follow in list order.
    parent->WriteLocalPosition(Vector3f(4.0f, 5.0f, 0.0f));
    std::vector<std::string> names;
    for (const auto& entry : s_Changes)
        names.push_back(entry.first);
    EXPECT_EQ(names, (std::vector<std::string>{"Parent", "A", "C"}));
    EXPECT_EQ(parent->GetChildCount(), 2);
}

TEST_F(RectTransformTest, ReparentingKeepsTheWorldPositionAndTheSize)
{
    UI::RectTransform* from = MakeRect("From");
    from->SetSizeDelta(Vector2f(40.0f, 20.0f));
    UI::RectTransform* to = MakeRect("To");
    to->SetSizeDelta(Vector2f(400.0f, 200.0f));
    to->WriteLocalPosition(Vector3f(5.0f, 6.0f, 0.0f));
    UI::RectTransform* rect = MakeRect("Rect", from);
    rect->SetAnchorMin(Vector2f(0.0f, 0.0f));
    rect->SetAnchorMax(Vector2f(1.0f, 1.0f));
    rect->SetAnchoredPosition(Vector2f(1.0f, 2.0f));
    // Stretched over a 40 by 20 parent with the default size delta of 100, the rect measures 140
    // by 120. Under the 400 by 200 parent the same anchors would give 500 by 300 if the size delta
    // were left alone, so the move has to adjust the stored values.
    const UI::RectTransform::Rect before = rect->ComputedRect();
    const Vector3f worldBefore = rect->ComputeWorldPosition();
    // The world position (1, 2) must survive a move under a parent at (5, 6), which takes a local
    // position of about (-4, -4).
    ASSERT_TRUE(rect->SetParent(to, Transform::kWorldPositionStays));
    const UI::RectTransform::Rect after = rect->ComputedRect();
    EXPECT_FLOAT_EQ(after.width, before.width);
    EXPECT_FLOAT_EQ(after.height, before.height);
    const Vector3f worldAfter = rect->ComputeWorldPosition();
    // The position is converted between parents, so a small rounding error is allowed.
    EXPECT_NEAR(worldAfter.x, worldBefore.x, 1e-4f);
    EXPECT_NEAR(worldAfter.y, worldBefore.y, 1e-4f);
}

TEST_F(RectTransformTest, ResetAfterReplaceKeepsTheAnchoredPositionAndFitsASpriteRenderer)
{
    UI::RectTransform* rect = MakeRect("Rect");
    rect->SetAnchorMax(Vector2f(1.0f, 1.0f));
    rect->SetPivot(Vector2f(0.0f, 1.0f));
    rect->SetAnchoredPosition(Vector2f(7.0f, 8.0f));
    // Anchors, pivot and size return to their defaults; the anchored position is the one value
    // carried over.
    rect->ResetAfterReplace();
    EXPECT_EQ(rect->GetAnchorMax(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(rect->GetPivot(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(100.0f, 100.0f));
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(7.0f, 8.0f));

    struct Case
    {
        bool hasRenderer, hasSprite;
        Vector2f size, pivot;
    };
    // Without a renderer the defaults stay, and a renderer without a sprite gives 1 by 1. With a
    // sprite the pivot is the share of the size that lies below the origin: 0.5 / 2 = 0.25 and 3 /
    // 4 = 0.75.
    const Case cases[] = {{false, false, Vector2f(100, 100), Vector2f(0.5f, 0.5f)},
                          {true, false, Vector2f(1, 1), Vector2f(0.5f, 0.5f)},
                          {true, true, Vector2f(2, 4), Vector2f(0.25f, 0.75f)}};
    // Static so that the lambda can read the current case without a capture.
    static const Case* s_Case = nullptr;
    SetRectTransformSpriteQuery([](const Object&, RectTransformSpriteFacts& facts) {
        if (!s_Case->hasRenderer)
            return false;
        facts.hasSprite = s_Case->hasSprite;
        // Size and bounds are filled in for the case without a sprite as well, which shows that
        // they are ignored when hasSprite is false.
        facts.size = Vector2f(2.0f, 4.0f);
        facts.boundsMin = Vector2f(-0.5f, -3.0f);
        return true;
    });
    for (const Case& c : cases)
    {
        s_Case = &c;
        // Starts each case from the defaults, so no result can be left over from the case before.
        rect->RestoreDefaults();
        rect->FitToSpriteRenderer();
        EXPECT_EQ(rect->GetSizeDelta(), c.size) << c.hasRenderer << c.hasSprite;
        EXPECT_EQ(rect->GetPivot(), c.pivot) << c.hasRenderer << c.hasSprite;
    }
    // The query reads s_Case, which points into this function's array, so it must not stay
    // installed after the case ends.
    SetRectTransformSpriteQuery(nullptr);
}

TEST_F(RectTransformTest, PostLoadNotifiesAndAsksForDrivenPropertiesOnlyForModesWithoutTheirOwnNotice)
{
    static std::vector<int32_t> s_Reapplied;
    // A copy of the current hooks with one entry replaced, so the others go on working.
    ScriptingBridgeHooks hooks = GetScriptingBridgeHooks();
    hooks.sendReapplyDrivenProperties = [](Object& rect) { s_Reapplied.push_back(rect.GetInstanceID()); };
    SetScriptingBridgeHooks(&hooks);
    UI::RectTransform* rect = MakeRect("Rect");
    struct Case
    {
        int mode;
        bool notifies;
    };
    for (const Case& c : {Case{0, true}, Case{16, true}, Case{1, false}, Case{4, false}, Case{8, false}, Case{3, false}})
    {
        // Stored values the cached rectangle does not show yet, as after a read.
        rect->SetSizeDelta(Vector2f(20.0f, 20.0f));
        // Puts the stored size back to 100 by 100 while the rectangle was last worked out for 20
        // by 20, which leaves PostLoad a real difference to notice.
        rect->RestoreDefaults();
        s_Heard.clear();
        s_Reapplied.clear();
        rect->PostLoad(c.mode);
        EXPECT_EQ(s_Heard.size(), c.notifies ? 1u : 0u) << c.mode;
        EXPECT_EQ(s_Reapplied.size(), c.notifies ? 1u : 0u) << c.mode;
        // The rectangle is right after every mode, including those that send nothing.
        ExpectRect(rect->ComputedRect(), -50.0f, -50.0f, 100.0f, 100.0f);
    }
    hooks.sendReapplyDrivenProperties = nullptr;
    SetScriptingBridgeHooks(&hooks);
}

TEST_F(RectTransformTest, AnimatingTheLocalZChangesOnlyZ)
{
    RecordingAnimation animation;
    // Setting the interface runs the change callback, which creates the binding and registers it
    // with this object.
    SetAnimationInterface(&animation);
    ASSERT_NE(animation.rectBinding, nullptr);
    IAnimationBinding& binding = *animation.rectBinding;
    UI::RectTransform* rect = MakeRect("Rect");
    rect->SetAnchoredPosition(Vector2f(4.0f, 5.0f));

    AnimationBindingDescription description;
    // The right path is still refused for an object reference curve; the next line refuses another
    // component of the position.
    EXPECT_FALSE(binding.ParsePath(core::string("m_LocalPosition.z"), kAnimationCurveObjectReference, description));
    EXPECT_FALSE(binding.ParsePath(core::string("m_LocalPosition.x"), 0, description));
    ASSERT_TRUE(binding.ParsePath(core::string("m_LocalPosition.z"), 0, description));
    EXPECT_EQ(description.attribute, CRC32Table::OfText("m_LocalPosition.z"));
    uint32_t bound = 0;
    EXPECT_EQ(binding.Bind(description, bound), FloatValueType());
    BoundAnimationCurve curve;
    curve.attribute = bound;
    curve.target = rect;
    binding.WriteFloat(curve, 3.5f);
    // x and y keep the anchored position set above; only z takes the animated value.
    EXPECT_EQ(rect->ReadLocalPosition(), Vector3f(4.0f, 5.0f, 3.5f));
    EXPECT_EQ(binding.ReadFloat(curve), 3.5f);
    EXPECT_EQ(binding.ReadObjectReference(curve), 0);

    EXPECT_EQ(binding.PropertyPathToAttribute(core::string("m_LocalPosition.z")), core::string("m_LocalPosition.z"));
    // Paths are compared whole: a trailing space is enough to get the empty result.
    for (const char* other : {"m_LocalPosition.y", "", "m_LocalPosition.z "})
        EXPECT_EQ(binding.PropertyPathToAttribute(core::string(other)), core::string()) << other;
    // Must come before animation goes out of scope, since the binding code keeps a pointer to it.
    // The change unregisters and deletes the binding, so the reference above is dead from here on.
    SetAnimationInterface(nullptr);
    EXPECT_EQ(animation.rectBinding, nullptr);
}
}  // namespace

namespace
{
struct PlacementValues
{
    Vector2f anchorMin, anchorMax, sizeDelta, position;
};

PlacementValues ValuesOf(const UI::RectTransform& rect)
{
    return {rect.GetAnchorMin(), rect.GetAnchorMax(), rect.GetSizeDelta(), rect.GetAnchoredPosition()};
}

// The text names the placement case in a failure, as the same checks run for each of them.
void ExpectSameValues(const PlacementValues& a, const PlacementValues& b, const char* what)
{
    EXPECT_EQ(a.anchorMin, b.anchorMin) << what;
    EXPECT_EQ(a.anchorMax, b.anchorMax) << what;
    EXPECT_EQ(a.sizeDelta, b.sizeDelta) << what;
    EXPECT_EQ(a.position, b.position) << what;
}

// The four setters in turn, as a layout placed a rectangle before it placed it whole.
void SetOneByOne(UI::RectTransform& rect, const PlacementValues& v)
{
    rect.SetAnchorMin(v.anchorMin);
    rect.SetAnchorMax(v.anchorMax);
    rect.SetSizeDelta(v.sizeDelta);
    rect.SetAnchoredPosition(v.position);
}
}  // namespace

// The values with one axis's components taken from the target, the other's as they stand.
PlacementValues OnAxis(const PlacementValues& now, const PlacementValues& target, int axis)
{
    // The untouched axis carries the stored components, so a setter that compares whole vectors
    // decides by the chosen axis alone.
    PlacementValues v = now;
    v.anchorMin[axis] = target.anchorMin[axis];
    v.anchorMax[axis] = target.anchorMax[axis];
    v.sizeDelta[axis] = target.sizeDelta[axis];
    v.position[axis] = target.position[axis];
    return v;
}

// Placing a rectangle whole leaves what placing it one axis after the other through the four setters leaves (a
// component within ten units in the last place of the stored one kept), with the same rectangle and position, and
// tells its listeners once, or not at all when nothing changed.
TEST_F(RectTransformTest, APlacementWrittenWholeLeavesWhatTheFourSettersLeaveWithOneChange)
{
    // All values are nonzero, so steps in the last place can be taken from them; this is also the
    // state both rects return to before each case.
    const PlacementValues start{Vector2f(0.5f, 0.5f), Vector2f(0.5f, 0.5f), Vector2f(10.0f, 20.0f), Vector2f(3.0f, -4.0f)};
    struct Case
    {
        const char* name;
        PlacementValues target;
        int heard; // messages heard with the placement written whole
    };
    // The last width that is kept and the first that is stored, at steps of about 0.00000095
    // around 10.
    const float near = NextUlps(10.0f, 10), far = NextUlps(10.0f, 11);
    // The third case separates comparing per component from comparing whole vectors: a whole
    // vector would store the nearby width along with the new height, while one axis at a time
    // keeps 10 and stores only 30. The last case does the same for several values at once, keeping
    // the vertical ones.
    const Case cases[] = {
        {"unchanged", start, 0},
        {"width within ten ulps", {start.anchorMin, start.anchorMax, Vector2f(near, 20.0f), start.position}, 0},
        {"width within ten ulps, height changed", {start.anchorMin, start.anchorMax, Vector2f(near, 30.0f), start.position}, 1},
        {"width just past ten ulps", {start.anchorMin, start.anchorMax, Vector2f(far, 20.0f), start.position}, 1},
        {"both axes to the edges", {Vector2f(0.0f, 1.0f), Vector2f(0.0f, 1.0f), Vector2f(40.0f, 8.0f), Vector2f(12.0f, -9.0f)}, 1},
        {"vertical values within ulps while the horizontal ones move",
         {Vector2f(0.0f, NextUlps(0.5f, 3)), Vector2f(0.0f, 0.5f), Vector2f(40.0f, NextUlps(20.0f, -9)), Vector2f(12.0f, NextUlps(-4.0f, 2))}, 1},
    };
    UI::RectTransform* parent = MakeRect("Parent");
    parent->SetSizeDelta(Vector2f(200.0f, 100.0f));
    UI::RectTransform* turns = MakeRect("Turns", parent);
    UI::RectTransform* whole = MakeRect("Whole", parent);
    for (const Case& c : cases)
    {
        // Both rects go back to the start values, since the case before may have moved them.
        for (UI::RectTransform* rect : {turns, whole})
            SetOneByOne(*rect, start);
        SetOneByOne(*turns, OnAxis(ValuesOf(*turns), c.target, 0));
        // The values are read again here, so the vertical pass builds on what the horizontal pass
        // really stored.
        SetOneByOne(*turns, OnAxis(ValuesOf(*turns), c.target, 1));
        // Drops the messages of the reset and of the other rect, so the count is for the single
        // placement alone.
        s_Heard.clear();
        // The result says whether anything was stored, and has to agree with whether a message was
        // heard.
        EXPECT_EQ(whole->SetPlacement(c.target.anchorMin, c.target.anchorMax, c.target.sizeDelta, c.target.position), c.heard != 0) << c.name;
        // One message even when all four values change, since the refresh follows the last of the
        // writes.
        EXPECT_EQ(int(s_Heard.size()), c.heard) << c.name;
        ExpectSameValues(ValuesOf(*whole), ValuesOf(*turns), c.name);
        // An exact compare is fair here: both rects hold the same stored values under the same
        // parent.
        EXPECT_TRUE(whole->ComputedRect() == turns->ComputedRect()) << c.name;
        EXPECT_EQ(whole->ReadLocalPosition(), turns->ReadLocalPosition()) << c.name;
    }
}
