// Instantiating a 1,000-node tree with two components per node (its Transform and one more), against the obvious
// baseline: writing every object of the same tree into a memory stream and reading it back into an existing object of
// its class, with nothing produced, paired or linked. The ratio of the two is the cost of the clone machinery.
#include <benchmark/benchmark.h>
#include <vector>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Instantiation/Instantiate.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TransferMacros.h"

namespace
{
// A component with a reference to its game object's Transform and two values, as a small game component has (in the
// slot of the mesh filter, which this benchmark does not link).
class Marker : public Velmo::Component
{
    VELMO_NATIVE_CLASS(Marker)

    Marker(MemoryLabel label, ObjectCreationMode mode) : Velmo::Component(label, mode) {}
    VELMO_DECLARE_OBJECT_TRANSFERS

    PPtr<Object> m_Target;
    float m_Weight = 1.0f;
    int32_t m_Index = 0;
};

template<class TransferFunction>
void Marker::Transfer(TransferFunction& transfer)
{
    Velmo::Component::Transfer(transfer);
    TransferField(transfer, "m_Target", m_Target);
    TransferField(transfer, "m_Weight", m_Weight);
    TransferField(transfer, "m_Index", m_Index);
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(Marker)
}  // namespace

VELMO_DEFINE_NATIVE_CLASS(Marker, 33, &ProduceNativeObject<Marker>, nullptr, nullptr, nullptr)

namespace
{
constexpr int kNodes = 1000;

// A tree of kNodes game objects: each node under the one a few before it, so the tree is both wide and deep.
GameObject* MakeTree(std::vector<Object*>& objects)
{
    std::vector<Transform*> nodes;
    GameObject* root = nullptr;
    for (int i = 0; i < kNodes; ++i)
    {
        GameObject* object = CreateGameObject("Node", "Transform", "MeshFilter", nullptr);
        Transform* transform = static_cast<Transform*>(object->GetTransformComponent());
        Marker* marker = object->FindComponent<Marker>();
        marker->m_Target = PPtr<Object>(transform->GetInstanceID());
        marker->m_Index = i;
        if (i == 0)
            root = object;
        else
            transform->SetParent(nodes[size_t((i - 1) / 3)], Transform::kLocalPositionStays);
        nodes.push_back(transform);
        objects.push_back(object);
        objects.push_back(transform);
        objects.push_back(marker);
    }
    return root;
}

void SetUpObjectModel()
{
    static const bool ready = [] {
        // The player's allocators, set up first as the player's start-up does: per-thread temporary memory and the
        // labelled heaps (without this every block would come from the pre-start fallback heap).
        InitializeMemorySystem();
        TransformChangeDispatch::CreateInstance();
        TransformHierarchyChangeDispatch::CreateInstance();
        InitializeObjectModel();
        return true;
    }();
    (void)ready;
}

void BM_InstantiateTree(benchmark::State& state)
{
    SetUpObjectModel();
    std::vector<Object*> objects;
    GameObject* root = MakeTree(objects);
    for (auto _ : state)
    {
        Object* clone = CloneObject(*root);
        state.PauseTiming();
        DestroyGameObjectHierarchy(*static_cast<GameObject*>(clone));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
    DestroyGameObjectHierarchy(*root);
}
BENCHMARK(BM_InstantiateTree)->Unit(benchmark::kMicrosecond);

// The baseline: the same objects through the stream and back, each into a spare object of its class.
void BM_StreamWriteAndReadOfTheSameObjects(benchmark::State& state)
{
    SetUpObjectModel();
    std::vector<Object*> objects;
    GameObject* root = MakeTree(objects);
    std::vector<Object*> spares;
    for (Object* object : objects)
        spares.push_back(Object::Produce(object->GetTypeRecord(), 0, kMemBaseObject, ObjectCreationMode::Register));
    BlockMemoryCacheWriter stream(kMemTempAlloc);
    for (auto _ : state)
    {
        for (size_t i = 0; i < objects.size(); ++i)
        {
            const int64_t size = WriteObjectToCache(*objects[i], stream, kTransferSkipOwnerBoundFields);
            MemoryCacherReadBlocks blocks(stream.GetBlocks(), uint64_t(size), BlockMemoryCacheWriter::kBlockSize);
            ReadObjectFromCache(*spares[i], blocks, 0, uint64_t(size), kTransferReadingClone | kTransferSkipOwnerBoundFields | kTransferCloning,
                                kMemBaseObject);
        }
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
    DestroyGameObjectHierarchy(*root);
}
BENCHMARK(BM_StreamWriteAndReadOfTheSameObjects)->Unit(benchmark::kMicrosecond);
}  // namespace

