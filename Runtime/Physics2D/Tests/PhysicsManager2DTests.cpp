/*
 * Checks how the 2D physics manager turns Box2D contacts into collision and trigger messages, and
 * how a pair of colliders leaves its table. Colliders bring only static fixtures of their own, so
 * the test class adds a moving body whose fixture points at a collider; stepping the world then
 * opens a contact and a report sends the messages. Sent messages land in the shared list behind
 * Received(), which the tests read back in order. Tests that need settings publish an object in
 * the manager slot, and it has to leave the slot before it is deleted.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

namespace
{
class PhysicsManager2DTest : public Physics2DTest
{
protected:
    void SetUp() override
    {
        Physics2DTest::SetUp();
        // Both calls return references to state that outlives a single test, so leftovers from the
        // test before would be counted in this one.
        Received().clear();
        SimulateFromMessage() = false;
    }
    void TearDown() override
    {
        // The body belongs to the manager's world, so it goes while the base class still has that
        // world up.
        if (m_Body != nullptr)
            Manager().GetWorld()->DestroyBody(m_Body);
        m_Body = nullptr;
        if (m_Settings != nullptr)
        {
            // The slot is emptied before the object is deleted, or the manager table would be left
            // with a dangling pointer.
            SetGameManagerInSlot(kPhysics2DSettingsSlot, nullptr);
            DeleteObjectNow(m_Settings);
            m_Settings = nullptr;
        }
        Physics2DTest::TearDown();
    }
    // A dynamic body carrying a fixture for the collider (tests only: the engine has no 2D bodies).
    b2Fixture* AttachDynamicFixture(Collider2D* collider, const b2Vec2& at, bool sensor = false)
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = at;
        // Without gravity the body stays where the test put it, apart from being pushed out of an
        // overlap.
        def.gravityScale = 0.0f;
        // One body is remembered at a time. A second call would overwrite the pointer, and
        // TearDown would then destroy just the later body.
        m_Body = Manager().GetWorld()->CreateBody(&def);
        b2PolygonShape shape;
        // SetAsBox takes half extents, so this is a 0.5 x 0.5 box. Placed at x = 0.9 it spans 0.65
        // to 1.15 and overlaps a 2 x 2 box at the origin, whose right edge is at x = 1.
        shape.SetAsBox(0.25f, 0.25f);
        b2FixtureDef fixture;
        // Box2D clones the shape in CreateFixture, so a local one is enough.
        fixture.shape = &shape;
        fixture.density = 1.0f;
        fixture.isSensor = sensor;
        // The fixture carries its collider as user data; this is the link from a Box2D contact
        // back to the collider that gets the message.
        fixture.userData.pointer = reinterpret_cast<uintptr_t>(collider);
        return m_Body->CreateFixture(&fixture);
    }
    // Creates a settings object with default values and publishes it for the manager. The test
    // class keeps the pointer for TearDown, so call this once per test.
    Physics2DSettings* LoadSettings()
    {
        m_Settings = static_cast<Physics2DSettings*>(
            Object::Produce(Physics2DSettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        m_Settings->RestoreDefaults();
        SetGameManagerInSlot(kPhysics2DSettingsSlot, m_Settings);
        return m_Settings;
    }

    b2Body* m_Body = nullptr;
    Physics2DSettings* m_Settings = nullptr;
};

TEST_F(PhysicsManager2DTest, TheWorldHasASleepingStaticGroundBody)
{
    const b2Body* ground = Manager().GetGroundBody();
    ASSERT_NE(nullptr, ground);
    EXPECT_EQ(b2_staticBody, ground->GetType());
    EXPECT_FALSE(ground->IsAwake());
    // The count of one is the ground body itself: a fresh world holds nothing else.
    EXPECT_EQ(1, Manager().GetWorld()->GetBodyCount());
    EXPECT_EQ(&Manager(), GetPhysics2DInterface());
}

TEST_F(PhysicsManager2DTest, NegativeStepsAreRefusedAndZeroRuns)
{
    LogRecorder log;
    EXPECT_FALSE(Manager().Simulate(-0.01f));
    EXPECT_EQ(1, log.Count("Physics2D.Simulate(...) was called with a negative time.  This is not supported therefore the simulation was not run."));
    EXPECT_TRUE(Manager().Simulate(0.0f));
    EXPECT_FALSE(Manager().IsInSimulation());
}

// Steps the Box2D world directly instead of calling Simulate, so no report runs in between and the
// pair can both begin and end unreported.
TEST_F(PhysicsManager2DTest, BeginAndEndBeforeAReportGiveEnterThenExitLowFirst)
{
    BoxCollider2D* still = NewBox(Vector3f(0, 0, 0), Vector2f(2, 2));
    BoxCollider2D* mover = NewBox(Vector3f(20, 0, 0));
    b2Fixture* moving = AttachDynamicFixture(mover, b2Vec2(0.9f, 0.0f));
    // Messages go to the collider with the lower instance ID first, so the expected order is
    // worked out from the IDs and not from the order of creation.
    const bool stillIsLow = still->GetInstanceID() < mover->GetInstanceID();
    Collider2D* low = stillIsLow ? still : mover;
    Collider2D* high = stillIsLow ? mover : still;
    Manager().GetWorld()->Step(0.01f, 8, 3);
    Manager().GetWorld()->Step(0.01f, 8, 3);
    const Collision2DRecord* entry = Manager().FindCollision(low, high);
    ASSERT_NE(nullptr, entry);
    // Two steps have passed, yet the state is still Enter: only a report moves a pair on.
    EXPECT_EQ(kCollisionState2DEnter, entry->state);
    EXPECT_EQ(1, entry->touching);
    // The contact ends before the report: the pair is reported as Enter, then Exit.
    m_Body->DestroyFixture(moving);
    // Destroying the fixture ends the contact at once. The record stays in the table with both
    // events, so the pointer found earlier can still be read here.
    EXPECT_EQ(kCollisionState2DEnterExit, entry->state);
    Manager().ReportCollisions(nullptr, true);
    ASSERT_EQ(4u, Received().size());
    // Both Enters come before both Exits, and within each kind the low collider is served first.
    const char* expected[] = {"OnCollisionEnter2D", "OnCollisionEnter2D", "OnCollisionExit2D", "OnCollisionExit2D"};
    Collider2D* receivers[] = {low, high, low, high};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(expected[i], Received()[i].name) << i;
        EXPECT_EQ(receivers[i], Received()[i].receiver) << i;
    }
    // An Enter brings contact data with it, while the Exit has none because the contact no longer
    // exists.
    EXPECT_GE(Received()[0].contactRecords, 1u);
    EXPECT_EQ(0u, Received()[2].contactRecords);
    // The normal points towards the receiver: the still box is left of the moving one.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(Received()[i].receiver == still, Received()[i].normalTowardsReceiver.x < 0.0f) << i;
    // Once its Exit is out, the pair leaves the table.
    EXPECT_EQ(0u, Manager().GetCollisionCount());
}

TEST_F(PhysicsManager2DTest, AReportedPairStaysWithoutStayMessages)
{
    BoxCollider2D* low = NewBox(Vector3f(0, 0, 0), Vector2f(2, 2));
    BoxCollider2D* high = NewBox(Vector3f(20, 0, 0));
    AttachDynamicFixture(high, b2Vec2(0.9f, 0.0f));
    for (int step = 0; step < 4; ++step)
        EXPECT_TRUE(Manager().Simulate(0.01f));
    // Four steps give two messages, one Enter for each collider. The later steps show only in the
    // state, which has become Stay.
    ASSERT_EQ(2u, Received().size());
    EXPECT_EQ("OnCollisionEnter2D", Received()[0].name);
    EXPECT_EQ(kCollisionState2DStay, Manager().FindCollision(low, high)->state);
}

TEST_F(PhysicsManager2DTest, SimulateFromAMessageIsRefused)
{
    NewBox(Vector3f(0, 0, 0), Vector2f(2, 2));
    BoxCollider2D* high = NewBox(Vector3f(20, 0, 0));
    AttachDynamicFixture(high, b2Vec2(0.9f, 0.0f));
    // With this set, the receiving side calls Simulate from inside a message, which the manager
    // has to refuse.
    SimulateFromMessage() = true;
    LogRecorder log;
    Manager().Simulate(0.01f);
    Manager().Simulate(0.01f);
    ASSERT_FALSE(Received().empty());
    // Each delivered message makes one refused call, so the log lines must equal the messages in
    // number.
    EXPECT_EQ(int(Received().size()), log.Count("Physics2D.Simulate(...) was called from a physics callback.  This is not supported as it can cause many side effects therefore the simulation was not run."));
}

TEST_F(PhysicsManager2DTest, TriggersPassTheOtherCollider)
{
    BoxCollider2D* a = NewBox(Vector3f(0, 0, 0), Vector2f(2, 2));
    BoxCollider2D* b = NewBox(Vector3f(20, 0, 0));
    // A sensor fixture makes Box2D report the overlap without a collision response, so the pair
    // gives trigger messages in place of collision ones.
    AttachDynamicFixture(b, b2Vec2(0.5f, 0.0f), true);
    Collider2D* low = a->GetInstanceID() < b->GetInstanceID() ? a : b;
    Collider2D* high = low == a ? b : a;
    Manager().Simulate(0.01f);
    Manager().Simulate(0.01f);
    ASSERT_EQ(2u, Received().size());
    EXPECT_EQ("OnTriggerEnter2D", Received()[0].name);
    EXPECT_EQ(low, Received()[0].receiver);
    // Each side is handed its partner: low receives high, and high receives low.
    EXPECT_EQ(high, Received()[0].other);
    EXPECT_EQ(high, Received()[1].receiver);
    EXPECT_EQ(low, Received()[1].other);
}

TEST_F(PhysicsManager2DTest, LayerBlockedAndIgnoredPairsNeverBegin)
{
    Physics2DSettings* settings = LoadSettings();
    // Clears bit 4 in row 3, so layers 3 and 4, which the two boxes are on, no longer collide.
    settings->GetValuesForWriting().layerCollisionMatrix[3] &= ~(1u << 4);
    BoxCollider2D* low = NewBox(Vector3f(0, 0, 0), Vector2f(2, 2), 3);
    BoxCollider2D* high = NewBox(Vector3f(20, 0, 0), Vector2f(1, 1), 4);
    AttachDynamicFixture(high, b2Vec2(0.9f, 0.0f));
    Manager().Simulate(0.01f);
    Manager().Simulate(0.01f);
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(nullptr, Manager().FindCollision(low, high));

    // The row is opened again, so that from here on only the ignored pair can hold the contact
    // back.
    settings->GetValuesForWriting().layerCollisionMatrix[3] = 0xFFFFFFFFu;
    // Ignored as (high, low) but asked for as (low, high): the order of the two does not matter.
    Manager().IgnorePair(high, low);
    EXPECT_TRUE(Manager().IsPairIgnored(low, high));
    EXPECT_FALSE(Manager().IsPairIgnored(low, low));
    low->GetGameObject()->SetLayer(3);
    Manager().Simulate(0.01f);
    EXPECT_TRUE(Received().empty());
    // Deactivating a collider drops its ignored pairs.
    high->GetGameObject()->SetActive(false);
    EXPECT_FALSE(Manager().IsPairIgnored(low, high));
}

TEST_F(PhysicsManager2DTest, DeactivationReportsTheCollidersPairs)
{
    BoxCollider2D* low = NewBox(Vector3f(0, 0, 0), Vector2f(2, 2));
    BoxCollider2D* high = NewBox(Vector3f(20, 0, 0));
    AttachDynamicFixture(high, b2Vec2(0.9f, 0.0f));
    Manager().Simulate(0.01f);
    Manager().Simulate(0.01f);
    ASSERT_EQ(2u, Received().size());
    // Drops the two Enter messages, so the count below covers the Exits alone.
    Received().clear();
    // The low box goes away: its contact ends and the Exit is sent at once.
    low->GetGameObject()->SetActive(false);
    EXPECT_TRUE(low->GetFixtures().empty());
    ASSERT_EQ(2u, Received().size());
    EXPECT_EQ("OnCollisionExit2D", Received()[0].name);
    EXPECT_EQ(nullptr, Manager().FindCollision(low, high));
}

TEST_F(PhysicsManager2DTest, AnEmptyWorldIsReplacedAfterAnUnload)
{
    Physics2DSettings* settings = LoadSettings();
    settings->GetValuesForWriting().gravity = Vector2f(0.0f, -4.0f);
    b2World* before = Manager().GetWorld();
    BoxCollider2D* box = NewBox();
    Manager().RecreateWorldIfEmpty();
    // The box still exists, so the world counts as in use and must stay the same object.
    EXPECT_EQ(before, Manager().GetWorld());
    Destroy(box->GetGameObject());
    Manager().RecreateWorldIfEmpty();
    ASSERT_NE(nullptr, Manager().GetWorld());
    // The new world takes its gravity from the settings. The world pointers are not compared, as a
    // new allocation may reuse the old address.
    EXPECT_FLOAT_EQ(-4.0f, Manager().GetWorld()->GetGravity().y);
    EXPECT_EQ(1, Manager().GetWorld()->GetBodyCount());
}
}  // namespace

namespace
{
// How a collider's pairs end when it leaves: reported with messages on deactivation, without them when its game
// object is destroyed, and silently erased without the setting.
TEST_F(PhysicsManager2DTest, CallbacksOnDisableRouteTheEndOfAPair)
{
    struct Case
    {
        bool callbacksOnDisable;
        bool destroy;
        size_t messages;
    };
    // Only deactivation with the setting on sends messages, two of them, one Exit for each
    // collider. The other three combinations end the pair without any.
    for (const Case c : {Case{true, false, 2}, Case{true, true, 0}, Case{false, false, 0}, Case{false, true, 0}})
    {
        // The settings object is reused between rounds, since loading another would lose the
        // pointer to the first.
        Physics2DSettings* settings = m_Settings != nullptr ? m_Settings : LoadSettings();
        settings->GetValuesForWriting().callbacksOnDisable = c.callbacksOnDisable;
        BoxCollider2D* still = NewBox(Vector3f(0, 0, 0), Vector2f(2, 2));
        BoxCollider2D* mover = NewBox(Vector3f(20, 0, 0));
        b2Fixture* moving = AttachDynamicFixture(mover, b2Vec2(0.9f, 0.0f));
        Manager().Simulate(0.01f);
        Manager().Simulate(0.01f);
        ASSERT_NE(nullptr, Manager().FindCollision(still, mover));
        Received().clear();
        if (c.destroy)
            Destroy(still->GetGameObject());
        else
            still->GetGameObject()->SetActive(false);
        EXPECT_EQ(c.messages, Received().size()) << c.callbacksOnDisable << c.destroy;
        // The destroyed collider is gone: ask the table's size, not its pair.
        EXPECT_EQ(0u, Manager().GetCollisionCount()) << c.callbacksOnDisable << c.destroy;
        // Each round removes its own body, because the next attach overwrites m_Body. The null
        // afterwards keeps TearDown from destroying it twice.
        m_Body->DestroyFixture(moving);
        Manager().GetWorld()->DestroyBody(m_Body);
        m_Body = nullptr;
    }
}
}  // namespace
