// Test helpers for meshes: the object model with the native classes, the mesh id generator, meshes made
// through their class's factory, a receiver class whose handlers record the mesh messages, and a
// recording device published as the main device.
#pragma once
#include <string>
#include <vector>
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Foundation/Math/Half.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

struct ReceivedMeshMessage
{
    std::string name;
    int32_t receiver;
    Object* argument;
};

inline std::vector<ReceivedMeshMessage>& ReceivedMeshMessages()
{
    static std::vector<ReceivedMeshMessage> messages;
    return messages;
}

// Objects of the receiver class ("MeshCollider", not built here) record every mesh message they get.
inline void RecordMeshMessage(Object* receiver, int messageIndex, MessageData& data)
{
    ReceivedMeshMessages().push_back({MessageKeyAt(size_t(messageIndex))->name, receiver->GetInstanceID(), data.type != nullptr ? data.objectValue : nullptr});
}

inline void EnsureMeshTestWorld()
{
    static const bool ready = [] {
        EnsureNativeClassesRegistered();
        MessageHandlerTable& table = MessageHandlerTableInstance();
        table.Setup(TypeRegistry::Get(), Object::GetTypeRecordStatic());
        const TypeRecord* receiver = FindTypeByName("MeshCollider");
        table.RegisterHandler(receiver, kOnDidModifyMeshDelete, &RecordMeshMessage, Mesh::GetTypeRecordStatic());
        table.RegisterHandler(receiver, kOnDidModifyMesh, &RecordMeshMessage, nullptr);
        table.RegisterHandler(receiver, kOnDidModifyMeshBounds, &RecordMeshMessage, nullptr);
        table.RegisterHandler(receiver, kOnMeshFilterChanged, &RecordMeshMessage, nullptr);
        // The mesh components' own handlers, as their class initialisation registers them.
        MeshFilter::InitializeClass();
        Renderer::InitializeClass();
        MeshRenderer::InitializeClass();
        table.Build();
        InitializeHalfConversionTable();
        return true;
    }();
    (void)ready;
}

// A registered unit quad in the z = 0 plane (two triangles), for worlds of quad renderers.
inline Mesh* MakeUnitQuadMesh()
{
    Mesh* quad = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    const Vector3f corners[4] = {Vector3f(-0.5f, -0.5f, 0), Vector3f(-0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, -0.5f, 0)};
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    quad->SetVertices(corners, 4);
    quad->SetIndices(indices, 6, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    quad->RecalculateBounds();
    return quad;
}

class MeshTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureMeshTestWorld();
        CreateMeshIDGenerator();
        ReceivedMeshMessages().clear();
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObjectNow(object);
        m_Objects.clear();
        SetGfxDevice(nullptr);
        VertexFormatCache::Instance().Clear();
        DestroyMeshIDGenerator();
    }
    Mesh* NewMesh(const char* name = "Test Mesh")
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        mesh->SetObjectName(name);
        m_Objects.push_back(mesh);
        return mesh;
    }
    // A registered object of the receiver class, deleted at the end.
    TestObject* NewReceiver()
    {
        TestObject* object = MakeTestObject("MeshCollider");
        m_Objects.push_back(object);
        return object;
    }
    void Destroy(Object* object)
    {
        for (size_t i = 0; i < m_Objects.size(); ++i)
            if (m_Objects[i] == object)
                m_Objects.erase(m_Objects.begin() + long(i));
        DeleteObjectNow(object);
    }
    // count positions (i, 2i, 0) and the given 16-bit indices as one submesh of the topology.
    Mesh* MakeMesh(uint32_t count, std::vector<uint16_t> indices = {}, int topology = kPrimitiveTriangles)
    {
        Mesh* mesh = NewMesh();
        std::vector<Vector3f> positions;
        for (uint32_t i = 0; i < count; ++i)
            positions.push_back(Vector3f(float(i), float(2 * i), 0));
        mesh->SetVertices(positions.data(), count);
        if (!indices.empty())
            mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, topology, Mesh::kIndices16Bit);
        return mesh;
    }
    std::vector<std::string> MessageNames() const
    {
        std::vector<std::string> names;
        for (const ReceivedMeshMessage& m : ReceivedMeshMessages())
            names.push_back(m.name);
        return names;
    }

    RecordingGfxDevice device;
    std::vector<Object*> m_Objects;
};
