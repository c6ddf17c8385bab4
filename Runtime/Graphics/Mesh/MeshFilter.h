// MeshFilter: names the mesh of its game object and hands it to the game object's mesh renderer,
// announcing each change with "OnMeshFilterChanged".
#pragma once
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/PPtr.h"

class Mesh;

class MeshFilter : public Velmo::Component
{
    VELMO_NATIVE_CLASS(MeshFilter)
public:
    MeshFilter(MemoryLabel label, ObjectCreationMode mode);
    VELMO_DECLARE_OBJECT_TRANSFERS

    void PostLoad(int mode) override;
    void WillDestroyGameObject() override;

    void SetSharedMesh(int32_t meshInstanceID);
    int32_t GetSharedMesh() const { return m_Mesh.GetInstanceID(); }
    // A mesh this filter owns: the shared mesh itself when it already does, else a copy of it named
    // "<name> Instance" (or a fresh mesh when there is nothing to copy).
    Mesh* GetInstantiatedMesh();

    static void InitializeClass();

private:
    // Gives the game object's mesh renderer this filter's mesh, then tells the components.
    void PushMeshToRenderer();
    PPtr<Mesh> m_Mesh;
};
