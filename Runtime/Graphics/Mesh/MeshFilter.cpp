/*
 * Keeps a mesh renderer on the same game object in step with the mesh stored here. Loading and
 * SetSharedMesh both pass through PushMeshToRenderer, which assigns the mesh and then sends
 * kOnMeshFilterChanged, so receivers find the renderer already updated. Adding a component and
 * destroying the game object follow the same order but write to the renderer just when its mesh ID
 * differs or is nonzero. GetInstantiatedMesh swaps in a mesh owned by this filter and goes through
 * SetSharedMesh too.
 */
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Serialize/FormerNameTable.h"
#include "Runtime/Serialize/SerializedFileObjectCopy.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(MeshFilter, 33, &ProduceNativeObject<MeshFilter>, &MeshFilter::InitializeClass, nullptr, nullptr)

namespace
{
MeshRenderer* RendererOf(const Velmo::Component& component)
{
    GameObject* gameObject = component.GetGameObject();
    return gameObject != nullptr ? gameObject->FindComponent<MeshRenderer>() : nullptr;
}

// The message goes out even if the renderer already had this mesh or there is no renderer. A
// filter without a game object does nothing.
void OnDidAddComponent(Object* receiver, int, MessageData&)
{
    MeshFilter& filter = *static_cast<MeshFilter*>(receiver);
    if (filter.GetGameObject() == nullptr)
        return;
    MeshRenderer* renderer = RendererOf(filter);
    if (renderer != nullptr && renderer->GetSharedMeshID() != filter.GetSharedMesh())
        renderer->SetSharedMesh(filter.GetSharedMesh());
    MessageData none;
    filter.SendMessageAny(kOnMeshFilterChanged, none);
}
}  // namespace

MeshFilter::MeshFilter(MemoryLabel label, ObjectCreationMode mode) : Velmo::Component(label, mode) {}

void MeshFilter::InitializeClass()
{
    // Data stored under m_LodMesh is read into m_Mesh, so the last name has to match the one used
    // in Transfer.
    RegisterRenamedField("MeshFilter", "m_LodMesh", "m_Mesh");
    MessageHandlerTableInstance().RegisterHandler(GetTypeRecordStatic(), kOnDidAddComponent, &OnDidAddComponent, Velmo::Component::GetTypeRecordStatic());
}

template<class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    Velmo::Component::Transfer(transfer);
    TransferField(transfer, "m_Mesh", m_Mesh);
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(MeshFilter)

void MeshFilter::PushMeshToRenderer()
{
    if (MeshRenderer* renderer = RendererOf(*this))
        renderer->SetSharedMesh(m_Mesh.GetInstanceID());
    MessageData none;
    SendMessageAny(kOnMeshFilterChanged, none);
}

void MeshFilter::PostLoad(int mode)
{
    Velmo::Component::PostLoad(mode);
    PushMeshToRenderer();
}

void MeshFilter::WillDestroyGameObject()
{
    // Clears the renderer's mesh but leaves m_Mesh as it is.
    MeshRenderer* renderer = RendererOf(*this);
    if (renderer != nullptr && renderer->GetSharedMeshID() != 0)
        renderer->SetSharedMesh(0);
    MessageData none;
    SendMessageAny(kOnMeshFilterChanged, none);
}

void MeshFilter::SetSharedMesh(int32_t meshInstanceID)
{
    m_Mesh.SetInstanceID(meshInstanceID);
    PushMeshToRenderer();
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    // A missing object and one that is not a Mesh both end up null here, and both lead to a fresh
    // mesh.
    Mesh* mesh = dynamic_cast<Mesh*>(PPtrBase::Resolve(m_Mesh.GetInstanceID()));
    if (mesh == nullptr || mesh->GetOwner() != GetInstanceID())
    {
        // Outside play mode this logs an error and still goes on to create the instance.
        if (!IsPlayingFlag())
            ReportLogMessage("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. Please use "
                             "MeshFilter.sharedMesh instead.",
                             0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        Mesh* instance = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        if (mesh != nullptr && mesh->GetVertexData().GetDataPtr() != nullptr)
        {
            CopySerializedData(*mesh, *instance);
            instance->SetObjectName((mesh->GetName() + " Instance").c_str());
        }
        else
        {
            instance->SetObjectName(GetObjectName());
            instance->PostLoad(4);
        }
        // The owner mark makes the next call return this same mesh instead of copying again.
        instance->SetOwner(GetInstanceID());
        mesh = instance;
    }
    if (mesh->GetInstanceID() != m_Mesh.GetInstanceID())
    {
        // The static batch range is read before the swap and put back afterwards, so it survives
        // whatever SetSharedMesh does to the renderer.
        MeshRenderer* renderer = RendererOf(*this);
        const uint16_t first = renderer != nullptr ? renderer->GetStaticBatchFirstSubMesh() : 0;
        const uint16_t count = renderer != nullptr ? renderer->GetStaticBatchSubMeshCount() : 0;
        SetSharedMesh(mesh->GetInstanceID());
        if (renderer != nullptr)
            renderer->SetStaticBatchInfo(first, count);
    }
    return mesh;
}
