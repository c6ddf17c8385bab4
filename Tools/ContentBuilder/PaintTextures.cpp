// velmo-paint-textures FOLDER: paints the game's textures and writes them as PNG files.
// velmo-paint-textures --tests FOLDER: the same for the process tests' texture gallery (Content/Tests/Textures).
#include <cstdio>
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include <cstring>
#include "Tools/ContentBuilder/TextureGalleryPainter.h"
#include "Tools/ContentBuilder/TexturePainter.h"

int main(int argc, char** argv)
{
    const bool tests = argc == 3 && std::strcmp(argv[1], "--tests") == 0;
    if (argc != 2 && !tests)
    {
        fprintf(stderr, "usage: velmo-paint-textures [--tests] FOLDER\n");
        return 2;
    }
    InitializeMemorySystem();
    const bool written = tests ? WriteTextureGalleryPNGs(argv[2]) : WriteContentTexturePNGs(argv[1]);
    // The main thread's temporary allocator goes back too, so leak checkers see a clean exit.
    CleanupMemorySystem();
    return written ? 0 : 1;
}
