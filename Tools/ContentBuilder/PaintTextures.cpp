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
    const bool written = WriteContentTexturePNGs(argv[1]);
    // The main thread's temporary allocator goes back too, so leak checkers see a clean exit.
    CleanupMemorySystem();
    return written ? 0 : 1;
}
