// Test helpers for 3D physics: the object model, the kit started per test (and stopped after it, so every test
// meets a fresh kit), a manager in slot 9, streams of objects and their mutations.
#pragma once
#include <gtest/gtest.h>
#include <cstring>
#include <random>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKitFoundation.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsKitState.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TypeTree.h"

class PhysicsTest : public ::testing::Test
{
protected:
    // The kit starts before the manager is produced, and the manager enters the slot after its
    // defaults are set. The refusal is switched on just around InitializeClass, so it does not
    // leak into a later test.
    void SetUp() override
    {
        EnsureNativeClassesRegistered();
        if (m_RefuseKit)
            physx::PxRefuseFoundationForTests(true);
        PhysicsManager::InitializeClass();
        physx::PxRefuseFoundationForTests(false);
        m_Manager = New<PhysicsManager>();
        m_Manager->RestoreDefaults();
        SetGameManagerInSlot(kPhysicsManagerSlot, m_Manager);
    }
    void TearDown() override
    {
        // The slot is emptied first, so lookups through it no longer reach a manager that is about
        // to be deleted.
        SetGameManagerInSlot(kPhysicsManagerSlot, nullptr);
        // Newest first: the manager, made in SetUp before a test's own objects, goes last. The kit
        // is cleaned up after this loop, so objects are deleted while it still exists.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DeleteObjectNow(*it);
        m_Objects.clear();
        PhysicsManager::CleanupClass();
    }
    // The fixture owns what this returns and deletes it in TearDown. A test that deletes such an
    // object itself must also call Forget, or it is deleted twice.
    template<class T>
    T* New()
    {
        T* object = static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        m_Objects.push_back(object);
        return object;
    }
    void Forget(Object* object) { m_Objects.erase(std::remove(m_Objects.begin(), m_Objects.end(), object), m_Objects.end()); }
    static dynamic_array<uint8_t> Write(Object& object)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter writer(bytes);
        EXPECT_GE(WriteObjectToCache(object, writer, 0), 0);
        return bytes;
    }
    // Looks at the root's direct children, not deeper; a null reference means no field has that
    // name.
    static TypeTreeNodeRef FindField(const TypeTree& tree, const char* name)
    {
        for (TypeTreeNodeRef child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
            if (std::strcmp(child.FieldName(), name) == 0)
                return child;
        return TypeTreeNodeRef();
    }
    // Even rounds cut the stream short, odd rounds flip four bits.
    static void Mutate(dynamic_array<uint8_t>& bytes, std::mt19937& random, int round)
    {
        // The remainder is at most size - 1, so a cut drops at least one byte and may leave none.
        // The stream must not be empty, since its size is the divisor.
        if (round % 2 == 0)
            bytes.resize_uninitialized(random() % bytes.size());
        else
            for (int flips = 0; flips < 4; ++flips)
                bytes[random() % bytes.size()] ^= uint8_t(1u << (random() % 8));
    }

    // Read during SetUp, so a derived fixture has to set it before that runs, for example in its
    // constructor.
    bool m_RefuseKit = false;
    PhysicsManager* m_Manager = nullptr;
    std::vector<Object*> m_Objects;
};
