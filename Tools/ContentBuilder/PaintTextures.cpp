// velmo-paint-textures FOLDER: paints the game's textures and writes them as PNG files.
#include <cstdio>
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Tools/ContentBuilder/TexturePainter.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: velmo-paint-textures FOLDER\n");
        return 2;
    }
    InitializeMemorySystem();
    return WriteContentTexturePNGs(argv[1]) ? 0 : 1;
}
