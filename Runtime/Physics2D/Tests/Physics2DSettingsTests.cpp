/*
 * Tests the 2D physics settings: their defaults, the clamping of bad values, the layer matrix,
 * loading from current, older and damaged streams, and what they push into the shared Box2D tuning
 * and the world. Settings objects are made by NewSettings and owned by the fixture until TearDown.
 * Most tests write through GetValuesForWriting, which changes the stored values only; ApplyTuning,
 * CheckConsistency or PostLoad then makes them take effect or repairs them.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <random>
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
class Physics2DSettingsTest : public Physics2DTest
{
protected:
    // Deletes the settings objects first, while the manager and world still exist; the base
    // TearDown then stops the physics module.
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObjectNow(object);
        m_Objects.clear();
        Physics2DTest::TearDown();
    }
    // Returns a registered object holding the defaults. RestoreDefaults also resets the tuning
    // that all settings objects share, so a second call undoes tuning applied from the first
    // object.
    Physics2DSettings* NewSettings()
    {
        Physics2DSettings* settings = static_cast<Physics2DSettings*>(
            Object::Produce(Physics2DSettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        settings->RestoreDefaults();
        m_Objects.push_back(settings);
        return settings;
    }
    static dynamic_array<uint8_t> Write(Physics2DSettings& settings)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter writer(bytes);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and would not compile
        // in a function that returns one.
        EXPECT_GE(WriteObjectToCache(settings, writer, 0), 0);
        return bytes;
    }
    // Searches only the root's direct children and gives a null reference when no name matches.
    static TypeTreeNodeRef FindField(const TypeTree& tree, const char* name)
    {
        for (TypeTreeNodeRef child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
            if (std::strcmp(child.FieldName(), name) == 0)
                return child;
        return TypeTreeNodeRef();
    }
    // Owned objects, in creation order; an object deleted early must also leave this list, or
    // TearDown deletes it again.
    std::vector<Object*> m_Objects;
};

TEST_F(Physics2DSettingsTest, DefaultsAndTheirTuningValues)
{
    Physics2DSettings* settings = NewSettings();
    const Physics2DSettingsValues& v = settings->GetValues();
    EXPECT_EQ(Vector2f(0.0f, -9.81f), v.gravity);
    EXPECT_EQ(8, v.velocityIterations);
    EXPECT_EQ(3, v.positionIterations);
    // Each of the 32 rows has all its bits set, so every pair of layers collides and none is
    // ignored.
    for (int a = 0; a < 32; ++a)
        EXPECT_EQ(0xFFFFFFFFu, v.layerCollisionMatrix[a]);
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(3, 3));
    EXPECT_TRUE(v.autoSimulation && v.queriesHitTriggers && v.queriesStartInColliders && v.callbacksOnDisable);
    EXPECT_FALSE(v.changeStopsCallbacks);

    settings->GetValuesForWriting().maxAngularCorrection = 90.0f;
    settings->GetValuesForWriting().maxTranslationSpeed = 3.0f;
    settings->GetValuesForWriting().defaultContactOffset = 0.05f;
    settings->ApplyTuning();
    EXPECT_FLOAT_EQ(0.05f, GetBox2DTuning().polygonRadius);
    // The setting is in degrees and the tuning in radians: 90 becomes about 1.571. The speed is
    // stored squared, so 3 becomes 9.
    EXPECT_FLOAT_EQ(90.0f * 0.017453292f, GetBox2DTuning().maxAngularCorrection);
    EXPECT_FLOAT_EQ(9.0f, GetBox2DTuning().maxTranslationSquared);
    settings->RestoreDefaults();
    // No ApplyTuning call is needed here: restoring the defaults reaches the tuning by itself.
    EXPECT_FLOAT_EQ(0.01f, GetBox2DTuning().polygonRadius);
}

TEST_F(Physics2DSettingsTest, ConsistencyClampsEveryRange)
{
    struct Case
    {
        int32_t iterations;
        float contactOffset;
        float timeToSleep;
        int32_t expectedIterations;
        float expectedOffset;
        float expectedSleep;
    };
    // Iterations have a minimum of 1, the contact offset runs from 0.0001 to 1 and the sleep time
    // from 0.0001 to 1000000. NaN becomes the lower limit, and the last row passes unchanged.
    const Case cases[] = {
        {0, 5.0f, 0.0f, 1, 1.0f, 0.0001f},
        {-5, 0.0f, 2e6f, 1, 0.0001f, 1000000.0f},
        {12, NAN, NAN, 12, 0.0001f, 0.0001f},
        {3, 0.5f, 0.25f, 3, 0.5f, 0.25f},
    };
    for (const Case& c : cases)
    {
        Physics2DSettings* settings = NewSettings();
        Physics2DSettingsValues& v = settings->GetValuesForWriting();
        v.velocityIterations = v.positionIterations = c.iterations;
        v.defaultContactOffset = c.contactOffset;
        v.timeToSleep = c.timeToSleep;
        settings->CheckConsistency();
        EXPECT_EQ(c.expectedIterations, v.velocityIterations) << c.iterations;
        EXPECT_EQ(c.expectedIterations, v.positionIterations) << c.iterations;
        EXPECT_FLOAT_EQ(c.expectedOffset, v.defaultContactOffset) << c.contactOffset;
        EXPECT_FLOAT_EQ(c.expectedSleep, v.timeToSleep) << c.timeToSleep;
    }
}

TEST_F(Physics2DSettingsTest, OutOfRangeLayersLogAndAnswerFalse)
{
    Physics2DSettings* settings = NewSettings();
    // Clears bit 9 in row 4 but leaves bit 4 in row 9. The lookup takes the row from its first
    // argument and the bit from its second, so the two orders give different answers.
    settings->GetValuesForWriting().layerCollisionMatrix[4] &= ~(1u << 9);
    EXPECT_TRUE(settings->GetIgnoreLayerCollision(4, 9));
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(9, 4));
    LogRecorder log;
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(32, 0));
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(0, -1));
    // One message for each bad call: 32 is just past the last layer and -1 just before the first.
    EXPECT_EQ(2, log.Count("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31"));
}

TEST_F(Physics2DSettingsTest, StoredFormRoundTripsAtVersion3)
{
    Physics2DSettings* settings = NewSettings();
    Physics2DSettingsValues& v = settings->GetValuesForWriting();
    // Each value differs from its default, so a field the read misses shows up as the default.
    v.gravity = Vector2f(1.5f, -2.0f);
    v.velocityIterations = 11;
    v.queriesHitTriggers = false;
    v.changeStopsCallbacks = true;
    v.layerCollisionMatrix[31] = 0x12345678u;
    dynamic_array<uint8_t> bytes = Write(*settings);
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*settings), tree, 0);
    EXPECT_EQ(3, tree.Root().Node().m_Version);
    EXPECT_STREQ("Vector2f", FindField(tree, "m_Gravity").TypeName());
    EXPECT_STREQ("vector", FindField(tree, "m_LayerCollisionMatrix").TypeName());

    // The plain read relies on the bytes matching the current layout; the read by name finds its
    // fields through the tree. Both must give the same values.
    for (bool byName : {false, true})
    {
        Physics2DSettings* read = NewSettings();
        MemoryCacheReader reader(bytes);
        if (byName)
            ASSERT_TRUE(ReadObjectByName(*read, tree.Root(), reader, 0, bytes.size(), 0, kMemBaseObject));
        else
            ASSERT_TRUE(ReadObjectFromCache(*read, reader, 0, bytes.size(), 0, kMemBaseObject));
        EXPECT_EQ(Vector2f(1.5f, -2.0f), read->GetValues().gravity);
        EXPECT_EQ(11, read->GetValues().velocityIterations);
        EXPECT_FALSE(read->GetValues().queriesHitTriggers);
        EXPECT_TRUE(read->GetValues().changeStopsCallbacks);
        EXPECT_EQ(0x12345678u, read->GetValues().layerCollisionMatrix[31]);
    }
}

TEST_F(Physics2DSettingsTest, OlderFieldNamesLoadIntoTheCurrentFields)
{
    // The read with the old names runs between this call and CleanupClass at the end of the test.
    Physics2DSettings::InitializeClass();
    Physics2DSettings* settings = NewSettings();
    settings->GetValuesForWriting().queriesHitTriggers = false;
    settings->GetValuesForWriting().queriesStartInColliders = false;
    settings->GetValuesForWriting().changeStopsCallbacks = true;
    settings->GetValuesForWriting().defaultContactOffset = 0.25f;
    dynamic_array<uint8_t> bytes = Write(*settings);
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*settings), tree, 0);
    const char* renames[][2] = {{"m_QueriesHitTriggers", "m_RaycastsHitTriggers"},
                                {"m_QueriesStartInColliders", "m_RaycastsStartInColliders"},
                                {"m_ChangeStopsCallbacks", "m_DeleteStopsCallbacks"},
                                {"m_DefaultContactOffset", "m_MinPenetrationForPenalty"}};
    // The bytes stay as written and only the tree's names change, so the values can arrive only if
    // the old names are recognised.
    for (auto& rename : renames)
        tree.SetFieldName(FindField(tree, rename[0]), rename[1]);
    Physics2DSettings* read = NewSettings();
    MemoryCacheReader reader(bytes);
    ASSERT_TRUE(ReadObjectByName(*read, tree.Root(), reader, 0, bytes.size(), 0, kMemBaseObject));
    EXPECT_FALSE(read->GetValues().queriesHitTriggers);
    EXPECT_FALSE(read->GetValues().queriesStartInColliders);
    EXPECT_TRUE(read->GetValues().changeStopsCallbacks);
    EXPECT_FLOAT_EQ(0.25f, read->GetValues().defaultContactOffset);
    Physics2DSettings::CleanupClass();
}

TEST_F(Physics2DSettingsTest, AShortMatrixIsPaddedAndALongOneCut)
{
    for (size_t rows : {size_t(0), size_t(5), size_t(40)})
    {
        // A stream of the settings with a matrix of `rows` rows of 0x0F.
        Physics2DSettings* settings = NewSettings();
        dynamic_array<uint8_t> bytes = Write(*settings);
        // The matrix is the last field: a 4-byte count and 32 rows of 4 bytes, 132 bytes from the
        // end. A field stored after it would make this offset wrong.
        const size_t matrixAt = bytes.size() - 4 - 32 * 4;
        bytes.resize_uninitialized(matrixAt);
        // Writes a word low byte first, so 0x0F becomes 0F 00 00 00.
        const auto append = [&bytes](uint32_t word) {
            for (int b = 0; b < 4; ++b)
                bytes.push_back(uint8_t(word >> (8 * b)));
        };
        append(uint32_t(rows));
        for (size_t r = 0; r < rows; ++r)
            append(0x0Fu);
        Physics2DSettings* read = NewSettings();
        MemoryCacheReader reader(bytes);
        ASSERT_TRUE(ReadObjectFromCache(*read, reader, 0, bytes.size(), 0, kMemBaseObject)) << rows;
        // With 5 rows, rows 0 to 4 hold 0x0F and rows 5 to 31 the default of all bits set. With
        // 40, the last eight are dropped.
        for (size_t r = 0; r < 32; ++r)
            EXPECT_EQ(r < rows ? 0x0Fu : 0xFFFFFFFFu, read->GetValues().layerCollisionMatrix[r]) << rows << " " << r;
    }
}

TEST_F(Physics2DSettingsTest, LoadingGravityWakesDynamicBodiesOnlyWhenNotZero)
{
    b2World* world = Manager().GetWorld();
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.awake = false;
    b2Body* falling = world->CreateBody(&def);
    // The second body differs from the first only in its gravity scale, so that alone decides
    // which one wakes.
    def.gravityScale = 0.0f;
    b2Body* floating = world->CreateBody(&def);
    Physics2DSettings* settings = NewSettings();
    settings->GetValuesForWriting().gravity = Vector2f(0.0f, 0.0f);
    // PostLoad hands the gravity to the world. Zero gravity would move nothing, so the sleeping
    // body is left asleep.
    settings->PostLoad(0);
    EXPECT_FALSE(falling->IsAwake());
    settings->GetValuesForWriting().gravity = Vector2f(0.0f, -3.0f);
    settings->PostLoad(0);
    EXPECT_TRUE(falling->IsAwake());
    EXPECT_FALSE(floating->IsAwake());
    EXPECT_FLOAT_EQ(-3.0f, world->GetGravity().y);
    // These bodies were made directly in the world and belong to no game object, so the test
    // destroys them itself.
    world->DestroyBody(falling);
    world->DestroyBody(floating);
}

// Cut and flipped streams: a failed read or clamped values, never a crash.
TEST_F(Physics2DSettingsTest, FuzzedStreamsNeverCrash)
{
    Physics2DSettings* settings = NewSettings();
    const dynamic_array<uint8_t> bytes = Write(*settings);
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*settings), tree, 0);
    std::mt19937 random(63);
    for (int round = 0; round < 400; ++round)
    {
        dynamic_array<uint8_t> mutated = bytes;
        MutateStream(mutated, random, round);
        Physics2DSettings* read = NewSettings();
        MemoryCacheReader reader(mutated);
        // MutateStream cuts on even rounds and flips bits on odd ones, so each group of four
        // rounds tries both kinds of damage with both readers. The result is ignored because a
        // failed read is allowed.
        if (round % 4 < 2)
            ReadObjectFromCache(*read, reader, 0, mutated.size(), 0, kMemBaseObject);
        else
            ReadObjectByName(*read, tree.Root(), reader, 0, mutated.size(), 0, kMemBaseObject);
        // Runs after failed reads as well, since those may have filled some of the fields.
        read->CheckConsistency();
        const Physics2DSettingsValues& v = read->GetValues();
        EXPECT_GE(v.velocityIterations, 1);
        EXPECT_TRUE(v.defaultContactOffset >= 0.0001f && v.defaultContactOffset <= 1.0f);
        EXPECT_TRUE(std::isfinite(v.gravity.x) && std::isfinite(v.gravity.y));
        DeleteObjectNow(read);
        // The object just deleted is the last one NewSettings added, so removing the last entry
        // keeps TearDown from deleting it twice.
        m_Objects.pop_back();
    }
}
}  // namespace
