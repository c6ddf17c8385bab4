/*
 * Gathers meshes and other objects under one file name of a set and writes the set to a folder.
 * For a big-endian write the caller's meshes are changed in place and changed back afterwards.
 */
#include "Tools/ContentBuilder/MeshSetWriter.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Tools/ContentBuilder/BuildSetWriter.h"

bool WriteMeshFile(const std::string& folder, const std::string& fileName, const std::vector<Mesh*>& meshes, bool bigEndian, bool typeTrees,
                   const std::vector<Object*>& others)
{
    BuildSetWriter writer(17, bigEndian, typeTrees);
    for (Mesh* mesh : meshes)
        writer.Add(fileName, *mesh);
    for (Object* object : others)
        writer.Add(fileName, *object);
    // Only raw meshes store their blocks; a compressed one stores bit vectors of bytes.
    auto swapRaw = [&]() {
        for (Mesh* mesh : meshes)
            if (mesh->GetMeshCompression() == 0)
                mesh->SwapGeometryBytesForOtherByteOrder();
    };
    if (bigEndian)
        swapRaw();
    // The result is held instead of returned at once: the second swap must also run after a failed
    // write, or the caller's meshes would stay in the other byte order.
    const bool written = writer.Write(folder);
    if (bigEndian)
        swapRaw();
    return written;
}

GameObject* MakeMeshObject(const char* name, Mesh& mesh, std::vector<Object*>& out)
{
    GameObject* gameObject = CreateGameObject(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
    gameObject->FindComponent<MeshFilter>()->SetSharedMesh(mesh.GetInstanceID());
    // The mesh itself is not appended; the caller hands it to WriteMeshFile among the meshes.
    out.push_back(gameObject);
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
        out.push_back(gameObject->GetComponentAtIndex(i));
    return gameObject;
}
