// velmo-build-data BUNDLE [CONTENT]: writes the player's bundle: BUNDLE/Info.plist and the data folder
// BUNDLE/Data, with the textures of CONTENT/Textures and the shaders of CONTENT/Shaders when a
// content folder is given.
#include <cstdio>
#include "Runtime/BaseClasses/NativeClassList.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Tools/ContentBuilder/PlayerDataFolder.h"

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        fprintf(stderr, "usage: velmo-build-data BUNDLE [CONTENT]\n");
        return 2;
    }
    InitializeMemorySystem();
    return WritePlayerDataFolder(argv[1], argc == 3 ? argv[2] : nullptr) ? 0 : 1;
}
