/*
 * Tests a physic material against the kit material it drives: clamping of its values, its stored
 * form, copies made for single colliders, the manager's default material and reading of damaged
 * data. A material keeps its values as given and hands usable ones to the kit, so the tests
 * compare the two sides. Values are set first and PostLoad follows, the same order as after a
 * read.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKitMaterial.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"

namespace
{
// Objects made with New are tracked by the base fixture; those made by the code under test have to
// be added to m_Objects by hand.
class PhysicMaterialTest : public PhysicsTest
{
protected:
    PhysicMaterial* NewMaterial(const char* name, float friction, float bounciness)
    {
        PhysicMaterial* material = New<PhysicMaterial>();
        // Comes before the setters, because it would overwrite their values.
        material->RestoreDefaults();
        material->SetObjectName(name);
        material->SetDynamicFriction(friction);
        material->SetStaticFriction(friction);
        material->SetBounciness(bounciness);
        material->PostLoad(0);
        return material;
    }
};

TEST_F(PhysicMaterialTest, BouncinessIsStoredAsGivenAndClampedForTheKit)
{
    struct Case
    {
        float bounciness;
        float kit;
    };
    // 1.5 is cut to 1 and -0.2 raised to 0. NaN becomes 0 for the kit, which a plain minimum and
    // maximum would not ensure.
    for (const Case& c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.4f, 0.4f}, Case{NAN, 0.0f}})
    {
        PhysicMaterial* material = NewMaterial("Bouncy", 0.3f, c.bounciness);
        ASSERT_NE(nullptr, material->GetKitMaterial());
        // NaN is not equal to itself, so it needs a test of its own.
        if (std::isnan(c.bounciness))
            EXPECT_TRUE(std::isnan(material->GetBounciness()));
        else
            EXPECT_FLOAT_EQ(c.bounciness, material->GetBounciness());
        EXPECT_FLOAT_EQ(c.kit, material->GetKitMaterial()->getRestitution()) << c.bounciness;
        EXPECT_FLOAT_EQ(0.3f, material->GetKitMaterial()->getStaticFriction());
    }
}

TEST_F(PhysicMaterialTest, StoredFormRoundTrips)
{
    PhysicMaterial* material = NewMaterial("Ice", 0.05f, 0.25f);
    // Friction and bounce get different modes, so that a swap of the two fields would show after
    // the read.
    material->SetFrictionCombine(1);
    material->SetBounceCombine(3);
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*material), tree, 0);
    TypeTreeNodeRef child = tree.Root().FirstChild();
    // The order matters as well as the names: siblings are walked from the first child on, in the
    // order they are stored.
    for (const char* name : {"m_Name", "dynamicFriction", "staticFriction", "bounciness", "frictionCombine", "bounceCombine"})
    {
        ASSERT_FALSE(child.IsNull());
        EXPECT_STREQ(name, child.FieldName());
        child = child.NextSibling();
    }
    const dynamic_array<uint8_t> bytes = Write(*material);
    PhysicMaterial* read = New<PhysicMaterial>();
    MemoryCacheReader reader(bytes);
    ASSERT_TRUE(ReadObjectFromCache(*read, reader, 0, bytes.size(), 0, kMemBaseObject));
    read->PostLoad(0);
    EXPECT_STREQ("Ice", read->GetName().c_str());
    EXPECT_FLOAT_EQ(0.25f, read->GetBounciness());
    // The stored numbers reach the kit as its own modes: 1 as the minimum and 3 as the maximum.
    EXPECT_EQ(physx::PxCombineMode::eMIN, read->GetKitMaterial()->getFrictionCombineMode());
    EXPECT_EQ(physx::PxCombineMode::eMAX, read->GetKitMaterial()->getRestitutionCombineMode());
}

TEST_F(PhysicMaterialTest, InstanceMaterialsPerCollider)
{
    const int32_t colliderA = 4242;
    const int32_t colliderB = 4343;
    // Without a source material the copy is made from the defaults, 0.6 for both frictions.
    PhysicMaterial* own = PhysicMaterial::GetInstanceMaterial(nullptr, colliderA);
    m_Objects.push_back(own);
    EXPECT_STREQ("Default (Instance)", own->GetName().c_str());
    EXPECT_FLOAT_EQ(0.6f, own->GetDynamicFriction());
    EXPECT_FLOAT_EQ(0.6f, own->GetStaticFriction());
    EXPECT_NE(nullptr, own->GetKitMaterial());
    // The owner asking again with its own copy gets that copy back, so repeated reads do not pile
    // up materials.
    EXPECT_EQ(own, PhysicMaterial::GetInstanceMaterial(own, colliderA));

    PhysicMaterial* ice = NewMaterial("Ice", 0.05f, 0.1f);
    ice->SetFrictionCombine(2);
    // A shared material is copied once for each collider, and the original stays without an owner,
    // which is 0.
    PhysicMaterial* iceA = PhysicMaterial::GetInstanceMaterial(ice, colliderA);
    PhysicMaterial* iceB = PhysicMaterial::GetInstanceMaterial(ice, colliderB);
    m_Objects.push_back(iceA);
    m_Objects.push_back(iceB);
    EXPECT_NE(iceA, iceB);
    EXPECT_NE(ice, iceA);
    EXPECT_STREQ("Ice (Instance)", iceA->GetName().c_str());
    EXPECT_STREQ("Ice (Instance)", iceB->GetName().c_str());
    EXPECT_FLOAT_EQ(0.05f, iceB->GetStaticFriction());
    EXPECT_EQ(2, iceB->GetFrictionCombine());
    EXPECT_EQ(colliderB, iceB->GetOwner());
    EXPECT_EQ(0, ice->GetOwner());
    // A copy made for A read by B is copied again.
    PhysicMaterial* iceAForB = PhysicMaterial::GetInstanceMaterial(iceA, colliderB);
    m_Objects.push_back(iceAForB);
    // The copy belongs to A, so B gets a copy of it, and the suffix is added to a name that
    // already has one.
    EXPECT_STREQ("Ice (Instance) (Instance)", iceAForB->GetName().c_str());
}

TEST_F(PhysicMaterialTest, TheManagersDefaultMaterialSetsTheDefaultKitMaterial)
{
    PhysicMaterial* rubber = NewMaterial("Rubber", 0.9f, 0.8f);
    m_Manager->SetDefaultMaterial(rubber);
    // Setting the default and applying it are separate steps; the kit values are compared after
    // the second.
    m_Manager->ApplyDefaultMaterial();
    EXPECT_EQ(rubber, m_Manager->GetResolvedDefaultMaterial());
    EXPECT_FLOAT_EQ(0.9f, GetDefaultKitMaterial()->getStaticFriction());
    EXPECT_FLOAT_EQ(0.8f, GetDefaultKitMaterial()->getRestitution());
    // A change to the material reaches the default kit material when the material loads again.
    rubber->SetBounciness(0.3f);
    rubber->PostLoad(0);
    EXPECT_FLOAT_EQ(0.3f, GetDefaultKitMaterial()->getRestitution());
    // Null brings back the built-in values, friction 0.6 and no bounce, instead of keeping those
    // of the last material.
    m_Manager->SetDefaultMaterial(nullptr);
    m_Manager->ApplyDefaultMaterial();
    EXPECT_FLOAT_EQ(0.6f, GetDefaultKitMaterial()->getStaticFriction());
    EXPECT_FLOAT_EQ(0.0f, GetDefaultKitMaterial()->getRestitution());
}

TEST_F(PhysicMaterialTest, AnEmptySceneRebuildMakesTheKitMaterialsAgain)
{
    PhysicMaterial* material = NewMaterial("Wood", 0.4f, 0.2f);
    m_Manager->SetEnablePCM(false);
    m_Manager->RecreateSceneIfEmpty();
    // Asked for again after the rebuild: a kit pointer from before it must not be kept.
    ASSERT_NE(nullptr, material->GetKitMaterial());
    EXPECT_FLOAT_EQ(0.4f, material->GetKitMaterial()->getStaticFriction());
    EXPECT_FLOAT_EQ(0.2f, material->GetKitMaterial()->getRestitution());
}

TEST_F(PhysicMaterialTest, FuzzedStreamsNeverCrash)
{
    PhysicMaterial* material = NewMaterial("Ice", 0.05f, 0.25f);
    const dynamic_array<uint8_t> bytes = Write(*material);
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*material), tree, 0);
    std::mt19937 random(134);
    for (int round = 0; round < 300; ++round)
    {
        dynamic_array<uint8_t> mutated = bytes;
        Mutate(mutated, random, round);
        PhysicMaterial* read = New<PhysicMaterial>();
        MemoryCacheReader reader(mutated);
        // The first two rounds of every four use the direct reader, the other two the reader by
        // name. The type tree stays intact; the damage is in the data alone.
        if (round % 4 < 2)
            ReadObjectFromCache(*read, reader, 0, mutated.size(), 0, kMemBaseObject);
        else
            ReadObjectByName(*read, tree.Root(), reader, 0, mutated.size(), 0, kMemBaseObject);
        // The results of the reads are ignored on purpose: even after a failed read the object
        // must load and have a kit material.
        read->PostLoad(0);
        ASSERT_NE(nullptr, read->GetKitMaterial());
        const float restitution = read->GetKitMaterial()->getRestitution();
        // Comparisons with NaN are false, so this check refuses NaN along with values outside 0 to
        // 1.
        EXPECT_TRUE(restitution >= 0.0f && restitution <= 1.0f);
        EXPECT_GE(read->GetKitMaterial()->getStaticFriction(), 0.0f);
        // Taken out of the fixture's list before it is deleted, so that it is not deleted twice.
        Forget(read);
        DeleteObjectNow(read);
    }
}
}  // namespace
