// The unused-asset collection's test classes, shared by its tests and its benchmark (each its own program): a leaf
// asset, a linking asset and a holding component, bound as the class list's Mesh, Material and MeshFilter so the
// collector treats them as it treats those, and Make, which produces a registered object of one.
#pragma once
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/TransferField.h"

namespace unused_asset_test_classes
{
// An asset that references nothing, bound as the list's Mesh (ClassID 43, a class without references).
class TestLeafAsset : public NamedObject
{
    VELMO_NATIVE_CLASS(TestLeafAsset)
public:
    TestLeafAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    VELMO_DECLARE_OBJECT_TRANSFERS
};
template<class TransferFunction>
void TestLeafAsset::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(TestLeafAsset)
VELMO_DEFINE_NATIVE_CLASS(TestLeafAsset, 43, &ProduceNativeObject<TestLeafAsset>, nullptr, nullptr, nullptr)

// An asset that references others, bound as the list's Material (ClassID 21).
class TestLinkAsset : public NamedObject
{
    VELMO_NATIVE_CLASS(TestLinkAsset)
public:
    TestLinkAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    VELMO_DECLARE_OBJECT_TRANSFERS
    dynamic_array<PPtr<Object>> m_Links;
};
template<class TransferFunction>
void TestLinkAsset::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    TransferField(transfer, "m_Links", m_Links);
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(TestLinkAsset)
VELMO_DEFINE_NATIVE_CLASS(TestLinkAsset, 21, &ProduceNativeObject<TestLinkAsset>, nullptr, nullptr, nullptr)

// A component bound as the list's MeshFilter (ClassID 33): a root, holding what it references.
class TestHolder : public Velmo::Component
{
    VELMO_NATIVE_CLASS(TestHolder)
public:
    TestHolder(MemoryLabel label, ObjectCreationMode mode) : Velmo::Component(label, mode) {}
    VELMO_DECLARE_OBJECT_TRANSFERS
    PPtr<Object> m_Held;
};
template<class TransferFunction>
void TestHolder::Transfer(TransferFunction& transfer)
{
    Velmo::Component::Transfer(transfer);
    TransferField(transfer, "m_Held", m_Held);
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(TestHolder)
VELMO_DEFINE_NATIVE_CLASS(TestHolder, 33, &ProduceNativeObject<TestHolder>, nullptr, nullptr, nullptr)

template<class T>
T* Make()
{
    return static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
}
} // namespace unused_asset_test_classes
