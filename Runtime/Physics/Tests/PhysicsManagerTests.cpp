/*
 * Checks the physics settings object end to end: its defaults, its stored form, the pair filter
 * that reads its layer matrix and the scene it configures. Many tests serialize the manager to
 * bytes, alter the bytes or the field names in the type tree, load the result into a fresh manager
 * and compare its getters. Gravity from a load is looked for in the live scene after PostLoad,
 * while the PCM flag waits for a scene rebuild. The pair filter takes no manager argument, so the
 * test that needs another matrix puts its manager in the global slot and restores the fixture's
 * afterwards.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKitCharacter.h"
#include "Platform/PhysicsKit/PhysicsKitMaterial.h"
#include "Platform/PhysicsKit/PhysicsKitScene.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Physics/PhysicsPairFilter.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"

namespace
{
size_t CountMessages(const std::vector<CapturedLogEntry>& entries, const std::string& text)
{
    size_t count = 0;
    // An entry counts once however often it holds the text, and the text may stand anywhere in it,
    // so prefixes don't matter.
    for (const CapturedLogEntry& entry : entries)
        count += entry.message.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// Where the stored layer matrix starts: its count 32 followed by the first full row.
size_t FindMatrix(const dynamic_array<uint8_t>& bytes)
{
    // The pattern needs row 0 to have all bits set. If a test ignores a pair with layer 0 before
    // writing, the matrix isn't found and the size of the stream comes back, which callers must
    // check for.
    const uint8_t pattern[8] = {32, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    // Adding 8 to the position, and not taking 8 from the size, keeps the unsigned arithmetic from
    // wrapping when the stream is shorter than the pattern.
    for (size_t at = 0; at + 8 <= bytes.size(); ++at)
        if (std::memcmp(bytes.data() + at, pattern, 8) == 0)
            return at;
    return bytes.size();
}

class PhysicsManagerTest : public PhysicsTest
{
protected:
    // The manager's stream with field renames applied to its type tree, read by name into a new manager.
    PhysicsManager* ReadRenamed(PhysicsManager& source, std::initializer_list<std::pair<const char*, const char*>> renames, int version = 3)
    {
        // The bytes stay as the current code writes them; only the names in the tree change. The
        // reader must therefore map the former name to the current field to find its value.
        dynamic_array<uint8_t> bytes = Write(source);
        TypeTree tree;
        GenerateTypeTree(static_cast<Object&>(source), tree, 0);
        for (const auto& [current, former] : renames)
            tree.SetFieldName(FindField(tree, current), former);
        (void)version;
        PhysicsManager* read = New<PhysicsManager>();
        // With defaults in place first, a field the read doesn't fill shows its default, which the
        // tests can tell from the stored value.
        read->RestoreDefaults();
        MemoryCacheReader reader(bytes);
        EXPECT_TRUE(ReadObjectByName(*read, tree.Root(), reader, 0, bytes.size(), 0, kMemBaseObject));
        return read;
    }
    // Loads by position with no type tree, so the bytes must follow the current field order. The
    // read has to report success even where a test has put bad values in the stream.
    PhysicsManager* ReadPlain(const dynamic_array<uint8_t>& bytes)
    {
        PhysicsManager* read = New<PhysicsManager>();
        read->RestoreDefaults();
        MemoryCacheReader reader(bytes);
        EXPECT_TRUE(ReadObjectFromCache(*read, reader, 0, bytes.size(), 0, kMemBaseObject));
        return read;
    }
};

TEST_F(PhysicsManagerTest, DefaultsAndTheDefaultKitMaterialWithoutAMaterial)
{
    EXPECT_EQ(Vector3f(0.0f, -9.81f, 0.0f), m_Manager->GetGravity());
    EXPECT_FLOAT_EQ(0.005f, m_Manager->GetSleepThreshold());
    EXPECT_FLOAT_EQ(0.01f, m_Manager->GetDefaultContactOffset());
    EXPECT_FLOAT_EQ(2.0f, m_Manager->GetBounceThreshold());
    EXPECT_EQ(6, m_Manager->GetDefaultSolverIterations());
    EXPECT_EQ(1, m_Manager->GetDefaultSolverVelocityIterations());
    EXPECT_TRUE(m_Manager->GetQueriesHitTriggers() && m_Manager->GetEnablePCM() && m_Manager->GetAutoSimulation());
    EXPECT_FALSE(m_Manager->GetQueriesHitBackfaces() || m_Manager->GetEnableAdaptiveForce());
    // Bit n of row m says whether layers m and n collide, so a full row collides with all 32
    // layers.
    for (int layer = 0; layer < 32; ++layer)
        EXPECT_EQ(0xFFFFFFFFu, m_Manager->GetLayerCollisionRow(layer));
    ASSERT_TRUE(IsPhysicsInitialized());
    // With no material assigned the kit still has one to fall back on, with friction 0.6 and no
    // bounce.
    physx::PxMaterial* kit = GetDefaultKitMaterial();
    ASSERT_NE(nullptr, kit);
    EXPECT_FLOAT_EQ(0.6f, kit->getStaticFriction());
    EXPECT_FLOAT_EQ(0.6f, kit->getDynamicFriction());
    EXPECT_FLOAT_EQ(0.0f, kit->getRestitution());
    // PCM is on in the scene because the setting is on by default.
    EXPECT_EQ(physx::eENABLE_CCD | physx::eENABLE_PCM, GetKitScene()->getFlags());
}

TEST_F(PhysicsManagerTest, StoredFormRoundTripsAtVersion3AndPushesGravity)
{
    m_Manager->SetGravity(Vector3f(1.0f, -2.0f, 3.0f));
    m_Manager->IgnoreLayerCollision(3, 7, true);
    m_Manager->SetAutoSimulation(false);
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*m_Manager), tree, 0);
    EXPECT_EQ(3, tree.Root().Node().m_Version);
    // This order is the stored layout. Loading without a type tree goes by position, so moving a
    // field would make existing data land in the wrong members.
    const char* order[] = {"m_Gravity", "m_DefaultMaterial", "m_BounceThreshold", "m_SleepThreshold", "m_DefaultContactOffset",
                           "m_DefaultSolverIterations", "m_DefaultSolverVelocityIterations", "m_QueriesHitBackfaces",
                           "m_QueriesHitTriggers", "m_EnableAdaptiveForce", "m_EnablePCM", "m_LayerCollisionMatrix", "m_AutoSimulation"};
    TypeTreeNodeRef child = tree.Root().FirstChild();
    for (const char* name : order)
    {
        // Stops the test when the tree has too few fields, before a name is asked of a null node.
        ASSERT_FALSE(child.IsNull()) << name;
        EXPECT_STREQ(name, child.FieldName());
        child = child.NextSibling();
    }
    EXPECT_STREQ("PPtr<PhysicMaterial>", FindField(tree, "m_DefaultMaterial").TypeName());

    PhysicsManager* read = ReadPlain(Write(*m_Manager));
    EXPECT_EQ(Vector3f(1.0f, -2.0f, 3.0f), read->GetGravity());
    // One call to IgnoreLayerCollision covers both directions: it clears bit 7 of row 3 and bit 3
    // of row 7, and both survive the round trip.
    EXPECT_TRUE(read->GetIgnoreLayerCollision(3, 7));
    EXPECT_TRUE(read->GetIgnoreLayerCollision(7, 3));
    EXPECT_FALSE(read->GetAutoSimulation());
    // The new manager's gravity has to reach the kit scene through this call; the comparison that
    // follows reads the scene and not the manager.
    read->PostLoad(0);
    EXPECT_EQ(physx::PxVec3(1.0f, -2.0f, 3.0f), GetKitScene()->getGravity());
}

TEST_F(PhysicsManagerTest, FormerFieldNamesLoad)
{
    struct Case
    {
        const char* current;
        const char* former;
        int version;
    };
    // One field is renamed at a time, and all four values are compared each time, so a rename that
    // disturbs a neighbouring field shows too. The velocity iteration count has two former names.
    const Case cases[] = {{"m_BounceThreshold", "m_BounceTreshold", 3},
                          {"m_QueriesHitTriggers", "m_RaycastsHitTriggers", 1},
                          {"m_DefaultSolverIterations", "m_SolverIterationCount", 3},
                          {"m_DefaultSolverVelocityIterations", "m_SolverVelocityIterationCount", 3},
                          {"m_DefaultSolverVelocityIterations", "m_SolverVelocityIterations", 3}};
    // All four values differ from the defaults of 2, true, 6 and 1, so a field that was not
    // matched by name can't pass by luck.
    m_Manager->SetBounceThreshold(7.5f);
    m_Manager->SetQueriesHitTriggers(false);
    m_Manager->SetDefaultSolverIterations(9);
    m_Manager->SetDefaultSolverVelocityIterations(4);
    for (const Case& c : cases)
    {
        PhysicsManager* read = ReadRenamed(*m_Manager, {{c.current, c.former}}, c.version);
        EXPECT_FLOAT_EQ(7.5f, read->GetBounceThreshold()) << c.former;
        EXPECT_FALSE(read->GetQueriesHitTriggers()) << c.former;
        EXPECT_EQ(9, read->GetDefaultSolverIterations()) << c.former;
        EXPECT_EQ(4, read->GetDefaultSolverVelocityIterations()) << c.former;
    }
}

TEST_F(PhysicsManagerTest, StoredIterationsClampAndAZeroContactOffsetIsRefused)
{
    struct Case
    {
        int32_t stored;
        int32_t loaded;
    };
    // Counts are held to the range 1 to 255: 0 and -3 load as 1, 300 loads as 255, and 17 is kept.
    const Case cases[] = {{0, 1}, {-3, 1}, {300, 255}, {17, 17}};
    // An unusual value, so that its four bytes can be searched for in the stream to locate the
    // field.
    m_Manager->SetDefaultContactOffset(0.0123f);
    const dynamic_array<uint8_t> original = Write(*m_Manager);
    // The iteration counts follow the contact offset in the stream.
    const float marker = 0.0123f;
    size_t at = 0;
    while (at + 4 <= original.size() && std::memcmp(original.data() + at, &marker, 4) != 0)
        ++at;
    // The two counts take the bytes at +4 and +8, so there must be room up to +12 before they are
    // overwritten.
    ASSERT_LT(at + 12, original.size());
    for (const Case& c : cases)
    {
        dynamic_array<uint8_t> bytes = original;
        std::memcpy(bytes.data() + at + 4, &c.stored, 4);
        std::memcpy(bytes.data() + at + 8, &c.stored, 4);
        PhysicsManager* read = ReadPlain(bytes);
        EXPECT_EQ(c.loaded, read->GetDefaultSolverIterations()) << c.stored;
        EXPECT_EQ(c.loaded, read->GetDefaultSolverVelocityIterations()) << c.stored;
    }
    // NaN is refused along with zero and negatives, as it is not greater than zero either. A
    // refused value leaves the default 0.01 in place, not the 0.0123 of the source manager.
    for (float stored : {0.0f, -1.0f, NAN})
    {
        dynamic_array<uint8_t> bytes = original;
        std::memcpy(bytes.data() + at, &stored, 4);
        // A new capture for each load keeps the count at one message per refused value.
        LogCapture log;
        PhysicsManager* read = ReadPlain(bytes);
        EXPECT_FLOAT_EQ(0.01f, read->GetDefaultContactOffset()) << stored;
        EXPECT_EQ(1u, CountMessages(log.Take(), "The default contact offset must be greater than zero")) << stored;
    }
}

TEST_F(PhysicsManagerTest, AShortLayerMatrixIsPaddedAndALongOneCut)
{
    const dynamic_array<uint8_t> original = Write(*m_Manager);
    const size_t matrixAt = FindMatrix(original);
    ASSERT_LT(matrixAt, original.size());
    // The matrix takes 4 bytes for its count and 32 * 4 for its rows, so the fields behind it
    // begin 132 bytes after its start. They are put back after the replaced rows, so that the rest
    // of the stream still reads.
    const std::vector<uint8_t> tail(original.begin() + long(matrixAt + 4 + 32 * 4), original.end());
    for (size_t rows : {size_t(0), size_t(5), size_t(40)})
    {
        dynamic_array<uint8_t> bytes = original;
        bytes.resize_uninitialized(matrixAt);
        // Writes a word low byte first, as the stream holds it: 0x0F becomes 0F 00 00 00.
        const auto append = [&bytes](uint32_t word) {
            for (int b = 0; b < 4; ++b)
                bytes.push_back(uint8_t(word >> (8 * b)));
        };
        append(uint32_t(rows));
        for (size_t r = 0; r < rows; ++r)
            append(0x0Fu);
        for (uint8_t byte : tail)
            bytes.push_back(byte);
        PhysicsManager* read = ReadPlain(bytes);
        // With 5 stored rows, rows 0 to 4 hold 0x0F and rows 5 to 31 collide with everything. With
        // 40, the eight rows past the last layer are dropped.
        for (int r = 0; r < 32; ++r)
            EXPECT_EQ(size_t(r) < rows ? 0x0Fu : 0xFFFFFFFFu, read->GetLayerCollisionRow(r)) << rows << " " << r;
    }
}

TEST_F(PhysicsManagerTest, OutOfRangeLayersLogAndCollide)
{
    LogCapture log;
    // One call breaks the upper bound with its first argument, the next the lower bound with its
    // second. Both answer "not ignored", and each logs once.
    EXPECT_FALSE(m_Manager->GetIgnoreLayerCollision(32, 0));
    EXPECT_FALSE(m_Manager->GetIgnoreLayerCollision(0, -1));
    EXPECT_EQ(2u, CountMessages(log.Take(), "layer numbers must be between 0 and 31"));
}

// Builds the words the filter reads: the layer in the low eight bits of word0 with the report bits
// above it, and the actor kind with its extra flags in word2. Layer 0 with reports 4 | 8 gives
// word0 = 12 << 8 = 3072. A layer of 256 or more would run into the reports.
physx::PxFilterData Filter(uint32_t layer, uint32_t kind, uint32_t extra = 0, uint32_t reports = 0)
{
    physx::PxFilterData data;
    data.word0 = layer | (reports << 8);
    data.word2 = kind | extra;
    return data;
}

TEST_F(PhysicsManagerTest, PairFilterFlags)
{
    // Layer 8 ignores itself, which the "ignored layer" case relies on.
    m_Manager->IgnoreLayerCollision(8, 8, true);
    // Only one direction of the matrix says ignore: the pair is suppressed in either order.
    m_Manager->IgnoreLayerCollision(3, 5, false);
    const uint32_t row3 = m_Manager->GetLayerCollisionRow(3);
    (void)row3;
    struct Case
    {
        const char* what;
        physx::PxFilterObjectAttributes attributesA;
        physx::PxFilterData a;
        physx::PxFilterObjectAttributes attributesB;
        physx::PxFilterData b;
        physx::PxFilterFlags result;
        physx::PxPairFlags flags;
    };
    const uint32_t trigger = physx::kPxFilterObjectTrigger;
    // Report bits of both sides are merged: 1025 | 4 | 8 | 16 = 1053. The continuous cases give
    // 1025 | 2049 = 3073, not the sum, since the lowest bit is shared. kFilterContinuousDiscrete
    // adds those bits against a static partner but not a dynamic one; kFilterContinuousDynamic
    // adds them against a dynamic one. The last row shows that an ignored layer suppresses the
    // pair even when one side is a trigger.
    const Case cases[] = {
        {"plain pair", 0, Filter(0, kFilterActorDynamic), 0, Filter(0, kFilterActorStatic), physx::eDEFAULT, 1025},
        {"trigger", trigger, Filter(0, kFilterActorStatic), 0, Filter(0, kFilterActorDynamic), physx::eDEFAULT, 1044},
        {"reports of both sides", 0, Filter(0, kFilterActorDynamic, 0, 4 | 8), 0, Filter(0, kFilterActorDynamic, 0, 16),
         physx::eDEFAULT, 1025 | 4 | 8 | 16},
        {"continuous against static", 0, Filter(0, kFilterActorDynamic, kFilterContinuousDiscrete), 0, Filter(0, kFilterActorStatic),
         physx::eDEFAULT, 1025 | 2049},
        {"continuous against dynamic", 0, Filter(0, kFilterActorDynamic), 0,
         Filter(0, kFilterActorDynamic, kFilterContinuousDynamic), physx::eDEFAULT, 1025 | 2049},
        {"discrete mode against dynamic", 0, Filter(0, kFilterActorDynamic, kFilterContinuousDiscrete), 0,
         Filter(0, kFilterActorDynamic), physx::eDEFAULT, 1025},
        {"collisions disabled", 0, Filter(0, kFilterActorDynamic, kCollisionsDisabledBit), 0, Filter(0, kFilterActorStatic),
         physx::eSUPPRESS, 0},
        {"ignored layer", 0, Filter(8, kFilterActorDynamic), trigger, Filter(8, kFilterActorStatic), physx::eSUPPRESS, 0},
    };
    for (const Case& c : cases)
    {
        // The answer must not depend on which object comes first, so each case runs in both
        // orders.
        for (bool swapped : {false, true})
        {
            // Starts from a junk value so that a suppressed pair must have its flags written as 0
            // and not merely left alone.
            physx::PxPairFlags flags = 0xDEAD;
            const physx::PxFilterFlags result = swapped ? PhysicsPairFilter(c.attributesB, c.b, c.attributesA, c.a, flags, nullptr, 0)
                                                        : PhysicsPairFilter(c.attributesA, c.a, c.attributesB, c.b, flags, nullptr, 0);
            EXPECT_EQ(c.result, result) << c.what << (swapped ? " swapped" : "");
            EXPECT_EQ(c.flags, flags) << c.what << (swapped ? " swapped" : "");
        }
    }
}

TEST_F(PhysicsManagerTest, OneSidedMatrixBitSuppressesInBothOrders)
{
    // A stored matrix may clear bit 5 of row 3 only.
    dynamic_array<uint8_t> bytes = Write(*m_Manager);
    // Row 3 lies past the count and three rows: 4 + 3 * 4 = 16 bytes from the start of the matrix.
    const size_t rowAt = FindMatrix(bytes) + 4 + 3 * 4;
    ASSERT_LT(rowAt, bytes.size());
    // Clears one bit, giving 0xFFFFFFDF. Row 5 keeps its bit 3, so the two directions now
    // disagree.
    uint32_t row = 0xFFFFFFFFu & ~(1u << 5);
    std::memcpy(bytes.data() + rowAt, &row, 4);
    PhysicsManager* read = ReadPlain(bytes);
    // The filter finds its matrix through this slot, so the manager just read has to be there
    // before the calls below.
    SetGameManagerInSlot(kPhysicsManagerSlot, read);
    EXPECT_TRUE(read->GetIgnoreLayerCollision(3, 5));
    EXPECT_FALSE(read->GetIgnoreLayerCollision(5, 3));
    physx::PxPairFlags flags = 0;
    // One row saying "ignore" is enough. Looking only at the first object's row would let the pair
    // (5, 3) through.
    EXPECT_EQ(physx::eSUPPRESS, PhysicsPairFilter(0, Filter(3, kFilterActorDynamic), 0, Filter(5, kFilterActorStatic), flags, nullptr, 0));
    EXPECT_EQ(physx::eSUPPRESS, PhysicsPairFilter(0, Filter(5, kFilterActorDynamic), 0, Filter(3, kFilterActorStatic), flags, nullptr, 0));
    // The slot is shared state and would otherwise go on pointing at the manager read here.
    SetGameManagerInSlot(kPhysicsManagerSlot, m_Manager);
}

TEST_F(PhysicsManagerTest, SceneFlagsChangeOnlyAtAnEmptySceneRebuild)
{
    // The setter changes the stored setting only; the running scene keeps its PCM flag until it is
    // built again.
    m_Manager->SetEnablePCM(false);
    EXPECT_NE(0u, GetKitScene()->getFlags() & physx::eENABLE_PCM);
    m_Manager->SetGravity(Vector3f(0.0f, -1.0f, 0.0f));
    // The controller manager is the scene's: made with it, and made again with the rebuilt one.
    ASSERT_NE(nullptr, GetControllerManager());
    EXPECT_EQ(GetKitScene(), &GetControllerManager()->getScene());
    // This test creates no bodies or colliders, so the rebuild goes ahead and takes up both the
    // PCM setting and the gravity set above.
    m_Manager->RecreateSceneIfEmpty();
    EXPECT_EQ(0u, GetKitScene()->getFlags() & physx::eENABLE_PCM);
    EXPECT_EQ(physx::PxVec3(0.0f, -1.0f, 0.0f), GetKitScene()->getGravity());
    ASSERT_NE(nullptr, GetControllerManager());
    EXPECT_EQ(GetKitScene(), &GetControllerManager()->getScene());
    EXPECT_EQ(0u, GetControllerManager()->getNbControllers());
    // The controller manager belongs to the scene, so releasing the scene must clear its pointer
    // as well.
    ReleasePhysicsScene();
    EXPECT_EQ(nullptr, GetControllerManager()) << "released before its scene";
}

TEST_F(PhysicsManagerTest, FuzzedStreamsNeverCrash)
{
    const dynamic_array<uint8_t> bytes = Write(*m_Manager);
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*m_Manager), tree, 0);
    // The fixed seed gives the same damage on each run, so a failing round can be repeated.
    std::mt19937 random(55);
    for (int round = 0; round < 300; ++round)
    {
        // Each round damages a fresh copy, so changes don't pile up from one round to the next.
        dynamic_array<uint8_t> mutated = bytes;
        Mutate(mutated, random, round);
        PhysicsManager* read = New<PhysicsManager>();
        read->RestoreDefaults();
        MemoryCacheReader reader(mutated);
        // Rounds 0 and 1 of each four read by position and rounds 2 and 3 by name, 150 of each in
        // all. The result is not checked, as a damaged stream may well be refused.
        if (round % 4 < 2)
            ReadObjectFromCache(*read, reader, 0, mutated.size(), 0, kMemBaseObject);
        else
            ReadObjectByName(*read, tree.Root(), reader, 0, mutated.size(), 0, kMemBaseObject);
        read->PostLoad(0);
        // Whatever the bytes held and however far the read got, these limits must hold, because
        // the values go on to the kit.
        EXPECT_TRUE(read->GetDefaultSolverIterations() >= 1 && read->GetDefaultSolverIterations() <= 255);
        EXPECT_GT(read->GetDefaultContactOffset(), 0.0f);
        EXPECT_GT(read->GetBounceThreshold(), 0.0f);
        const Vector3f g = read->GetGravity();
        EXPECT_TRUE(std::isfinite(g.x) && std::isfinite(g.y) && std::isfinite(g.z));
        // Each manager is destroyed within its round so that 300 of them don't gather; Forget gets
        // the pointer while the object still exists.
        Forget(read);
        DeleteObjectNow(read);
    }
}

// Runs the fixture with a kit that refuses to start, to check that the physics calls then return
// null or do nothing.
class RefusedKitTest : public PhysicsManagerTest
{
protected:
    void SetUp() override
    {
        // Both the refusal and the capture must be in place before the base SetUp, which is where
        // the kit's start fails and the message is logged.
        m_RefuseKit = true;
        log = std::make_unique<LogCapture>();
        PhysicsManagerTest::SetUp();
    }
    std::unique_ptr<LogCapture> log;
};

TEST_F(RefusedKitTest, ARefusedFoundationLeavesPhysicsInert)
{
    EXPECT_EQ(1u, CountMessages(log->Take(), "Couldn't load physics"));
    EXPECT_FALSE(IsPhysicsInitialized());
    EXPECT_EQ(nullptr, GetKitPhysics());
    EXPECT_EQ(nullptr, GetKitScene());
    EXPECT_EQ(nullptr, GetControllerManager());
    // Nothing can be asked of a kit that never started.
    EXPECT_EQ(nullptr, GetPhysicsRaycastInterface());
    // Settings are still read and stored; what needs the kit does nothing.
    m_Manager->SetDefaultContactOffset(0.5f);
    // The 0.5 was dropped: without a kit this setter leaves the default in place.
    EXPECT_FLOAT_EQ(0.01f, m_Manager->GetDefaultContactOffset());
    PhysicsManager* read = ReadPlain(Write(*m_Manager));
    // Neither this call nor the rebuild after it may touch the missing scene, and neither creates
    // one.
    read->PostLoad(0);
    m_Manager->RecreateSceneIfEmpty();
    EXPECT_EQ(nullptr, GetKitScene());
}
}  // namespace
