#include "Tools/ContentBuilder/MeshSetWriter.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Tools/ContentBuilder/BuildSetWriter.h"

bool WriteMeshFile(const std::string& folder, const std::string& fileName, const std::vector<Mesh*>& meshes, bool bigEndian, bool typeTrees)
{
    BuildSetWriter writer(17, bigEndian, typeTrees);
    for (Mesh* mesh : meshes)
        writer.Add(fileName, *mesh);
    // Only raw meshes store their blocks; a compressed one stores bit vectors of bytes.
    auto swapRaw = [&]() {
        for (Mesh* mesh : meshes)
            if (mesh->GetMeshCompression() == 0)
                mesh->SwapGeometryBytesForOtherByteOrder();
    };
    if (bigEndian)
        swapRaw();
    const bool written = writer.Write(folder);
    if (bigEndian)
        swapRaw();
    return written;
}
