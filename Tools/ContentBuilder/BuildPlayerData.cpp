// velmo-build-data BUNDLE: writes the player's bundle: BUNDLE/Info.plist and the data folder BUNDLE/Data.
#include <cstdio>
#include "Runtime/BaseClasses/NativeClassList.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Tools/ContentBuilder/PlayerDataFolder.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: velmo-build-data BUNDLE\n");
        return 2;
    }
    InitializeMemorySystem();
    return WritePlayerDataFolder(argv[1]) ? 0 : 1;
}
