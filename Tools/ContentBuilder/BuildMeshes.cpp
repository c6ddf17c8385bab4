// velmo-build-meshes FOLDER [FILE.mesh ...]: reads the mesh text files, adds the meshes made in code (the
// hex prism and the quad plane) and a level object drawing the prism (a game object with a MeshFilter and a
// MeshRenderer), and writes them all into FOLDER/meshes.assets. Any problem in a file is
// reported with its file and line and the tool ends with status 1.
#include <cstdio>
#include <vector>
#include "Runtime/BaseClasses/FieldlessManagers.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/Foundation/Utilities/DirectoryUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Tools/ContentBuilder/BuiltinMeshes.h"
#include "Tools/ContentBuilder/MeshSetWriter.h"
#include "Tools/ContentBuilder/MeshText.h"

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: velmo-build-meshes FOLDER [FILE.mesh ...]\n");
        return 2;
    }
    InitializeMemorySystem();
    const TypeRecord* meshClass = Mesh::GetTypeRecordStatic();
    BindFieldlessManagersToUnboundSlots();
    InitializeObjectModel();
    std::vector<Mesh*> meshes;
    bool ok = true;
    auto make = [&]() {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(meshClass, 0, kMemBaseObject, ObjectCreationMode::Register));
        meshes.push_back(mesh);
        return mesh;
    };
    Mesh* prism = make();
    BuildHexPrism(*prism);
    BuildQuadPlane(*make());
    // A level object that draws the prism.
    std::vector<Object*> objects;
    GameObject* tile = MakeMeshObject("HexTile", *prism, objects);
    for (int i = 2; i < argc; ++i)
        ok = ReadMeshFile(argv[i], *make()) && ok;
    if (ok)
    {
        CreateDirectoryRecursive(argv[1]);
        ok = WriteMeshFile(argv[1], "meshes.assets", meshes, false, true, objects);
    }
    DestroyGameObjectHierarchy(*tile);
    for (Mesh* mesh : meshes)
        DeleteObjectNow(mesh);
    CleanupObjectModel();
    // The main thread's temporary allocator goes back too, so leak checkers see a clean exit.
    CleanupMemorySystem();
    return ok ? 0 : 1;
}
